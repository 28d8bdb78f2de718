/*
 * Keeps the names of a listing as one run of bytes and shows as list rows those that match the
 * pattern, ordered without regard to case. setFiles and setPattern each store their input and end
 * in showMatching, which decodes the names, filters and orders them and swaps the new rows in.
 * Rows are indexes into ends_, so a change to names_ or ends_ has to be followed by showMatching.
 */
#include "file_model.h"

#include "platform/name_order.h"
#include "platform/native_path.h"
#include "platform/wildcard_match.h"

#include <QStringDecoder>

#include <utility>

namespace vellicor {

namespace {

// Every name decoded into one buffer, as toDisplayString would give it.
class DecodedNames {
public:
    // count names of bytes bytes in all: a byte gives at most one UTF-16 unit.
    DecodedNames(std::size_t count, std::size_t bytes) {
        ends_.reserve(count);
        text_.reserve(static_cast<qsizetype>(bytes + 1));
    }

    void add(std::string_view bytes) {
#ifdef _WIN32
        text_ += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
#else
        // As QFile::decodeName, each name on its own, into the one buffer.
        const qsizetype start = text_.size();
        // requiredSpace is an upper bound, so the buffer grows by that much first and is cut back
        // to the units really written; the next name then starts right behind this one.
        text_.resize(start + decoder_.requiredSpace(static_cast<qsizetype>(bytes.size())));
        const QChar* end = decoder_.appendToBuffer(
            text_.data() + start,
            QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        text_.truncate(end - text_.constData());
#endif
        ends_.push_back(text_.size());
    }

    // With "ab" and "c" added, ends_ is {2, 3}, so at(1) starts at 2 and is one unit long. The
    // view points into text_ and may dangle after another add.
    [[nodiscard]] QStringView at(std::size_t index) const {
        const qsizetype start = index == 0 ? 0 : ends_[index - 1];
        return QStringView(text_).sliced(start, ends_[index] - start);
    }

private:
    QString text_;
    std::vector<qsizetype> ends_;
#ifndef _WIN32
    // Stateless, so an incomplete sequence at the end of one name is not carried into the next.
    QStringDecoder decoder_{QStringDecoder::System, QStringDecoder::Flag::Stateless};
#endif
};

} // namespace

FileModel::FileModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FileModel::setFiles(const std::vector<std::filesystem::path>& files) {
    std::string names;
    std::vector<std::size_t> ends;
    ends.reserve(files.size());
    std::size_t size = 0;
    for (const std::filesystem::path& file : files) {
        // On Windows this counts UTF-16 units rather than UTF-8 bytes, so there it is only a first
        // guess for reserve.
        size += file.native().size();
    }
    names.reserve(size);
    for (const std::filesystem::path& file : files) {
#ifdef _WIN32
        names += toNativeBytes(file).toStdString();
#else
        names += file.native();
#endif
        ends.push_back(names.size());
    }
    names_ = std::move(names);
    ends_ = std::move(ends);
    showMatching();
}

void FileModel::setPattern(const QString& pattern) {
    pattern_ = pattern;
    showMatching();
}

std::filesystem::path FileModel::name(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return {};
    }
    // Built from the stored bytes, not from the shown text, so a name that does not decode cleanly
    // still leads to its file.
    const std::string_view bytes = nativeBytes(rows_[static_cast<std::size_t>(row)]);
    return fromNativeBytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

int FileModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FileModel::data(const QModelIndex& index, int role) const {
    // checkIndex also refuses rows beyond rowCount, which keeps the subscript below in range.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    return text(rows_[static_cast<std::size_t>(index.row())]);
}

std::string_view FileModel::nativeBytes(std::size_t file) const {
    const std::size_t start = file == 0 ? 0 : ends_[file - 1];
    return std::string_view(names_).substr(start, ends_[file] - start);
}

QString FileModel::text(std::size_t file) const {
    const std::string_view bytes = nativeBytes(file);
    DecodedNames decoded(1, bytes.size());
    decoded.add(bytes);
    return decoded.at(0).toString();
}

void FileModel::showMatching() {
    std::vector<std::size_t> rows;
    if (!pattern_.isEmpty()) {
        // Decoded once per change, into one buffer, for the match and the order.
        const WildcardPattern prepared(pattern_);
        DecodedNames decoded(ends_.size(), names_.size());
        std::vector<QStringView> texts;
        std::vector<std::size_t> files;
        for (std::size_t file = 0; file < ends_.size(); ++file) {
            decoded.add(nativeBytes(file));
        }
        // A second loop, because the views kept in texts point into the decoded buffer, which a
        // further add could move.
        for (std::size_t file = 0; file < ends_.size(); ++file) {
            const QStringView shown = decoded.at(file);
            if (prepared.matches(shown)) {
                texts.push_back(shown);
                files.push_back(file);
            }
        }
        rows.reserve(files.size());
        // The order indexes texts, not the listing, and files translates it. For "c.txt", "b.cfg",
        // "A.CFG" and "*.cfg", files is {1, 2}, the order {1, 0} and rows {2, 1}.
        for (const std::size_t index : caseInsensitiveOrder(texts)) {
            rows.push_back(files[index]);
        }
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

} // namespace vellicor

#include "qt_name_rules.h"

#include "qt/name_order.h"
#include "qt/native_path.h"
#include "qt/wildcard_match.h"

#include <QDir>
#include <QFile>

namespace vellicor {

std::string QtNameRules::decodedName(NameList::View name) const {
#ifdef _WIN32
    return QString::fromWCharArray(name.data(), static_cast<qsizetype>(name.size())).toStdString();
#else
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())))
        .toStdString();
#endif
}

std::string QtNameRules::decodedPath(const std::filesystem::path& path) const {
#ifdef _WIN32
    return QDir::toNativeSeparators(QString::fromStdWString(path.native())).toStdString();
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native())).toStdString();
#endif
}

std::vector<std::size_t> QtNameRules::inOrder(const NameList& names) const {
    const DisplayNames decoded(names);
    std::vector<QStringView> texts;
    texts.reserve(decoded.size());
    for (std::size_t index = 0; index < decoded.size(); ++index) {
        texts.push_back(decoded[index]);
    }
    return caseInsensitiveOrder(texts);
}

std::vector<std::size_t> QtNameRules::matchingInOrder(const NameList& names,
                                                      std::string_view pattern) const {
    std::vector<std::size_t> rows;
    if (pattern.empty() || names.empty()) {
        return rows;
    }
    // Decoded once, for the match and the order.
    const WildcardPattern prepared(toQString(pattern));
    const DisplayNames decoded(names);
    std::vector<QStringView> texts;
    std::vector<std::size_t> files;
    for (std::size_t file = 0; file < decoded.size(); ++file) {
        if (prepared.matches(decoded[file])) {
            texts.push_back(decoded[file]);
            files.push_back(file);
        }
    }
    rows.reserve(files.size());
    for (const std::size_t index : caseInsensitiveOrder(texts)) {
        rows.push_back(files[index]);
    }
    return rows;
}

} // namespace vellicor

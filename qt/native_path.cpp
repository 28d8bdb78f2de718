/*
 * Converts file names between paths, raw bytes and the text shown to the user, with a branch for
 * Windows' UTF-16 names and one for byte names elsewhere. Single names and paths are decoded on
 * each call, and toDisplayString then passes them through withVisibleControls. DisplayNames
 * instead decodes a whole list in its constructor into one string, and notes where each name ends
 * so that operator[] can slice it without a copy.
 */
#include "native_path.h"

#include "qt/shown_text.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace vellicor {

QByteArray toNativeBytes(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native()).toUtf8();
#else
    return QByteArray::fromStdString(path.native());
#endif
}

std::filesystem::path fromNativeBytes(const QByteArray& bytes) {
#ifdef _WIN32
    return std::filesystem::path(QString::fromUtf8(bytes).toStdWString());
#else
    return {bytes.toStdString()};
#endif
}

QString toDisplayString(const std::filesystem::path& path) {
#ifdef _WIN32
    return withVisibleControls(QDir::toNativeSeparators(QString::fromStdWString(path.native())));
#else
    return withVisibleControls(QFile::decodeName(QByteArray::fromStdString(path.native())));
#endif
}

QString toDisplayString(NameList::View name) {
#ifdef _WIN32
    return withVisibleControls(
        QString::fromWCharArray(name.data(), static_cast<qsizetype>(name.size())));
#else
    return withVisibleControls(
        QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))));
#endif
}

DisplayNames::DisplayNames(const NameList& names) {
    const NameList::View text = names.text();
    ends_.reserve(names.size());
#ifdef _WIN32
    text_ = QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
    // The ends carry over unchanged because the text keeps its count of units: "ab" and "c" give
    // ends 2 and 3, so name 1 is the one unit from 2.
    for (const std::size_t end : names.ends()) {
        ends_.push_back(static_cast<qsizetype>(end));
    }
#else
    // Mostly ASCII, which decodes the same whole or name by name.
    const bool isAscii = std::all_of(text.begin(), text.end(), [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80;
    });
    // One byte becomes one QChar here, so the byte offsets serve as text offsets too.
    if (isAscii) {
        text_ = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        for (const std::size_t end : names.ends()) {
            ends_.push_back(static_cast<qsizetype>(end));
        }
        return;
    }
    // As QFile::decodeName, each name on its own: a byte sequence cut at the end
    // of one name must not run into the next.
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    // Room for the longest result is made up front: appendToBuffer does not check for space, and
    // growing the string later would leave out dangling.
    text_.resize(decoder.requiredSpace(static_cast<qsizetype>(text.size())));
    QChar* out = text_.data();
    for (std::size_t index = 0; index < names.size(); ++index) {
        const NameList::View name = names[index];
        out = decoder.appendToBuffer(
            out, QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
        // Ends count UTF-16 units, not bytes: in UTF-8 a two-byte "é" moves the end by one.
        ends_.push_back(out - text_.constData());
    }
    text_.truncate(out - text_.constData());
#endif
}

} // namespace vellicor

/*
 * Turns QString paths into native ones through QFile's file name encoding and leaves the reading
 * and writing to the overloads that take a std::filesystem::path.
 */
#include "support/qt_fixture_files.h"

#include <QFile>

#include <string_view>

namespace vellicor::test {

namespace {

std::filesystem::path nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

bool writeFile(const QString& path, QByteArrayView bytes) {
    // The length goes along with the pointer, so zero bytes in the data do not end it early.
    return writeFile(nativePath(path),
                     std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
}

QByteArray readFile(const QString& path) {
    return QByteArray::fromStdString(readFile(nativePath(path)));
}

} // namespace vellicor::test

/*
 * Converts paths to and from byte strings and display text, and compares them by their text alone,
 * without resolving symbolic links.
 */
#include "native_path.h"

#include <QDir>
#include <QFile>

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
    return QDir::toNativeSeparators(QString::fromStdWString(path.native()));
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

std::filesystem::path normalizedPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        // If no absolute form can be had, the path is normalized as given instead of failing.
        absolute = path;
    }
    std::filesystem::path normal = absolute.lexically_normal();
    // Drops a trailing slash: "/mnt/a/" has no file name and becomes "/mnt/a". "/" has no relative
    // part and stays.
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
    const std::filesystem::path normalPath = normalizedPath(path);
    const std::filesystem::path normalRoot = normalizedPath(root);
    // Compares whole components, so "/mnt/ab" is not within "/mnt/a", while a path is within
    // itself.
    const auto [rootPart, pathPart] =
        std::mismatch(normalRoot.begin(), normalRoot.end(), normalPath.begin(), normalPath.end());
    return rootPart == normalRoot.end();
}

} // namespace vellicor

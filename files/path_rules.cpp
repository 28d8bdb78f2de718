/*
 * Decides whether one path contains another: isWithin brings both to one normal form, then matches
 * their components from the front. Relative paths start at the current directory. Only text is
 * compared, so links stay unresolved and neither path need exist.
 */
#include "path_rules.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellicor {

namespace {

bool isSameName(const std::filesystem::path& left, const std::filesystem::path& right) {
#ifdef _WIN32
    const std::wstring& a = left.native();
    const std::wstring& b = right.native();
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
#else
    return left == right;
#endif
}

} // namespace

std::filesystem::path normalizedPath(const std::filesystem::path& path) {
#ifdef _WIN32
    // Windows' own rules: GetFullPathNameW resolves "." and "..", takes either slash
    // and knows shares ("\\server\share") and each drive's current directory, which
    // not every standard library's lexically_normal does.
    const std::wstring& native = path.native();
    // Without a buffer the call returns the size with the terminating null, the second call the
    // length without it: "C:\a" gives 5, then 4.
    const DWORD size = GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(native.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    // A drive's root keeps its separator ("C:\").
    while (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    return full;
#else
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        absolute = path;
    }
    std::filesystem::path normal = absolute.lexically_normal();
    // "/tmp/b/" ends in an empty file name, so its parent is "/tmp/b"; "/" has no relative part
    // and stays.
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
#endif
}

bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
    const std::filesystem::path normalPath = normalizedPath(path);
    const std::filesystem::path normalRoot = normalizedPath(root);
    // Stops at the first difference or where either path ends: for root "/a/b", "/a/b/c" uses up
    // the root, while "/a" leaves "b" over and is outside.
    const auto [rootPart, pathPart] = std::mismatch(
        normalRoot.begin(), normalRoot.end(), normalPath.begin(), normalPath.end(), isSameName);
    return rootPart == normalRoot.end();
}

} // namespace vellicor

#pragma once

#include <filesystem>

namespace vellicor {

// The path made absolute and lexically normal, without a trailing separator:
// "/tmp/a/../b/" gives "/tmp/b"; on Windows "C:/Games/./Panels/" gives
// "C:\Games\Panels", and a drive's root keeps its separator ("C:\").
[[nodiscard]] std::filesystem::path normalizedPath(const std::filesystem::path& path);

// Whether path is root itself or lies below it, compared by whole components:
// "/tmp/ab" is not within "/tmp/a". On Windows names are compared as its file systems
// compare them, without regard to case: "c:\games\panels" is within "C:\Games".
[[nodiscard]] bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root);

} // namespace vellicor

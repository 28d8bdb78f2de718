#pragma once

#include <filesystem>

namespace vellicor::bench {

// The directories the list benchmarks open, in one folder of the build, where the
// window starts: they are kept from one run to the next, since a million files take
// a while to create; a hidden mark, which no list shows, says one is complete.
enum class ListContent { files, directories };

// The folder holding them all.
[[nodiscard]] const std::filesystem::path& listFixtureBase();

// files: empty files, the 256 spellings of panel.cfg in upper and lower case, then
// others ("gauge0000256.bmp", "aircraft0000257.cfg", ...) up to count; directories:
// count subdirectories ("Aircraft 000000", ...). Made when not there yet.
[[nodiscard]] std::filesystem::path listFixture(ListContent content, int count);

} // namespace vellicor::bench

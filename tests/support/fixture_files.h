#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Small files a test writes for itself and reads back, byte for byte.
namespace vellicor::test {

// Creates or truncates the file; false when it could not be written whole.
[[nodiscard]] bool writeFile(const std::filesystem::path& path, std::string_view bytes);

// The file's bytes; empty when it cannot be read.
[[nodiscard]] std::string readFile(const std::filesystem::path& path);

// The bytes of one of the panel files in tests/samples, e.g. sample("c172.panel.cfg").
[[nodiscard]] std::string sample(std::string_view name);

} // namespace vellicor::test

#include "support/fixture_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vellicor::test {

bool writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

std::string readFile(const std::filesystem::path& path) {
    // A directory opens as a stream too, and reading it throws.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string sample(std::string_view name) {
    const std::filesystem::path path = std::filesystem::path(VELLICOR_SAMPLES_DIR) / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing sample is a broken checkout, not a finding of the test.
        throw std::runtime_error("sample " + path.string() + " is missing");
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace vellicor::test

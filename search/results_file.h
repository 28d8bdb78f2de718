#pragma once

#include "search/native_file.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vellicor {

inline constexpr std::string_view resultsFileName = "gauges.txt";

// The results record: type code 8 and the text's length, both 16-bit little-endian,
// then the text's bytes unchanged.
//   " abc,"  ->  08 00 05 00 20 61 62 63 2C
// The text must be shorter than 65,536 bytes; the scanner's always is.
[[nodiscard]] std::string resultsRecord(std::string_view text);

// gauges.txt in a given directory, rewritten as a whole: after writeRecord() it holds
// exactly one record, and until then (or after any failure) it is as it was.
class ResultsFile {
public:
    explicit ResultsFile(std::filesystem::path directory);

    [[nodiscard]] std::error_code open();
    [[nodiscard]] std::error_code writeRecord(std::string_view text);
    // Drops an unwritten record; gauges.txt keeps its old content.
    void close();

    [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path directory_;
    ReplacementFile file_;
};

} // namespace vellicor

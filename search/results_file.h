#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellicor {

inline constexpr std::string_view resultsFileName = "gauges.txt";

// The results record: type code 8 and the text's length, both 16-bit little-endian,
// then the text's bytes unchanged.
//   " abc,"  ->  08 00 05 00 20 61 62 63 2C
// The text must be shorter than 65,536 bytes; the scanner's always is.
[[nodiscard]] std::string resultsRecord(std::string_view text);

// The record built in place: record holds resultsHeaderSize bytes of any value, then
// the text of textSize bytes; the header is written over them.
inline constexpr std::size_t resultsHeaderSize = 4;
void writeResultsHeader(char* record, std::size_t textSize);

} // namespace vellicor

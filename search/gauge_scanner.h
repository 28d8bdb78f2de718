#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellicor {

// The highest byte position a scan can name; longer input is scanned only this far.
inline constexpr std::size_t maxScanLength = 32767;

// Finds every gauge entry ("gauge", two free bytes, "=") in a panel file's bytes and
// returns the result text: for each entry, a space, the name up to the next comma, and
// a comma. A name that runs to the end of the bytes still gets its comma.
//   "gauge00=abc, 10, 20\r\ngauge01=de f,1,1"  ->  " abc, de f,"
// A "g" that starts no entry sends the scan seven bytes on, so "bkg\r\ngauge00=abc,"
// yields nothing. Bytes are compared exactly; nothing is decoded. Only the first
// maxScanLength bytes of the input are looked at.
[[nodiscard]] std::string scanGauges(std::string_view content);

// The same result text, appended to result.
void appendGauges(std::string_view content, std::string& result);

// The same result text, written to out, which has room for as many bytes as are
// scanned (content's, up to maxScanLength): the text is never longer. Returns its length.
std::size_t writeGauges(std::string_view content, char* out);

namespace detail {
// The two ways writeGauges may take, both built where they can be, so that each is
// tested: byte search through memchr, anywhere; and sixteen bytes at a time with SSE2,
// which every x86-64 processor has, and which writeGauges takes where it is built.
std::size_t writeGaugesPortable(std::string_view content, char* out);
#if defined(__SSE2__)
std::size_t writeGaugesSse2(std::string_view content, char* out);
#endif
} // namespace detail

} // namespace vellicor

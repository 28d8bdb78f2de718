#pragma once

// The name of the fresh file a ReplacementFile writes, shared by both systems' code.

#include <string>

namespace vellicor::detail {

// A hidden name next to the target, so the rename stays within one file system.
//   "gauges.txt" -> ".gauges.txt.123456789.tmp"
[[nodiscard]] std::string freshName(const std::string& targetName);
// The same for a name in UTF-16, as Windows gives it: any name, whatever the code page.
[[nodiscard]] std::wstring freshName(const std::wstring& targetName);

} // namespace vellicor::detail

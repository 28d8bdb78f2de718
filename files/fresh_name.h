#pragma once

// The name of the fresh file a ReplacementFile writes, shared by both systems' code.

#include <string>

namespace vellicor::detail {

// A hidden name next to the target, so the rename stays within one file system.
//   "gauges.txt" -> ".gauges.txt.123456789.tmp"
[[nodiscard]] std::string freshName(const std::string& targetName);

} // namespace vellicor::detail

#pragma once

#include <string_view>

// What the tests read about their own process.
namespace vellicor::test {

// Descriptors (handles on Windows) the process holds open.
int openDescriptors();

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in KiB; -1 when there is none.
long statusKiB(std::string_view field);

long residentKiB();
// Peak resident memory since the last resetPeakResident().
long peakResidentKiB();
void resetPeakResident();

} // namespace vellicor::test

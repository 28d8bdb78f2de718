#include "support/process_probe.h"

#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
// psapi.h needs the types windows.h declares.
#include <psapi.h>
#endif

namespace vellicor::test {

#ifdef _WIN32

int openDescriptors() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<int>(count);
}

long statusKiB(std::string_view field) {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        return -1;
    }
    if (field == "VmRSS:") {
        return static_cast<long>(counters.WorkingSetSize / 1024);
    }
    if (field == "VmHWM:") {
        return static_cast<long>(counters.PeakWorkingSetSize / 1024);
    }
    return -1;
}

// Windows keeps no resettable peak; the figure stays the peak since the start.
void resetPeakResident() {}

#else

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

long statusKiB(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

// Writing 5 to clear_refs sets the peak back to the present figure.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

#endif

long residentKiB() {
    return statusKiB("VmRSS:");
}

long peakResidentKiB() {
    return statusKiB("VmHWM:");
}

} // namespace vellicor::test

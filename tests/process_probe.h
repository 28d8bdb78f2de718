#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// What the tests read about their own process, from /proc.
namespace vellicor::test {

inline int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in KiB; -1 when there is none.
inline long statusKiB(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(field.size()));
        }
    }
    return -1;
}

inline long residentKiB() {
    return statusKiB("VmRSS:");
}
// Peak resident memory since the last reset.
inline long peakResidentKiB() {
    return statusKiB("VmHWM:");
}

} // namespace vellicor::test

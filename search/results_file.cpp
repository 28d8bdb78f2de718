#include "results_file.h"

#include <cstdint>

namespace vellicor {

namespace {

void appendLittleEndian16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFFU));
    out.push_back(static_cast<char>(value >> 8U));
}

} // namespace

std::string resultsRecord(std::string_view text) {
    constexpr std::uint16_t textTypeCode = 8;
    std::string record;
    record.reserve(4 + text.size());
    appendLittleEndian16(record, textTypeCode);
    appendLittleEndian16(record, static_cast<std::uint16_t>(text.size()));
    record.append(text);
    return record;
}

} // namespace vellicor

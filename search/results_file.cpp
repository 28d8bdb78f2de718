/*
 * Builds a results record in a new string or completes one in the caller's buffer; both go through
 * writeResultsHeader, so the header is the same.
 */
#include "results_file.h"

#include <cstdint>

namespace vellicor {

namespace {

void putLittleEndian16(char* out, std::uint16_t value) {
    // Shifts and masks fix the byte order whatever the processor's own.
    out[0] = static_cast<char>(value & 0xFFU);
    out[1] = static_cast<char>(value >> 8U);
}

} // namespace

std::string resultsRecord(std::string_view text) {
    std::string record;
    record.reserve(resultsHeaderSize + text.size());
    record.resize(resultsHeaderSize);
    record.append(text);
    writeResultsHeader(record.data(), text.size());
    return record;
}

void writeResultsHeader(char* record, std::size_t textSize) {
    constexpr std::uint16_t textTypeCode = 8;
    putLittleEndian16(record, textTypeCode);
    // The cast keeps only the low 16 bits: 32767 is stored as FF 7F, but 65536 would become 0.
    putLittleEndian16(record + 2, static_cast<std::uint16_t>(textSize));
}

} // namespace vellicor

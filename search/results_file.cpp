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

ResultsFile::ResultsFile(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

std::error_code ResultsFile::open() {
    return file_.create(directory_ / resultsFileName);
}

std::error_code ResultsFile::writeRecord(std::string_view text) {
    if (const std::error_code error = file_.write(resultsRecord(text))) {
        file_.discard();
        return error;
    }
    return file_.commit();
}

void ResultsFile::close() {
    file_.discard();
}

} // namespace vellicor

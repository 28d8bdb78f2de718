// Differential fuzzing of the gauge scanner: scanGauges() against a plain reading of
// the same algorithm, written byte by byte with 1-based positions, as slowly and
// obviously as possible. Any difference, any result not shorter than its input and
// any read outside the input (AddressSanitizer) is a finding.

#include "search/gauge_scanner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The scan exactly as the algorithm is stated: position p runs from 1 to n, n being
// the input's length cut to the 32,767 positions a 16-bit counter can name.
std::string referenceScan(const char* bytes, std::size_t size) {
    const long n = static_cast<long>(std::min<std::size_t>(size, 32767));
    const auto byteAt = [bytes](long position) {
        return bytes[position - 1];
    };

    std::string result;
    long p = 1;
    while (p <= n) {
        if (byteAt(p) != 'g') {
            p = p + 1;
            continue;
        }
        if (p + 7 > n) {
            break;
        }
        if (byteAt(p + 1) == 'a' && byteAt(p + 2) == 'u' && byteAt(p + 3) == 'g' &&
            byteAt(p + 4) == 'e' && byteAt(p + 7) == '=') {
            result += ' ';
            long q = p + 8;
            while (q <= n && byteAt(q) != ',') {
                result += byteAt(q);
                q = q + 1;
            }
            // A name cut off by the end of the input is still closed with a comma.
            result += ',';
            if (q > n) {
                break;
            }
            p = q + 1;
        } else {
            p = p + 7;
        }
    }
    return result;
}

[[noreturn]] void report(const char* what, std::string_view bytes, const std::string& expected,
                         const std::string& actual) {
    const std::size_t common = std::min(expected.size(), actual.size());
    const auto difference = std::mismatch(
        expected.begin(), expected.begin() + static_cast<long>(common), actual.begin());
    std::fprintf(stderr,
                 "%s\nscanned: %zu bytes\nexpected: %zu bytes\nactual: %zu bytes\n"
                 "first difference at result byte %zu\n",
                 what, bytes.size(), expected.size(), actual.size(),
                 static_cast<std::size_t>(difference.first - expected.begin()));
    std::abort();
}

// Scans bytes from an exactly sized heap copy, so that AddressSanitizer sees any read
// past their end, and compares the result with the expected one.
void check(std::string_view bytes, const std::string& expected) {
    const std::vector<char> copy(bytes.begin(), bytes.end());
    const std::string actual = vellicor::scanGauges(std::string_view(copy.data(), copy.size()));
    if (actual != expected) {
        report("scanGauges differs from the reference scan", bytes, expected, actual);
    }
    if (!actual.empty() && actual.size() >= std::min(bytes.size(), vellicor::maxScanLength)) {
        report("the result is not shorter than the scanned bytes", bytes, expected, actual);
    }
}

} // namespace

// The reference must itself be right, or agreeing with it proves nothing.
// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    struct Example {
        std::string_view content;
        std::string_view result;
    };
    static constexpr Example examples[] = {
        {"gauge00=abc, 10, 20\r\ngauge01=de f,1,1", " abc, de f,"},
        {"gauge00=,5,5", " ,"},
        {"gauge00=abc\r\ngauge01=xyz, 1", " abc\r\ngauge01=xyz,"},
        {"gauge5=abc,", ""},
        {"gauge100=abc,", ""},
        {"gauge00 =abc,", ""},
        {"gauge00= abc,", "  abc,"},
        {"xgauge00=a,", " a,"},
        {"bkg\r\ngauge00=abc,", ""},
        {"gauge00=abc", " abc,"},
    };
    for (const Example& example : examples) {
        if (referenceScan(example.content.data(), example.content.size()) != example.result) {
            std::fprintf(stderr, "the reference scan is wrong for \"%.*s\"\n",
                         static_cast<int>(example.content.size()), example.content.data());
            std::abort();
        }
    }
    return 0;
}

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input, referenceScan(input.data(), input.size()));

    // The same bytes again after a filler without any "g", placed so that the 32,767-byte
    // bound falls in their middle, just before their last byte, or just after it: names
    // running across the bound and off-by-one cuts, without needing huge inputs. The
    // filler holds no entry, so the expected result is the reference scan of only the
    // part of the input left inside the bound.
    if (size > 0 && size <= vellicor::maxScanLength) {
        const std::size_t splits[] = {size / 2, size - 1, size};
        const std::size_t inside = splits[size % 3];
        std::string shifted(vellicor::maxScanLength - inside, 'x');
        shifted.append(input);
        check(shifted, referenceScan(input.data(), inside));
    }
    return 0;
}

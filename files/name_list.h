#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// File names in the system's own encoding, one after another in one buffer, so that
// building, handing over and freeing a listing costs a few allocations, whatever the
// number of names. Where each name ends is kept in 32 bits, so a listing holds at
// most maxUnits units of names and maxNames names (the lists count rows in an int);
// add refuses a name past either.
//   NameList names; names.add("a.cfg"); names.add("b"); names[1] == "b"
class NameList {
public:
    using Char = std::filesystem::path::value_type;
    using View = std::basic_string_view<Char>;

    static constexpr std::size_t maxUnits = UINT32_MAX;
    static constexpr std::size_t maxNames = INT32_MAX;

    NameList() = default;
    // With fewer units allowed than maxUnits, for a test of the limit.
    explicit NameList(std::size_t unitLimit)
        : unitLimit_(unitLimit < maxUnits ? unitLimit : maxUnits) {}

    // Returns false, and adds nothing, when the name would take the listing past its
    // limits.
    bool add(View name) {
        if (ends_.size() >= maxNames || name.size() > unitLimit_ - text_.size()) {
            return false;
        }
        text_.append(name);
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
        return true;
    }

    [[nodiscard]] std::size_t size() const { return ends_.size(); }
    [[nodiscard]] bool empty() const { return ends_.empty(); }
    [[nodiscard]] View operator[](std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : ends_[index - 1];
        return View(text_).substr(start, ends_[index] - start);
    }
    // All names one after another, and where each ends in it.
    [[nodiscard]] View text() const { return text_; }
    [[nodiscard]] const std::vector<std::uint32_t>& ends() const { return ends_; }

    friend bool operator==(const NameList& a, const NameList& b) {
        return a.text_ == b.text_ && a.ends_ == b.ends_;
    }

private:
    std::basic_string<Char> text_;
    std::vector<std::uint32_t> ends_;
    std::size_t unitLimit_ = maxUnits;
};

} // namespace vellicor

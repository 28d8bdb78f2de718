#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// File names in the system's own encoding, one after another in one buffer, so that
// building, handing over and freeing a listing costs a few allocations, whatever the
// number of names.
//   NameList names; names.add("a.cfg"); names.add("b"); names[1] == "b"
class NameList {
public:
    using Char = std::filesystem::path::value_type;
    using View = std::basic_string_view<Char>;

    void add(View name) {
        text_.append(name);
        ends_.push_back(text_.size());
    }

    [[nodiscard]] std::size_t size() const { return ends_.size(); }
    [[nodiscard]] bool empty() const { return ends_.empty(); }
    [[nodiscard]] View operator[](std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : ends_[index - 1];
        return View(text_).substr(start, ends_[index] - start);
    }
    // All names one after another, and where each ends in it.
    [[nodiscard]] View text() const { return text_; }
    [[nodiscard]] const std::vector<std::size_t>& ends() const { return ends_; }

    friend bool operator==(const NameList&, const NameList&) = default;

private:
    std::basic_string<Char> text_;
    std::vector<std::size_t> ends_;
};

} // namespace vellicor

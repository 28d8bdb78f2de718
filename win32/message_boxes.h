#pragma once

#include <string_view>
#include <windows.h>

namespace vellicor::win32 {

// Shows modal boxes: one MessageBoxW call each. Windows take it as a reference, so a
// test answers in place of a user and reads back the exact style asked for (icon,
// buttons, default button).
class MessageBoxes {
public:
    MessageBoxes() = default;
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    virtual ~MessageBoxes() = default;

    // Returns the button chosen (IDOK, IDYES, IDNO); the box is modal to owner.
    virtual int show(HWND owner, std::wstring_view text, std::wstring_view title, UINT style) = 0;
};

// Windows' own message boxes.
class SystemMessageBoxes final : public MessageBoxes {
public:
    SystemMessageBoxes() = default;
    int show(HWND owner, std::wstring_view text, std::wstring_view title, UINT style) override;
};

} // namespace vellicor::win32

#include "win32/message_boxes.h"

#include <algorithm>
#include <string>

namespace vellicor::win32 {

int SystemMessageBoxes::show(HWND owner, std::wstring_view text, std::wstring_view title,
                             UINT style) {
    // A NUL in a system's reason must not cut the text short unseen.
    std::wstring shownText(text);
    std::replace(shownText.begin(), shownText.end(), L'\0', L' ');
    const std::wstring shownTitle(title);
    return MessageBoxW(owner, shownText.c_str(), shownTitle.c_str(), style | MB_SETFOREGROUND);
}

} // namespace vellicor::win32

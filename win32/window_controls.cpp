#include "win32/window_controls.h"

#include "win32/wide_text.h"

#include <array>
#include <commctrl.h>
#include <string>

namespace vellicor::win32 {

namespace {

using controls::Kind;

// A drop-down list's window height is its height when dropped.
constexpr int droppedRows = 8;

} // namespace

ControlClass controlClass(Kind kind) {
    constexpr DWORD list = LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                           LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;
    constexpr DWORD textBox = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    switch (kind) {
    case Kind::label:
        return {WC_STATICW, SS_LEFT, 0};
    case Kind::statusLabel:
        // The status bar role tells a screen reader what the line is.
        return {STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0};
    case Kind::pathBox:
        return {WC_EDITW, ES_AUTOHSCROLL | ES_READONLY | WS_DISABLED, WS_EX_CLIENTEDGE};
    case Kind::directoryList:
    case Kind::fileList:
        return {WC_LISTVIEWW, list, WS_EX_CLIENTEDGE};
    case Kind::driveList:
    case Kind::dropDownList:
        return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case Kind::button:
        return {WC_BUTTONW, BS_PUSHBUTTON, 0};
    case Kind::frame:
        return {WC_BUTTONW, BS_GROUPBOX, 0};
    case Kind::textBox:
        return {WC_EDITW, textBox, WS_EX_CLIENTEDGE};
    case Kind::picture:
        // The icon at its own size, in the middle.
        return {WC_STATICW, SS_ICON | SS_CENTERIMAGE, 0};
    }
    return {WC_STATICW, 0, 0};
}

namespace {

HWND createAt(HWND parent, const controls::Control& control, int id, StyleChange change,
              const RECT& place) {
    const ControlClass created = controlClass(control.kind);
    DWORD style =
        (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | created.style | change.added) & ~change.removed;
    if (control.tabOrder >= 0) {
        style |= WS_TABSTOP;
    }
    const std::wstring caption = widen(control.caption);
    HWND window = CreateWindowExW(
        created.extendedStyle & ~change.removedExtended, created.name, caption.c_str(), style,
        place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return nullptr;
    }
    if (control.kind == Kind::directoryList || control.kind == Kind::fileList) {
        ListView_SetExtendedListViewStyle(window, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        ListView_InsertColumn(window, 0, &column);
    }
    if (control.kind == Kind::textBox) {
        // Help.ned may hold up to a MiB; the default limit is 32,767 characters.
        SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
    }
    return window;
}

// The window's place: the row's, and a drop-down list's as high as when dropped.
RECT windowPlace(std::span<const controls::Control> table, const controls::Control& control,
                 const Twips& twips) {
    RECT place = controlRect(table, control, twips);
    if (control.kind == Kind::driveList || control.kind == Kind::dropDownList) {
        place.bottom = place.top + (place.bottom - place.top) * droppedRows;
    }
    return place;
}

} // namespace

HWND createControl(HWND parent, const controls::Control& control, int id, StyleChange change) {
    return createAt(parent, control, id, change, {});
}

HWND createPlacedControl(HWND parent, std::span<const controls::Control> table,
                         const controls::Control& control, int id, const Twips& twips, HFONT font) {
    HWND window = createAt(parent, control, id, {}, windowPlace(table, control, twips));
    if (window != nullptr) {
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (control.kind == Kind::directoryList || control.kind == Kind::fileList) {
            fitColumn(window);
        }
    }
    return window;
}

void createHiddenLabel(HWND parent, std::span<const controls::AccessibleName> names,
                       std::string_view control, HWND made) {
    for (const controls::AccessibleName& named : names) {
        if (named.control == control && named.label.empty()) {
            const std::wstring name = widen(named.name);
            HWND label =
                CreateWindowExW(0, WC_STATICW, name.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0,
                                0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (label != nullptr && made != nullptr) {
                // Right before the control in the order of the windows, as if made then.
                HWND before = GetWindow(made, GW_HWNDPREV);
                SetWindowPos(label, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
            }
        }
    }
}

RECT controlRect(std::span<const controls::Control> table, const controls::Control& control,
                 const Twips& twips) {
    int left = control.left;
    int top = control.top;
    if (!control.container.empty()) {
        if (const controls::Control* container = controls::find(table, control.container)) {
            left += container->left;
            top += container->top;
        }
    }
    return twips.rect(left, top, control.width, control.height);
}

void placeControl(HWND window, std::span<const controls::Control> table,
                  const controls::Control& control, const Twips& twips, HFONT font) {
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const RECT place = windowPlace(table, control, twips);
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (control.kind == Kind::directoryList || control.kind == Kind::fileList) {
        fitColumn(window);
    }
}

void fitColumn(HWND list) {
    // The one column fills the list beside its scroll bar, so no sideways bar shows.
    // Set to the width it has, the list would still scroll and repaint its rows.
    RECT client{};
    if (GetClientRect(list, &client) != FALSE && ListView_GetColumnWidth(list, 0) == client.right) {
        return;
    }
    ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE_USEHEADER);
}

namespace {

// Gives a virtual list count rows; fitColumn after it fits the column to them.
void setRowCount(HWND list, int count) {
    // A column's new width repaints the rows shown (under Wine, tens of milliseconds
    // for a full list): when more rows bring the scroll bar, the column takes the
    // width it will have while the list still holds the fewer rows. fitColumn after
    // the rows corrects any other case.
    RECT client{};
    if (count > ListView_GetItemCount(list) && GetClientRect(list, &client) != FALSE &&
        (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) == 0 &&
        count > ListView_GetCountPerPage(list)) {
        const int width = client.right - GetSystemMetrics(SM_CXVSCROLL);
        if (width > 0 && ListView_GetColumnWidth(list, 0) != width) {
            ListView_SetColumnWidth(list, 0, width);
        }
    }
    ListView_SetItemCountEx(list, count, 0);
}

// No row of the list selected and none focused, without visiting every row.
void clearRowStates(HWND list) {
    // LVM_SETITEMSTATE of every item (-1) visits each row, a cost that grows with the
    // list: the one selected row (single selection) and the focused one are cleared
    // alone, in one call when they are the same row, and a list without either is
    // left as it is.
    const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    bool isFocusCleared = focused < 0;
    for (int selected = ListView_GetSelectedCount(list); selected > 0; --selected) {
        const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        if (row < 0) {
            break;
        }
        const bool isFocused = row == focused;
        ListView_SetItemState(list, row, 0, LVIS_SELECTED | (isFocused ? LVIS_FOCUSED : 0U));
        isFocusCleared = isFocusCleared || isFocused;
    }
    if (!isFocusCleared) {
        ListView_SetItemState(list, focused, 0, LVIS_FOCUSED);
    }
    if (ListView_GetSelectedCount(list) != 0 || ListView_GetNextItem(list, -1, LVNI_FOCUSED) >= 0) {
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// Whether the row is among the whole ones the list shows. (Wine's LVM_ISITEMVISIBLE
// answers no for some that it shows.)
bool isInView(HWND list, int row) {
    const int top = ListView_GetTopIndex(list);
    return row >= top && row < top + ListView_GetCountPerPage(list);
}

} // namespace

void showNewRows(HWND list, const NewRows& rows) {
    // Under Wine a shown list draws its scroll bar at once at every change of the
    // bar's range or position, some milliseconds each (a new row count draws it
    // twice, and a bar that comes with its new frame once more), and paints its rows
    // at once when it scrolls. So, when the count changes or the list will scroll, it
    // draws nothing until it is done: by the list view's own switch, and the window's,
    // which Wine's list view leaves on (it is turned back on as it was, and the whole
    // list painted once in the next paint).
    const bool isNewCount = rows.count != ListView_GetItemCount(list);
    const bool isShownRow = rows.shownRow >= 0 && rows.shownRow < rows.count;
    const bool isDeferred = IsWindowVisible(list) != FALSE &&
                            (isNewCount || (isShownRow && !isInView(list, rows.shownRow)));
    if (isDeferred) {
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
    }
    clearRowStates(list);
    if (isNewCount) {
        setRowCount(list, rows.count);
    } else {
        // The scroll bars stay as they are: only the rows' texts are new.
        InvalidateRect(list, nullptr, TRUE);
    }
    if (rows.chosenRow >= 0 && rows.chosenRow < rows.count) {
        ListView_SetItemState(list, rows.chosenRow, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (isDeferred) {
        // The scroll bars take the new count before the list scrolls within it.
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    }
    if (isShownRow) {
        ListView_EnsureVisible(list, rows.shownRow, FALSE);
    }
    fitColumn(list);
    if (isDeferred) {
        DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

SIZE windowSize(const controls::Size& client, const Twips& twips, DWORD style, DWORD extendedStyle,
                bool hasMenu) {
    RECT frame = twips.rect(0, 0, client.width, client.height);
    if (AdjustWindowRectExForDpi(&frame, style, hasMenu ? TRUE : FALSE, extendedStyle,
                                 twips.dpi()) == FALSE) {
        AdjustWindowRectEx(&frame, style, hasMenu ? TRUE : FALSE, extendedStyle);
    }
    return {frame.right - frame.left, frame.bottom - frame.top};
}

HWND createToolTips(HWND owner) {
    HWND toolTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    if (toolTips != nullptr) {
        // Long tips wrap rather than run off the screen.
        SendMessageW(toolTips, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    return toolTips;
}

void addToolTip(HWND toolTips, HWND control, std::wstring_view text) {
    std::wstring shown(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = shown.data();
    SendMessageW(toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

namespace {

RECT areaInParent(HWND control) {
    RECT area{};
    GetWindowRect(control, &area);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

} // namespace

void addAreaToolTip(HWND toolTips, HWND control, std::wstring_view text) {
    std::wstring shown(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    tool.rect = areaInParent(control);
    tool.lpszText = shown.data();
    SendMessageW(toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void moveAreaToolTip(HWND toolTips, HWND control) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = GetParent(control);
    tool.uId = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    tool.rect = areaInParent(control);
    SendMessageW(toolTips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::wstring toolTipText(HWND toolTips, HWND control) {
    // A tool is found by its window, or, for an area tool, by the control's id.
    for (const bool isArea : {false, true}) {
        std::array<wchar_t, 1024> text{};
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = GetParent(control);
        tool.uId = isArea ? static_cast<UINT_PTR>(GetDlgCtrlID(control))
                          : reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = text.data();
        if (SendMessageW(toolTips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE) {
            SendMessageW(toolTips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
            return text.data();
        }
    }
    return {};
}

void centreWindow(HWND window, HWND over) {
    RECT area{};
    if (over != nullptr) {
        GetWindowRect(over, &area);
    } else {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        area = monitor.rcWork;
    }
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace vellicor::win32

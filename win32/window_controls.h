#pragma once

#include "form/controls.h"
#include "win32/twips.h"

#include <span>
#include <string_view>
#include <windows.h>

namespace vellicor::win32 {

// The first control id; a control's id is this plus its row in its window's table,
// clear of the dialog manager's IDOK and IDCANCEL.
inline constexpr int firstControlId = 100;

// The window class and styles of a table row's kind, as createControl makes it.
struct ControlClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};
[[nodiscard]] ControlClass controlClass(controls::Kind kind);

// Creates the standard control of a table row's kind as a child of parent, with the
// row's caption, hidden from the Tab key unless the row has a place in the tab
// order. Lists are virtual list views (the parent answers for their rows' text),
// drop-down lists take no typing, the text boxes are read-only and wrap. A window
// may add styles to its kind's and take some away.
struct StyleChange {
    DWORD added = 0;
    DWORD removed = 0;
    DWORD removedExtended = 0;
};
[[nodiscard]] HWND createControl(HWND parent, const controls::Control& control, int id,
                                 StyleChange change = {});
// The same, made right at its place (see placeControl) and given the font, which
// spares moving every control once more before the window is first shown.
[[nodiscard]] HWND createPlacedControl(HWND parent, std::span<const controls::Control> table,
                                       const controls::Control& control, int id, const Twips& twips,
                                       HFONT font);

// For a control that a screen reader cannot name by its caption or by a label of the
// window: a label with its accessible name that only screen readers see (visible,
// of no size), made just before it, where they look for a control's label; or,
// given the control made already, put just before it.
void createHiddenLabel(HWND parent, std::span<const controls::AccessibleName> names,
                       std::string_view control, HWND made = nullptr);

// The row's place in pixels in its window's client area: inside its container, if it
// has one, relative to it.
[[nodiscard]] RECT controlRect(std::span<const controls::Control> table,
                               const controls::Control& control, const Twips& twips);

// Moves the control to its row's place, and gives it the font.
void placeControl(HWND window, std::span<const controls::Control> table,
                  const controls::Control& control, const Twips& twips, HFONT font);

// A list view's one column as wide as the list, its vertical scroll bar aside; again
// after its rows change, since the bar comes and goes with them.
void fitColumn(HWND list);

// A virtual list's new rows: how many, the one chosen (selected and focused; -1:
// none, the rest neither), and the one scrolled into view (-1: the list stays where
// it is).
struct NewRows {
    int count = 0;
    int chosenRow = -1;
    int shownRow = -1;
};

// Gives a virtual list its new rows, the column fitted to them. A list whose row count
// changes on the screen draws nothing until it has the rows, the scroll bar that
// comes or goes with them and the column, and is then painted once, frame and all.
void showNewRows(HWND list, const NewRows& rows);

// A window's client area for a size in twips, and the window's size around it.
[[nodiscard]] SIZE windowSize(const controls::Size& client, const Twips& twips, DWORD style,
                              DWORD extendedStyle, bool hasMenu);

// A tooltip control for the top-level window owner; one tool per control.
[[nodiscard]] HWND createToolTips(HWND owner);
// The tooltip shown over control.
void addToolTip(HWND toolTips, HWND control, std::wstring_view text);
// The same for a disabled control, which gets no mouse messages: the tooltip
// watches the area of the parent it covers (id: the control's).
void addAreaToolTip(HWND toolTips, HWND control, std::wstring_view text);
// Moves an area tool after its control moved.
void moveAreaToolTip(HWND toolTips, HWND control);
// The text of the tooltip over control; empty when it has none.
[[nodiscard]] std::wstring toolTipText(HWND toolTips, HWND control);

// Where a top-level window goes: centred on the owner's monitor's work area, or on
// another window.
void centreWindow(HWND window, HWND over);

} // namespace vellicor::win32

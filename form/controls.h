#pragma once

#include "search/texts.h"

#include <array>
#include <span>
#include <string_view>

// The windows' controls in one table each: name (also the object name), kind, place
// and size in twips (1,440 to the inch, 15 to the pixel at 96 dots per inch) from the
// client area's top left corner, caption, tooltip and place in the tab order. Each
// front end creates its controls from these and converts twips to its own pixels.
namespace vellicor::controls {

enum class Kind {
    label,
    statusLabel, // a label with a single-line border
    pathBox,     // a single-line text box, disabled
    directoryList,
    driveList,
    fileList,
    dropDownList,
    button,
    frame,
    textBox, // multi-line, read-only, wrapped, with a vertical scroll bar
    picture,
};

struct Control {
    std::string_view name;
    Kind kind;
    int left;
    int top;
    int width;
    int height;
    std::string_view caption;
    std::string_view toolTip;
    // Place in the Tab key's order, from 0; -1 for a control that takes no focus.
    int tabOrder;
    // The control it lies inside and is placed relative to; empty for the client area.
    std::string_view container = {};
};

struct Size {
    int width;
    int height;
};

inline constexpr Size mainWindowSize = {7215, 4455};
inline constexpr std::array mainWindowControls = {
    Control{"LabelDir", Kind::label, 3360, 0, 3255, 255, texts::directoriesCaption, {}, -1},
    Control{"txtDirName", Kind::pathBox, 3360, 360, 3135, 285, {}, texts::dirNameTip, -1},
    Control{"Directory", Kind::directoryList, 3360, 720, 3135, 1665, {}, texts::directoryTip, 0},
    Control{"Drive", Kind::driveList, 3360, 2520, 3135, 315, {}, texts::driveTip, 2},
    Control{"lblFiles", Kind::label, 120, 360, 3135, 255, texts::filesCaption, {}, -1},
    Control{"File", Kind::fileList, 120, 720, 3135, 1650, {}, texts::fileTip, 1},
    Control{"cboFileTypes", Kind::dropDownList, 120, 2520, 3135, 315, {}, texts::fileTypesTip, 3},
    Control{"cmdSearch", Kind::button, 120, 3000, 2295, 495, texts::searchCaption, texts::searchTip,
            4},
    Control{"cmdExit", Kind::button, 120, 3480, 2295, 495, texts::exitCaption, texts::exitTip, 5},
    Control{"lblStatus", Kind::statusLabel, 0, 4200, 7215, 255, texts::statusReady,
            texts::statusTip, -1},
};

inline constexpr Size resultsWindowSize = {4590, 3690};
inline constexpr std::array resultsWindowControls = {
    Control{"frameResults", Kind::frame, 240, 0, 4095, 3015, texts::resultsFrameCaption,
            texts::resultsTip, -1},
    Control{"txtResults",
            Kind::textBox,
            120,
            240,
            3855,
            2655,
            {},
            texts::resultsTip,
            0,
            "frameResults"},
    Control{"cmdClose", Kind::button, 1440, 3120, 1455, 495, texts::resultsCloseCaption,
            texts::resultsCloseTip, 1},
};

inline constexpr Size helpWindowSize = {5775, 4035};
inline constexpr std::array helpWindowControls = {
    Control{"txtHelp", Kind::textBox, 0, 120, 5775, 3135, {}, {}, 0},
    Control{"cmdClose", Kind::button, 1920, 3480, 1575, 375, texts::helpCloseCaption,
            texts::helpCloseTip, 1},
};

inline constexpr Size aboutWindowSize = {4665, 3690};
inline constexpr std::array aboutWindowControls = {
    Control{"Frame1", Kind::frame, 0, 120, 4575, 2895, texts::aboutFrameCaption, {}, -1},
    Control{"txtAbout", Kind::textBox, 120, 480, 4335, 2175, {}, {}, 0},
    Control{"picLogo", Kind::picture, 1920, 2160, 555, 615, {}, {}, -1},
    Control{"cmdClose", Kind::button, 1680, 3120, 1215, 495, texts::aboutCloseCaption, {}, 1},
};

// What a screen reader calls a control whose caption does not name it, and the label
// in the same table that shows that name, if one does. A front end without its own
// way of naming a control names it by a label just before it.
struct AccessibleName {
    std::string_view control;
    std::string_view name;
    std::string_view label = {};
};
inline constexpr std::array mainWindowNames = {
    AccessibleName{"txtDirName", texts::dirNameName},
    AccessibleName{"Directory", texts::directoryName, "LabelDir"},
    AccessibleName{"File", texts::fileName, "lblFiles"},
    AccessibleName{"Drive", texts::driveName},
    AccessibleName{"cboFileTypes", texts::fileTypesName},
};
inline constexpr std::array resultsWindowNames = {
    AccessibleName{"txtResults", texts::resultsName},
};
inline constexpr std::array helpWindowNames = {
    AccessibleName{"txtHelp", texts::helpName},
};
inline constexpr std::array aboutWindowNames = {
    AccessibleName{"txtAbout", texts::aboutName},
    AccessibleName{"picLogo", texts::logoName},
};

// The main window's menus, in order: each menu, then its items up to the next menu.
enum class MenuKind { menu, item, separator };
struct MenuEntry {
    std::string_view name;
    MenuKind kind;
    std::string_view caption;
    // The letter of the Ctrl shortcut; 0 for none.
    char shortcut = 0;
};
inline constexpr std::array mainWindowMenus = {
    MenuEntry{"mnuProgram", MenuKind::menu, texts::programMenu},
    MenuEntry{"mnuSearch", MenuKind::item, texts::startSearchingItem, 'S'},
    MenuEntry{"mnuSep1", MenuKind::separator, {}},
    MenuEntry{"mnuExit", MenuKind::item, texts::exitItem, 'X'},
    MenuEntry{"Help", MenuKind::menu, texts::helpMenu},
    MenuEntry{"mnuHelp", MenuKind::item, texts::helpItem},
    MenuEntry{"Sep2", MenuKind::separator, {}},
    MenuEntry{"mnuAbout", MenuKind::item, texts::aboutItem},
};

// The control of that name in a table; nullptr when there is none.
//   find(mainWindowControls, "cmdExit")->top == 3480
[[nodiscard]] constexpr const Control* find(std::span<const Control> table, std::string_view name) {
    for (const Control& control : table) {
        if (control.name == name) {
            return &control;
        }
    }
    return nullptr;
}

} // namespace vellicor::controls

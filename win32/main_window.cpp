/*
 * Builds the program's main window from the control and menu tables and stands between Win32 and
 * form_. Messages enter at windowProcedure, pass through handleMessage to onCommand or onNotify,
 * and reach the form as its event methods; the show, choose, open and close methods put the form's
 * data and decisions on the screen. The lists ask for their rows while they paint, and are
 * answered from the row objects last given, of which only the addresses are kept. focus_ remembers
 * the focused control while the window is inactive or disabled. The slower parts of the start,
 * tool tips and shell icons, wait for afterFirstPaint.
 */
#include "win32/main_window.h"

#include "form/controls.h"
#include "search/texts.h"
#include "win32/resource_ids.h"
#include "win32/wide_text.h"
#include "win32/window_controls.h"

#include <algorithm>
#include <climits>
#include <commctrl.h>
#include <shellapi.h>
#include <utility>

namespace vellicor::win32 {

namespace {

using controls::Kind;

// A control's row in this table is also its index in controls_ and its offset from firstControlId,
// whatever order the controls are made in.
constexpr auto& table = controls::mainWindowControls;
constexpr const wchar_t* className = L"MainMenu";
// A fixed single border: a title bar with the system menu and the close box, nothing
// to minimize, maximize or resize.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD windowExtendedStyle = WS_EX_CONTROLPARENT;
// A menu command's id is this plus its row in the menu table.
constexpr int firstMenuCommand = 200;

// An unknown name gives table.size(), one past the last row, so a caller has to check the range
// before using the result as an index.
std::size_t rowOf(std::string_view name) {
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].name == name) {
            return row;
        }
    }
    return table.size();
}

// The order the controls are made in, which is also the Tab key's order: the controls
// that take the focus in their tab order, each right after the label that names it,
// so a screen reader finds the label; then the rest.
std::vector<std::size_t> creationOrder() {
    // Example: tab orders 2, 0 and -1 in rows 0, 1 and 2 give focusable the rows 1, 0; row 2 is
    // appended by the last loop.
    std::vector<std::size_t> focusable;
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].tabOrder >= 0) {
            focusable.push_back(row);
        }
    }
    // std::sort does not keep ties in their order, so two controls with the same tab order could
    // come out either way round.
    std::sort(focusable.begin(), focusable.end(), [](std::size_t left, std::size_t right) {
        return table[left].tabOrder < table[right].tabOrder;
    });
    std::vector<std::size_t> order;
    for (const std::size_t row : focusable) {
        for (const controls::AccessibleName& named : controls::mainWindowNames) {
            if (named.control == table[row].name && !named.label.empty()) {
                // The label goes in just before its control. It has to be a row of the table,
                // since the result is used as an index.
                order.push_back(rowOf(named.label));
            }
        }
        order.push_back(row);
    }
    for (std::size_t row = 0; row < table.size(); ++row) {
        // Skips the rows placed above, the labels among them, which have no tab order of their own
        // to show that they are done.
        if (std::find(order.begin(), order.end(), row) == order.end()) {
            order.push_back(row);
        }
    }
    return order;
}

// LR_SHARED leaves the icon in the system's ownership, so nobody here destroys it.
HICON torchIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TORCH),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

// A class is registered once per process, so a second MainWindow finds it and returns early. A
// failed registration is not reported here: it shows as CreateWindowExW making no window.
void registerClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), className, &windowClass) != FALSE) {
        return;
    }
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = torchIcon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = torchIcon(GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

// SHGetFileInfoW, from shell32.dll loaded at its first use rather than with the
// program: loading it and what it needs is a good part of a start under Wine.
DWORD_PTR shellFileInfo(const wchar_t* path, DWORD attributes, SHFILEINFOW& info, UINT flags) {
    using Function = DWORD_PTR(WINAPI*)(LPCWSTR, DWORD, SHFILEINFOW*, UINT, UINT);
    // The static is set by the first call and kept, a failure included, so the library is looked
    // for once. It is not freed, because the function pointer needs it loaded.
    static const auto function = [] {
        HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shell == nullptr ? nullptr
                                : reinterpret_cast<Function>(reinterpret_cast<void*>(
                                      GetProcAddress(shell, "SHGetFileInfoW")));
    }();
    // Zero is also how SHGetFileInfoW reports failure, so a missing function needs no case of its
    // own in the caller.
    return function == nullptr ? 0 : function(path, attributes, &info, sizeof(info), flags);
}

// Returns the icon's index and sets list to the image list it belongs to. SHGFI_USEFILEATTRIBUTES
// makes the shell go by the attributes alone, so no folder of that name has to exist. The list is
// the system's own and must not be destroyed; on failure it is null and the index stays 0.
int folderIcon(UINT extraFlags, HIMAGELIST& list) {
    SHFILEINFOW info{};
    list = reinterpret_cast<HIMAGELIST>(
        shellFileInfo(L"folder", FILE_ATTRIBUTE_DIRECTORY, info,
                      SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extraFlags));
    return info.iIcon;
}

} // namespace

// The lambda moves drives out, which works for a single call; the other constructor calls
// readDrives once. Capturing by reference is enough because the parameter lives until that
// constructor has returned.
MainWindow::MainWindow(MessageBoxes& messageBoxes, WorkingDirectory workingDirectory,
                       std::vector<DriveEntry> drives, std::filesystem::path installedDirectory)
    : MainWindow(
          messageBoxes, std::move(workingDirectory), [&drives] { return std::move(drives); },
          std::move(installedDirectory)) {}

// The order matters: class, shortcuts, window with its controls, form, then Form_Load. WM_CREATE
// is handled inside CreateWindowExW, when form_ does not exist yet, so nothing reached from
// createControls may use the form.
MainWindow::MainWindow(MessageBoxes& messageBoxes, WorkingDirectory workingDirectory,
                       const std::function<std::vector<DriveEntry>()>& readDrives,
                       std::filesystem::path installedDirectory)
    : messageBoxes_(messageBoxes)
    , twips_(Twips::forDpi(GetDpiForSystem())) {
    registerClass(windowProcedure);
    std::vector<ACCEL> keys;
    for (std::size_t row = 0; row < controls::mainWindowMenus.size(); ++row) {
        // With FVIRTKEY the key is a virtual key code, which equals the character for digits and
        // capital letters only. A shortcut in row 3 sends command 203, the same id createMenus
        // gives that row.
        if (const char key = controls::mainWindowMenus[row].shortcut; key != 0) {
            keys.push_back({FVIRTKEY | FCONTROL, static_cast<WORD>(key),
                            static_cast<WORD>(firstMenuCommand + row)});
        }
    }
    shortcuts_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));

    const std::wstring title = widen(texts::mainWindowTitle);
    // The window's monitor is unknown until it exists, so this size goes by the system's DPI and
    // is corrected below if they differ.
    const SIZE size =
        windowSize(controls::mainWindowSize, twips_, windowStyle, windowExtendedStyle, true);
    // The menu bar made with the window: set afterwards, it would change the frame of
    // a window made already.
    HMENU menus = createMenus();
    // The result is not needed: this travels along as the creation parameter, and windowProcedure
    // sets window_ from it at WM_NCCREATE.
    CreateWindowExW(windowExtendedStyle, className, title.c_str(), windowStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, size.cx, size.cy, nullptr, menus, GetModuleHandleW(nullptr),
                    this);
    // A window destroys its menu bar along with itself; without a window the bar has no owner and
    // is freed here.
    if (window_ == nullptr) {
        DestroyMenu(menus);
    }
    // Nothing the window does before its first listing needs the form.
    form_ = std::make_unique<MainForm>(*this, rules_, std::move(workingDirectory), readDrives(),
                                       std::move(installedDirectory));
    // The object stays usable for its caller, who finds handle() null; the form is made but not
    // loaded.
    if (window_ == nullptr) {
        return;
    }
    // Made on a monitor of another DPI than the system's: its places and font.
    if (const UINT dpi = GetDpiForWindow(window_); dpi != 0 && dpi != twips_.dpi()) {
        // Comes before windowSize, which reads the twips_ that setDpi replaces. setDpi places the
        // controls but leaves the window's own size to the caller.
        setDpi(dpi);
        const SIZE scaled =
            windowSize(controls::mainWindowSize, twips_, windowStyle, windowExtendedStyle, true);
        SetWindowPos(window_, nullptr, 0, 0, scaled.cx, scaled.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    form_->Form_Load();
}

// The secondary windows go first, since they were given window_ and call back into this object.
// The font goes after the window, whose controls use it until they are destroyed.
MainWindow::~MainWindow() {
    frmResults.reset();
    frmHelp.reset();
    frmAbout.reset();
    // The handle is not cleared when end destroys the window, so IsWindow tells whether there is
    // still one to destroy.
    if (window_ != nullptr && IsWindow(window_) != FALSE) {
        // Cuts the tie to this object, so the messages DestroyWindow sends go to DefWindowProcW
        // and not to handlers of an object being destroyed.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (shortcuts_ != nullptr) {
        DestroyAcceleratorTable(shortcuts_);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    if (blankIcons_ != nullptr) {
        ImageList_Destroy(blankIcons_);
    }
}

// Null for a name not in the table, and for a control not made yet: controls_ is empty before
// createControls and holds nulls while it runs.
HWND MainWindow::control(std::string_view name) const {
    const std::size_t row = rowOf(name);
    return row < controls_.size() ? controls_[row] : nullptr;
}

// Example: the third row, row 2, has command 202. An unknown name gives 0, which is below every
// row's id.
int MainWindow::menuCommand(std::string_view name) {
    for (std::size_t row = 0; row < controls::mainWindowMenus.size(); ++row) {
        if (controls::mainWindowMenus[row].name == name) {
            return firstMenuCommand + static_cast<int>(row);
        }
    }
    return 0;
}

// Only looks up: null until secondary has made the window.
SecondaryWindowBase* MainWindow::secondaryWindow(SecondaryForm window) const {
    switch (window) {
    case SecondaryForm::results:
        return frmResults.get();
    case SecondaryForm::help:
        return frmHelp.get();
    case SecondaryForm::about:
        return frmAbout.get();
    }
    return nullptr;
}

// Centred while still hidden, so it is not seen to jump; UpdateWindow then paints it without
// waiting for the message loop.
void MainWindow::showFirst(int how) {
    centreWindow(window_, nullptr);
    ShowWindow(window_, how);
    UpdateWindow(window_);
}

// The object's address is kept in the window's user data. Messages that come before WM_NCCREATE,
// such as WM_GETMINMAXINFO, find none there and get the default handling, as do those after the
// destructor has cleared it.
LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before handleMessage runs, which passes window_ and not its own argument to
        // DefWindowProcW.
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    return self != nullptr ? self->handleMessage(message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        createControls();
        return 0;
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    // Leaving the window notes the focused control and coming back restores it, or picks the
    // directory list if none was noted. DefWindowProcW is not called, as it would give the focus
    // to the window itself. While disabled by a secondary window, it leaves the focus alone.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus)) {
                focus_ = focus;
            }
        } else if (IsWindowEnabled(window_) != FALSE) {
            SetFocus(focus_ != nullptr && IsWindow(focus_) != FALSE ? focus_
                                                                    : control("Directory"));
        }
        return 0;
    case WM_CLOSE:
        // The close box: the form ends the program, unless a secondary window is open.
        (void)form_->Form_Unload();
        // Not passed on: DefWindowProcW would destroy the window whatever the form decided.
        return 0;
    case WM_DESTROY:
        // True only when end is destroying the window, so no other destruction stops the message
        // loop.
        if (isEnding_) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DPICHANGED: {
        // The controls are placed for the new DPI first, then the window takes the rectangle
        // Windows suggests, which keeps it under the pointer while it is dragged between monitors.
        setDpi(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Depends on the table's order: an item or separator goes into the menu last begun above it, so a
// menu's row has to come before its items.
HMENU MainWindow::createMenus() {
    HMENU bar = CreateMenu();
    HMENU menu = nullptr;
    for (std::size_t row = 0; row < controls::mainWindowMenus.size(); ++row) {
        const controls::MenuEntry& entry = controls::mainWindowMenus[row];
        std::wstring caption = widen(entry.caption);
        switch (entry.kind) {
        case controls::MenuKind::menu:
            menu = CreatePopupMenu();
            // With MF_POPUP the id argument is the submenu's handle. The bar owns the submenu from
            // here on and destroys it with itself.
            AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu),
                        caption.c_str());
            break;
        case controls::MenuKind::item:
            if (entry.shortcut != 0) {
                // The shortcut, right-aligned in the menu as Windows shows it.
                caption += L"\tCtrl+";
                caption += static_cast<wchar_t>(entry.shortcut);
            }
            // Menus and separators use up numbers too: rows of menu, item, separator, item give
            // the items the commands 201 and 203.
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(firstMenuCommand + row),
                        caption.c_str());
            break;
        case controls::MenuKind::separator:
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            break;
        }
    }
    return bar;
}

void MainWindow::createControls() {
    font_ = createMessageFont(twips_.dpi());
    // Full size before the first control is made, because the loop fills the slots out of order;
    // control returns null for those still missing.
    controls_.assign(table.size(), nullptr);
    for (const std::size_t row : creationOrder()) {
        const controls::Control& entry = table[row];
        controls_[row] = createPlacedControl(window_, table, entry,
                                             firstControlId + static_cast<int>(row), twips_, font_);
    }
    // A blank of the folder icons' size until they come, so that no name moves then.
    blankIcons_ = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                   ILC_COLOR32, 1, 0);
    if (blankIcons_ != nullptr) {
        ImageList_SetImageCount(blankIcons_, 1);
        ListView_SetImageList(control("Directory"), blankIcons_, LVSIL_SMALL);
    }
}

void MainWindow::afterFirstPaint() {
    // Makes every later call do nothing; a second pass would add the labels and tool tips again.
    if (isStartComplete_ || window_ == nullptr) {
        return;
    }
    isStartComplete_ = true;
    // Every control costs its window: what only screen readers and the mouse's rest
    // find comes after what the user sees.
    for (std::size_t row = 0; row < table.size(); ++row) {
        createHiddenLabel(window_, controls::mainWindowNames, table[row].name, controls_[row]);
    }
    toolTips_ = createToolTips(window_);
    for (std::size_t row = 0; row < table.size(); ++row) {
        const controls::Control& entry = table[row];
        if (entry.toolTip.empty()) {
            continue;
        }
        // The path box is disabled, and a disabled control gets no mouse messages.
        if (entry.kind == Kind::pathBox) {
            // This tool tip belongs to a rectangle of the window, which does not follow the
            // control, so layOut moves it.
            addAreaToolTip(toolTips_, controls_[row], widen(entry.toolTip));
        } else {
            addToolTip(toolTips_, controls_[row], widen(entry.toolTip));
        }
    }
    // The shell's own folder icons: open for the path, closed for the subdirectories.
    // The shell and its image list of every icon take long to load the first time.
    openFolderIcon_ = folderIcon(SHGFI_OPENICON, folderIcons_);
    // Both calls return the same system list of small icons; only the index differs, so
    // overwriting folderIcons_ loses nothing.
    closedFolderIcon_ = folderIcon(0, folderIcons_);
    // Without the shell's list the blank one stays, and the rows keep their indent.
    if (folderIcons_ != nullptr) {
        HWND directory = control("Directory");
        // The list view is switched over before the blank list is destroyed, so it does not refer
        // to a destroyed one.
        ListView_SetImageList(directory, folderIcons_, LVSIL_SMALL);
        // The rows painted so far have the blank; repainting makes the list ask answerRowText for
        // them again.
        InvalidateRect(directory, nullptr, FALSE);
        if (blankIcons_ != nullptr) {
            ImageList_Destroy(blankIcons_);
            blankIcons_ = nullptr;
        }
    }
}

// Applies the current twips_ and font_ to every control, so both have to be set before. toolTips_
// is null until afterFirstPaint, and then there is no area to move.
void MainWindow::layOut() {
    for (std::size_t row = 0; row < table.size(); ++row) {
        placeControl(controls_[row], table, table[row], twips_, font_);
        if (table[row].kind == Kind::pathBox && toolTips_ != nullptr) {
            moveAreaToolTip(toolTips_, controls_[row]);
        }
    }
}

void MainWindow::setDpi(UINT dpi) {
    twips_ = Twips::forDpi(dpi);
    HFONT old = font_;
    font_ = createMessageFont(dpi);
    layOut();
    // Deleted only after layOut has given the controls the new font: a control keeps using the
    // handle it was given.
    if (old != nullptr) {
        DeleteObject(old);
    }
}

void MainWindow::onCommand(int id, int code, HWND from) {
    // Nothing reaches the main window while a secondary window is open.
    if (IsWindowEnabled(window_) == FALSE) {
        return;
    }
    if (from == nullptr) {
        // A menu item (code 0) or its shortcut (code 1).
        if (id == menuCommand("mnuSearch")) {
            form_->mnuSearch_Click();
        } else if (id == menuCommand("mnuExit")) {
            form_->mnuExit_Click();
        } else if (id == menuCommand("mnuHelp")) {
            form_->mnuHelp_Click();
        } else if (id == menuCommand("mnuAbout")) {
            form_->mnuAbout_Click();
        } else if (id == IDOK) {
            // The dialog manager turns Enter into IDOK. It comes without a control's handle when
            // no control has that id, so it is looked for both here and below.
            onEnter();
        }
        return;
    }
    if (id == IDOK) {
        onEnter();
    } else if (from == control("cmdSearch") && code == BN_CLICKED) {
        form_->cmdSearch_Click();
    } else if (from == control("cmdExit") && code == BN_CLICKED) {
        form_->cmdExit_Click();
    } else if (from == control("Drive") || from == control("cboFileTypes")) {
        // Comboboxes send many other notifications; comboChanged picks out those that are a
        // choice.
        comboChanged(from, code);
    }
}

// Enter does what a double click or a click would do to the focused control. In a list it needs a
// selected row, and on any other control it does nothing.
void MainWindow::onEnter() {
    HWND focus = GetFocus();
    if (focus == control("Directory")) {
        const int row = ListView_GetNextItem(focus, -1, LVNI_SELECTED);
        if (row >= 0) {
            form_->Directory_DblClick(row);
        }
    } else if (focus == control("File")) {
        if (selectedFileRow() >= 0) {
            form_->File_DblClick();
        }
    } else if (focus == control("cmdSearch")) {
        form_->cmdSearch_Click();
    } else if (focus == control("cmdExit")) {
        form_->cmdExit_Click();
    }
}

void MainWindow::comboChanged(HWND combo, int code) {
    // A choice in the dropped list ends in CBN_SELENDOK (moving through it sends
    // CBN_SELCHANGE at every row); with the list closed the arrow keys choose at once.
    const bool isDropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    // Lets one notification through for each choice: CBN_SELENDOK is ignored with the list closed,
    // just as CBN_SELCHANGE is with it open. All other codes end here too.
    if (!((code == CBN_SELCHANGE && !isDropped) || (code == CBN_SELENDOK && isDropped))) {
        return;
    }
    // CB_GETCURSEL gives -1 when nothing is chosen, and the form gets that value as it is.
    const auto index = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (combo == control("Drive")) {
        form_->Drive_Change(index);
    } else {
        form_->cboFileTypes_Click(index);
    }
}

LRESULT MainWindow::onNotify(const NMHDR& header) {
    HWND directory = control("Directory");
    HWND file = control("File");
    // Tool tips send WM_NOTIFY as well; whatever does not come from the two lists is ignored.
    if (header.hwndFrom != directory && header.hwndFrom != file) {
        return 0;
    }
    switch (header.code) {
    case LVN_GETDISPINFOW:
        // The list reads the answer from the structure it sent, so the const has to be cast away
        // to write there.
        answerRowText(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
        return 0;
    case NM_DBLCLK: {
        if (IsWindowEnabled(window_) == FALSE) {
            return 0;
        }
        // The row is -1 when the double click hit the empty space below the rows.
        const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (row < 0) {
            return 0;
        }
        if (header.hwndFrom == directory) {
            form_->Directory_DblClick(row);
        } else {
            form_->File_DblClick();
        }
        return 0;
    }
    case NM_RETURN:
        // Enter reaches the list itself only outside the dialog manager.
        onEnter();
        return 0;
    case LVN_ODFINDITEMW: {
        // Typing a name's first letters goes to it, as in any list.
        const auto& find = reinterpret_cast<const NMLVFINDITEMW&>(header);
        if ((find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 || find.lvfi.psz == nullptr) {
            // Tells the list that no row matches; 0 would mean the first row.
            return -1;
        }
        return findRow(header.hwndFrom == directory, find.lvfi.psz, find.iStart);
    }
    default:
        return 0;
    }
}

namespace {

// The rows' count and texts, whichever list's they are.
template <typename Rows> std::size_t rowCount(const Rows* rows) {
    // The pointers are null until the form first shows rows, which counts as an empty list.
    return rows != nullptr ? rows->size() : 0;
}

} // namespace

// Goes once round the list from start: with 5 rows and start 3 it tries 3, 4, 0, 1, 2. Returns the
// first row that begins with typed, or -1.
LRESULT MainWindow::findRow(bool inDirectory, std::wstring_view typed, int start) {
    const std::size_t count = inDirectory ? rowCount(directoryRows_) : rowCount(fileRows_);
    // The length limit keeps 3 * typed.size() and the casts to int below from overflowing.
    if (count == 0 || typed.empty() || typed.size() > INT_MAX / 3) {
        return -1;
    }
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t row = (static_cast<std::size_t>(std::max(start, 0)) + step) % count;
        std::wstring_view shown =
            inDirectory ? directoryRows_->plainName(row) : fileRows_->plainName(row);
        // An empty plain name means the row's text has to be converted. rowText_ is reused for
        // each row, so shown is good only until the next conversion.
        if (shown.empty()) {
            const std::string_view text =
                inDirectory ? directoryRows_->text(row) : fileRows_->text(row);
            // Only the text's start is widened: a UTF-16 unit takes at most three bytes.
            widenInto(text.substr(0, 3 * typed.size()), rowText_);
            shown = rowText_;
        }
        // The length check comes first because only typed.size() units of shown are compared, and
        // a shorter name does not have them. TRUE ignores case.
        if (shown.size() >= typed.size() &&
            CompareStringOrdinal(shown.data(), static_cast<int>(typed.size()), typed.data(),
                                 static_cast<int>(typed.size()), TRUE) == CSTR_EQUAL) {
            return static_cast<LRESULT>(row);
        }
    }
    return -1;
}

void MainWindow::answerRowText(NMLVDISPINFOW& request) {
    LVITEMW& item = request.item;
    const bool isDirectory = request.hdr.hwndFrom == control("Directory");
    const std::size_t count = isDirectory ? rowCount(directoryRows_) : rowCount(fileRows_);
    // Rows are read without a check further down, so a request beyond the rows now held is left
    // unanswered.
    if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= count) {
        return;
    }
    const auto row = static_cast<std::size_t>(item.iItem);
    if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
        // A name shown as it stands is copied from the listing; any other text is
        // widened only now, for the row the list paints.
        std::wstring_view text =
            isDirectory ? directoryRows_->plainName(row) : fileRows_->plainName(row);
        if (text.empty()) {
            widenInto(isDirectory ? directoryRows_->text(row) : fileRows_->text(row), rowText_);
            text = rowText_;
        }
        // cchTextMax counts the terminating zero: a buffer of 260 takes at most 259 units of text,
        // and a longer one is cut.
        const std::size_t length =
            std::min(text.size(), static_cast<std::size_t>(item.cchTextMax) - 1);
        std::copy_n(text.data(), length, item.pszText);
        item.pszText[length] = L'\0';
    }
    if (isDirectory) {
        if ((item.mask & LVIF_IMAGE) != 0) {
            item.iImage = directoryRows_->isOpen(row) ? openFolderIcon_ : closedFolderIcon_;
        }
        if ((item.mask & LVIF_INDENT) != 0) {
            // The list view counts the indent in icon widths, so depth 2 moves the row in by two
            // icons.
            item.iIndent = static_cast<int>(directoryRows_->depth(row));
        }
    }
}

// Makes a window at its first use and keeps it until the destructor, so closing one merely hides
// it. Its Close goes through the form, which can then call closeWindow.
SecondaryWindowBase& MainWindow::secondary(SecondaryForm window) {
    const auto close = [this, window] {
        form_->cmdClose_Click(window);
    };
    switch (window) {
    case SecondaryForm::help:
        if (!frmHelp) {
            frmHelp = std::make_unique<HelpWindow>(window_, close);
        }
        return *frmHelp;
    case SecondaryForm::about:
        if (!frmAbout) {
            frmAbout = std::make_unique<AboutWindow>(window_, close);
        }
        return *frmAbout;
    // Left to the code after the switch, so that every path through the function returns a window.
    case SecondaryForm::results:
        break;
    }
    if (!frmResults) {
        frmResults = std::make_unique<ResultsWindow>(window_, close);
    }
    return *frmResults;
}

void MainWindow::showStatus(std::string_view text) {
    HWND status = control("lblStatus");
    SetWindowTextW(status, widen(text).c_str());
    // The search runs inside its handler: each stage shows while the next one runs.
    RedrawWindow(status, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

Answer MainWindow::showMessageBox(const BoxRequest& box) {
    UINT style = MB_APPLMODAL;
    switch (box.icon) {
    case BoxIcon::information:
        style |= MB_ICONINFORMATION;
        break;
    case BoxIcon::exclamation:
        style |= MB_ICONEXCLAMATION;
        break;
    case BoxIcon::question:
        style |= MB_ICONQUESTION;
        break;
    case BoxIcon::critical:
        style |= MB_ICONERROR;
        break;
    }
    if (box.buttons == BoxButtons::yesNo) {
        // Yes is the first button and No the second, so Enter gives the default answer the form
        // asked for.
        style |= MB_YESNO | (box.defaultAnswer == Answer::No ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    } else {
        style |= MB_OK;
    }
    // The box disables this window, which takes the focus away before any message
    // says so: it goes back to where it was when the box closes.
    if (HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus) != FALSE) {
        focus_ = focus;
    }
    const int chosen = messageBoxes_.show(window_, widen(box.text), widen(box.title), style);
    // The box runs a message loop of its own, so the window and the control are checked again
    // before the focus is set.
    if (IsWindowEnabled(window_) != FALSE && focus_ != nullptr && IsWindow(focus_) != FALSE) {
        SetFocus(focus_);
    }
    // Only IDNO is No; an OK box therefore answers Yes.
    return chosen == IDNO ? Answer::No : Answer::Yes;
}

void MainWindow::showPath(std::string_view path) {
    SetWindowTextW(control("txtDirName"), widen(path).c_str());
}

void MainWindow::showDirectoryRows(const DirectoryRows& rows) {
    // Only the address is kept, and set before the list learns the new count, because it may ask
    // for rows at once. rows has to live until the next call replaces it.
    directoryRows_ = &rows;
    const std::size_t currentRow = rows.currentRow();
    // A current row outside the rows means there is none, which the list expects as -1.
    const int current = currentRow < rows.size() ? static_cast<int>(currentRow) : -1;
    showNewRows(control("Directory"), {static_cast<int>(rows.size()), current, current});
}

void MainWindow::showFileRows(const FileRows& rows) {
    fileRows_ = &rows;
    // An empty list has no first row to point to, hence -1 in place of 0.
    showNewRows(control("File"), {static_cast<int>(rows.size()), -1, rows.empty() ? -1 : 0});
}

int MainWindow::selectedFileRow() const {
    // Searching from -1 includes row 0; the result is -1 when nothing is selected.
    return ListView_GetNextItem(control("File"), -1, LVNI_SELECTED);
}

void MainWindow::showDrives(const std::vector<std::string>& labels) {
    HWND drive = control("Drive");
    // Clears the selection along with the entries, so chooseDrive has to come after this.
    SendMessageW(drive, CB_RESETCONTENT, 0, 0);
    for (const std::string& label : labels) {
        SendMessageW(drive, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(label).c_str()));
    }
}

void MainWindow::chooseDrive(int index) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so a choice made here does not come back to the form
    // through comboChanged.
    SendMessageW(control("Drive"), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MainWindow::showFilters(std::span<const std::string_view> texts) {
    HWND filters = control("cboFileTypes");
    SendMessageW(filters, CB_RESETCONTENT, 0, 0);
    for (const std::string_view text : texts) {
        SendMessageW(filters, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
    }
}

void MainWindow::chooseFilter(int index) {
    SendMessageW(control("cboFileTypes"), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void MainWindow::showResultsText(std::string_view text) {
    // secondary makes the window if need be, so the text can be set before it is opened. The cast
    // holds because results stands for a ResultsWindow there.
    static_cast<ResultsWindow&>(secondary(SecondaryForm::results)).setText(text);
}

void MainWindow::showHelpText(std::string_view text) {
    static_cast<HelpWindow&>(secondary(SecondaryForm::help)).setText(text);
}

void MainWindow::openWindow(SecondaryForm window) {
    SecondaryWindowBase& shown = secondary(window);
    // Disabling the window takes the focus away: Close gives it back.
    if (HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus)) {
        focus_ = focus;
    }
    EnableWindow(window_, FALSE);
    shown.show();
}

void MainWindow::closeWindow(SecondaryForm window) {
    SecondaryWindowBase* shown = secondaryWindow(window);
    // A window never made or already hidden is left alone, so closing twice does not enable the
    // main window while another one is open.
    if (shown == nullptr || IsWindowVisible(shown->handle()) == FALSE) {
        return;
    }
    // Enabled before the other is hidden, so Windows hands the activation back here
    // and not to another program's window.
    EnableWindow(window_, TRUE);
    shown->hide();
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    if (focus_ != nullptr && IsWindow(focus_) != FALSE) {
        SetFocus(focus_);
    }
}

void MainWindow::end() {
    // Set first, because WM_DESTROY is handled inside the DestroyWindow call and reads it to post
    // the quit message.
    isEnding_ = true;
    DestroyWindow(window_);
}

} // namespace vellicor::win32

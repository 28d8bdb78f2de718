/*
 * Builds the results, help and about windows from tables of controls and answers their messages.
 * Each constructor registers its window class and calls create, which makes the controls during
 * WM_CREATE and leaves the window hidden. A message passes from windowProcedure to handleMessage
 * and then handleCommonMessage; what that does not handle goes to DefWindowProcW, in the about
 * window after its own colouring. Row i of the table matches controls_[i] throughout. A DPI change
 * replaces twips_ and font_, then lays all controls out again.
 */
#include "win32/secondary_windows.h"

#include "form/window_texts.h"
#include "win32/resource_ids.h"
#include "win32/wide_text.h"
#include "win32/window_controls.h"

#include <commctrl.h>
#include <utility>

namespace vellicor::win32 {

namespace {

// A fixed dialog frame with a title bar only: no WS_SYSMENU, so no system menu and no
// close box, and no minimize or maximize box. Not WS_CLIPCHILDREN: the window paints
// the inside of a frame, which a frame does not.
constexpr DWORD windowStyle = WS_POPUP | WS_CAPTION;
// WS_EX_CONTROLPARENT lets the dialog manager's Tab navigation reach the controls inside. Both
// style constants also go into windowSize, so the size matches the frame that is created.
constexpr DWORD windowExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// A class is registered once per process; a later window of the same class finds it and skips the
// registration, which would fail.
void registerClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass) != FALSE) {
        return;
    }
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

// An edit control breaks lines at CR LF, so "a\nb" becomes "a\r\nb". The text must hold bare line
// feeds: an existing "\r\n" would become "\r\r\n".
std::wstring withCrLf(std::string_view text) {
    std::wstring wide = widen(text);
    std::wstring shown;
    shown.reserve(wide.size() + wide.size() / 16);
    for (const wchar_t character : wide) {
        if (character == L'\n') {
            shown += L'\r';
        }
        shown += character;
    }
    return shown;
}

} // namespace

// The tables are kept as spans, so their arrays must outlive the window. The DPI comes from the
// owner because this window does not exist yet.
SecondaryWindowBase::SecondaryWindowBase(HWND owner, std::span<const controls::Control> table,
                                         std::span<const controls::AccessibleName> names,
                                         const controls::Size& clientSize,
                                         std::function<void()> close)
    : owner_(owner)
    , table_(table)
    , names_(names)
    , clientSize_(clientSize)
    , close_(std::move(close))
    , twips_(Twips::forDpi(GetDpiForWindow(owner))) {}

// Clearing the user data first sends the messages of DestroyWindow to DefWindowProcW, not to a
// derived object whose destructor has already run. IsWindow is asked because Windows destroys
// owned windows with their owner, perhaps before this runs.
SecondaryWindowBase::~SecondaryWindowBase() {
    if (window_ != nullptr && IsWindow(window_) != FALSE) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

bool SecondaryWindowBase::create(const wchar_t* className, std::string_view title) {
    const std::wstring caption = widen(title);
    const SIZE size = windowSize(clientSize_, twips_, windowStyle, windowExtendedStyle, false);
    // The returned handle is not needed: at WM_NCCREATE forwardMessage takes `this` from the
    // creation data and sets window_, in time for WM_CREATE to make child windows. The pointer is
    // read back as the derived type, so this base must stay at the start of each derived object.
    CreateWindowExW(windowExtendedStyle, className, caption.c_str(), windowStyle, 0, 0, size.cx,
                    size.cy, owner_, nullptr, GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
}

HWND SecondaryWindowBase::control(std::string_view name) const {
    // controls_ grows row by row in createControls, so the second bound keeps a lookup made
    // meanwhile within the handles that exist.
    for (std::size_t row = 0; row < table_.size() && row < controls_.size(); ++row) {
        if (table_[row].name == name) {
            return controls_[row];
        }
    }
    return nullptr;
}

void SecondaryWindowBase::createControls() {
    font_ = createMessageFont(twips_.dpi());
    toolTips_ = createToolTips(window_);
    for (std::size_t row = 0; row < table_.size(); ++row) {
        // The label is made just before its control: AboutWindow::controlsCreated looks for it
        // directly ahead of the box in the z-order.
        createHiddenLabel(window_, names_, table_[row].name);
        controls_.push_back(createOne(table_[row], firstControlId + static_cast<int>(row)));
    }
    for (std::size_t row = 0; row < table_.size(); ++row) {
        const controls::Control& entry = table_[row];
        if (entry.toolTip.empty()) {
            continue;
        }
        // A frame lets the mouse through to what lies under it.
        if (entry.kind == controls::Kind::frame) {
            addAreaToolTip(toolTips_, controls_[row], widen(entry.toolTip));
        } else {
            addToolTip(toolTips_, controls_[row], widen(entry.toolTip));
        }
    }
    // A frame lies behind what it holds: above it, it would clip them unpainted.
    for (std::size_t row = 0; row < table_.size(); ++row) {
        if (table_[row].kind == controls::Kind::frame) {
            SetWindowPos(controls_[row], HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    if (HWND close = control("cmdClose")) {
        SendMessageW(close, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    }
    // This must follow the first loop, since layOut indexes controls_ by table row without a
    // bounds check.
    layOut();
}

HWND SecondaryWindowBase::createOne(const controls::Control& control, int id) {
    return createControl(window_, control, id);
}

void SecondaryWindowBase::layOut() {
    for (std::size_t row = 0; row < table_.size(); ++row) {
        placeControl(controls_[row], table_, table_[row], twips_, font_);
        if (table_[row].kind == controls::Kind::frame && !table_[row].toolTip.empty()) {
            moveAreaToolTip(toolTips_, controls_[row]);
        }
    }
}

void SecondaryWindowBase::setDpi(UINT dpi) {
    twips_ = Twips::forDpi(dpi);
    // The old font lives until layOut has handed the new one to the controls, so none is left with
    // a deleted handle.
    HFONT old = font_;
    font_ = createMessageFont(dpi);
    layOut();
    if (old != nullptr) {
        DeleteObject(old);
    }
}

void SecondaryWindowBase::place() {
    centreWindow(window_, owner_);
}

void SecondaryWindowBase::show() {
    // The window is placed at each opening, before it is shown, as the owner may have moved since.
    // The focus is set after the activation, which by default gives it to the window itself.
    place();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    if (HWND close = control("cmdClose")) {
        SetFocus(close);
    }
}

void SecondaryWindowBase::hide() {
    ShowWindow(window_, SW_HIDE);
}

void SecondaryWindowBase::setBoxText(HWND box, std::string_view text) {
    SetWindowTextW(box, withCrLf(text).c_str());
}

bool SecondaryWindowBase::handleCommonMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    switch (message) {
    case WM_CREATE:
        createControls();
        controlsCreated();
        result = 0;
        return true;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        HWND close = control("cmdClose");
        // Enter and Esc reach the window as IDOK and IDCANCEL from the dialog manager.
        if (id == IDOK || id == IDCANCEL ||
            (close != nullptr && id == GetDlgCtrlID(close) && HIWORD(wParam) == BN_CLICKED)) {
            close_();
            result = 0;
            return true;
        }
        return false;
    }
    case WM_CLOSE:
        // Alt+F4, or Esc in the text box: Close, never a destroyed window.
        close_();
        result = 0;
        return true;
    // The dialog manager asks for the default button when Enter is pressed. With this answer Enter
    // arrives as a click of cmdClose; without one it arrives as IDOK. WM_COMMAND above closes on
    // either.
    case DM_GETDEFID:
        if (HWND close = control("cmdClose")) {
            result = MAKELRESULT(GetDlgCtrlID(close), DC_HASDEFID);
            return true;
        }
        return false;
    case WM_DPICHANGED: {
        // The high word holds the new DPI, 144 at 150 % scaling. The window then takes the
        // rectangle Windows suggests for that DPI.
        setDpi(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

ResultsWindow::ResultsWindow(HWND owner, std::function<void()> close)
    : SecondaryWindowBase(owner, controls::resultsWindowControls, controls::resultsWindowNames,
                          controls::resultsWindowSize, std::move(close)) {
    // className() views a string literal, so data() ends in a null as Win32 needs. The class must
    // be registered before create uses its name.
    registerClass(className().data(), windowProcedure);
    (void)create(className().data(), texts::resultsWindowTitle);
}

void ResultsWindow::setText(std::string_view text) {
    setBoxText(control("txtResults"), text);
}

LRESULT CALLBACK ResultsWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    return forwardMessage<ResultsWindow>(window, message, wParam, lParam);
}

LRESULT ResultsWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (handleCommonMessage(message, wParam, lParam, result)) {
        return result;
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

HelpWindow::HelpWindow(HWND owner, std::function<void()> close)
    : SecondaryWindowBase(owner, controls::helpWindowControls, controls::helpWindowNames,
                          controls::helpWindowSize, std::move(close)) {
    registerClass(className().data(), windowProcedure);
    (void)create(className().data(), texts::helpWindowTitle);
}

void HelpWindow::setText(std::string_view text) {
    setBoxText(control("txtHelp"), text);
}

LRESULT CALLBACK HelpWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // The template argument must be this class: it is the type the stored pointer is cast to, and
    // handleMessage is not virtual.
    return forwardMessage<HelpWindow>(window, message, wParam, lParam);
}

LRESULT HelpWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (handleCommonMessage(message, wParam, lParam, result)) {
        return result;
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

AboutWindow::AboutWindow(HWND owner, std::function<void()> close)
    : SecondaryWindowBase(owner, controls::aboutWindowControls, controls::aboutWindowNames,
                          controls::aboutWindowSize, std::move(close)) {
    // WM_CREATE arrives before create returns. The overrides of createOne, controlsCreated and
    // layOut take part only because create is called from this class's constructor, not the
    // base's.
    registerClass(className().data(), windowProcedure);
    (void)create(className().data(), texts::aboutWindowTitle);
}

// The bold font and the icon belong to this object: WM_SETFONT and STM_SETICON do not pass
// ownership to the controls.
AboutWindow::~AboutWindow() {
    if (boldFont_ != nullptr) {
        DeleteObject(boldFont_);
    }
    if (torch_ != nullptr) {
        DestroyIcon(torch_);
    }
}

HWND AboutWindow::createOne(const controls::Control& control, int id) {
    // The notice box has no border and centres its text.
    if (control.name == "txtAbout") {
        return createControl(handle(), control, id, {ES_CENTER, WS_VSCROLL, WS_EX_CLIENTEDGE});
    }
    return SecondaryWindowBase::createOne(control, id);
}

void AboutWindow::controlsCreated() {
    // The picture lies on the notice box: above it in the z-order, the box and its
    // label moved below the picture.
    HWND notice = control("txtAbout");
    // The label sits directly ahead of the box. The two moves below give the order picLogo, label,
    // txtAbout, so the label still precedes the box it names for screen readers.
    HWND noticeLabel = GetWindow(notice, GW_HWNDPREV);
    SetWindowPos(noticeLabel, control("picLogo"), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(notice, noticeLabel, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    setBoxText(notice, aboutNotice(VELLICOR_VERSION));
}

void AboutWindow::layOut() {
    // The base goes first because it passes the regular font to every control, Frame1 included;
    // the bold one must be set after it.
    SecondaryWindowBase::layOut();
    if (boldFont_ != nullptr) {
        DeleteObject(boldFont_);
    }
    boldFont_ = createBoldMessageFont(twips().dpi());
    SendMessageW(control("Frame1"), WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), TRUE);
    // The 32-pixel torch, at the window's DPI: Windows picks the nearest of the icon's sizes.
    const int size = twips().toPixels(480);
    // At a font scale of 1, 480 twips are 32 pixels at 96 DPI and 48 at 144. The old icon is
    // destroyed only after the picture has received the new one.
    HICON old = torch_;
    torch_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TORCH),
                                           IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    SendMessageW(control("picLogo"), STM_SETICON, reinterpret_cast<WPARAM>(torch_), 0);
    if (old != nullptr) {
        DestroyIcon(old);
    }
}

void AboutWindow::place() {
    // In the centre of the screen.
    centreWindow(handle(), nullptr);
}

LRESULT CALLBACK AboutWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    return forwardMessage<AboutWindow>(window, message, wParam, lParam);
}

LRESULT AboutWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (handleCommonMessage(message, wParam, lParam, result)) {
        return result;
    }
    // A read-only edit control sends this message too, not WM_CTLCOLOREDIT, so the notice box is
    // coloured here.
    if (message == WM_CTLCOLORSTATIC) {
        // The read-only notice box on the menu's colour, the picture on the window's.
        auto* const from = reinterpret_cast<HWND>(lParam);
        const int colour = from == control("txtAbout")  ? COLOR_MENU
                           : from == control("picLogo") ? COLOR_WINDOW
                                                        : COLOR_BTNFACE;
        // The text background must match the returned brush, or the letters would stand on patches
        // of another colour. The system owns that brush, so nothing frees it.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(colour));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(colour));
    }
    return DefWindowProcW(handle(), message, wParam, lParam);
}

} // namespace vellicor::win32

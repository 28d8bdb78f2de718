#pragma once

#include "form/controls.h"
#include "form/main_view.h"
#include "win32/twips.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace vellicor::win32 {

// What the results, help and about windows share: a fixed dialog frame with a title
// bar and nothing else in it (no close box, no system menu, no minimize or maximize
// box), owned by the main window, so it has no task-bar button and stays in front of
// it. Close, Enter, Esc and a close request (Alt+F4) all run the form's Close, which
// enables the main window and hides this one. Created hidden; hidden and shown again
// from then on, so it keeps its text.
class SecondaryWindowBase {
public:
    SecondaryWindowBase(const SecondaryWindowBase&) = delete;
    SecondaryWindowBase& operator=(const SecondaryWindowBase&) = delete;
    virtual ~SecondaryWindowBase();

    [[nodiscard]] HWND handle() const { return window_; }
    // The control of that name in the window's table; nullptr when there is none.
    [[nodiscard]] HWND control(std::string_view name) const;
    [[nodiscard]] HWND toolTips() const { return toolTips_; }

    // Shows the window in front of its owner, placed as the window wants, the focus
    // on Close.
    void show();
    void hide();

protected:
    // close: runs the form's Close for this window.
    SecondaryWindowBase(HWND owner, std::span<const controls::Control> table,
                        std::span<const controls::AccessibleName> names,
                        const controls::Size& clientSize, std::function<void()> close);

    // Creates the window of that registered class; returns false when it failed.
    [[nodiscard]] bool create(const wchar_t* className, std::string_view title);

    // The messages every secondary window handles the same way; false for the rest.
    bool handleCommonMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Sets a text box's text, line breaks as "\n" shown as the control's CR LF.
    static void setBoxText(HWND box, std::string_view text);

    // Makes one control of the table in WM_CREATE.
    virtual HWND createOne(const controls::Control& control, int id);
    // Runs in WM_CREATE after the controls of the table are made.
    virtual void controlsCreated() {}
    // At every opening: centred on the main window, or the about window on the screen.
    virtual void place();
    // Each DPI: the controls' places and fonts from the table.
    virtual void layOut();

    [[nodiscard]] HWND owner() const { return owner_; }
    [[nodiscard]] const Twips& twips() const { return twips_; }
    [[nodiscard]] HFONT font() const { return font_; }

    template <typename Window>
    static LRESULT CALLBACK forwardMessage(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
        auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NCCREATE) {
            self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        return self != nullptr ? self->handleMessage(message, wParam, lParam)
                               : DefWindowProcW(window, message, wParam, lParam);
    }

private:
    void createControls();
    void setDpi(UINT dpi);

    HWND owner_;
    std::span<const controls::Control> table_;
    std::span<const controls::AccessibleName> names_;
    controls::Size clientSize_;
    std::function<void()> close_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_;
    HWND toolTips_ = nullptr;
    Twips twips_;
    HFONT font_ = nullptr;
};

// frmResults: the found gauges.
class ResultsWindow final : public SecondaryWindowBase {
public:
    ResultsWindow(HWND owner, std::function<void()> close);
    [[nodiscard]] static std::wstring_view className() { return L"frmResults"; }
    // The results box's text, line breaks as "\n".
    void setText(std::string_view text);

private:
    friend class SecondaryWindowBase;
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
};

// frmHelp: the help file's text.
class HelpWindow final : public SecondaryWindowBase {
public:
    HelpWindow(HWND owner, std::function<void()> close);
    [[nodiscard]] static std::wstring_view className() { return L"frmHelp"; }
    void setText(std::string_view text);

private:
    friend class SecondaryWindowBase;
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
};

// frmAbout: the notice and the torch, in the centre of the screen.
class AboutWindow final : public SecondaryWindowBase {
public:
    AboutWindow(HWND owner, std::function<void()> close);
    ~AboutWindow() override;
    [[nodiscard]] static std::wstring_view className() { return L"frmAbout"; }

private:
    friend class SecondaryWindowBase;
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND createOne(const controls::Control& control, int id) override;
    void controlsCreated() override;
    void place() override;
    void layOut() override;

    HFONT boldFont_ = nullptr;
    HICON torch_ = nullptr;
};

} // namespace vellicor::win32

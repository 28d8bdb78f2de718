// The Win32 main window driven as a user drives it, through the controls' own
// messages and the program's keyboard handling: each way to search, the boxes, the
// filters, the directories and drives, the exit, and the secondary windows over the
// disabled main window.
#include "support/fixture_files.h"
#include "win32/message_loop.h"
#include "win32/wide_text.h"
#include "win32/windows_name_rules.h"
#include "window_test_support.h"

#include <algorithm>
#include <array>
#include <commctrl.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <shellapi.h>
#include <string>
#include <tuple>
#include <vector>
#include <windows.h>

namespace vellicor::test {
namespace {

using win32::MainWindow;
using win32::widen;

constexpr std::string_view panelBytes = "[Window00]\r\ngauge00=abc, 10, 20\r\ngauge01=de f,1,1\r\n";
// Each gauge's name, the part before its first comma, is put between a space and a comma. " abc,"
// has 5 characters and " de f," 6, together the length 11 in the record below. That record's
// prefix contains zero bytes, so its string is built with an explicit length.
constexpr std::wstring_view panelResults = L" abc, de f,";
// 08 00, the length 11, then the result text.
const std::string panelRecord = std::string("\x08\x00\x0b\x00", 4) + " abc, de f,";

// BM_CLICK makes the button notify its parent as a mouse click does. It is sent, not posted, so
// the handler has run when this returns.
void clickButton(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

// The zero high word and zero lParam are what a picked menu item sends, so the window takes the
// same path without a menu being opened.
void chooseMenu(MainWindow& window, const char* item) {
    SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(MainWindow::menuCommand(item), 0), 0);
}

struct SearchWay {
    const char* name;
    // Runs with the file already selected and the focus on the file list.
    std::function<void(MainWindowFixture&)> search;
    // The control the focus goes back to on Close.
    const char* focusAfter;
};

const std::vector<SearchWay> searchWays = {
    {"button",
     [](MainWindowFixture& f) {
         // Moves the focus off the file list, as a click by hand would, so that Close has to bring
         // it back to the button. The other ways leave it on the list, hence their "File".
         SetFocus(f.control("cmdSearch"));
         clickButton(f.control("cmdSearch"));
     },
     "cmdSearch"},
    {"menu", [](MainWindowFixture& f) { chooseMenu(f.window(), "mnuSearch"); }, "File"},
    {"ctrlS", [](MainWindowFixture& f) { pressKey(f.window(), GetFocus(), 'S', VK_CONTROL); },
     "File"},
    {"doubleClick", [](MainWindowFixture& f) { doubleClickRow(f.control("File"), 0); }, "File"},
    {"enter", [](MainWindowFixture& f) { pressKey(f.window(), f.control("File"), VK_RETURN); },
     "File"},
};

// GoogleTest finds this by its argument's type and prints the way's name in failures instead of
// the bytes of the structure.
void PrintTo(const SearchWay& way, std::ostream* out) {
    *out << way.name;
}

class Win32SearchWays : public testing::TestWithParam<SearchWay> {};

TEST_P(Win32SearchWays, SearchTheSelectedFileAndShowTheResultsOverTheDisabledMainWindow) {
    MainWindowFixture fixture;
    // Written before start, so that the first listing already contains it.
    ASSERT_TRUE(writeFile(fixture.directory() / "panel.cfg", panelBytes));
    fixture.start();
    HWND files = fixture.control("File");
    ASSERT_EQ(rowTexts(files), std::vector<std::wstring>{L"panel.cfg"});
    clickRow(files, 0);
    SetFocus(files);
    ASSERT_EQ(ListView_GetNextItem(files, -1, LVNI_SELECTED), 0);
    // Drops the texts shown while starting, so the log compared below holds this search's steps
    // alone.
    fixture.clearStatusLog();

    GetParam().search(fixture);
    // The search may leave messages posted; they are handled before anything is checked.
    pumpMessages(fixture.main(), fixture.window().shortcuts());

    HWND results = fixture.secondary(SecondaryForm::results);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(IsWindowVisible(results));
    EXPECT_FALSE(IsWindowEnabled(fixture.main()));
    EXPECT_EQ(
        textOf(fixture.window().secondaryWindow(SecondaryForm::results)->control("txtResults")),
        panelResults);
    // The whole sequence is compared, order included, because the label itself would show only the
    // last of these texts.
    EXPECT_EQ(
        fixture.statusLog(),
        (std::vector<std::wstring>{L"Checking if a file was selected...", L"Checking file type...",
                                   L"Searching file...", L"Finished searching procedure!"}));
    EXPECT_EQ(readFile(fixture.directory() / "gauges.txt"), panelRecord);
    // A file called panel.cfg is searched without a question, unlike the panel.bak of the test
    // further down.
    EXPECT_TRUE(fixture.boxes.asked.empty());

    clickButton(fixture.window().secondaryWindow(SecondaryForm::results)->control("cmdClose"));
    pumpMessages(fixture.main(), fixture.window().shortcuts());
    EXPECT_FALSE(IsWindowVisible(results));
    EXPECT_TRUE(IsWindowEnabled(fixture.main()));
    EXPECT_EQ(textOf(fixture.control("lblStatus")), L"Ready...");
    EXPECT_EQ(GetFocus(), fixture.control(GetParam().focusAfter));
}

INSTANTIATE_TEST_SUITE_P(Ways, Win32SearchWays, testing::ValuesIn(searchWays),
                         [](const testing::TestParamInfo<SearchWay>& way) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the list and made of letters, digits or underscores.
                             return std::string(way.param.name);
                         });

TEST(Win32MainWindow, NoSelectionShowsTheInformationBoxThenReady) {
    MainWindowFixture fixture;
    ASSERT_TRUE(writeFile(fixture.directory() / "panel.cfg", panelBytes));
    fixture.start();
    clickButton(fixture.control("cmdSearch"));
    ASSERT_EQ(fixture.boxes.asked.size(), 1U);
    const AskedBox& box = fixture.boxes.asked[0];
    EXPECT_EQ(box.text, L"You must select a file first!");
    EXPECT_EQ(box.title, L"Information:");
    // The masks leave only the icon and the buttons to compare, whatever other flags the box
    // carries. MB_OK is 0, so it is the mask that makes a box with more buttons fail.
    EXPECT_EQ(box.style & (MB_ICONMASK | MB_TYPEMASK), UINT{MB_ICONINFORMATION | MB_OK});
    EXPECT_EQ(box.owner, fixture.main());
    // Recorded while the box was open. Afterwards the label is back at "Ready...", so the text in
    // between could not be read from it.
    EXPECT_EQ(box.statusWhileOpen, L"No file selected!");
    EXPECT_EQ(textOf(fixture.control("lblStatus")), L"Ready...");
    EXPECT_EQ(fixture.secondary(SecondaryForm::results), nullptr);
    // No selection means no search, so no record may have been written.
    EXPECT_TRUE(readFile(fixture.directory() / "gauges.txt").empty());
}

// One answer to the question and whether the search is to follow it.
struct NotPanelAnswer {
    const char* name;
    int answer;
    bool isSearched;
};

void PrintTo(const NotPanelAnswer& answer, std::ostream* out) {
    *out << answer.name;
}

class Win32NotPanelQuestion : public testing::TestWithParam<NotPanelAnswer> {};

TEST_P(Win32NotPanelQuestion, AsksWithYesAsDefaultAndSearchesOnlyOnYes) {
    MainWindowFixture fixture;
    ASSERT_TRUE(writeFile(fixture.directory() / "panel.bak", panelBytes));
    fixture.start();
    // All files (*.*), by the keyboard on the closed drop-down list.
    SetFocus(fixture.control("cboFileTypes"));
    // Two steps down, from panel files over *.cfg to *.*, the only filter of the three that lets
    // panel.bak through.
    pressKey(fixture.window(), fixture.control("cboFileTypes"), VK_DOWN);
    pressKey(fixture.window(), fixture.control("cboFileTypes"), VK_DOWN);
    ASSERT_EQ(rowTexts(fixture.control("File")), std::vector<std::wstring>{L"panel.bak"});
    clickRow(fixture.control("File"), 0);
    // Set before the click, because the box is asked and answered while the click is being
    // handled.
    fixture.boxes.answers = {GetParam().answer};
    clickButton(fixture.control("cmdSearch"));

    ASSERT_EQ(fixture.boxes.asked.size(), 1U);
    const AskedBox& box = fixture.boxes.asked[0];
    EXPECT_EQ(box.text, L"This is not a panel.cfg file.If you try to search it for gauges the "
                        L"program may stop responding.Proceed anyway?");
    EXPECT_EQ(box.title, L"Warning");
    // MB_DEFBUTTON1 is 0, so only MB_DEFMASK in the mask makes this a check that Yes is the
    // default: a box defaulting to No would carry MB_DEFBUTTON2 and differ.
    EXPECT_EQ(box.style & (MB_ICONMASK | MB_TYPEMASK | MB_DEFMASK),
              UINT{MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON1});
    EXPECT_EQ(box.statusWhileOpen, L"File isn't a panel configuration file (panel.cfg)!");
    if (GetParam().isSearched) {
        EXPECT_EQ(readFile(fixture.directory() / "gauges.txt"), panelRecord);
        EXPECT_TRUE(IsWindowVisible(fixture.secondary(SecondaryForm::results)));
        EXPECT_EQ(textOf(fixture.control("lblStatus")), L"Finished searching procedure!");
    } else {
        // On No nothing may be left of the search: no record, no results window and a main window
        // that is still enabled.
        EXPECT_TRUE(readFile(fixture.directory() / "gauges.txt").empty());
        EXPECT_EQ(fixture.secondary(SecondaryForm::results), nullptr);
        EXPECT_EQ(textOf(fixture.control("lblStatus")), L"Ready...");
        EXPECT_TRUE(IsWindowEnabled(fixture.main()));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, Win32NotPanelQuestion,
                         testing::Values(NotPanelAnswer{"yes", IDYES, true},
                                         NotPanelAnswer{"no", IDNO, false}),
                         [](const testing::TestParamInfo<NotPanelAnswer>& answer) {
                             return std::string(answer.param.name);
                         });

// A way for the user to ask for the exit. Each is run with both answers, so it must lead to the
// question and not end the program by itself.
struct ExitWay {
    const char* name;
    std::function<void(MainWindowFixture&)> ask;
};

void PrintTo(const ExitWay& way, std::ostream* out) {
    *out << way.name;
}

class Win32ExitQuestion : public testing::TestWithParam<std::tuple<ExitWay, int>> {};

TEST_P(Win32ExitQuestion, AsksAndEndsUnlessNo) {
    const auto& [way, answer] = GetParam();
    MainWindowFixture fixture;
    fixture.start();
    // The handle is kept because the window may be gone when it is checked; IsWindow then answers
    // false for it.
    HWND main = fixture.main();
    fixture.boxes.answers = {answer};
    // The counter goes on from test to test in the same process, so only its increase is compared.
    const int quits = quitMessagesSeen();
    way.ask(fixture);
    // No window and no shortcuts are passed, as the main window may already be destroyed at this
    // point.
    pumpMessages(nullptr, nullptr);
    ASSERT_EQ(fixture.boxes.asked.size(), 1U);
    const AskedBox& box = fixture.boxes.asked[0];
    EXPECT_EQ(box.text, L"Are you sure you want to exit from quillfen?");
    EXPECT_EQ(box.title, L"Exit warning");
    EXPECT_EQ(box.style & (MB_ICONMASK | MB_TYPEMASK | MB_DEFMASK),
              UINT{MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON1});
    // The window lives on exactly when the answer was No, and a quit message comes exactly once
    // when it was Yes.
    EXPECT_EQ(IsWindow(main) != FALSE, answer == IDNO);
    EXPECT_EQ(quitMessagesSeen() - quits, answer == IDYES ? 1 : 0);
}

const std::vector<ExitWay> exitWays = {
    {"button",
     [](MainWindowFixture& f) {
         clickButton(f.control("cmdExit"));
     }},
    {"menu",
     [](MainWindowFixture& f) {
         chooseMenu(f.window(), "mnuExit");
     }},
    {"ctrlX",
     [](MainWindowFixture& f) {
         pressKey(f.window(), GetFocus(), 'X', VK_CONTROL);
     }},
};

// Three ways with two answers make six tests, named like buttonYes and ctrlXNo.
INSTANTIATE_TEST_SUITE_P(Ways, Win32ExitQuestion,
                         testing::Combine(testing::ValuesIn(exitWays),
                                          testing::Values(IDYES, IDNO)),
                         [](const testing::TestParamInfo<std::tuple<ExitWay, int>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == IDYES ? "Yes" : "No");
                         });

TEST(Win32MainWindow, CloseBoxEndsAtOnceWithoutTheQuestion) {
    MainWindowFixture fixture;
    fixture.start();
    HWND main = fixture.main();
    const int quits = quitMessagesSeen();
    // The command the close box and Alt+F4 send. It must end the program without the box that
    // cmdExit and the menu item bring up.
    SendMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    pumpMessages(nullptr, nullptr);
    EXPECT_TRUE(fixture.boxes.asked.empty());
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(quitMessagesSeen() - quits, 1);
}

TEST(Win32MainWindow, TheThreeFiltersNarrowAndWidenTheFileList) {
    MainWindowFixture fixture;
    for (const char* name : {"panel.cfg", "aircraft.cfg", "notes.txt"}) {
        ASSERT_TRUE(writeFile(fixture.directory() / name, "x"));
    }
    // A directory whose name resembles the files', to show that the file list takes files only,
    // under *.* too.
    std::filesystem::create_directory(fixture.directory() / "panel");
    fixture.start();
    HWND filters = fixture.control("cboFileTypes");
    HWND files = fixture.control("File");
    EXPECT_EQ(rowTexts(files), std::vector<std::wstring>{L"panel.cfg"});
    SetFocus(filters);
    pressKey(fixture.window(), filters, VK_DOWN);
    EXPECT_EQ(comboChoice(filters), 1);
    EXPECT_EQ(rowTexts(files), (std::vector<std::wstring>{L"aircraft.cfg", L"panel.cfg"}));
    pressKey(fixture.window(), filters, VK_DOWN);
    // Sorted by name, not in the order of writing: panel.cfg was created first and comes last.
    EXPECT_EQ(rowTexts(files),
              (std::vector<std::wstring>{L"aircraft.cfg", L"notes.txt", L"panel.cfg"}));
    // Home goes from the last filter straight to the first, so the list has to narrow from three
    // rows to one in a single step.
    pressKey(fixture.window(), filters, VK_HOME);
    EXPECT_EQ(comboChoice(filters), 0);
    EXPECT_EQ(rowTexts(files), std::vector<std::wstring>{L"panel.cfg"});
    EXPECT_TRUE(fixture.boxes.asked.empty());
}

// A new listing leaves no file selected and none focused, whichever row the user
// had chosen in the one before, and wherever that row falls in the new one.
TEST(Win32MainWindow, ANewListingClearsTheChosenFile) {
    MainWindowFixture fixture;
    for (const char* name : {"aircraft.cfg", "notes.txt", "panel.cfg", "zulu.txt"}) {
        ASSERT_TRUE(writeFile(fixture.directory() / name, "x"));
    }
    fixture.start();
    HWND filters = fixture.control("cboFileTypes");
    HWND files = fixture.control("File");
    // Asks each row for its state. The two searches at the end of the loop ask the control the
    // other way round, for a row with that state, so the two answers are checked against each
    // other.
    const auto rowsWith = [files](UINT state) {
        std::vector<int> found;
        for (int row = 0; row < ListView_GetItemCount(files); ++row) {
            if (ListView_GetItemState(files, row, state) != 0) {
                found.push_back(row);
            }
        }
        return found;
    };
    // Each choice one key from a neighbouring filter, so that each is a new listing.
    const auto choose = [&fixture, filters](int filter) {
        SetFocus(filters);
        // CB_SETCURSEL does not notify the parent, so the file list stays as it was and only the
        // key after it brings the new listing. For filter 2 the choice is set to 1 and Down
        // pressed; for filter 0 it is set to 1 and Up pressed.
        SendMessageW(filters, CB_SETCURSEL, static_cast<WPARAM>(filter == 0 ? 1 : filter - 1), 0);
        pressKey(fixture.window(), filters, filter == 0 ? VK_UP : VK_DOWN);
        return comboChoice(filters) == filter;
    };
    struct Case {
        int filter; // the listing the row is chosen in
        int row;
        int next; // the listing after it
    };
    // With *.* the rows are aircraft.cfg, notes.txt, panel.cfg and zulu.txt. Row 1 of it is
    // another file in the *.cfg listing; row 3 lies past the end of the one-row panel listing; row
    // 0 of *.cfg stays the same file under *.*; and the last case lists the same single file anew.
    for (const Case& step : {Case{2, 1, 1}, Case{2, 3, 0}, Case{1, 0, 2}, Case{0, 0, 0}}) {
        ASSERT_TRUE(choose(step.filter));
        // Guards the click: the row has to exist in the listing it is chosen in.
        ASSERT_GT(ListView_GetItemCount(files), step.row);
        clickRow(files, step.row);
        // Shows that the click took effect. Without this the empty results after the new listing
        // would prove nothing.
        ASSERT_EQ(rowsWith(LVIS_SELECTED), std::vector<int>{step.row});
        ASSERT_EQ(rowsWith(LVIS_FOCUSED), std::vector<int>{step.row});
        ASSERT_TRUE(choose(step.next));
        EXPECT_TRUE(rowsWith(LVIS_SELECTED).empty()) << step.filter << " " << step.row;
        EXPECT_TRUE(rowsWith(LVIS_FOCUSED).empty()) << step.filter << " " << step.row;
        EXPECT_EQ(ListView_GetSelectedCount(files), 0U);
        EXPECT_EQ(ListView_GetNextItem(files, -1, LVNI_FOCUSED), -1);
        EXPECT_EQ(ListView_GetNextItem(files, -1, LVNI_SELECTED), -1);
    }
    EXPECT_TRUE(fixture.boxes.asked.empty());
}

// The file list's one column fills the list beside its vertical scroll bar, as the
// bar comes with a long listing and goes with a short one: no sideways bar.
TEST(Win32MainWindow, TheFileColumnFillsTheListAsTheScrollBarComesAndGoes) {
    MainWindowFixture fixture;
    ASSERT_TRUE(writeFile(fixture.directory() / "panel.cfg", "x"));
    for (int file = 0; file < 120; ++file) {
        ASSERT_TRUE(
            writeFile(fixture.directory() / ("gauge" + std::to_string(file) + ".bmp"), "x"));
    }
    fixture.start();
    HWND filters = fixture.control("cboFileTypes");
    HWND files = fixture.control("File");
    SetFocus(filters);
    // Each key comes twice in a row as well as alternating, so the layout must also hold when the
    // key leaves the filter where it is.
    for (const UINT key : {VK_END, VK_HOME, VK_END, VK_END, VK_HOME, VK_HOME}) {
        pressKey(fixture.window(), filters, key);
        const bool isLong = key == VK_END;
        // The 120 bitmap files and panel.cfg make 121 rows under *.*; the panel filter leaves 1.
        ASSERT_EQ(ListView_GetItemCount(files), isLong ? 121 : 1);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(files, GWL_STYLE));
        EXPECT_EQ((style & WS_VSCROLL) != 0, isLong);
        EXPECT_EQ(style & WS_HSCROLL, 0U);
        RECT client{};
        ASSERT_NE(GetClientRect(files, &client), FALSE);
        // The client area excludes the vertical scroll bar, so its width is what remains for the
        // column. A wider column would bring the sideways bar, a narrower one leave a gap.
        EXPECT_EQ(ListView_GetColumnWidth(files, 0), client.right) << isLong;
    }
}

// Paint messages a list gets, counted by a subclass.
struct PaintCount {
    int frames = 0;
    int erases = 0;
    int paints = 0;
};

LRESULT CALLBACK countPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            UINT_PTR /*id*/, DWORD_PTR data) {
    // The reference data is the address of the PaintCount given to SetWindowSubclass, one for each
    // list.
    auto& count = *reinterpret_cast<PaintCount*>(data);
    count.frames += message == WM_NCPAINT ? 1 : 0;
    count.erases += message == WM_ERASEBKGND ? 1 : 0;
    count.paints += message == WM_PAINT ? 1 : 0;
    // Each message goes on unchanged, so counting does not alter how the list paints.
    return DefSubclassProc(window, message, wParam, lParam);
}

// New rows, whether their count changes or not: each list shown, its rows all waiting
// to be painted and nothing of it painted before, then painted once, frame and all
// when the count changed; the opened directory chosen and in view; the column beside
// the scroll bar, which is there when the rows need it.
TEST(Win32MainWindow, NewRowsArePaintedOnceWithTheListShownAndTheChosenRowInView) {
    MainWindowFixture fixture;
    // Five levels of two subdirectories each (each level's listing one row longer than
    // the last's), the deepest with the files; and "a", whose two subdirectories make
    // its listing as long as the fixture's own.
    std::filesystem::path deepest = fixture.directory();
    // Each round adds "z" and "n" and steps into "n", so deepest ends as n/n/n/n/n, which has no
    // subdirectories itself.
    for (int level = 0; level < 5; ++level) {
        std::filesystem::create_directories(deepest / "z");
        deepest /= "n";
        std::filesystem::create_directories(deepest);
    }
    for (const char* sub : {"x", "y"}) {
        std::filesystem::create_directories(fixture.directory() / "a" / sub);
    }
    for (int file = 0; file < 30; ++file) {
        ASSERT_TRUE(writeFile(deepest / ("f" + std::to_string(file) + ".cfg"), "x"));
    }
    fixture.start();
    HWND filters = fixture.control("cboFileTypes");
    SetFocus(filters);
    // The last filter, *.*, since the files are called f0.cfg to f29.cfg and the panel filter
    // would hide them.
    pressKey(fixture.window(), filters, VK_END);
    HWND directory = fixture.control("Directory");
    HWND files = fixture.control("File");
    std::array<PaintCount, 2> counts{};
    SetWindowSubclass(directory, countPaint, 1, reinterpret_cast<DWORD_PTR>(counts.data()));
    SetWindowSubclass(files, countPaint, 1, reinterpret_cast<DWORD_PTR>(&counts[1]));
    // The rows above the fixture's directory are the folders leading to it. They stay while its
    // subdirectories are opened, so top remains its row throughout.
    const std::vector<std::wstring> start = rowTexts(directory);
    const auto found =
        std::find(start.begin(), start.end(), fixture.directory().filename().wstring());
    ASSERT_NE(found, start.end());
    const auto top = static_cast<int>(found - start.begin());
    // The subdirectory of that name, below the chosen row; or the row so far below the
    // fixture's.
    struct Step {
        const wchar_t* name;
        int row;
    };
    // First into "a" and back, where the number of rows does not change; then five levels down,
    // where it does. The last step goes back to the third "n", three rows below the fixture's,
    // whose directory has no files.
    std::vector<Step> steps = {{L"a", 0}, {nullptr, 0}};
    for (int level = 1; level <= 5; ++level) {
        steps.push_back({L"n", 0});
    }
    steps.push_back({nullptr, 3});
    int mostFiles = 0;
    for (const Step& step : steps) {
        const std::vector<std::wstring> rows = rowTexts(directory);
        int row = top + step.row;
        if (step.name != nullptr) {
            // The search begins below the chosen row, because the folders above it are called "n"
            // as well and would be found first. If the name is missing, row becomes the number of
            // rows, which the next assertion rejects.
            const auto below =
                rows.begin() + ListView_GetNextItem(directory, -1, LVNI_SELECTED) + 1;
            row = static_cast<int>(std::find(below, rows.end(), step.name) - rows.begin());
        }
        ASSERT_LT(row, static_cast<int>(rows.size()));
        const std::wstring& opened = rows[static_cast<std::size_t>(row)];
        // Taken before the step, to tell afterwards whether a list's row count changed and its
        // frame is due.
        const std::array<int, 2> before = {ListView_GetItemCount(directory),
                                           ListView_GetItemCount(files)};
        bool wasInView = true;
        // The row's parity picks the way of opening, so steps to neighbouring rows alternate
        // between the double click and Enter.
        if (row % 2 == 0) {
            // Scrolled to first, as the click does, and painted.
            ListView_EnsureVisible(directory, row, FALSE);
            // Whatever the preparation caused is painted first and the counts then cleared, so
            // that only the step itself is measured.
            pumpMessages(fixture.main(), fixture.window().shortcuts());
            counts = {};
            doubleClickRow(directory, row);
        } else {
            // Enter with the chosen row scrolled out of view (by the mouse wheel, say).
            clickRow(directory, row);
            SetFocus(directory);
            // In pixels, past the top or the end, where the list no longer shows it.
            const int perPage = ListView_GetCountPerPage(directory);
            // Scrolling to the top hides rows from perPage on, scrolling to the end hides those
            // before the last perPage. With 20 rows and 10 to a page, row 12 is hidden by the
            // first and row 5 by the second. A row that neither would hide is opened where it is.
            if (row >= perPage || row < static_cast<int>(rows.size()) - perPage) {
                ListView_Scroll(directory, 0, row >= perPage ? -100000 : 100000);
                wasInView = false;
                const int first = ListView_GetTopIndex(directory);
                EXPECT_TRUE(row < first || row >= first + perPage);
            }
            pumpMessages(fixture.main(), fixture.window().shortcuts());
            counts = {};
            // What the dialog manager makes of the key, which the list does not see.
            SendMessageW(fixture.main(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        }
        // Copied before any message is pumped, so it holds what was painted while the directory
        // was being opened.
        const std::array<PaintCount, 2> during = counts;
        SCOPED_TRACE(testing::Message() << "row " << row << " of " << rows.size() << ", now "
                                        << ListView_GetItemCount(directory) << " rows");
        // A list whose count changed, or that scrolled, has its frame painted too.
        std::array<bool, 2> isNewFrame{};
        for (std::size_t list = 0; list < 2; ++list) {
            HWND shown = list == 0 ? directory : files;
            // Only the directory list can have been scrolled by this test, so wasInView counts for
            // list 0 alone.
            isNewFrame[list] =
                ListView_GetItemCount(shown) != before[list] || (list == 0 && !wasInView);
            EXPECT_TRUE(IsWindowVisible(shown)) << list;
            // Nothing painted yet, and all the rows waiting for the paint.
            EXPECT_EQ(during[list].paints, 0) << list;
            RECT client{};
            RECT waiting{};
            ASSERT_NE(GetClientRect(shown, &client), FALSE);
            // FALSE asks for the area without having the background erased, so the question does
            // not disturb what is measured.
            EXPECT_NE(GetUpdateRect(shown, &waiting, FALSE), FALSE) << list;
            EXPECT_TRUE(EqualRect(&waiting, &client) != FALSE) << list;
        }
        // Cleared so that the paints counted next are those of the waiting update alone. The
        // frames before and after are added up below, as the frame may come in either phase.
        counts = {};
        pumpMessages(fixture.main(), fixture.window().shortcuts());
        for (std::size_t list = 0; list < 2; ++list) {
            HWND shown = list == 0 ? directory : files;
            EXPECT_EQ(counts[list].paints, 1) << list;
            // Its frame once at most (a sibling's new frame may have had it painted
            // already, with the rows waiting).
            EXPECT_EQ(during[list].frames + counts[list].frames, isNewFrame[list] ? 1 : 0) << list;
            RECT waiting{};
            // No update area may be left: the single paint has covered the whole list.
            EXPECT_EQ(GetUpdateRect(shown, &waiting, FALSE), FALSE) << list;
            const auto style = static_cast<DWORD>(GetWindowLongPtrW(shown, GWL_STYLE));
            // The bar must be there exactly when there are more rows than fit on a page, so a bar
            // left over from a longer listing fails as well.
            EXPECT_EQ((style & WS_VSCROLL) != 0,
                      ListView_GetItemCount(shown) > ListView_GetCountPerPage(shown))
                << list;
            EXPECT_EQ(style & WS_HSCROLL, 0U) << list;
            RECT client{};
            ASSERT_NE(GetClientRect(shown, &client), FALSE);
            EXPECT_EQ(ListView_GetColumnWidth(shown, 0), client.right) << list;
        }
        const int chosen = ListView_GetNextItem(directory, -1, LVNI_SELECTED);
        ASSERT_GE(chosen, 0);
        // opened refers into the rows read before the step, so this compares the chosen row's text
        // after opening with the row that was asked for.
        EXPECT_EQ(rowTexts(directory)[static_cast<std::size_t>(chosen)], opened);
        EXPECT_EQ(ListView_GetNextItem(directory, -1, LVNI_FOCUSED), chosen);
        EXPECT_EQ(ListView_GetSelectedCount(directory), 1U);
        const int first = ListView_GetTopIndex(directory);
        // In view means from the first visible row up to one page below it: with first 4 and 10 to
        // a page, rows 4 to 13.
        EXPECT_GE(chosen, first);
        EXPECT_LT(chosen, first + ListView_GetCountPerPage(directory));
        EXPECT_EQ(ListView_GetTopIndex(files), 0);
        // The files show only at the deepest level, so their largest number is kept to prove after
        // the loop that this level was reached.
        mostFiles = std::max(mostFiles, ListView_GetItemCount(files));
    }
    // The files came, with the file list's scroll bar, and went.
    EXPECT_EQ(mostFiles, 30);
    EXPECT_EQ(ListView_GetItemCount(files), 0);
    EXPECT_EQ(rowTexts(files).size(), 0U);
    EXPECT_TRUE(fixture.boxes.asked.empty());
}

// The lists' order is Explorer's, digits by their value; names equal to it by their
// code units, and the order is stable.
TEST(Win32NameRules, OrderAsExplorerDoes) {
    NameList names;
    for (const wchar_t* name :
         {L"file10.cfg", L"b", L"File2.cfg", L"a", L"A", L"file2.cfg", L"\u00e9"}) {
        names.add(name);
    }
    const win32::WindowsNameRules rules;
    std::vector<std::uint32_t> order;
    rules.inOrder(names, order);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 3, 1, 6, 2, 5, 0}));
    rules.matchingInOrder(names, "*.cfg", order);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 5, 0}));
    // The vector still holds three positions from the call before, so this also shows that the
    // result replaces them instead of being added.
    rules.matchingInOrder(NameList(), "*.*", order);
    EXPECT_TRUE(order.empty());
}

// Typing a name's first letters goes to the first row whose text begins with them,
// without regard to case; from a row on, past the end round to the start.
TEST(Win32MainWindow, TypedLettersFindARowByItsStart) {
    MainWindowFixture fixture;
    for (const wchar_t* name : {L"alpha.cfg", L"Beta.cfg", L"bexx.cfg", L"\u00e9cole.cfg"}) {
        ASSERT_TRUE(writeFile(fixture.directory() / name, "x"));
    }
    fixture.start();
    HWND filters = fixture.control("cboFileTypes");
    SetFocus(filters);
    pressKey(fixture.window(), filters, VK_END);
    HWND files = fixture.control("File");
    ASSERT_EQ(rowTexts(files), (std::vector<std::wstring>{L"alpha.cfg", L"Beta.cfg", L"bexx.cfg",
                                                          L"\u00e9cole.cfg"}));
    // A start of -1 searches from the first row; otherwise the search begins after the given row.
    // The list holds no texts of its own (LVS_OWNERDATA), so the main window has to answer the
    // search.
    const auto find = [files](const wchar_t* typed, int start) {
        LVFINDINFOW info{};
        info.flags = LVFI_STRING | LVFI_PARTIAL;
        info.psz = typed;
        return ListView_FindItem(files, start, &info);
    };
    EXPECT_EQ(find(L"BE", -1), 1);
    EXPECT_EQ(find(L"bEx", -1), 2);
    // The only name with an "a" at its start is in row 0, before the starting row, so it is found
    // only by going round.
    EXPECT_EQ(find(L"a", 2), 0);
    EXPECT_EQ(find(L"\u00c9C", -1), 3);
    // What is typed is longer than the name, so it is not the beginning of it, although the whole
    // name matches.
    EXPECT_EQ(find(L"bexx.cfg!", -1), -1);
    // An "x" inside bexx.cfg does not count, only one at the start.
    EXPECT_EQ(find(L"x", -1), -1);
}

TEST(Win32MainWindow, OpeningADirectoryMovesTheListsAndThePathBox) {
    MainWindowFixture fixture;
    std::filesystem::create_directories(fixture.directory() / "C172" / "panel");
    std::filesystem::create_directory(fixture.directory() / "Beaver");
    ASSERT_TRUE(writeFile(fixture.directory() / "C172" / "panel" / "panel.cfg", panelBytes));
    fixture.start();
    HWND directory = fixture.control("Directory");
    std::vector<std::wstring> rows = rowTexts(directory);
    ASSERT_GE(rows.size(), 3U);
    // The path's folders open, indented one more each; its subdirectories closed below.
    const int depth = static_cast<int>(rows.size()) - 3;
    // The rows are the path's folders, the fixture's directory the last of them, then its two
    // subdirectories. With 5 rows the directory is at 5 - 3 = 2, which is its indent as well.
    EXPECT_EQ(rows[static_cast<std::size_t>(depth)], fixture.directory().filename().wstring());
    EXPECT_EQ(rows[rows.size() - 2], L"Beaver");
    EXPECT_EQ(rows.back(), L"C172");
    const auto rowOf = [&](int row) {
        LVITEMW item{};
        // The state is fetched only for the bits in stateMask, here the selection.
        item.mask = LVIF_IMAGE | LVIF_INDENT | LVIF_STATE;
        item.stateMask = LVIS_SELECTED;
        item.iItem = row;
        ListView_GetItem(directory, &item);
        return item;
    };
    EXPECT_EQ(rowOf(0).iIndent, 0);
    EXPECT_EQ(rowOf(depth).iIndent, depth);
    EXPECT_EQ(rowOf(depth).state & LVIS_SELECTED, UINT{LVIS_SELECTED});
    EXPECT_EQ(rowOf(depth + 1).iIndent, depth + 1);
    // The shell's open folder for the path, its closed one for the subdirectories.
    const auto shellFolder = [](UINT open) {
        SHFILEINFOW info{};
        // SHGFI_USEFILEATTRIBUTES makes the shell go by the attribute alone, so "folder" need not
        // exist. The index is one into the system's image list and can be compared with the row's
        // image.
        SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | open);
        return info.iIcon;
    };
    EXPECT_EQ(rowOf(0).iImage, shellFolder(SHGFI_OPENICON));
    EXPECT_EQ(rowOf(depth).iImage, shellFolder(SHGFI_OPENICON));
    EXPECT_EQ(rowOf(depth + 1).iImage, shellFolder(0));

    // Beaver is at depth + 1 and C172 at depth + 2.
    doubleClickRow(directory, depth + 2);
    EXPECT_EQ(textOf(fixture.control("txtDirName")), (fixture.directory() / "C172").wstring());
    rows = rowTexts(directory);
    // C172 is now the last of the open folders, and its one subdirectory ends the list.
    EXPECT_EQ(rows.back(), L"panel");
    EXPECT_TRUE(rowTexts(fixture.control("File")).empty());

    // Enter on the selected row opens it.
    clickRow(directory, static_cast<int>(rows.size()) - 1);
    pressKey(fixture.window(), directory, VK_RETURN);
    EXPECT_EQ(textOf(fixture.control("txtDirName")),
              (fixture.directory() / "C172" / "panel").wstring());
    EXPECT_EQ(rowTexts(fixture.control("File")), std::vector<std::wstring>{L"panel.cfg"});
    // The new listing shows panel.cfg without selecting it, so a search started now would still
    // ask for a file.
    EXPECT_EQ(ListView_GetNextItem(fixture.control("File"), -1, LVNI_SELECTED), -1);
    EXPECT_TRUE(fixture.boxes.asked.empty());
}

TEST(Win32MainWindow, AFailingDriveShowsTheDriveErrorAndGoesBack) {
    ScratchDirectory place;
    // The first entry is a directory that exists, the second a drive that the test needs to be
    // unreadable. It relies on the machine having no usable Q:.
    std::vector<DriveEntry> drives = {driveOf(place.path()), {"Q:\\", "Q:\\ [Card]"}};
    MainWindowFixture fixture(drives);
    fixture.start();
    HWND drive = fixture.control("Drive");
    // Path and rows are kept from before the failure, to be compared with what the window shows
    // after going back.
    const std::wstring path = textOf(fixture.control("txtDirName"));
    const std::vector<std::wstring> rows = rowTexts(fixture.control("Directory"));
    EXPECT_EQ(comboItems(drive),
              (std::vector<std::wstring>{widen(drives[0].label), L"Q:\\ [Card]"}));
    ASSERT_EQ(comboChoice(drive), 0);

    SetFocus(drive);
    // Down chooses the second drive at once. The box is asked while the key is being handled, so
    // it can be checked right after.
    pressKey(fixture.window(), drive, VK_DOWN);
    ASSERT_EQ(fixture.boxes.asked.size(), 1U);
    const AskedBox& box = fixture.boxes.asked[0];
    EXPECT_EQ(box.text, L"Drive error!");
    EXPECT_EQ(box.title, L"Error");
    EXPECT_EQ(box.style & (MB_ICONMASK | MB_TYPEMASK), UINT{MB_ICONEXCLAMATION | MB_OK});
    EXPECT_EQ(comboChoice(drive), 0);
    EXPECT_EQ(textOf(fixture.control("txtDirName")), path);
    EXPECT_EQ(rowTexts(fixture.control("Directory")), rows);
}

// The loop's first idle moment, where the window builds what its first paint does not
// show, comes once what was waiting has been handled, and only once.
std::vector<UINT> handledMessages;

LRESULT CALLBACK recordMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Leaves out the messages the system sends while creating and running the window, so the list
    // holds only what the test posts.
    if (message >= WM_APP) {
        handledMessages.push_back(message);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Win32MessageLoop, RunsFirstIdleOnceWhatWasWaitingIsHandled) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = recordMessage;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"RecordsMessages";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // Cleared after the window's creation, just before the first post, as the list is shared by
    // the whole file.
    handledMessages.clear();
    PostMessageW(window, WM_APP, 0, 0);
    PostMessageW(window, WM_APP + 1, 0, 0);
    int idles = 0;
    // The idle function writes 0 into the same list, which fixes its place among the messages:
    // after the two that were waiting. The message it posts gives the loop a second moment with
    // nothing left to do, where it must not run again.
    const int code = win32::runMessageLoop(window, nullptr, [&] {
        ++idles;
        handledMessages.push_back(0);
        PostMessageW(window, WM_APP + 2, 0, 0);
        PostQuitMessage(7);
    });
    // The loop returns the code given to PostQuitMessage.
    EXPECT_EQ(code, 7);
    EXPECT_EQ(idles, 1);
    // WM_APP + 2 is still handled although the quit was requested in the same function, because
    // WM_QUIT is delivered only once no posted message is left.
    EXPECT_EQ(handledMessages, (std::vector<UINT>{WM_APP, WM_APP + 1, 0, WM_APP + 2}));
    DestroyWindow(window);
}

} // namespace
} // namespace vellicor::test

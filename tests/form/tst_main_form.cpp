/*
 * Runs the main form against real directories and checks everything it tells its view, line by
 * line and in order. Each table row prepares a fresh fixture, starts the form, acts on it through
 * its event methods and gives the log it expects, along with the directory the form must end in.
 * The fixture owns the scratch files, the name rules, the view and the form; the rows reach the
 * form's lists through the view's copies of them. A separate test at the end looks at a form that
 * was built but never loaded.
 */
#include "core/scratch_directory.h"
#include "core/table.h"
#include "files/path_rules.h"
#include "files/working_directory.h"
#include "form/main_form.h"
#include "plain_name_rules.h"
#include "scripted_main_view.h"
#include "support/fixture_files.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using vellicor::Answer;
using vellicor::MainForm;
using vellicor::SecondaryForm;
using vellicor::test::PlainNameRules;
using vellicor::test::RowName;
using vellicor::test::sample;
using vellicor::test::ScratchDirectory;
using vellicor::test::ScriptedMainView;
using vellicor::test::writeFile;

namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

// Joins logs so that rows can share common stretches. The head is taken by value, so the shared
// constants are never changed.
Log operator+(Log head, const Log& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Drive A holds the working directory a/work, drive B is a second, empty drive, and
// drive C does not exist. The working directory's files differ in case only where
// the file system tells names apart by case.
struct Fixture {
    // The members build on one another in this order: the paths need the scratch directory, and
    // the view needs both the rules and the base. Moving one up would read a member not yet
    // constructed.
    ScratchDirectory scratch;
    fs::path base = vellicor::normalizedPath(scratch.path());
    fs::path driveA = base / "a";
    fs::path driveB = base / "b";
    fs::path driveC = base / "c";
    fs::path working = driveA / "work";
    PlainNameRules rules;
    // The base is decoded by the same rules the form uses, so that the paths it shows contain this
    // text and read as "BASE" in the log.
    ScriptedMainView view{rules.decodedPath(base)};
    // Last, so that the form is destroyed before the view and the rules it was built with.
    std::unique_ptr<MainForm> form;

    // The names each probe one rule: folder.cfg is a directory that fits "*.cfg" yet belongs in
    // the directory list, Effects.CFG needs case folding, panel.cfg.bak must not pass for
    // panel.cfg, README has no dot for "*.*" to find, and the names with a leading dot appear in
    // no expected list.
    Fixture() {
        fs::create_directories(working / "Sub");
        fs::create_directories(working / "alpha");
        fs::create_directories(working / ".hidden-dir");
        fs::create_directory(working / "folder.cfg");
        fs::create_directory(driveB);
        for (const char* name : {"aircraft.cfg", "Effects.CFG", "panel.cfg.bak", "notes.txt",
                                 "README", ".hidden.cfg"}) {
            EXPECT_TRUE(writeFile(working / name, "content\n"));
        }
        // The capital P shows that the panel filter and the search's file type check ignore case.
        // The sample's gauges are the ones gooseResults lists.
        EXPECT_TRUE(writeFile(working / "Panel.cfg", sample("goose.panel.cfg")));
        EXPECT_TRUE(writeFile(working / "Sub" / "panel.cfg", sample("scrapyard.panel.cfg")));
        EXPECT_TRUE(writeFile(working / "Sub" / "other.cfg", "content\n"));
    }

    // The form on the fixture, loaded, with its log from now on only.
    MainForm& start(const fs::path& startIn) {
        // A drive's index is its place in this list: 0 is A, 1 is B and 2 is C, the numbers that
        // Drive_Change takes and the "drive:" lines show.
        form = std::make_unique<MainForm>(
            view, rules, vellicor::WorkingDirectory(startIn),
            std::vector<vellicor::DriveEntry>{{driveA, "A"}, {driveB, "B"}, {driveC, "C"}});
        // Writes the start's lines to the log; they stay there until the test clears them.
        form->Form_Load();
        return *form;
    }

    // The directory list's row of a path, -1 when it shows none.
    [[nodiscard]] int rowOf(const fs::path& path) const {
        // Only the last part of the path is compared, and the first row that fits wins. The
        // ancestors are rows too, so driveA is found by its text "a" above "work", while a
        // directory sharing its name with one of its ancestors would give the ancestor's row.
        const std::string shown = rules.decodedPath(path.filename());
        const auto& rows = view.directoryRows;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].text == shown) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    // Searches the rows shown at the moment, so the filter that lists the file has to be chosen
    // first. A name not shown gives -1, the same as no selection.
    [[nodiscard]] int fileRowOf(const std::string& name) const {
        for (std::size_t row = 0; row < view.fileRows.size(); ++row) {
            if (view.fileRows[row] == name) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
};

// One scenario of the table. The defaults let a row name only what differs from a plain start in
// the working directory, but designated initializers must keep the order of these members.
struct Row {
    const char* name;
    // Before the start, on the fixture.
    std::function<void(Fixture&)> prepare = {};
    // After the start and its log.
    std::function<void(Fixture&, MainForm&)> act = {};
    // Used up front to back by the Yes/No boxes; a row fails when one is left over.
    std::vector<Answer> answers = {};
    // The log from the start when startLog is set, else from after it.
    Log expected = {};
    // Where the form starts, relative to drive A; empty: the working directory.
    const char* startIn = "";
    // Where the lists stand at the end, relative to the fixture's base.
    const char* endsIn = "a/work";
    // Set by the rows that test the start itself. The others leave it out, so that a change to the
    // start does not touch their logs.
    bool startLog = false;
    // Only where the file system takes names that differ by case alone, FIFOs, links.
    bool needsPosix = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// These constants are built at run time, in the order they are written. They must stay above the
// rows, which copy them while being built themselves.
const std::string ready = "status: Ready...";
// The lists on the working directory: at start, before a filter is chosen, and later.
const Log startOnWork = {"dirs: [work] alpha folder.cfg Sub", "path: BASE/a/work", "drive: 0"};
// Differs from the start by its file line: once a filter is chosen, showing a directory lists its
// files too.
const Log backOnWork = {"dirs: [work] alpha folder.cfg Sub", "files: Panel.cfg",
                        "path: BASE/a/work", "drive: 0"};
// The order gives cboFileTypes_Click its indexes: 0 for panel files, 1 for configuration files, 2
// for all files. The semicolons after the brackets come from the view.
const std::string filterList =
    "filters: Panel files (panel.cfg); Configuration files (*.cfg); All files (*.*);";
// The pattern has no wildcard, so the whole name must fit: "Panel.cfg" does once folded,
// "panel.cfg.bak" is too long.
const std::string panelFiles = "files: Panel.cfg";
// Sorted by folded name, so the capital E stands between a and p instead of ahead of both.
const std::string configurationFiles = "files: aircraft.cfg Effects.CFG Panel.cfg";
// "Panel.cfg" folds to a prefix of "panel.cfg.bak" and so sorts ahead of it; README folds to
// "readme" and comes last.
const std::string allFiles = "files: aircraft.cfg Effects.CFG notes.txt Panel.cfg "
                             "panel.cfg.bak README";
const std::string driveError = "box [exclamation] Error: Drive error!";
// The star marks Yes as the default button. Rows append " -> Yes" or " -> No" for the preset
// answer.
const std::string notPanelQuestion =
    "box [exclamation] Warning: This is not a panel.cfg file.If you try to search it for gauges "
    "the program may stop responding.Proceed anyway? (Yes*/No)";
// The name stands between the invisible direction marks U+2068 and U+2069. They belong to the
// text, and a message typed without them would not compare equal.
const std::string panelUnreadable = "box [critical] Error: The file \u2068Panel.cfg\u2069 could "
                                    "not be read: No such file or directory";
// What a search of the fixture's Panel.cfg shows. Each entry brings a space before it and a comma
// after it, hence the odd look at both ends.
const std::string gooseResults =
    "results: [ NavSystems/GPS/AS530/AS530.html, "
    "NavSystems/JD_GTN750_GNS530/JD_GTN750_GNS530.html?index=1, "
    "Generic/Transponders/AS330/AS330.html, Generic/Autopilots/KAP140/KAP140.html,]";
// A status line and not a box: a start in a directory that is gone goes on in the nearest one
// above it that exists, here a/work.
const std::string workingDirectoryGone =
    "status: The working directory could not be opened: No such file or directory";
const std::string exitQuestion =
    "box [question] Exit warning: Are you sure you want to exit from quillfen? (Yes*/No)";

// Looks the row up in the list as last shown, so a directory deleted since then can still be
// opened, which is how the failing case is reached.
void openRow(Fixture& f, MainForm& form, const fs::path& path) {
    form.Directory_DblClick(f.rowOf(path));
}

// A row without an act tests the start alone. Expected logs are complete: an extra line fails a
// row just as a missing one does.
const std::vector<Row> rows = {
    {.name = "start on the working directory, panel files only",
     .expected = Log{"drives: A B C", ready} + startOnWork +
                 Log{filterList, "filter: 0", panelFiles, "path: BASE/a/work"},
     .startLog = true},
    {.name = "configuration files",
     .act = [](Fixture&, MainForm& form) { form.cboFileTypes_Click(1); },
     .expected = {configurationFiles}},
    {.name = "all files, also without a dot",
     .act = [](Fixture&, MainForm& form) { form.cboFileTypes_Click(2); },
     .expected = {allFiles}},
    {.name = "all files, then panel files again",
     .act =
         [](Fixture&, MainForm& form) {
             // The second choice has to bring the short list back, which shows that filtering
             // starts from the directory's files and not from the rows shown last.
             form.cboFileTypes_Click(2);
             form.cboFileTypes_Click(0);
         },
     .expected = {allFiles, panelFiles}},
    {.name = "a filter change shows a file written since",
     .act =
         [](Fixture& f, MainForm& form) {
             // Written after the start, so only a new reading of the directory can show it. A
             // failed assertion leaves just this lambda; the log is still compared afterwards.
             ASSERT_TRUE(writeFile(f.working / "new.cfg", "content\n"));
             form.cboFileTypes_Click(1);
             // Choosing the filter already shown is not skipped: it lists the files again, hence
             // two equal lines.
             form.cboFileTypes_Click(1);
         },
     .expected = {"files: aircraft.cfg Effects.CFG new.cfg Panel.cfg",
                  "files: aircraft.cfg Effects.CFG new.cfg Panel.cfg"}},
    {.name = "no filter chosen changes nothing",
     .act =
         [](Fixture&, MainForm& form) {
             // The indexes just outside the three filters, 0 to 2. Neither may log a line.
             form.cboFileTypes_Click(-1);
             form.cboFileTypes_Click(3);
         },
     .expected = {}},
    {.name = "open a subdirectory",
     .act = [](Fixture& f, MainForm& form) { openRow(f, form, f.working / "Sub"); },
     .expected = {"dirs: [Sub]", "files: panel.cfg", "path: BASE/a/work/Sub", "drive: 0"},
     .endsIn = "a/work/Sub"},
    {.name = "open the parent",
     .act = [](Fixture& f, MainForm& form) { openRow(f, form, f.driveA); },
     .expected = {"dirs: [a] work", "files:", "path: BASE/a", "drive: 0"},
     .endsIn = "a"},
    {.name = "open a directory that vanished",
     .act =
         [](Fixture& f, MainForm& form) {
             // Removed while its row is still shown. The form reports the failure, stays in a/work
             // and refreshes the directory list alone, with no files, path or drive line.
             fs::remove_all(f.working / "Sub");
             openRow(f, form, f.working / "Sub");
         },
     .expected = {"box [critical] Error: The directory \u2068BASE/a/work/Sub\u2069 could not be "
                  "opened: No such file or directory",
                  "dirs: [work] alpha folder.cfg Sub"}},
    {.name = "a failing drive, back to the previous one",
     .act = [](Fixture&, MainForm& form) { form.Drive_Change(2); },
     .expected = Log{driveError, "drive: 0"} + backOnWork},
    {.name = "a failing drive, the previous one failing too",
     .act =
         [](Fixture& f, MainForm& form) {
             // Takes away the directory to fall back to as well. The form first reports drive C,
             // sets the choice back to drive 0, then reports that one too and stops, instead of
             // going back and forth.
             fs::remove_all(f.driveA);
             form.Drive_Change(2);
         },
     .expected = {driveError, "drive: 0", driveError}},
    {.name = "each drive keeps its directory",
     .prepare = [](Fixture& f) { fs::create_directory(f.driveB / "deeper"); },
     .act =
         [](Fixture& f, MainForm& form) {
             // Goes to B, down into deeper, over to A and back to B. The last change has to land
             // in deeper and not on the drive's root.
             form.Drive_Change(1);
             openRow(f, form, f.driveB / "deeper");
             form.Drive_Change(0);
             form.Drive_Change(1);
         },
     .expected = Log{"dirs: [b] deeper", "files:", "path: BASE/b", "drive: 1"} +
                 Log{"dirs: [deeper]", "files:", "path: BASE/b/deeper", "drive: 1"} + backOnWork +
                 Log{"dirs: [deeper]", "files:", "path: BASE/b/deeper", "drive: 1"},
     .endsIn = "b/deeper"},
    {.name = "a removed current directory falls back to the drive's root",
     .prepare = [](Fixture& f) { fs::create_directory(f.driveB / "deeper"); },
     .act =
         [](Fixture& f, MainForm& form) {
             form.Drive_Change(1);
             openRow(f, form, f.driveB / "deeper");
             form.Drive_Change(0);
             // Removed while drive A is shown, so the form learns of it only on the way back. It
             // then shows B's root without an error box.
             fs::remove(f.driveB / "deeper");
             form.Drive_Change(1);
         },
     .expected = Log{"dirs: [b] deeper", "files:", "path: BASE/b", "drive: 1"} +
                 Log{"dirs: [deeper]", "files:", "path: BASE/b/deeper", "drive: 1"} + backOnWork +
                 Log{"dirs: [b]", "files:", "path: BASE/b", "drive: 1"},
     .endsIn = "b"},
    {.name = "a directory shown is its drive's current directory, with no drive change",
     .act =
         [](Fixture& f, MainForm& form) {
             // Going up to the drive's root by the directory list has to replace a/work as the
             // directory kept for drive A. Otherwise the last Drive_Change would return to a/work.
             openRow(f, form, f.driveA);
             EXPECT_EQ(form.shownDrive(), 0);
             EXPECT_EQ(form.currentDirectory(0), f.driveA);
             EXPECT_EQ(form.currentDirectory(1), f.driveB);
             form.Drive_Change(1);
             form.Drive_Change(0);
         },
     .expected = {"dirs: [a] work", "files:", "path: BASE/a", "drive: 0", "dirs: [b]",
                  "files:", "path: BASE/b", "drive: 1", "dirs: [a] work", "files:", "path: BASE/a",
                  "drive: 0"},
     .endsIn = "a"},
    {.name = "links count as what they lead to; FIFOs, directories and broken links never show",
     .prepare =
         [](Fixture& f) {
             // This link leads to a regular file and is listed under its own name; the next one
             // leads nowhere and is left out, though both fit "*.cfg".
             fs::create_symlink(f.working / "aircraft.cfg", f.working / "link.cfg");
             fs::create_symlink(f.working / "missing", f.working / "broken.cfg");
#ifndef _WIN32
             // The row is skipped on Windows at run time, but mkfifo is not declared there, so the
             // call must be kept from the compiler too.
             ASSERT_EQ(mkfifo((f.working / "pipe.cfg").c_str(), 0600), 0);
#endif
         },
     .act = [](Fixture&, MainForm& form) { form.cboFileTypes_Click(1); },
     .expected = {"files: aircraft.cfg Effects.CFG link.cfg Panel.cfg"},
     .needsPosix = true},
    {.name = "names that differ by case alone both show",
     .prepare =
         [](Fixture& f) { ASSERT_TRUE(writeFile(f.working / "PANEL.CFG", "gauge00=a,\r\n")); },
     .act = [](Fixture&, MainForm& form) { form.cboFileTypes_Click(0); },
     .expected = {"files: PANEL.CFG Panel.cfg"},
     .needsPosix = true},
    {.name = "a name that is not UTF-8 is searched by its own bytes",
     .prepare =
         [](Fixture& f) {
             // The byte E9 begins a longer sequence in UTF-8 and cannot stand before a dot, so no
             // decoding gives this name back. The file can be opened only if its own bytes are
             // kept.
             ASSERT_TRUE(writeFile(f.working / fs::path(std::string("caf\xe9.cfg")),
                                   "[Window00]\r\ngauge00=Cessna!Altimeter, 1, 2\r\n"));
         },
     .act =
         [](Fixture& f, MainForm& form) {
             form.cboFileTypes_Click(1);
             // Set after the filter, because new rows clear the selection. The name sorts between
             // aircraft.cfg and Effects.CFG, which makes it row 1 of 0 to 3.
             f.view.selectedRow = 1;
             // Compares the name's bytes, not the text shown for it.
             EXPECT_EQ(form.selectedFileName(), fs::path(std::string("caf\xe9.cfg")));
             form.cmdSearch_Click();
             // The search writes its results beside the searched file. If there were no such file,
             // file_size would throw and fail the test.
             EXPECT_GT(fs::file_size(f.working / "gauges.txt"), 4U);
         },
     .answers = {Answer::Yes},
     .expected = {"files: aircraft.cfg caf\xe9.cfg Effects.CFG Panel.cfg",
                  "status: Checking if a file was selected...", "status: Checking file type...",
                  "status: File isn't a panel configuration file (panel.cfg)!",
                  notPanelQuestion + " -> Yes", "status: Searching file...", "results: []",
                  "status: Finished searching procedure!", "results: [ Cessna!Altimeter,]",
                  "open results"},
     .needsPosix = true},
    {.name = "search of a file removed since it was listed",
     .act =
         [](Fixture& f, MainForm& form) {
             // The row has to be selected while the file still exists; the search then fails on
             // opening it.
             f.view.selectedRow = f.fileRowOf("Panel.cfg");
             fs::remove(f.working / "Panel.cfg");
             form.cmdSearch_Click();
             // A search that could not read its file must not leave a results file behind.
             EXPECT_FALSE(fs::exists(f.working / "gauges.txt"));
         },
     .expected = {"status: Checking if a file was selected...", "status: Checking file type...",
                  "status: Searching file...", "results: []", panelUnreadable, ready}},
    {.name = "Exit button, Yes",
     .act = [](Fixture&, MainForm& form) { form.cmdExit_Click(); },
     .answers = {Answer::Yes},
     .expected = {exitQuestion + " -> Yes", "end"}},
    {.name = "Exit button, No",
     .act = [](Fixture&, MainForm& form) { form.cmdExit_Click(); },
     .answers = {Answer::No},
     .expected = {exitQuestion + " -> No"}},
    {.name = "Exit menu item, Yes",
     .act = [](Fixture&, MainForm& form) { form.mnuExit_Click(); },
     .answers = {Answer::Yes},
     .expected = {exitQuestion + " -> Yes", "end"}},
    {.name = "Exit menu item, No",
     .act = [](Fixture&, MainForm& form) { form.mnuExit_Click(); },
     .answers = {Answer::No},
     .expected = {exitQuestion + " -> No"}},
    {.name = "the close box ends at once",
     .act = [](Fixture&, MainForm& form) { EXPECT_TRUE(form.Form_Unload()); },
     .expected = {"end"}},
    {.name = "the close box does nothing over a secondary window",
     .act =
         [](Fixture&, MainForm& form) {
             // While About is open the close box is refused and logs nothing, so "end" must not
             // appear between the two lines. Closing the window afterwards leaves the form as it
             // was.
             form.mnuAbout_Click();
             EXPECT_FALSE(form.Form_Unload());
             form.cmdClose_Click(SecondaryForm::about);
         },
     .expected = {"open about", "close about"}},
    {.name = "search with nothing selected",
     .act = [](Fixture&, MainForm& form) { form.cmdSearch_Click(); },
     .expected = {"status: Checking if a file was selected...", "status: No file selected!",
                  "box [information] Information:: You must select a file first!", ready}},
    {.name = "search by the menu item, results closed",
     .act =
         [](Fixture& f, MainForm& form) {
             // No answer is preset and no question expected, since Panel.cfg counts as a panel
             // file whatever its case. The results are emptied before the search and filled after
             // it, which gives two results lines.
             f.view.selectedRow = f.fileRowOf("Panel.cfg");
             form.mnuSearch_Click();
             // Closing the results sets the status back to ready; closing help or About does not.
             form.cmdClose_Click(SecondaryForm::results);
         },
     .expected = {"status: Checking if a file was selected...", "status: Checking file type...",
                  "status: Searching file...", "results: []",
                  "status: Finished searching procedure!", gooseResults, "open results",
                  "close results", ready}},
    {.name = "search of another file, No",
     .act =
         [](Fixture& f, MainForm& form) {
             // The panel filter does not list aircraft.cfg, so its row exists only after this
             // choice.
             form.cboFileTypes_Click(1);
             f.view.selectedRow = f.fileRowOf("aircraft.cfg");
             form.File_DblClick();
         },
     .answers = {Answer::No},
     .expected = {configurationFiles, "status: Checking if a file was selected...",
                  "status: Checking file type...",
                  "status: File isn't a panel configuration file (panel.cfg)!",
                  notPanelQuestion + " -> No", ready}},
    {.name = "help and about open over the main window, twice",
     .act =
         [](Fixture&, MainForm& form) {
             // The second round shows that closing a window lets it open again, and that the help
             // text is handed over at each opening.
             for (int time = 0; time < 2; ++time) {
                 form.mnuHelp_Click();
                 form.cmdClose_Click(SecondaryForm::help);
                 form.mnuAbout_Click();
                 form.cmdClose_Click(SecondaryForm::about);
             }
         },
     .expected = {"help text", "open help", "close help", "open about", "close about", "help text",
                  "open help", "close help", "open about", "close about"}},
    {.name = "start in a removed working directory",
     .expected =
         Log{"drives: A B C", ready} + startOnWork +
         Log{workingDirectoryGone, filterList, "filter: 0", panelFiles, "path: BASE/a/work"},
     .startIn = "work/gone",
     .startLog = true},
    {.name = "start below a removed working directory",
     .expected =
         Log{"drives: A B C", ready} + startOnWork +
         Log{workingDirectoryGone, filterList, "filter: 0", panelFiles, "path: BASE/a/work"},
     .startIn = "work/gone/deeper",
     .startLog = true},
};

class MainFormTest : public testing::TestWithParam<Row> {};

// Prepares the files before the form first reads them, and acts only after the start is complete.
TEST_P(MainFormTest, tellsTheView) {
    const Row& row = GetParam();
#ifdef _WIN32
    // Checked before the fixture is made, so prepare never tries to create links or names the
    // system cannot hold.
    if (row.needsPosix) {
        GTEST_SKIP() << "needs a POSIX file system";
    }
#endif
    Fixture f;
    if (row.prepare) {
        row.prepare(f);
    }
    // The view compares the characters; comparing the pointers would not tell whether startIn is
    // empty.
    MainForm& form =
        f.start(std::string_view(row.startIn).empty() ? f.working : f.driveA / row.startIn);
    // Only the log is dropped. The rows the start listed stay in the view, and the acts look them
    // up.
    if (!row.startLog) {
        f.view.log.clear();
    }
    // Preset after the start, so a box shown during it could not use up an answer meant for the
    // act.
    f.view.answers.assign(row.answers.begin(), row.answers.end());
    if (row.act) {
        row.act(f, form);
    }
    EXPECT_EQ(f.view.log, row.expected);
    // Checks where the form itself stands, which the log alone would not show when an act ends in
    // a failure.
    EXPECT_EQ(form.directoryPath(), vellicor::normalizedPath(f.base / row.endsIn));
    // Catches a box that was never shown or offered no choice.
    EXPECT_TRUE(f.view.answers.empty()) << "every preset answer was asked for";
}

INSTANTIATE_TEST_SUITE_P(Rows, MainFormTest, testing::ValuesIn(rows), RowName{});

// Before the first directory is shown, no drive is, and each drive's current
// directory is its root.
TEST(MainFormDrives, startEachOnItsRoot) {
    Fixture f;
    // Built but not loaded. Drive B is given with a trailing separator, which makes a different
    // path to std::filesystem, yet its current directory must compare equal to the one without.
    const MainForm form(f.view, f.rules, vellicor::WorkingDirectory(f.working),
                        {{f.driveA, "A"}, {f.driveB / "", "B"}});
    EXPECT_EQ(form.shownDrive(), -1);
    EXPECT_EQ(form.currentDirectory(0), f.driveA);
    EXPECT_EQ(form.currentDirectory(1), f.driveB);
    // Index 2 lies past the two drives and gives an empty path.
    EXPECT_EQ(form.currentDirectory(2), fs::path());
    // Building the form must tell the view nothing; that begins with Form_Load.
    EXPECT_TRUE(f.view.log.empty());
}

} // namespace

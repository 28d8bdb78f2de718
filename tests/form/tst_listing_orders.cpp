// The lists' orders are made while the directory is read: the form hands each list's
// order the names as they come and takes the rows' order from it.
#include "core/scratch_directory.h"
#include "files/directory_reader.h"
#include "files/path_rules.h"
#include "files/working_directory.h"
#include "form/main_form.h"
#include "plain_name_rules.h"
#include "scripted_main_view.h"
#include "support/fixture_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using vellicor::ListingOrder;
using vellicor::ListingWatcher;
using vellicor::MainForm;
using vellicor::NameList;
using vellicor::test::PlainNameRules;
using vellicor::test::ScratchDirectory;
using vellicor::test::ScriptedMainView;
using vellicor::test::writeFile;

namespace fs = std::filesystem;

namespace {

// What one order was made for and told.
struct OrderRecord {
    std::optional<std::string> pattern;                     // none: every name
    std::vector<std::pair<std::size_t, std::size_t>> reads; // from, names so far
    std::optional<std::size_t> finishedWith;
};

// The plain rules, keeping a record of every listing order they make and of each
// order of a whole listing asked of them directly.
class RecordingRules final : public vellicor::NameRules {
public:
    mutable std::vector<std::shared_ptr<OrderRecord>> orders;
    mutable int directOrders = 0;

    [[nodiscard]] std::string decodedName(NameList::View name) const override {
        return plain_.decodedName(name);
    }
    [[nodiscard]] std::string decodedPath(const fs::path& path) const override {
        return plain_.decodedPath(path);
    }
    void inOrder(const NameList& names, std::vector<std::uint32_t>& order) const override {
        ++directOrders;
        plain_.inOrder(names, order);
    }
    void matchingInOrder(const NameList& names, std::string_view pattern,
                         std::vector<std::uint32_t>& order) const override {
        ++directOrders;
        plain_.matchingInOrder(names, pattern, order);
    }
    [[nodiscard]] std::unique_ptr<ListingOrder> listingOrder() const override {
        return make(std::nullopt);
    }
    [[nodiscard]] std::unique_ptr<ListingOrder>
    matchingListingOrder(std::string_view pattern) const override {
        return make(std::string(pattern));
    }

private:
    class Order final : public ListingOrder {
    public:
        Order(const PlainNameRules& plain, std::shared_ptr<OrderRecord> record)
            : plain_(plain)
            , record_(std::move(record)) {}
        void read(const NameList& names, std::size_t from) override {
            record_->reads.emplace_back(from, names.size());
        }
        void finish(const NameList& names, std::vector<std::uint32_t>& order) override {
            record_->finishedWith = names.size();
            if (record_->pattern) {
                plain_.matchingInOrder(names, *record_->pattern, order);
            } else {
                plain_.inOrder(names, order);
            }
        }

    private:
        const PlainNameRules& plain_;
        std::shared_ptr<OrderRecord> record_;
    };

    [[nodiscard]] std::unique_ptr<ListingOrder> make(std::optional<std::string> pattern) const {
        auto record = std::make_shared<OrderRecord>();
        record->pattern = std::move(pattern);
        orders.push_back(record);
        return std::make_unique<Order>(plain_, record);
    }

    PlainNameRules plain_;
};

std::string numbered(const char* prefix, std::size_t number, const char* suffix) {
    std::string digits = std::to_string(number);
    digits.insert(0, digits.size() < 5 ? 5 - digits.size() : 0, '0');
    return prefix + digits + suffix;
}

constexpr std::size_t perCall = ListingWatcher::defaultNamesPerCall;
constexpr std::size_t fileCount = perCall + 5;
constexpr std::size_t subdirectoryCount = perCall + 2;

// A working directory of more files and subdirectories than one call tells of, and
// an empty subdirectory.
struct Fixture {
    ScratchDirectory scratch;
    fs::path working = vellicor::normalizedPath(scratch.path()) / "work";
    RecordingRules rules;
    ScriptedMainView view;
    std::unique_ptr<MainForm> form;

    explicit Fixture(std::size_t files = fileCount,
                     std::size_t subdirectories = subdirectoryCount) {
        fs::create_directories(working);
        // Written in reverse, so that no file system hands them over in order.
        for (std::size_t file = files; file-- > 0;) {
            EXPECT_TRUE(writeFile(working / numbered("F", file, ".cfg"), ""));
        }
        for (std::size_t subdirectory = subdirectories; subdirectory-- > 0;) {
            fs::create_directory(working / numbered("d", subdirectory, ""));
        }
        form = std::make_unique<MainForm>(
            view, rules, vellicor::WorkingDirectory(working),
            std::vector<vellicor::DriveEntry>{{working.root_path(), "A"}});
    }
};

// One order told of every run of a list's names, then finished with the whole list.
void expectToldAndFinished(const OrderRecord& order, std::size_t names) {
    ASSERT_EQ(order.reads.size(), names / perCall);
    for (std::size_t read = 0; read < order.reads.size(); ++read) {
        EXPECT_EQ(order.reads[read], std::make_pair(read * perCall, (read + 1) * perCall));
    }
    EXPECT_EQ(order.finishedWith, names);
}

TEST(ListingOrders, orderBothListsWhileTheDirectoryIsRead) {
#ifdef _WIN32
    // Wine takes most of a minute to make the thousands of entries; the Windows
    // reader's calls are tested with few names a call in tst_directory_reader.
    GTEST_SKIP() << "makes more entries than Wine makes quickly";
#endif
    Fixture f;
    f.form->Form_Load();
    // At start no filter has been chosen while the directory is read, so only the
    // directory list's order is made then; the first filter orders the files whole.
    ASSERT_EQ(f.rules.orders.size(), 1U);
    EXPECT_FALSE(f.rules.orders[0]->pattern);
    expectToldAndFinished(*f.rules.orders[0], subdirectoryCount);
    EXPECT_EQ(f.rules.directOrders, 1);

    // Choosing a filter reads the directory again, with the files ordered meanwhile.
    f.form->cboFileTypes_Click(2);
    ASSERT_EQ(f.rules.orders.size(), 2U);
    EXPECT_EQ(f.rules.orders[1]->pattern, "*.*");
    expectToldAndFinished(*f.rules.orders[1], fileCount);
    EXPECT_EQ(f.rules.directOrders, 1);
    ASSERT_EQ(f.view.fileRows.size(), fileCount);
    EXPECT_EQ(f.view.fileRows.front(), numbered("F", 0, ".cfg"));
    EXPECT_EQ(f.view.fileRows.back(), numbered("F", fileCount - 1, ".cfg"));

    // Opening a directory orders both of its lists as it is read, the file list
    // through the filter shown.
    f.form->Directory_DblClick(static_cast<int>(f.view.currentDirectoryRow + 1));
    ASSERT_EQ(f.rules.orders.size(), 4U);
    EXPECT_FALSE(f.rules.orders[2]->pattern);
    EXPECT_EQ(f.rules.orders[3]->pattern, "*.*");
    expectToldAndFinished(*f.rules.orders[2], 0);
    expectToldAndFinished(*f.rules.orders[3], 0);
    EXPECT_EQ(f.rules.directOrders, 1);
    EXPECT_EQ(f.form->directoryPath(), f.working / numbered("d", 0, ""));
}

// A directory that cannot be read drops its orders unfinished and shows nothing new.
TEST(ListingOrders, areDroppedWithAListingThatFails) {
    Fixture f(3, 2);
    f.form->Form_Load();
    f.form->cboFileTypes_Click(1);
    const std::size_t made = f.rules.orders.size();
    ASSERT_EQ(f.view.fileRows.size(), 3U);
    fs::remove_all(f.working);

    f.form->cboFileTypes_Click(2);

    ASSERT_EQ(f.rules.orders.size(), made + 1);
    EXPECT_FALSE(f.rules.orders.back()->finishedWith);
    EXPECT_EQ(f.form->shownFilter(), 2);
    EXPECT_EQ(f.view.fileRows.size(), 3U);
}

// Rules that order only whole listings give, by default, their own orders at finish,
// whatever they were told before.
TEST(ListingOrders, byDefaultAreTheRulesOwnOrders) {
    const PlainNameRules rules;
    NameList names;
    for (const char* name : {"b.cfg", "A.CFG", "c.txt", "a.cfg"}) {
        names.add(fs::path(name).native());
    }
    std::vector<std::uint32_t> expected;
    std::vector<std::uint32_t> order{7, 7};

    rules.inOrder(names, expected);
    const std::unique_ptr<ListingOrder> all = rules.listingOrder();
    all->read(names, 0);
    all->finish(names, order);
    EXPECT_EQ(order, expected);

    rules.matchingInOrder(names, "*.CFG", expected);
    std::string pattern = "*.CFG";
    const std::unique_ptr<ListingOrder> matching = rules.matchingListingOrder(pattern);
    pattern = "*";
    matching->finish(names, order);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(order.size(), 3U);
}

} // namespace

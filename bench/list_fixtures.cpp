/*
 * Builds the directories that the list benchmarks open and keeps them on disk between runs.
 * listFixture names a directory after its content and count, and builds it from nothing unless its
 * .complete mark is there. The names depend on the index alone, so a rebuilt directory holds the
 * same entries as before.
 */
#include "list_fixtures.h"

#include "bench_support.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellicor::bench {

namespace {

// Every way of writing panel.cfg with upper and lower case letters: 2^8 names.
std::vector<std::string> panelNames() {
    const std::string name = "panel.cfg";
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '.') {
            letters.push_back(i);
        }
    }
    std::vector<std::string> names;
    // Each bit of mask decides the case of one letter, the lowest bit that of the first: mask 0
    // gives panel.cfg, 1 gives Panel.cfg and 255 gives PANEL.CFG.
    for (unsigned mask = 0; mask < (1U << letters.size()); ++mask) {
        std::string variant = name;
        for (std::size_t bit = 0; bit < letters.size(); ++bit) {
            if ((mask & (1U << bit)) != 0) {
                variant[letters[bit]] = static_cast<char>(variant[letters[bit]] - 'a' + 'A');
            }
        }
        names.push_back(std::move(variant));
    }
    return names;
}

// What an aircraft's folders hold besides its panel files.
std::string otherName(int index) {
    static const std::array<const char*, 6> kinds = {"gauge%07d.bmp",  "aircraft%07d.cfg",
                                                     "sound%07d.wav",  "panel%07d.cfg.bak",
                                                     "readme%07d.txt", "texture%07d"};
    std::array<char, 32> name{};
    // The index picks the pattern and is also part of the name, so no two indexes share one: 256 %
    // 6 is 4, which gives readme0000256.txt.
    std::snprintf(name.data(), name.size(), kinds[static_cast<std::size_t>(index) % kinds.size()],
                  index);
    return name.data();
}

// Empty files: the 256 spellings of panel.cfg, then others up to count.
void createFiles(const std::filesystem::path& directory, int count) {
    std::vector<std::string> names = panelNames();
    // Numbering goes on from 256. With a smaller count the loop adds nothing, and all 256
    // spellings are still created.
    for (int i = static_cast<int>(names.size()); i < count; ++i) {
        names.push_back(otherName(i));
    }
    for (const auto& name : names) {
        // O_EXCL turns a name that already exists into an error, so a file system that ignores
        // case throws at the second spelling instead of ending up with too few files.
        const int handle =
            ::open((directory / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (handle < 0) {
            throw std::runtime_error("cannot create " + name);
        }
        ::close(handle);
    }
}

void createDirectories(const std::filesystem::path& directory, int count) {
    for (int i = 0; i < count; ++i) {
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), "Aircraft %06d", i);
        std::filesystem::create_directory(directory / name.data());
    }
}

} // namespace

const std::filesystem::path& listFixtureBase() {
    static const std::filesystem::path base = [] {
        std::filesystem::path path = VELLICOR_LIST_FIXTURES;
        // Makes the base folder too, on the way to .runtime. The probe gets .runtime as its
        // XDG_RUNTIME_DIR, which has to be open to its owner only.
        std::filesystem::create_directories(path / ".runtime");
        ::chmod((path / ".runtime").c_str(), 0700);
        return path;
    }();
    return base;
}

std::filesystem::path listFixture(ListContent content, int count) {
    std::filesystem::path directory =
        listFixtureBase() /
        ((content == ListContent::files ? "files-" : "directories-") + std::to_string(count));
    const std::filesystem::path complete = directory / ".complete";
    if (!std::filesystem::exists(complete)) {
        // Leftovers of a build cut short have to go first, since createFiles throws on a name that
        // exists.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directory(directory);
        if (content == ListContent::files) {
            createFiles(directory, count);
        } else {
            createDirectories(directory, count);
        }
        // The mark comes after the entries: if creating one throws, the directory stays unmarked
        // and the next call starts over.
        writeFile(complete, {});
        settleFileSystem(directory);
    }
    return directory;
}

} // namespace vellicor::bench

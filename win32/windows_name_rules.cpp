#include "win32/windows_name_rules.h"

#include "win32/parallel_stable_sort.h"
#include "win32/wide_text.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <shlwapi.h>
#include <thread>
#include <windows.h>

namespace vellicor::win32 {

namespace {

// Under Wine a StrCmpLogicalW call takes about as long as listing a name, so a large
// listing's order is shared among the cores; a small one's would cost more in starting
// and joining threads (about a millisecond each there) than it saves, and so would a
// thread of fewer names than namesPerThread.
constexpr std::size_t namesOrderedInParallel = 4096;
constexpr std::size_t namesPerThread = 1024;
constexpr unsigned maxSortThreads = 16;

unsigned sortThreads(std::size_t count) {
    if (count < namesOrderedInParallel) {
        return 1;
    }
    const std::size_t worthwhile = std::min<std::size_t>(count / namesPerThread, maxSortThreads);
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1U, static_cast<unsigned>(worthwhile));
}

// Explorer's order; names equal to it (Windows' own file systems hold no two names
// that differ only in case, but a case-sensitive folder may) by their code units.
void putInOrder(const NameList& names, std::vector<std::uint32_t>& indexes) {
    // The calls want terminated strings: the names are copied once, each followed by
    // a NUL, into one buffer. Being one block, a large listing's copy goes back to the
    // system whole when it is freed, where a string per name would stay in the heap.
    const NameList::View text = names.text();
    const std::vector<std::uint32_t>& ends = names.ends();
    std::wstring terminated;
    terminated.reserve(text.size() + ends.size());
    std::size_t start = 0;
    for (const std::uint32_t end : ends) {
        terminated.append(text.substr(start, end - start));
        terminated.push_back(L'\0');
        start = end;
    }
    // A name's copy starts its own index past the listing's start of it.
    const auto copyOf = [&](std::size_t index) {
        return terminated.c_str() + (index == 0 ? 0 : ends[index - 1]) + index;
    };
    const auto before = [&](std::uint32_t left, std::uint32_t right) {
        const int order = StrCmpLogicalW(copyOf(left), copyOf(right));
        return order != 0 ? order < 0 : names[left] < names[right];
    };
    parallelStableSort(indexes, before, sortThreads(indexes.size()));
}

// PathMatchSpecW takes every name for "*" and, as MS-DOS did, for "*.*" too: a name
// need not have a dot. The match table test holds this to the call itself.
bool matchesEveryName(std::wstring_view wildcard) {
    return wildcard == L"*" || wildcard == L"*.*";
}

} // namespace

std::string WindowsNameRules::decodedName(NameList::View name) const {
    return narrow(name);
}

std::string WindowsNameRules::decodedPath(const std::filesystem::path& path) const {
    std::filesystem::path shown = path;
    shown.make_preferred();
    return narrow(shown.native());
}

void WindowsNameRules::inOrder(const NameList& names, std::vector<std::uint32_t>& order) const {
    order.clear();
    order.resize(names.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    putInOrder(names, order);
}

void WindowsNameRules::matchingInOrder(const NameList& names, std::string_view pattern,
                                       std::vector<std::uint32_t>& order) const {
    const std::wstring wildcard = widen(pattern);
    if (matchesEveryName(wildcard)) {
        inOrder(names, order);
        return;
    }
    order.clear();
    std::wstring name;
    for (std::size_t index = 0; index < names.size(); ++index) {
        name.assign(names[index]);
        if (PathMatchSpecW(name.c_str(), wildcard.c_str()) != FALSE) {
            order.push_back(static_cast<std::uint32_t>(index));
        }
    }
    putInOrder(names, order);
}

} // namespace vellicor::win32

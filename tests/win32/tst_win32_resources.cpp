// What the resources give the program: the torch icon at the sizes Windows asks
// for, common controls 6, per-monitor DPI awareness v2, long paths, the ANSI code
// page kept, and vellicor.exe's version information.
#include "win32/resource_ids.h"
#include "win32/wide_text.h"

#include <array>
#include <commctrl.h>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using vellicor::win32::narrow;
using vellicor::win32::widen;

// A path of the build, as Wine sees it: the Unix root is its drive Z:.
std::wstring programPath() {
    std::wstring path = widen(VELLICOR_PROGRAM);
    if (!path.empty() && path.front() == L'/') {
        path.insert(0, L"Z:");
    }
    return path;
}

#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

std::string resourceText(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return {bytes, SizeofResource(module, found)};
}

TEST(Win32Resources, TorchIconHasTheSizesWindowsAsksFor) {
    const std::string group = resourceText(nullptr, RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_TORCH));
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    IconGroupHeader header{};
    std::memcpy(&header, group.data(), sizeof(header));
    ASSERT_EQ(group.size(), sizeof(header) + header.count * sizeof(IconGroupEntry));
    std::set<int> sizes;
    for (WORD index = 0; index < header.count; ++index) {
        IconGroupEntry entry{};
        std::memcpy(&entry, group.data() + sizeof(header) + index * sizeof(entry), sizeof(entry));
        EXPECT_EQ(entry.bitCount, 32) << "icon " << index;
        sizes.insert(entry.width == 0 ? 256 : entry.width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));

    // Windows picks the size it needs from the group: the title bar's, at 150 %.
    HANDLE icon =
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TORCH), IMAGE_ICON, 24, 24, 0);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, 24);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
}

TEST(Win32Resources, ManifestGivesCommonControlsSixAndPerMonitorDpi) {
    // Loaded in the test program's activation context, which the manifest sets.
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    // Version 6 is a side-by-side assembly: it comes from its own folder. (Wine's
    // build of it reports version 5.81 from DllGetVersion, so the folder is the test.)
    std::array<wchar_t, MAX_PATH> path{};
    ASSERT_GT(GetModuleFileNameW(controls, path.data(), MAX_PATH), 0U);
    std::wstring folder(path.data());
    CharLowerBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    EXPECT_NE(folder.find(L"\\winsxs\\"), std::wstring::npos) << narrow(path.data());
    EXPECT_NE(folder.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."),
              std::wstring::npos)
        << narrow(path.data());

    // Wine reports per-monitor v2 as per-monitor; the manifest's own words are
    // checked on the program below.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
              DPI_AWARENESS_PER_MONITOR_AWARE);
    // The results are bytes in the ANSI code page: the program keeps it.
    EXPECT_NE(GetACP(), static_cast<UINT>(CP_UTF8));
}

TEST(Win32Resources, ProgramCarriesManifestAndVersion) {
    const std::wstring program = programPath();
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << narrow(program);
    const std::string manifest = resourceText(module, RT_MANIFEST, MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos);
    EXPECT_NE(manifest.find("<longPathAware"), std::string::npos);
    EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos);
    EXPECT_FALSE(resourceText(module, RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_TORCH)).empty());
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0U);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, data.data()));
    const auto value = [&](const wchar_t* name) {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* text = nullptr;
        UINT length = 0;
        if (VerQueryValueW(data.data(), key.c_str(), &text, &length) == FALSE || length == 0) {
            return std::string();
        }
        return narrow(static_cast<const wchar_t*>(text));
    };
    EXPECT_EQ(value(L"ProductName"), "Vellicor");
    EXPECT_EQ(value(L"FileVersion"), VELLICOR_VERSION);
    EXPECT_EQ(value(L"OriginalFilename"), "vellicor.exe");
    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", &fixed, &length));
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_APP));
}

} // namespace

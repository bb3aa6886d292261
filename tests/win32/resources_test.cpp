// Windows only: the window's resource script (assets/windows/talvane.rc), linked into this
// program, gives it the application icon in every size of the icon file and
// version information that carries the project's version.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#ifndef TALVANE_VERSION
#error "TALVANE_VERSION is given by the build"
#endif

namespace {

std::wstring widen(const std::string& text) {
    return {text.begin(), text.end()};
}

// The version resource of this executable, as Windows reads it from the file.
std::vector<std::byte> ownVersionInfo() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<std::byte> info(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
        info.clear();
    }
    return info;
}

std::wstring stringValue(std::vector<std::byte>& info, const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || value == nullptr || length == 0) {
        return L"(missing)";
    }
    // length counts the terminating null.
    return {static_cast<const wchar_t*>(value), length - 1};
}

TEST(WindowsResources, VersionInformationCarriesTheProjectVersion) {
    auto info = ownVersionInfo();
    ASSERT_FALSE(info.empty()) << "no version information, error " << GetLastError();

    void* block = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &block, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(block);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

    std::istringstream parts(TALVANE_VERSION);
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    char dot1 = 0;
    char dot2 = 0;
    ASSERT_TRUE(parts >> major >> dot1 >> minor >> dot2 >> patch) << TALVANE_VERSION;
    const DWORD high = major << 16 | minor;
    const DWORD low = patch << 16;
    EXPECT_EQ(fixed.dwFileVersionMS, high);
    EXPECT_EQ(fixed.dwFileVersionLS, low);
    EXPECT_EQ(fixed.dwProductVersionMS, high);
    EXPECT_EQ(fixed.dwProductVersionLS, low);

    const std::wstring version = widen(TALVANE_VERSION);
    EXPECT_EQ(stringValue(info, L"FileVersion"), version);
    EXPECT_EQ(stringValue(info, L"ProductVersion"), version);
    EXPECT_EQ(stringValue(info, L"ProductName"), L"Talvane");
    EXPECT_EQ(stringValue(info, L"OriginalFilename"), L"talvane.exe");
}

// The icon group lists one image per size of assets/talvane.ico (as
// scripts/make-pictures makes it), and Windows can draw it.
TEST(WindowsResources, IconInEverySizeOfTheIconFile) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, L"IDI_ICON1", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_NE(found, nullptr) << "no icon group IDI_ICON1";
    HGLOBAL loaded = LoadResource(self, found);
    ASSERT_NE(loaded, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    const DWORD size = SizeofResource(self, found);
    ASSERT_GE(size, 6u);

    // The group: reserved, type 1 (icons), count; then 14-byte entries that
    // start with width and height (0 meaning 256).
    const auto word = [bytes](std::size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(word(2), 1u);
    const unsigned count = word(4);
    ASSERT_EQ(size, 6 + 14 * count);
    std::vector<int> sides;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 14 * i;
        EXPECT_EQ(entry[0], entry[1]) << "a square icon";
        sides.push_back(entry[0] == 0 ? 256 : entry[0]);
    }
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

    auto* icon = static_cast<HICON>(LoadImageW(self, L"IDI_ICON1", IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr) << "error " << GetLastError();
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAP colour{};
    ASSERT_NE(parts.hbmColor, nullptr);
    ASSERT_NE(GetObjectW(parts.hbmColor, sizeof colour, &colour), 0);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
}

}  // namespace

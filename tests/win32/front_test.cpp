// What the native Windows front adds to the window described once, in this
// process: each form drawn from its data (twips, fonts, colours, pictures, at
// each resolution), its menus, their tips and shortcuts, modality and the
// keyboard's return, Escape, the file dialog's types and start folder, the
// running game as this system shows it, accessibility, the manifest. Real
// windows, driven by the messages a user's clicks and typing send, and
// checked by what the user sees; a second thread answers the modal dialogs
// and message boxes while the window's thread runs their loops, as a user
// would. What every front shows the user, the flows' rules among it, is the
// conformance cases' (front_conformance_test.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <initguid.h>
#include <oleacc.h>
#include <wincodec.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/club_catalogue.h"
#include "core/sample_save.h"
#include "native_window.h"
#include "tests/test_support.h"
#include "ui/edit_dialogs.h"
#include "ui/main_window.h"
#include "ui/result_dialogs.h"
#include "ui/win32/file_open_dialog.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/system_library.h"
#include "ui/win32/text.h"
#include "ui/win32/win32_front.h"
#include "ui/window_texts.h"

namespace talvane::ui::win32 {
namespace {

using namespace talvane::ui::win32::testing;

using namespace std::chrono_literals;
using talvane::testing::Bytes;
using talvane::testing::readFile;
using talvane::testing::TempDir;

int dpi() {
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return value;
}

int px(int twips, int atDpi = dpi()) {
    return MulDiv(twips, atDpi, 1440);
}

// The size of the text in the control's font; wrapped within the width
// when one is given.
SIZE textSize(HWND control, const std::wstring& text, int wrapWidth = 0) {
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, wrapWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {needed.right - needed.left, needed.bottom - needed.top};
}

// Checks that the control's text fits within it, as drawn at its size: a
// label's lines (wrapped where it wraps them), a button's text within its
// edges, an option button's beside its circle.
void expectTextFits(HWND hwnd, const Control& c, int atDpi) {
    RECT client;
    GetClientRect(hwnd, &client);
    const std::wstring text = windowText(hwnd);
    if (text.empty() || (c.kind == ControlKind::Label && c.fit == LabelFit::ToText)) {
        return;
    }
    const bool wraps = c.kind == ControlKind::Label && c.fit == LabelFit::WordWrap;
    const SIZE needed = textSize(hwnd, text, wraps ? client.right : 0);
    int room = client.right;
    if (c.kind == ControlKind::Button) {
        room -= 2 * MulDiv(3, atDpi, 96);  // the button's edges
    } else if (c.kind == ControlKind::OptionButton) {
        room -= MulDiv(13 + 4, atDpi, 96);  // the circle and the gap after it
    }
    // Within a pixel, as the control's size is its twips within a pixel and
    // a font's height a whole number of pixels: a label of two lines that
    // fits at 96 dots per inch needs 32 pixels at 120, and has 31.25.
    EXPECT_LE(needed.cx, room + 1) << narrow(text);
    EXPECT_LE(needed.cy, client.bottom + 1) << narrow(text);
}

// The group box nearest ahead of the control in the window order, whose
// rectangle holds the control's: how a screen reader finds the group of a
// control of a dialog.
HWND groupBoxOf(HWND control) {
    RECT at;
    GetWindowRect(control, &at);
    for (HWND before = GetWindow(control, GW_HWNDPREV); before != nullptr; before = GetWindow(before, GW_HWNDPREV)) {
        RECT box;
        GetWindowRect(before, &box);
        if (className(before) == L"Button" && (GetWindowLongW(before, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
            IsWindowVisible(before) && box.left <= at.left && box.top <= at.top && at.right <= box.right &&
            at.bottom <= box.bottom) {
            return before;
        }
    }
    return nullptr;
}

// Checks an open form against its data at the resolution: caption, client
// size, and each control's place, size, text, font and initial visibility,
// and that every text fits within its control.
void expectDrawnAsDescribed(HWND form, const Form& spec, int atDpi = dpi()) {
    ASSERT_NE(form, nullptr);
    SCOPED_TRACE(std::to_string(atDpi) + " dots per inch");
    auto px = [atDpi](int twips) { return MulDiv(twips, atDpi, 1440); };
    EXPECT_EQ(narrow(windowText(form)), spec.caption);
    RECT client;
    GetClientRect(form, &client);
    EXPECT_EQ(client.right, px(spec.clientSize.width)) << spec.name;
    EXPECT_EQ(client.bottom, px(spec.clientSize.height)) << spec.name;
    if (spec.icon != PictureId::AppIcon) {
        // A dialog shows no icon in its caption: it has none, nor has its
        // window class one to fall back on.
        EXPECT_EQ(SendMessageW(form, WM_GETICON, ICON_SMALL, 0), 0) << spec.name;
        EXPECT_EQ(SendMessageW(form, WM_GETICON, ICON_BIG, 0), 0) << spec.name;
        EXPECT_EQ(GetClassLongPtrW(form, GCLP_HICONSM), 0U) << spec.name;
        EXPECT_EQ(GetClassLongPtrW(form, GCLP_HICON), 0U) << spec.name;
    }
    for (const Control& c : spec.controls) {
        if (c.kind == ControlKind::FileOpenDialog) {
            continue;
        }
        SCOPED_TRACE(std::string(spec.name) + "." + std::string(c.name));
        HWND hwnd = controlOf(form, c.name);
        ASSERT_NE(hwnd, nullptr);
        RECT at;
        GetWindowRect(hwnd, &at);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&at), 2);
        EXPECT_EQ(at.left, px(c.rect.left));
        EXPECT_EQ(at.top, px(c.rect.top));
        const bool sizedByItsText = c.kind == ControlKind::Label && c.fit == LabelFit::ToText;
        EXPECT_EQ(at.right - at.left, sizedByItsText ? at.right - at.left : px(c.rect.width));
        // A combo box too: its edit field is made as high as that needs.
        if (!sizedByItsText) {
            EXPECT_EQ(at.bottom - at.top, px(c.rect.height));
        }
        if (sizedByItsText) {
            // Its text's size: wide enough for the text, one line high.
            EXPECT_GT(at.right - at.left, 0);
            EXPECT_LE(at.bottom - at.top, px(c.rect.height) + MulDiv(4, atDpi, 96));
        }
        EXPECT_EQ(hasStyle(hwnd, WS_VISIBLE), c.visible);
        if (c.kind == ControlKind::Button || c.kind == ControlKind::OptionButton || c.kind == ControlKind::Label ||
            c.kind == ControlKind::ComboBox) {
            EXPECT_EQ(narrow(windowText(hwnd)), c.text);
            LOGFONTW font{};
            auto* handle = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
            ASSERT_NE(handle, nullptr);
            GetObjectW(handle, sizeof font, &font);
            EXPECT_STREQ(font.lfFaceName, L"Arial");
            EXPECT_EQ(font.lfHeight, -MulDiv(decipoints(c.font.size), atDpi, 720));
            EXPECT_EQ(font.lfWeight, c.font.bold ? FW_BOLD : FW_NORMAL);
        }
        if (c.kind != ControlKind::ComboBox) {
            expectTextFits(hwnd, c, atDpi);
        }
        // A control of a named group lies in the group's box, which is the
        // rectangle around the group's controls.
        if (!c.group.empty()) {
            HWND box = groupBoxOf(hwnd);
            ASSERT_NE(box, nullptr);
            GetWindowRect(box, &at);
            MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&at), 2);
            const Rect around = spec.groupRect(c.group);
            EXPECT_EQ(at.left, px(around.left));
            EXPECT_EQ(at.top, px(around.top));
            EXPECT_EQ(at.right, px(around.left + around.width));
            EXPECT_EQ(at.bottom, px(around.top + around.height));
        }
    }
}

// Waits for the message box, checks it, and answers it.
void answerBox(const Message& expected, int button) {
    HWND box = waitForWindow(L"#32770", widen(expected.title));
    if (box == nullptr) {
        return;
    }
    const std::optional<Message> seen = messageOf(readBox(box));
    EXPECT_TRUE(seen == expected) << narrow(windowText(box));
    press(box, button);
}

// An open form of the program, by its data.
HWND waitForForm(const Form& spec) {
    return waitForWindow(L"TalvaneForm", widen(spec.caption), [&spec](HWND hwnd) {
        RECT client;
        GetClientRect(hwnd, &client);
        return client.right == px(spec.clientSize.width) && client.bottom == px(spec.clientSize.height);
    });
}

// Clicks a control of an open form from another thread: the click is posted,
// as the user's would be queued.
void clickIn(HWND form, std::string_view control) {
    PostMessageW(controlOf(form, control), BM_CLICK, 0, 0);
}

// Waits for the result dialog and closes it with its OK button.
void acknowledge(const Form& spec) {
    HWND form = waitForForm(spec);
    if (form == nullptr) {
        return;
    }
    expectDrawnAsDescribed(form, spec);
    clickIn(form, "Command1");
}

// Keys pressed and released by the user, as the keyboard sends them: to the
// window with the focus, or to the active window when none has it.
// The keys are pressed in order and released in the reverse order.
void pressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input(2 * keys.size());
    std::size_t at = 0;
    for (const WORD key : keys) {
        input[at].type = input[input.size() - 1 - at].type = INPUT_KEYBOARD;
        input[at].ki.wVk = input[input.size() - 1 - at].ki.wVk = key;
        input[input.size() - 1 - at].ki.dwFlags = KEYEVENTF_KEYUP;
        ++at;
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Runs the steps on a thread of their own, one after another, while the
// window's thread carries out what they asked for.
class User {
public:
    explicit User(std::function<void()> steps)
        : thread_([this, steps = std::move(steps)] {
              steps();
              done_ = true;
          }) {}
    User(const User&) = delete;
    User& operator=(const User&) = delete;
    ~User() { finish(); }

    void finish() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    [[nodiscard]] bool done() const { return done_; }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

COLORREF pixelAt(HWND hwnd, int x, int y) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
    HDC dc = GetDC(hwnd);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return colour;
}

// Pixels as blue, green, red and alpha bytes, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {}
    std::uint8_t* at(int x, int y) {
        return &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                      4];
    }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const { return const_cast<Picture*>(this)->at(x, y); }
};

// A bitmap's pixels.
Picture pixelsOf(HDC dc, HBITMAP bitmap, int width, int height) {
    Picture picture(width, height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), picture.bytes.data(), &info, DIB_RGB_COLORS);
    return picture;
}

// What the window shows of its client area.
Picture capture(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    Picture picture = pixelsOf(memory, bitmap, client.right, client.bottom);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return picture;
}

// The embedded bitmap of the program's own picture at 96 dots per inch.
Picture ownBitmap(int id) {
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HDC dc = GetDC(nullptr);
    Picture picture = pixelsOf(dc, bitmap, info.bmWidth, info.bmHeight);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    return picture;
}

// The embedded PNG file of the picture at twice that size, decoded with
// its alpha multiplied in; empty when it cannot be.
Picture ownPng(int id) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (found == nullptr) {
        return {};
    }
    auto* data = static_cast<BYTE*>(LockResource(LoadResource(self, found)));
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    Picture picture;
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(data, SizeofResource(self, found))) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(&width, &height))) {
        picture = Picture(static_cast<int>(width), static_cast<int>(height));
        converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(picture.bytes.size()), picture.bytes.data());
    }
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, stream, factory}) {
        if (object != nullptr) {
            object->Release();
        }
    }
    return picture;
}

// The picture at another size, each pixel the mean of the area it covers.
Picture areaMean(const Picture& from, int width, int height) {
    Picture to(width, height);
    const double sx = static_cast<double>(from.width) / width;
    const double sy = static_cast<double>(from.height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum[4] = {};
            for (int v = static_cast<int>(y * sy); v < from.height && v < (y + 1) * sy; ++v) {
                const double dy = std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, static_cast<double>(v));
                for (int u = static_cast<int>(x * sx); u < from.width && u < (x + 1) * sx; ++u) {
                    const double dx = std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, static_cast<double>(u));
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += dx * dy * from.at(u, v)[c];
                    }
                }
            }
            for (int c = 0; c < 4; ++c) {
                to.at(x, y)[c] = static_cast<std::uint8_t>(sum[c] / (sx * sy) + 0.5);
            }
        }
    }
    return to;
}

// The picture stretched to another size, each pixel its nearest source
// pixel's, as a bitmap is stretched.
Picture stretched(const Picture& from, int width, int height) {
    Picture to(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::copy_n(from.at(x * from.width / width, y * from.height / height), 4, to.at(x, y));
        }
    }
    return to;
}

// The picture (alpha multiplied in) drawn over a colour.
Picture over(Picture picture, Colour colour) {
    const std::uint8_t behind[3] = {colour.blue, colour.green, colour.red};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = picture.at(x, y);
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<std::uint8_t>(p[c] + (behind[c] * (255 - p[3]) + 127) / 255);
            }
        }
    }
    return picture;
}

// The mean difference of the colours of the part of the window at the
// rectangle and the picture, from its row on.
double meanDifference(const Picture& shown, const RECT& at, const Picture& picture, int fromRow) {
    double sum = 0;
    int count = 0;
    for (int y = fromRow; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(shown.at(at.left + x, at.top + y)[c] - picture.at(x, y)[c]);
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : 1e9;
}

// Checks that the main window draws its logo sharp at the resolution: at 96
// dots per inch the embedded bitmap itself, above it the picture of twice
// that size reduced to the logo's pixels, not the bitmap stretched.
void expectSharpLogo(HWND main, int atDpi) {
    SCOPED_TRACE(std::to_string(atDpi) + " dots per inch");
    const Control& logo = *main_window::kForm.control("Image2");
    const RECT at{px(logo.rect.left, atDpi), px(logo.rect.top, atDpi), px(logo.rect.left + logo.rect.width, atDpi),
                  px(logo.rect.top + logo.rect.height, atDpi)};
    const int width = at.right - at.left;
    const int height = at.bottom - at.top;
    const Picture shown = capture(main);
    ASSERT_GE(shown.width, at.right);
    ASSERT_GE(shown.height, at.bottom);
    // The rows below the title, which lies over the logo's top.
    const Control& title = *main_window::kForm.control("Image3");
    const int fromRow = px(title.rect.top + title.rect.height, atDpi) - at.top;
    const Picture bitmap = over(stretched(ownBitmap(IDB_TALVANE_LOGO), width, height), kNightBlue);
    const double fromBitmap = meanDifference(shown, at, bitmap, fromRow);
    if (atDpi == 96) {
        EXPECT_LE(fromBitmap, 0.5);
        return;
    }
    const Picture large = ownPng(IDR_TALVANE_LOGO_2X);
    ASSERT_EQ(large.width, 2 * pixels(logo.rect.width));
    const double fromLarge = meanDifference(shown, at, over(areaMean(large, width, height), kNightBlue), fromRow);
    EXPECT_LE(fromLarge, 1.0);
    EXPECT_GT(fromBitmap, 4 * fromLarge + 1.0) << "the bitmap at 96 dots per inch, stretched";
}

// The File menu's saved games: those a test gives, else those the search of
// this computer finds.
class TestSavedGames final : public SavedGameSource {
public:
    std::vector<FoundSavedGame> find() override { return games ? *games : thisComputersSavedGames().find(); }
    std::optional<std::vector<FoundSavedGame>> games;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        main_ = front_.openMainWindow(flow_, SW_SHOW);
        ASSERT_NE(main_, nullptr);
        settle();
    }

    HWND control(std::string_view name) const { return controlOf(main_, name); }

    // A click of the user's on a control of the main window; returns once its
    // handler has run (and every dialog it opened has closed).
    void click(std::string_view name) const { SendMessageW(control(name), BM_CLICK, 0, 0); }

    // Chooses a menu entry by the text the user reads.
    void choose(std::wstring_view entry) const {
        HMENU bar = GetMenu(main_);
        for (int m = 0; m < GetMenuItemCount(bar); ++m) {
            HMENU menu = GetSubMenu(bar, m);
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[128] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
                if (std::wstring_view(text).starts_with(entry)) {
                    SendMessageW(main_, WM_COMMAND, MAKEWPARAM(GetMenuItemID(menu, i), 0), 0);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no menu entry " << narrow(entry);
    }

    // The user types into the club list's text box, over what it held.
    void typeClub(std::wstring_view text) const { typeInto(control("Combo1"), text); }

    // Opens the saved game through the file dialog, as the user would.
    void openSavedGame(const std::filesystem::path& path) {
        User user([&path] {
            HWND dialog = waitForWindow(L"#32770", L"Open");
            if (dialog == nullptr) {
                return;
            }
            chooseInFileDialog(dialog, path);
        });
        choose(L"&Open Saved Game");
        user.finish();
        EXPECT_TRUE(user.done());
    }

    Win32Front front_;
    TestSavedGames savedGames_;
    MainWindowFlow flow_{front_, savedGames_};
    HWND main_ = nullptr;
};

// A sample saved game on which every edit succeeds for Arsenal.
struct Sample {
    TempDir dir;
    std::filesystem::path path = dir / "GAME1.001";
    Bytes before;

    explicit Sample(std::string_view club = "Arsenal") {
        EXPECT_TRUE(SampleSave::write(path, *ClubCatalogue::findClub(club)).ok());
        before = readFile(path);
    }
};

TEST_F(MainWindowTest, IsDrawnAsDescribedAndCentredWithItsFrameAndMenu) {
    expectDrawnAsDescribed(main_, main_window::kForm);
    EXPECT_EQ(formWindow(main_window::kName), main_);

    RECT outer;
    GetWindowRect(main_, &outer);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(outer.left, (width - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (height - (outer.bottom - outer.top)) / 2);
    // The outer size holds the frame, the caption and the menu bar.
    RECT client;
    GetClientRect(main_, &client);
    EXPECT_GT(outer.bottom - outer.top,
              client.bottom + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) - 1);

    const LONG style = GetWindowLongW(main_, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_NE(SendMessageW(main_, WM_GETICON, ICON_BIG, 0), 0);

    HMENU bar = GetMenu(main_);
    ASSERT_NE(bar, nullptr);
    auto entry = [](HMENU menu, int position) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
        return std::wstring(text);
    };
    EXPECT_EQ(entry(bar, 0), L"&File");
    EXPECT_EQ(entry(bar, 1), L"&Help");
    // Open, the saved games found (listed once the menu opens), Back Up,
    // Undo, Exit.
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(file), 6);
    EXPECT_EQ(entry(file, 0), L"&Open Saved Game\tCtrl+O");
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(entry(file, 2), L"&Back Up Saved Game");
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(entry(file, 3), L"&Undo Last Edit\tCtrl+Z");
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(file, 4, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(entry(file, 5), L"E&xit\tCtrl+X");
    EXPECT_EQ(entry(GetSubMenu(bar, 1), 0), L"&About Talvane ...");
    // No division is chosen yet.
    for (const char* option : {"Option1", "Option2", "Option3", "Option4"}) {
        EXPECT_EQ(SendMessageW(control(option), BM_GETCHECK, 0, 0), BST_UNCHECKED) << option;
    }
}

TEST_F(MainWindowTest, TheFileDialogOffersSavedGamesFirst) {
    std::vector<std::wstring> filters;
    LRESULT selected = -1;
    User user([&] {
        HWND dialog = waitForWindow(L"#32770", L"Open");
        if (dialog == nullptr) {
            return;
        }
        for (const std::wstring& filter : listEntries(GetDlgItem(dialog, cmb1))) {
            filters.push_back(filter);
        }
        selected = SendMessageW(GetDlgItem(dialog, cmb1), CB_GETCURSEL, 0, 0);
        press(dialog, IDCANCEL);
    });
    choose(L"&Open Saved Game");
    user.finish();
    EXPECT_EQ(filters, (std::vector<std::wstring>{L"Dugstone 97 Saved Game (*.00*)", L"All Files (*.*)"}));
    EXPECT_EQ(selected, 0);
}

TEST_F(MainWindowTest, APathTooLongForItsBoxIsShortenedInTheMiddleWithTheWholePathInATip) {
    TempDir dir;
    std::filesystem::path folder = dir.path();
    for (int i = 0; i < 4; ++i) {
        folder /= "a rather long folder name for saved games " + std::to_string(i);
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "GAME1.001";
    ASSERT_TRUE(SampleSave::write(path, *ClubCatalogue::findClub("Arsenal")).ok());

    openSavedGame(path);
    const std::wstring shown = windowText(control("Label2"));
    EXPECT_NE(shown.find(L"\u2026"), std::wstring::npos) << narrow(shown);
    EXPECT_TRUE(shown.ends_with(L"GAME1.001")) << narrow(shown);
    // Every line within the label's box, as the control draws them.
    HWND label = control("Label2");
    RECT box;
    GetClientRect(label, &box);
    HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, 0, 0};
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &needed, DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    EXPECT_LE(needed.right, box.right) << narrow(shown);
    EXPECT_LE(needed.bottom, box.bottom) << narrow(shown);
    EXPECT_EQ(toolTipOf(control("Label2")), path.wstring());
}

TEST_F(MainWindowTest, ADivisionColoursItsButton) {
    RECT option;
    GetClientRect(control("Option3"), &option);
    auto background = [&](const char* name) { return pixelAt(control(name), option.right - 2, 2); };
    EXPECT_EQ(background("Option3"), RGB(0, 0, 0));
    for (int round = 0; round < 2; ++round) {
        click("Option3");
        EXPECT_EQ(background("Option3"), RGB(192, 192, 255));
        for (const char* other : {"Option1", "Option2", "Option4"}) {
            EXPECT_EQ(background(other), RGB(0, 0, 0)) << other;
        }
    }
}

// The game started from the saved game's folder, found as the window looks
// at this system's running programs (under Wine, its own): Edit Manager first
// asks, with No the default, and No writes nothing.
TEST_F(MainWindowTest, WhileTheGameRunsAnEditAsksFirstWithNoTheDefault) {
    TempDir dir;
    const std::filesystem::path save = dir / "Dugstone 97" / "Tactics" / "GAME1.001";
    std::filesystem::create_directories(save.parent_path());
    ASSERT_TRUE(SampleSave::write(save, *ClubCatalogue::findClub("Arsenal")).ok());
    const Bytes before = readFile(save);
    const talvane::testing::RunningProgram game(dir / "Dugstone 97" / "DUG.EXE", dir.path());
    ASSERT_NE(game.id(), 0U);
    openSavedGame(save);
    {
        User user([] {
            const Message question = Message::caution(window_texts::kGameRunningTitle, window_texts::kGameRunningText);
            HWND box = waitForWindow(L"#32770", widen(question.title));
            if (box == nullptr) {
                return;
            }
            const SeenBox seen = readBox(box);
            EXPECT_TRUE(messageOf(seen) == question) << narrow(seen.text);
            press(box, seen.defaultButton);
        });
        click("Command3");
        user.finish();
        EXPECT_TRUE(user.done());
    }
    EXPECT_EQ(readFile(save), before);
}

// Each edit's dialog and each form that tells an outcome, drawn as described:
// modal over the main window, which takes no input meanwhile, out of the task
// bar, and destroyed once closed; a dialog closed by its edit still shows the
// count the edit reached on its bar.
TEST_F(MainWindowTest, TheEditsDialogsAreDrawnAsDescribedModalOverTheMainWindow) {
    Sample sample;
    openSavedGame(sample.path);  // Arsenal's, chosen
    HWND main = main_;
    const auto modal = [main](HWND dialog, const Form& spec) {
        expectDrawnAsDescribed(dialog, spec);
        EXPECT_FALSE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) << spec.name;
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), main) << spec.name;
        EXPECT_FALSE(IsWindowEnabled(main)) << spec.name;
    };
    LRESULT barAtSuccess = -1;
    bool barShown = false;
    {
        User user([&] {
            HWND dialog = waitForForm(players_frm::kForm);
            modal(dialog, players_frm::kForm);
            clickIn(dialog, "Command1");
            HWND success = waitForForm(success_frm::kForm);
            modal(success, success_frm::kForm);
            HWND bar = controlOf(dialog, "ProgressBar1");
            barAtSuccess = SendMessageW(bar, PBM_GETPOS, 0, 0);
            barShown = hasStyle(bar, WS_VISIBLE);
            clickIn(success, "Command1");
        });
        click("Command2");
        user.finish();
        EXPECT_TRUE(user.done());
    }
    EXPECT_EQ(barAtSuccess, static_cast<LRESULT>(SampleSave::kPlayerRecords));
    EXPECT_TRUE(barShown);
    {
        User user([&] {
            HWND dialog = waitForForm(manager_frm::kForm);
            modal(dialog, manager_frm::kForm);
            clickIn(dialog, "Command2");  // Cancel
            HWND cancelled = waitForForm(cancel_frm::kForm);
            modal(cancelled, cancel_frm::kForm);
            clickIn(cancelled, "Command1");
        });
        click("Command3");
        user.finish();
        EXPECT_TRUE(user.done());
    }
    EXPECT_TRUE(IsWindowEnabled(main_));
    for (const Form* form : {&players_frm::kForm, &success_frm::kForm, &manager_frm::kForm, &cancel_frm::kForm}) {
        EXPECT_EQ(formWindow(form->name), nullptr) << form->name << " is destroyed once closed";
    }
}

// An edit dialog left stuck by a short file (Start and Cancel disabled) has
// no control with the keyboard; Escape, as the keyboard sends it, is its
// close box all the same.
TEST_F(MainWindowTest, EscapeClosesAnEditDialogThatAShortFileLeftStuck) {
    TempDir dir;
    const std::filesystem::path shortGame = dir / "SHORT.001";
    talvane::testing::writeFile(shortGame, Bytes(1000, 7));
    openSavedGame(shortGame);
    bool stuck = false;
    User user([&] {
        HWND dialog = waitForForm(manager_frm::kForm);
        HWND start = controlOf(dialog, "Command1");
        HWND bar = controlOf(dialog, "ProgressBar1");
        PostMessageW(start, BM_CLICK, 0, 0);
        // Start is disabled as its handler begins; a message sent to the
        // dialog is handled once the handler has returned to the loop.
        waitUntil([start] { return !IsWindowEnabled(start); });
        SendMessageW(dialog, WM_NULL, 0, 0);
        stuck = IsWindowVisible(dialog) && !IsWindowEnabled(start) && !IsWindowEnabled(controlOf(dialog, "Command2")) &&
                SendMessageW(bar, PBM_GETRANGE, FALSE, 0) == manager_frm::kProgressMaximum;
        pressKeys({VK_ESCAPE});
        if (!waitUntil([dialog] { return !IsWindow(dialog); })) {
            ADD_FAILURE() << "Escape left the stuck dialog open";
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
    });
    click("Command3");
    user.finish();
    EXPECT_TRUE(stuck);
    EXPECT_EQ(readFile(shortGame), Bytes(1000, 7));
    EXPECT_TRUE(IsWindowEnabled(main_));
}

TEST_F(MainWindowTest, AboutBoxFromTheHelpMenu) {
    User user([] {
        HWND about = waitForForm(about_editor::kForm);
        expectDrawnAsDescribed(about, about_editor::kForm);
        EXPECT_EQ(formWindow(about_editor::kName), about);
        EXPECT_NE(SendMessageW(about, WM_GETICON, ICON_BIG, 0), 0);
        clickIn(about, "Command1");
    });
    choose(L"&About Talvane ...");
    user.finish();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(formWindow(about_editor::kName), nullptr);
}

// Moved onto a monitor of another resolution (Windows then sends
// WM_DPICHANGED with it and a suggested rectangle), the window is laid out
// again at that resolution, at the rectangle's corner, with fonts and
// pictures for it; and again as it was when moved back.
TEST_F(MainWindowTest, IsLaidOutAgainOnAMonitorOfAnotherResolution) {
    const int first = dpi();
    const int other = first >= 144 ? 96 : 192;
    for (const int to : {other, first}) {
        RECT outer;
        GetWindowRect(main_, &outer);
        const RECT suggested{outer.left + 30, outer.top + 20,
                             outer.left + 30 + MulDiv(outer.right - outer.left, to, 96),
                             outer.top + 20 + MulDiv(outer.bottom - outer.top, to, 96)};
        SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
        settle();
        expectDrawnAsDescribed(main_, main_window::kForm, to);
        GetWindowRect(main_, &outer);
        EXPECT_EQ(outer.left, suggested.left);
        EXPECT_EQ(outer.top, suggested.top);
        expectSharpLogo(main_, to);
    }
}

// A dialog too: the About box, its picture and the program's icon at the
// new resolution.
TEST_F(MainWindowTest, ADialogIsLaidOutAgainOnAMonitorOfAnotherResolution) {
    const int to = dpi() >= 144 ? 96 : 192;
    User user([to] {
        HWND about = waitForForm(about_editor::kForm);
        if (about == nullptr) {
            return;
        }
        RECT outer;
        GetWindowRect(about, &outer);
        const RECT suggested{outer.left - 10, outer.top - 10, outer.right, outer.bottom};
        SendMessageW(about, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
        expectDrawnAsDescribed(about, about_editor::kForm, to);
        GetWindowRect(about, &outer);
        EXPECT_EQ(outer.left, suggested.left);
        EXPECT_EQ(outer.top, suggested.top);
        using MetricForDpi = int(WINAPI*)(int, UINT);
        if (const auto metric = reinterpret_cast<MetricForDpi>(reinterpret_cast<void (*)()>(
                GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")))) {
            ICONINFO icon{};
            ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(SendMessageW(about, WM_GETICON, ICON_BIG, 0)), &icon));
            BITMAP colour{};
            GetObjectW(icon.hbmColor, sizeof colour, &colour);
            EXPECT_EQ(colour.bmWidth, metric(SM_CXICON, static_cast<UINT>(to)));
            DeleteObject(icon.hbmColor);
            DeleteObject(icon.hbmMask);
        }
        clickIn(about, "Command1");
    });
    choose(L"&About Talvane ...");
    user.finish();
    EXPECT_TRUE(user.done());
}

// The pictures, drawn at this program's resolution.
TEST_F(MainWindowTest, DrawsItsPicturesSharp) {
    expectSharpLogo(main_, dpi());
}

TEST_F(MainWindowTest, TheKeyboardGoesBackToTheControlThatOpenedADialog) {
    // A message box.
    SetFocus(control("Command2"));
    ASSERT_EQ(GetFocus(), control("Command2"));
    {
        User user([] {
            answerBox(Message::exclamation(window_texts::kFileOpenErrorTitle, window_texts::kFileOpenErrorText), IDOK);
        });
        click("Command2");
        user.finish();
        EXPECT_TRUE(user.done());
    }
    settle();
    EXPECT_EQ(GetFocus(), control("Command2"));

    // A dialog of the program's, and the result dialog after it.
    Sample sample;
    openSavedGame(sample.path);
    SetFocus(control("Command3"));
    ASSERT_EQ(GetFocus(), control("Command3"));
    {
        User user([] {
            clickIn(waitForForm(manager_frm::kForm), "Command2");  // Cancel
            acknowledge(cancel_frm::kForm);
        });
        click("Command3");
        user.finish();
        EXPECT_TRUE(user.done());
    }
    settle();
    EXPECT_EQ(GetFocus(), control("Command3"));
    EXPECT_EQ(readFile(sample.path), sample.before);
}

// The menus' shortcuts, pressed as the keyboard sends them while the program
// runs its loop: in the club list's text box Ctrl+Z undoes the typing there,
// and leaves the edit; elsewhere it is Undo Last Edit. Ctrl+O opens the file
// dialog.
TEST_F(MainWindowTest, TheMenusShortcutsChooseTheirItemsButCtrlZUndoesTypingInTheClubList) {
    Sample sample;
    openSavedGame(sample.path);  // Arsenal's, chosen
    {
        User user([] {
            clickIn(waitForForm(manager_frm::kForm), "Command1");
            acknowledge(success_frm::kForm);
        });
        click("Command3");
    }
    const Bytes edited = readFile(sample.path);
    ASSERT_NE(edited, sample.before);
    HWND combo = control("Combo1");
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    GetComboBoxInfo(combo, &parts);
    SetForegroundWindow(main_);
    SetFocus(parts.hwndItem);
    typeClub(L"Chelsea");
    ASSERT_EQ(windowText(combo), L"Chelsea");

    const DWORD windowThread = GetCurrentThreadId();
    const auto focus = [windowThread] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(windowThread, &info);
        return info.hwndFocus;
    };
    HWND main = main_;
    bool typingUndone = false;
    Bytes afterTypingUndone;
    User user([&] {
        pressKeys({VK_CONTROL, 'Z'});
        typingUndone = waitUntil([combo] { return windowText(combo) == L"Arsenal"; });
        afterTypingUndone = readFile(sample.path);
        pressKeys({VK_TAB});
        waitUntil([&] { return focus() != nullptr && focus() != parts.hwndItem; });
        pressKeys({VK_CONTROL, 'Z'});
        answerBox(Message::information(window_texts::kUndoTitle, std::string(window_texts::kUndoneTextBefore) +
                                                                     "Edit Manager" +
                                                                     std::string(window_texts::kUndoneTextAfter) +
                                                                     "\r" + std::string(window_texts::kNoneLeftToUndo)),
                  IDOK);
        pressKeys({VK_CONTROL, 'O'});
        if (HWND dialog = waitForWindow(L"#32770", L"Open")) {
            press(dialog, IDCANCEL);
            waitUntil([dialog] { return !IsWindow(dialog); });
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
    });
    front_.run();
    user.finish();
    EXPECT_TRUE(typingUndone) << narrow(windowText(combo));
    EXPECT_EQ(afterTypingUndone, edited);
    EXPECT_EQ(readFile(sample.path), sample.before);
}

// Selecting a saved game of the File menu shows its full path beside it, in
// a tip of the window's own; leaving the menu hides it.
TEST_F(MainWindowTest, TheFileMenuShowsEachSavedGamesFullPathBesideIt) {
    Sample sample;
    const auto noon = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + std::chrono::hours{12};
    const auto game = [&](const std::filesystem::path& path, std::chrono::sys_seconds changed) {
        FoundSavedGame found;
        found.path = path;
        found.size = SampleSave::kLength;
        found.modified = changed;
        found.launcher = "Wine";
        return found;
    };
    const std::filesystem::path other = sample.dir / "GAME2.002";
    savedGames_.games = {game(sample.path, noon), game(other, noon - std::chrono::hours{1})};
    HMENU file = GetSubMenu(GetMenu(main_), 0);
    SendMessageW(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    ASSERT_TRUE(menuEntry(file, 2).starts_with(L"&2 GAME2.002")) << narrow(menuEntry(file, 2));
    const auto select = [this, file](int position) {
        SendMessageW(main_, WM_MENUSELECT, MAKEWPARAM(GetMenuItemID(file, position), MF_STRING | MF_HILITE),
                     reinterpret_cast<LPARAM>(file));
        settle();
    };
    for (const auto& [position, path] : {std::pair{1, sample.path}, std::pair{2, other}}) {
        select(position);
        EXPECT_EQ(menuTipOf(main_), path.wstring());
    }
    // Open Saved Game has no tip.
    select(0);
    EXPECT_EQ(menuTipOf(main_), std::nullopt);
    select(1);
    SendMessageW(main_, WM_EXITMENULOOP, FALSE, 0);
    settle();
    EXPECT_EQ(menuTipOf(main_), std::nullopt);
}

// What a screen reader is told of a window's client area.
struct Heard {
    std::wstring name;
    LONG role = 0;
    friend bool operator==(const Heard&, const Heard&) = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << '"' << narrow(heard.name) << "\" role " << heard.role;
}

// Asked as a screen reader asks: the window's accessible object, then its
// name and role. oleacc.dll is loaded here, not with this program, so that
// it is seen whether the window loads it.
Heard heardAs(HWND window) {
    using FromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
    static const auto fromWindow =
        talvane::ui::win32::systemFunction<FromWindow>(L"oleacc.dll", "AccessibleObjectFromWindow");
    IAccessible* object = nullptr;
    if (fromWindow == nullptr || FAILED(fromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&object)))) {
        ADD_FAILURE() << "no accessible object for " << narrow(nameOf(window));
        return {};
    }
    Heard heard;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
        heard.name = name;
        SysFreeString(name);
    }
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
        heard.role = role.lVal;
    }
    object->Release();
    return heard;
}

// What a timer on the window's thread heard of the progress bar of the
// dialog open, before it closed the dialog: asked in the dialog's own loop,
// on its thread, as a screen reader's question is answered.
Heard heardInDialog;
void CALLBACK hearManagerDialogsBar(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    HWND dialog = formWindow(manager_frm::kName);
    if (dialog == nullptr || !IsWindowVisible(dialog)) {
        return;
    }
    KillTimer(nullptr, id);
    heardInDialog = heardAs(controlOf(dialog, edit_dialog::kProgressBar));
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

TEST_F(MainWindowTest, AScreenReaderHearsEachControlByItsNameAndRole) {
    // Nothing has asked yet, and the window has not loaded what answers.
    EXPECT_EQ(GetModuleHandleW(L"oleacc.dll"), nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    click("Option1");  // the club list shown
    typeClub(L"Arsenal");
    struct Case {
        std::string_view control;
        Heard heard;
    };
    for (const auto& [name, expected] : {
             Case{"Combo1", {L"Club", ROLE_SYSTEM_COMBOBOX}},
             Case{"Option2", {L"First Division", ROLE_SYSTEM_RADIOBUTTON}},
             Case{"Image1", {L"Background", ROLE_SYSTEM_GRAPHIC}},
             Case{"Image2", {L"Logo", ROLE_SYSTEM_GRAPHIC}},
             Case{"Image3", {L"Title", ROLE_SYSTEM_GRAPHIC}},
         }) {
        EXPECT_EQ(heardAs(control(name)), expected) << name;
    }
    // The keyboard is in the club list's text box: it is named so too.
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    GetComboBoxInfo(control("Combo1"), &parts);
    EXPECT_EQ(heardAs(parts.hwndItem).name, L"Club");
    // A control with no name of its own is heard by its text, as Windows
    // has it.
    EXPECT_EQ(heardAs(control("Command1")).name, L"Unlimited Cash");

    // The progress bar of an edit dialog, heard while the dialog is open.
    Sample sample;
    openSavedGame(sample.path);
    heardInDialog = {};
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &hearManagerDialogsBar);
    click("Command3");
    KillTimer(nullptr, timer);
    EXPECT_EQ(heardInDialog, (Heard{L"Progress", ROLE_SYSTEM_PROGRESSBAR}));
    EXPECT_EQ(readFile(sample.path), sample.before);
}

TEST_F(MainWindowTest, AScreenReaderHearsTheDivisionButtonsAsOneGroupThatDrawsNothing) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    click("Option1");
    settle();
    const Picture shown = capture(main_);

    HWND group = groupBoxOf(control("Option1"));
    ASSERT_NE(group, nullptr);
    for (const char* option : {"Option1", "Option2", "Option3", "Option4"}) {
        EXPECT_EQ(groupBoxOf(control(option)), group) << option;
    }
    EXPECT_EQ(heardAs(group), (Heard{L"Division", ROLE_SYSTEM_GROUPING}));

    // It takes no click and no keyboard: a click on a button reaches the
    // button, and Tab never stops on it.
    RECT at;
    GetWindowRect(control("Option3"), &at);
    EXPECT_EQ(WindowFromPoint(POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2}), control("Option3"));
    for (HWND next = GetNextDlgTabItem(main_, nullptr, FALSE), first = next; next != nullptr;) {
        EXPECT_NE(next, group);
        next = GetNextDlgTabItem(main_, next, FALSE);
        if (next == first) {
            break;
        }
    }
    // The window looks the same without it.
    ShowWindow(group, SW_HIDE);
    const Picture hidden = capture(main_);
    ShowWindow(group, SW_SHOWNA);
    EXPECT_EQ(shown.width, hidden.width);
    EXPECT_TRUE(shown.bytes == hidden.bytes);
}

// The background picture is read from "\Program Files\Talvane\wallpapr1.bmp"
// on the current drive; under Wine that drive is the test prefix's own C:.
TEST(MainWindowBackground, IsTheFixedPictureFileWhenPresent) {
    if (!underWine()) {
        GTEST_SKIP() << "writes under the current drive's Program Files; only in a Wine prefix";
    }
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    const std::filesystem::path folder = L"C:\\Program Files\\Talvane";
    std::filesystem::create_directories(folder);
    {
        // A 4 x 4 picture, 24 bits a pixel, all one green.
        const int side = 4;
        std::vector<std::uint8_t> file(54 + side * side * 3);
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        };
        file[0] = 'B';
        file[1] = 'M';
        put32(2, static_cast<std::uint32_t>(file.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, side);
        put32(22, side);
        file[26] = 1;
        file[28] = 24;
        for (std::size_t p = 54; p < file.size(); p += 3) {
            file[p] = 30;       // blue
            file[p + 1] = 160;  // green
            file[p + 2] = 20;   // red
        }
        std::ofstream(folder / "wallpapr1.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    {
        Win32Front front;
        MainWindowFlow flow(front);
        HWND main = front.openMainWindow(flow, SW_SHOW);
        settle();
        EXPECT_TRUE(flow.state().background);
        // The picture control shows it.
        EXPECT_EQ(pixelAt(controlOf(main, "Image1"), 1, 1), RGB(20, 160, 30));
        EXPECT_EQ(pixelAt(main, 1, 1), RGB(20, 160, 30));
        // Beyond the picture: the form's own background.
        EXPECT_NE(pixelAt(main, 200, 220), RGB(20, 160, 30));
    }
    std::filesystem::remove_all(folder);
    SetCurrentDirectoryW(previous);

    Win32Front front;
    MainWindowFlow flow(front);
    HWND main = front.openMainWindow(flow, SW_SHOW);
    EXPECT_FALSE(flow.state().background);
    // Without it, a dark background.
    EXPECT_EQ(pixelAt(main, 1, 1), RGB(kNightBlue.red, kNightBlue.green, kNightBlue.blue));
}

// The program that the tests below start with TALVANE_TEST_DPI set checks
// that it runs at that resolution.
TEST(Resolution, IsTheOneThisProgramWasStartedAt) {
    const char* wanted = std::getenv("TALVANE_TEST_DPI");
    if (wanted == nullptr) {
        GTEST_SKIP() << "started at the prefix's own resolution";
    }
    EXPECT_EQ(dpi(), std::atoi(wanted));
}

// The tests that draw the forms and pictures, run again in a program of this
// one started at each resolution: the Wine prefix's LogPixels is set for it,
// and put back after.
class AtEachResolution : public ::testing::TestWithParam<int> {};

TEST_P(AtEachResolution, EveryFormIsItsTwipsWithItsTextsWithinAndSharpPictures) {
    if (!underWine()) {
        GTEST_SKIP() << "sets the resolution of the Wine prefix";
    }
    if (std::getenv("TALVANE_TEST_DPI") != nullptr) {
        GTEST_SKIP() << "the program already started at one resolution";
    }
    const DWORD wanted = static_cast<DWORD>(GetParam());
    HKEY desktop = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                              nullptr, &desktop, nullptr),
              ERROR_SUCCESS);
    DWORD previous = 0;
    DWORD size = sizeof previous;
    const bool had = RegQueryValueExW(desktop, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&previous),
                                      &size) == ERROR_SUCCESS;
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wanted), sizeof wanted);

    TempDir dir;
    const std::filesystem::path output = dir / "output.txt";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::array<std::string_view, 7> tests{
        "Resolution.IsTheOneThisProgramWasStartedAt",
        "MainWindowTest.IsDrawnAsDescribedAndCentredWithItsFrameAndMenu",
        "MainWindowTest.AboutBoxFromTheHelpMenu",
        "MainWindowTest.TheEditsDialogsAreDrawnAsDescribedModalOverTheMainWindow",
        "MainWindowTest.IsLaidOutAgainOnAMonitorOfAnotherResolution",
        "MainWindowTest.ADialogIsLaidOutAgainOnAMonitorOfAnotherResolution",
        "MainWindowTest.DrawsItsPicturesSharp",
    };
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=";
    for (const std::string_view test : tests) {
        command += widen(test) + L":";
    }
    SetEnvironmentVariableW(L"TALVANE_TEST_DPI", std::to_wstring(wanted).c_str());
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = file;
    start.hStdError = file;
    PROCESS_INFORMATION child{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child);
    SetEnvironmentVariableW(L"TALVANE_TEST_DPI", nullptr);
    CloseHandle(file);
    DWORD status = 1;
    if (started) {
        // Within CTest's limit for this test (600 s), with room for a slow
        // machine: the run takes about a minute on a busy 15-core one.
        if (WaitForSingleObject(child.hProcess, 540000) != WAIT_OBJECT_0) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, INFINITE);
            ADD_FAILURE() << "the program at " << wanted << " dots per inch did not end";
        }
        GetExitCodeProcess(child.hProcess, &status);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    if (had) {
        RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous), sizeof previous);
    } else {
        RegDeleteValueW(desktop, L"LogPixels");
    }
    RegCloseKey(desktop);
    ASSERT_TRUE(started);
    const Bytes bytes = readFile(output);
    const std::string said(bytes.begin(), bytes.end());
    EXPECT_EQ(status, 0U) << said;
    // Every one of them ran and passed; none was skipped.
    for (const std::string_view test : tests) {
        EXPECT_NE(said.find("[       OK ] " + std::string(test)), std::string::npos) << test << "\n" << said;
    }
    EXPECT_EQ(said.find("SKIPPED"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Dpi, AtEachResolution, ::testing::Values(96, 120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& resolution) {
                             return std::to_string(resolution.param);
                         });

// The manifest asks for the common controls of version 6 and for awareness
// of each monitor's resolution, and for no execution level, so that Windows
// keeps file virtualization on for the program.
TEST(Manifest, VisualStylesAndPerMonitorDpiAwarenessWithoutAnExecutionLevel) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    ASSERT_NE(found, nullptr);
    const auto* data = static_cast<const char*>(LockResource(LoadResource(self, found)));
    const std::string manifest(data, SizeofResource(self, found));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    // And the program is aware of each monitor's resolution, where Windows
    // says so (Windows 10, Wine).
    using GetContext = HANDLE(WINAPI*)();
    using GetAwareness = int(WINAPI*)(HANDLE);
    HMODULE user = GetModuleHandleW(L"user32.dll");
    const auto context = reinterpret_cast<GetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    const auto awareness = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void (*)()>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    if (context != nullptr && awareness != nullptr) {
        EXPECT_EQ(awareness(context()), 2 /* DPI_AWARENESS_PER_MONITOR_AWARE */);
    }
    EXPECT_EQ(manifest.find("requestedExecutionLevel"), std::string::npos);
    EXPECT_EQ(manifest.find("trustInfo"), std::string::npos);
}

// The file dialog starts in the fixed folder when it exists, else in the
// game's Tactics folder under Program Files (x86), else in a VirtualStore
// copy, and only then where it always started.
TEST(FileDialogStart, FixedFolderThenProgramFilesX86ThenVirtualStore) {
    TempDir dir;
    const std::filesystem::path tactics = std::filesystem::path(L"Quarrow") / L"Dugstone 97" / L"Tactics";
    const std::filesystem::path x86 = dir / "Program Files (x86)";
    const std::string fixed = narrow((dir / "Program Files" / tactics).wstring() + L"\\");
    FinderEnvironment environment;
    environment.windows = true;
    environment.variables = {
        {"ProgramFiles", dir / "Program Files"}, {"ProgramFiles(x86)", x86}, {"LOCALAPPDATA", dir / "Local"}};
    const std::filesystem::path copy = dir / "Local" / "VirtualStore" / x86.relative_path() / tactics;

    EXPECT_EQ(dialogStartFolder(fixed, environment), widen(fixed));
    std::filesystem::create_directories(copy);
    EXPECT_EQ(dialogStartFolder(fixed, environment), copy.wstring());
    std::filesystem::create_directories(x86 / tactics);
    EXPECT_EQ(dialogStartFolder(fixed, environment), (x86 / tactics).wstring());
    std::filesystem::create_directories(dir / "Program Files" / tactics);
    EXPECT_EQ(dialogStartFolder(fixed, environment), widen(fixed));
}

// The same with this system's own folders: under Wine, those of its prefix.
TEST(FileDialogStart, FindsTheGameUnderThisSystemsProgramFilesX86) {
    const FinderEnvironment environment = FinderEnvironment::ofThisProcess();
    const auto x86 = environment.variable("ProgramFiles(x86)");
    const std::filesystem::path fixed(widen(main_window::kSavedGameFolder));
    std::error_code error;
    if (!x86 || std::filesystem::exists(fixed, error) || std::filesystem::exists(*x86 / L"Quarrow", error)) {
        GTEST_SKIP() << "no Program Files (x86) here, or the game is installed";
    }
    const std::filesystem::path tactics = *x86 / L"Quarrow" / L"Dugstone 97" / L"Tactics";
    if (!std::filesystem::create_directories(tactics, error)) {
        GTEST_SKIP() << "Program Files (x86) cannot be written here";
    }
    const std::wstring start = dialogStartFolder(main_window::kSavedGameFolder, environment);
    std::filesystem::remove_all(*x86 / L"Quarrow", error);
    EXPECT_TRUE(start == tactics.wstring() ||
                // A 32-bit program's %ProgramFiles% is Program Files (x86) too.
                start == (*environment.variable("ProgramFiles") / L"Quarrow" / L"Dugstone 97" / L"Tactics").wstring())
        << narrow(start);
    EXPECT_NE(start, widen(main_window::kSavedGameFolder));
}

}  // namespace
}  // namespace talvane::ui::win32

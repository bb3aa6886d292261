#include "ui/win32/pictures.h"

// The GUIDs of the imaging component, defined here.
#include <initguid.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/win32/paint.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/system_library.h"
#include "ui/win32/text.h"

namespace talvane::ui::win32 {
namespace {

struct Resources {
    int bitmap = 0;  // at 96 dots per inch
    int large = 0;   // twice the size, a PNG file
};

Resources resourcesOf(PictureId picture) {
    switch (picture) {
        case PictureId::Logo: return {IDB_TALVANE_LOGO, IDR_TALVANE_LOGO_2X};
        case PictureId::Title: return {IDB_TALVANE_TITLE, IDR_TALVANE_TITLE_2X};
        case PictureId::Small: return {IDB_TALVANE_SMALL, IDR_TALVANE_SMALL_2X};
        case PictureId::About: return {IDB_TALVANE_ABOUT, IDR_TALVANE_ABOUT_2X};
        case PictureId::None:
        case PictureId::Background:
        case PictureId::AppIcon: break;
    }
    return {};
}

// Pixels as blue, green, red and alpha bytes, alpha multiplied in, row by
// row from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

// Releases a COM object as it goes.
template <typename Interface>
struct Held {
    Interface* object = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object != nullptr) {
            object->Release();
        }
    }
    Interface** put() { return &object; }
    Interface* operator->() const { return object; }
};

// Windows' imaging component, made the first time it is needed (from
// ole32.dll, loaded only then: a window at 96 dots per inch never needs it);
// null where there is none.
IWICImagingFactory* imagingFactory() {
    static IWICImagingFactory* const factory = []() -> IWICImagingFactory* {
        using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
        using Create = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
        const auto initialize = systemFunction<Initialize>(L"ole32.dll", "CoInitializeEx");
        const auto create = systemFunction<Create>(L"ole32.dll", "CoCreateInstance");
        if (initialize == nullptr || create == nullptr) {
            return nullptr;
        }
        // The window's thread; already initialised (in either model) is as
        // good: the factory may be used from any thread.
        initialize(nullptr, COINIT_APARTMENTTHREADED);
        IWICImagingFactory* made = nullptr;
        if (FAILED(create(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                          reinterpret_cast<LPVOID*>(&made)))) {
            return nullptr;
        }
        return made;
    }();
    return factory;
}

// The PNG file of the module's RCDATA resource, decoded; empty when it
// cannot be.
Pixels decodePng(HINSTANCE instance, int id) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    auto* data = static_cast<BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    IWICImagingFactory* factory = imagingFactory();
    if (data == nullptr || factory == nullptr) {
        return {};
    }
    Held<IWICStream> stream;
    Held<IWICBitmapDecoder> decoder;
    Held<IWICBitmapFrameDecode> frame;
    Held<IWICFormatConverter> converter;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(data, SizeofResource(instance, found))) ||
        FAILED(
            factory->CreateDecoderFromStream(stream.object, nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.object, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
        return {};
    }
    Pixels pixels{static_cast<int>(width), static_cast<int>(height),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    if (FAILED(
            converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.bytes.size()), pixels.bytes.data()))) {
        return {};
    }
    return pixels;
}

// Which source pixels make up each of the target's along one axis, and by
// how much: each target pixel is the mean of the source area it covers.
struct Span {
    std::size_t first = 0;
    std::vector<double> weights;
};

std::vector<Span> spans(std::size_t from, std::size_t to) {
    std::vector<Span> result(to);
    const double step = static_cast<double>(from) / static_cast<double>(to);
    for (std::size_t i = 0; i < to; ++i) {
        const double start = static_cast<double>(i) * step;
        const double end = static_cast<double>(i + 1) * step;
        Span& span = result[i];
        span.first = static_cast<std::size_t>(start);
        for (std::size_t j = span.first; j < from && static_cast<double>(j) < end; ++j) {
            const double covered = std::min(end, static_cast<double>(j + 1)) - std::max(start, static_cast<double>(j));
            span.weights.push_back(covered / step);
        }
    }
    return result;
}

// The pixels resized to width x height by the mean of the area each covers:
// a smaller picture loses no line of the larger one.
Pixels resized(const Pixels& source, int width, int height) {
    const auto fromWidth = static_cast<std::size_t>(source.width);
    const auto fromHeight = static_cast<std::size_t>(source.height);
    const auto toWidth = static_cast<std::size_t>(width);
    const auto toHeight = static_cast<std::size_t>(height);
    const std::vector<Span> across = spans(fromWidth, toWidth);
    const std::vector<Span> down = spans(fromHeight, toHeight);
    // Across first, into rows of the source's height.
    std::vector<double> rows(toWidth * fromHeight * 4);
    for (std::size_t y = 0; y < fromHeight; ++y) {
        for (std::size_t x = 0; x < toWidth; ++x) {
            const Span& span = across[x];
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::size_t from = (y * fromWidth + span.first + k) * 4;
                const std::size_t to = (y * toWidth + x) * 4;
                for (std::size_t c = 0; c < 4; ++c) {
                    rows[to + c] += span.weights[k] * source.bytes[from + c];
                }
            }
        }
    }
    Pixels target{width, height, std::vector<std::uint8_t>(toWidth * toHeight * 4)};
    for (std::size_t y = 0; y < toHeight; ++y) {
        const Span& span = down[y];
        for (std::size_t x = 0; x < toWidth; ++x) {
            for (std::size_t c = 0; c < 4; ++c) {
                double sum = 0;
                for (std::size_t k = 0; k < span.weights.size(); ++k) {
                    sum += span.weights[k] * rows[((span.first + k) * toWidth + x) * 4 + c];
                }
                target.bytes[(y * toWidth + x) * 4 + c] = static_cast<std::uint8_t>(std::clamp(sum + 0.5, 0.0, 255.0));
            }
        }
    }
    return target;
}

// A 32-bit bitmap of the pixels, top row first.
HBITMAP bitmapOf(const Pixels& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        std::memcpy(bits, pixels.bytes.data(), pixels.bytes.size());
        GdiFlush();
    }
    return bitmap;
}

LRESULT CALLBACK pictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Claims the erase as done: WM_PAINT covers the whole area, and erasing first would flicker.
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        // The part of the form's composed background that it covers.
        HWND parent = GetParent(hwnd);
        // The parent keeps its OpenForm pointer at offset 0 of its extra window bytes, where
        // Win32Front::formProc stores it.
        if (auto* form = reinterpret_cast<OpenForm*>(GetWindowLongPtrW(parent, 0))) {
            RECT client;
            GetClientRect(hwnd, &client);
            POINT origin{0, 0};
            MapWindowPoints(hwnd, parent, &origin, 1);
            copyBitmap(dc, composedBackground(*form), client, origin);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    if (message == WM_NCHITTEST) {
        // Lets the mouse through to the window beneath, so the picture never takes a click.
        return HTTRANSPARENT;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void registerPictureClass(HINSTANCE instance) {
    WNDCLASSEXW picture{};
    picture.cbSize = sizeof picture;
    picture.lpfnWndProc = &pictureProc;
    picture.hInstance = instance;
    picture.lpszClassName = kPictureClass;
    RegisterClassExW(&picture);
}

HBITMAP loadOwnPicture(HINSTANCE instance, PictureId picture, SIZE pixels) {
    const Resources resources = resourcesOf(picture);
    if (resources.bitmap == 0) {
        return nullptr;
    }
    // 32 bits a pixel with alpha already multiplied in.
    auto* bitmap = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(resources.bitmap), IMAGE_BITMAP, 0, 0,
                                                   LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0 ||
        (info.bmWidth == pixels.cx && info.bmHeight == pixels.cy) || pixels.cx <= 0 || pixels.cy <= 0) {
        return bitmap;
    }
    const Pixels large = decodePng(instance, resources.large);
    if (large.bytes.empty()) {
        return bitmap;
    }
    HBITMAP drawn = bitmapOf(large.width == pixels.cx && large.height == pixels.cy
                                 ? large
                                 : resized(large, static_cast<int>(pixels.cx), static_cast<int>(pixels.cy)));
    if (drawn == nullptr) {
        return bitmap;
    }
    DeleteObject(bitmap);
    return drawn;
}

// Null when the file cannot be loaded as a bitmap; otherwise the caller owns the result.
HBITMAP loadPictureFile(std::string_view windowsPath) {
    // A path that begins with a backslash lies on the current drive.
    return static_cast<HBITMAP>(
        LoadImageW(nullptr, widen(windowsPath).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

}  // namespace talvane::ui::win32

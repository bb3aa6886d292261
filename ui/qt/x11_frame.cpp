// The window manager's frame of a window on X11, read from the window itself
// (_NET_FRAME_EXTENTS) through Qt's own connection to the X server: what the
// toolkit says of the frame can be wrong for a while after the window
// manager took the window in. Elsewhere there is no such word to read.
#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#ifdef TALVANE_QT_XCB
#include <xcb/xcb.h>
#endif

#include "ui/qt/form.h"

namespace talvane::ui {

std::optional<QMargins> windowManagerFrame([[maybe_unused]] QWidget& window) {
#ifdef TALVANE_QT_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window.windowHandle() == nullptr) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    static constexpr std::string_view kExtents = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(kExtents.size()), kExtents.data()),
        nullptr);
    if (atom == nullptr) {
        return std::nullopt;
    }
    const xcb_atom_t extents = atom->atom;
    std::free(atom);
    if (extents == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> frame;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // Left, right, top, bottom, in the screen's pixels.
        const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        const qreal ratio = window.devicePixelRatioF();
        const auto side = [ratio](std::uint32_t pixels) { return qRound(static_cast<qreal>(pixels) / ratio); };
        frame = QMargins(side(sides[0]), side(sides[2]), side(sides[1]), side(sides[3]));
    }
    std::free(reply);
    return frame;
#else
    return std::nullopt;
#endif
}

}  // namespace talvane::ui

// Times a window from outside its program, by the X server's events: how long
// from an action until a top-level window with the given name is on the
// screen (mapped, with every window around it mapped too, so that a window
// manager's frame is shown).
//
//   talvane-map-wait NAME -- COMMAND [ARG...]
//       starts the command and leaves it running, its standard output
//       on /dev/null (so that a caller reading this program's output is not
//       held up by it); prints "MICROSECONDS PID" once its window is shown.
//   talvane-map-wait NAME --click
//       presses and releases the first mouse button where the pointer is
//       (XTest, as a user's click reaches the server); prints "MICROSECONDS".
//
// Waits at most TALVANE_MAP_WAIT_SECONDS (default 30) and then fails. A
// window of that name shown already counts as a failure: the caller waits
// until the last one is gone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

// Errors for windows that vanish while they are looked at are expected.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::optional<std::string> nameOf(Display* display, Window window) {
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const Atom property : {netName, static_cast<Atom>(XA_WM_NAME)}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, property == netName ? utf8 : AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            std::string name(reinterpret_cast<const char*>(data), count);
            XFree(data);
            if (format == 8) {
                return name;
            }
        }
    }
    return std::nullopt;
}

class Watch {
public:
    Watch(Display* display, std::string name) : display_(display), name_(std::move(name)) {}

    // Follows a window and, down to the given depth, its children.
    void follow(Window window, int depth) {
        XSelectInput(display_, window, StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask);
        check(window);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (depth > 0 && XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count; ++i) {
                follow(children[i], depth - 1);
            }
            XFree(children);
        }
    }

    void check(Window window) {
        if (const auto name = nameOf(display_, window); name && *name == name_) {
            named_.insert(window);
        }
    }

    bool shown() const {
        for (const Window window : named_) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable) {
                return true;
            }
        }
        return false;
    }

    // Takes in one event; true when the window is now shown.
    bool take(const XEvent& event) {
        switch (event.type) {
            case CreateNotify: follow(event.xcreatewindow.window, 1); break;
            case ReparentNotify: follow(event.xreparent.window, 0); break;
            case PropertyNotify: check(event.xproperty.window); break;
            case MapNotify: break;
            default: return false;
        }
        return shown();
    }

private:
    Display* display_;
    std::string name_;
    std::set<Window> named_;
};

int usage() {
    std::fputs("usage: talvane-map-wait NAME -- COMMAND [ARG...]\n       talvane-map-wait NAME --click\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[2], "--click") != 0 && (std::strcmp(argv[2], "--") != 0 || argc < 4))) {
        return usage();
    }
    const bool click = std::strcmp(argv[2], "--click") == 0;
    Connection connection;
    Display* display = connection.display;
    if (display == nullptr) {
        std::fputs("talvane-map-wait: cannot open the X display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (click && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == 0) {
        std::fputs("talvane-map-wait: the X server has no XTest extension\n", stderr);
        return 1;
    }

    Watch watch(display, argv[1]);
    // Top-level windows, the frames a window manager puts them in, and
    // what those frames hold.
    watch.follow(DefaultRootWindow(display), 2);
    XSync(display, False);
    if (watch.shown()) {
        std::fprintf(stderr, "talvane-map-wait: a window \"%s\" is shown already\n", argv[1]);
        return 1;
    }

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = Clock::now();
    pid_t pid = 0;
    if (click) {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
    } else if (const int error = posix_spawnp(&pid, argv[3], &quiet, nullptr, argv + 3, environ); error != 0) {
        std::fprintf(stderr, "talvane-map-wait: cannot start %s: %s\n", argv[3], std::strerror(error));
        return 1;
    }
    posix_spawn_file_actions_destroy(&quiet);

    const char* limit = std::getenv("TALVANE_MAP_WAIT_SECONDS");
    const auto deadline = start + std::chrono::seconds(limit != nullptr ? std::atoi(limit) : 30);
    pollfd connectionFd{ConnectionNumber(display), POLLIN, 0};
    bool shown = false;
    while (!shown) {
        while (!shown && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            shown = watch.take(event);
        }
        if (shown) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            std::fprintf(stderr, "talvane-map-wait: no window \"%s\" was shown\n", argv[1]);
            return 1;
        }
        poll(&connectionFd, 1, static_cast<int>(left));
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    if (click) {
        std::printf("%lld\n", static_cast<long long>(micros));
    } else {
        std::printf("%lld %d\n", static_cast<long long>(micros), static_cast<int>(pid));
    }
    return 0;
}

// Drops one local path on the X window under a point of the screen, as a
// Linux file manager does: the XDND protocol, with the path offered as
// text/uri-list. A test of the Windows program under Wine uses it to make a
// real drop that Wine turns into WM_DROPFILES. A program of the host, built by
// the test that uses it.
//
// xdnd-drop [--innermost] X Y PATH   (X, Y: root-window coordinates)
// A drag source sends its drop to the outermost window at the point that
// speaks XDND (a top-level window). --innermost takes the innermost one: under
// Wine's virtual desktop, the program's own window inside the desktop's.
// Prints what the target answered; exits 0 once the target finished the drop.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr long kXdndVersion = 5;

struct Atoms {
    Atom aware, selection, enter, position, status, drop, finished, leave, actionCopy, uriList;
    explicit Atoms(Display* display)
        : aware(XInternAtom(display, "XdndAware", False)),
          selection(XInternAtom(display, "XdndSelection", False)),
          enter(XInternAtom(display, "XdndEnter", False)),
          position(XInternAtom(display, "XdndPosition", False)),
          status(XInternAtom(display, "XdndStatus", False)),
          drop(XInternAtom(display, "XdndDrop", False)),
          finished(XInternAtom(display, "XdndFinished", False)),
          leave(XInternAtom(display, "XdndLeave", False)),
          actionCopy(XInternAtom(display, "XdndActionCopy", False)),
          uriList(XInternAtom(display, "text/uri-list", False)) {}
};

bool isAware(Display* display, Window window, const Atoms& atoms) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool aware = XGetWindowProperty(display, window, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format,
                                          &count, &after, &data) == Success &&
                       type != None;
    if (data) XFree(data);
    return aware;
}

// The window at the point that takes drops: the outermost or the innermost
// of those that say they speak XDND.
Window dropTargetAt(Display* display, int x, int y, const Atoms& atoms, bool innermost) {
    const Window root = DefaultRootWindow(display);
    Window found = None;
    Window current = root;
    for (;;) {
        Window child = None;
        int childX = 0;
        int childY = 0;
        if (!XTranslateCoordinates(display, root, current, x, y, &childX, &childY, &child) || child == None)
            return found;
        current = child;
        if (!isAware(display, current, atoms)) continue;
        found = current;
        if (!innermost) return found;
    }
}

// file:///the/path, each byte outside the unreserved characters and "/"
// percent-encoded.
std::string fileUri(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            uri += static_cast<char>(c);
            continue;
        }
        uri += '%';
        uri += hex[c >> 4];
        uri += hex[c & 0xF];
    }
    return uri;
}

void sendMessage(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Hands the dragged data to whoever asks for it, as long as the drag lasts.
void answerSelectionRequest(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms,
                            const std::string& uriList) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.target == atoms.uriList && request.property != None) {
        XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
        reply.xselection.property = request.property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    const bool innermost = argc == 5 && std::strcmp(argv[1], "--innermost") == 0;
    if (argc != 4 + (innermost ? 1 : 0)) {
        std::fprintf(stderr, "usage: xdnd-drop [--innermost] X Y PATH\n");
        return 2;
    }
    char** arguments = argv + (innermost ? 2 : 1);
    const int x = std::atoi(arguments[0]);
    const int y = std::atoi(arguments[1]);
    const std::string uriList = fileUri(arguments[2]) + "\r\n";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xdnd-drop: no X display\n");
        return 1;
    }
    const Atoms atoms(display);
    const Window target = dropTargetAt(display, x, y, atoms, innermost);
    if (target == None) {
        std::fprintf(stderr, "xdnd-drop: no window takes drops at %d,%d\n", x, y);
        return 1;
    }
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

    enum class Stage { Positioned, Dropped, Finished };
    Stage stage = Stage::Positioned;
    bool accepted = false;
    sendMessage(display, target, atoms.enter, static_cast<long>(source), kXdndVersion << 24,
                static_cast<long>(atoms.uriList), None, None);
    sendMessage(display, target, atoms.position, static_cast<long>(source), 0, (x << 16) | y, CurrentTime,
                static_cast<long>(atoms.actionCopy));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stage != Stage::Finished && std::chrono::steady_clock::now() < deadline) {
        if (!XPending(display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            answerSelectionRequest(display, event.xselectionrequest, atoms, uriList);
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.status &&
                   stage == Stage::Positioned) {
            accepted = (event.xclient.data.l[1] & 1) != 0;
            std::printf("xdnd-drop: target %s the drag\n", accepted ? "accepted" : "refused");
            if (!accepted) {
                sendMessage(display, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
                break;
            }
            sendMessage(display, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            stage = Stage::Dropped;
        } else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
            std::printf("xdnd-drop: target finished the drop\n");
            stage = Stage::Finished;
        }
    }
    std::fflush(stdout);
    XDestroyWindow(display, source);
    XCloseDisplay(display);
    return stage == Stage::Finished ? 0 : 1;
}

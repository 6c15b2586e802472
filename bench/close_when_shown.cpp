// close_when_shown PROGRAM [ARG...]: starts PROGRAM on the X display, waits
// until it maps its first top-level window, asks that window to close as a
// window manager would (WM_DELETE_WINDOW) and exits with the program's exit
// status. It prints on standard output the milliseconds from the exec of
// PROGRAM to the map of its window ("shown_ms 123.4"), so that a program's way
// to its shown window is timed without its closing and exit, and without the
// program taking any option for it; a whole-process measure around it
// (/usr/bin/time -v) gives the peak memory.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The process that owns window, from the _NET_WM_PID the toolkit sets; 0 when unknown.
long WindowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && items == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr) XFree(data);
    return pid;
}

void AskToClose(Display* display, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: close_when_shown PROGRAM [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "close_when_shown: cannot open the X display\n");
        return 2;
    }
    // Listening before the program starts, so that no map can be missed.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    for (bool closed = false; !closed;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify) continue;
        // A window manager maps its frame; the client window is the one with the pid.
        Window mapped = event.xmap.window;
        if (WindowPid(display, mapped) != child) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, mapped, &root, &parent, &children, &count) != 0) {
                for (unsigned int k = 0; k < count; ++k) {
                    if (WindowPid(display, children[k]) == child) mapped = children[k];
                }
                if (children != nullptr) XFree(children);
            }
            if (WindowPid(display, mapped) != child) continue;
        }
        const std::chrono::duration<double, std::milli> shown =
            std::chrono::steady_clock::now() - started;
        std::printf("shown_ms %.1f\n", shown.count());
        std::fflush(stdout);
        AskToClose(display, mapped);
        closed = true;
    }
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

/*
 * Reads the Caps, Num and Scroll Lock indicators through Qt's X11 interface; without an
 * application or an X11 display all three stay false.
 */
#include "KeyboardLocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace {
bool indicator(Display *display, const char *name)
{
    // True asks only for an existing atom, so a server lacking this name gives None, read as off.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}
}

KeyboardLocks KeyboardLocks::current()
{
    KeyboardLocks locks;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return locks;
    Display *display = x11->display();
    locks.capsLock = indicator(display, "Caps Lock");
    locks.numLock = indicator(display, "Num Lock");
    locks.scrollLock = indicator(display, "Scroll Lock");
    return locks;
}

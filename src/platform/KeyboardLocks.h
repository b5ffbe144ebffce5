#pragma once
// The toggle states of the lock keys, as the keyboard's indicators show them.
// On displays that do not report them (offscreen, Wayland) they read as off.
struct KeyboardLocks {
    bool numLock = false;
    bool capsLock = false;
    bool scrollLock = false;

    static KeyboardLocks current();
};

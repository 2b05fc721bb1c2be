#pragma once
// What the SDL backend does about X protocol errors that SDL's own X11 driver provokes.

namespace Platform::Sdl {

// SDL 2 wakes its own wait for input by sending a message to one of the program's shown
// windows over a second connection to the X server. When the input that woke it closes
// that window (Return or OK in a dialog), the server can see the window destroyed on the
// first connection before the message arrives on the second, and answers BadWindow, which
// Xlib's default handling turns into the end of the program. That message carries nothing
// but the wake-up, so its error is dropped; every other error goes on to the handler that
// was there. Nothing happens under another video driver. Call after SDL's video started.
void TolerateLostWakeups();

} // namespace Platform::Sdl

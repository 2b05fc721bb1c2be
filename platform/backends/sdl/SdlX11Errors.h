#pragma once
// What the SDL backend does about X protocol errors that SDL's own X11 driver provokes.

namespace Platform::Sdl {

// SDL 2 sends messages of its own to windows: the wake-up of its own wait for input (which
// the backend does without under X11, see WaitOnX), and answers to other programs'
// windows (clipboard requests). When the window is gone by the time the server reads the
// message, the server answers BadWindow, which Xlib's default handling turns into the end
// of the program. Such a message carries nothing anyone is still waiting for, so its error
// is dropped; every other error goes on to the handler that was there. Nothing happens
// under another video driver. Call after SDL's video started.
void TolerateLostWakeups();

} // namespace Platform::Sdl

#pragma once
// Pointer shapes the SDL backend draws itself, for those SDL has no system cursor for.

#include "platform/windows/Backend.h"

struct SDL_Cursor;

namespace Platform::Sdl {

// The drag, multiple drag, help and up arrow pointers; nullptr for any other shape (those
// are SDL's system cursors) or when SDL cannot make a cursor.
[[nodiscard]] SDL_Cursor* CreateDrawnCursor(TSystemCursor Shape);

} // namespace Platform::Sdl

// Pointer shapes SDL has no system cursor for, drawn here as the desktop draws its own:
// black with a white rim.

#include "platform/backends/sdl/SdlCursors.h"

#include <SDL.h>

#include <array>
#include <vector>

namespace Platform::Sdl {

namespace {

// Rows of 24: 'X' black, '.' white, anything else clear. The hot spot comes with each.
struct TArt {
  int HotX;
  int HotY;
  std::array<const char*, 24> Rows;
};

// An arrow with a sheet of paper: something is being dragged.
constexpr TArt Drag{
    0,
    0,
    {
        "X                       ", "XX                      ", "X.X                     ",
        "X..X                    ", "X...X                   ", "X....X                  ",
        "X.....X                 ", "X......X                ", "X.......X               ",
        "X........X              ", "X.....XXXXX             ", "X..X..X                 ",
        "X.X X..X XXXXXXXXXX     ", "XX  X..X X........X     ", "X    X..XX........X     ",
        "     X..XX........X     ", "      XX X........X     ", "         X........X     ",
        "         X........X     ", "         X........X     ", "         X........X     ",
        "         XXXXXXXXXX     ", "                        ", "                        ",
    }};

// An arrow with a stack of sheets: several things are being dragged.
constexpr TArt MultiDrag{
    0,
    0,
    {
        "X                       ", "XX                      ", "X.X                     ",
        "X..X                    ", "X...X                   ", "X....X                  ",
        "X.....X                 ", "X......X                ", "X.......X               ",
        "X........X              ", "X.....XXXXX  XXXXXXXXXX ", "X..X..X      X........X ",
        "X.X X..X XXXXXXXXXX...X ", "XX  X..X X........X...X ", "X    X..XX........X...X ",
        "     X..XX........X...X ", "      XX X........X...X ", "         X........X...X ",
        "         X........XXXXX ", "         X........X     ", "         X........X     ",
        "         XXXXXXXXXX     ", "                        ", "                        ",
    }};

// An arrow with a question mark: what is under the pointer will be explained.
constexpr TArt Help{
    0,
    0,
    {
        "X                       ", "XX                      ", "X.X         XXXXX       ",
        "X..X       XX...XX      ", "X...X     XX.XXX.XX     ", "X....X    X.XX XX.X     ",
        "X.....X   XXX  XX.X     ", "X......X      XX.XX     ", "X.......X    XX.XX      ",
        "X........X   X.XX       ", "X.....XXXXX  X.X        ", "X..X..X      XXX        ",
        "X.X X..X     XXX        ", "XX  X..X     X.X        ", "X    X..X    XXX        ",
        "     X..X               ", "      XX                ", "                        ",
        "                        ", "                        ", "                        ",
        "                        ", "                        ", "                        ",
    }};

// A thick arrow pointing up, its hot spot at the tip.
constexpr TArt UpArrow{
    7,
    0,
    {
        "       X                ", "      X.X               ", "     X...X              ",
        "    X.....X             ", "   X.......X            ", "  X.........X           ",
        " X...........X          ", "XXXXX.....XXXXX         ", "    X.....X             ",
        "    X.....X             ", "    X.....X             ", "    X.....X             ",
        "    X.....X             ", "    X.....X             ", "    X.....X             ",
        "    X.....X             ", "    X.....X             ", "    XXXXXXX             ",
        "                        ", "                        ", "                        ",
        "                        ", "                        ", "                        ",
    }};

SDL_Cursor* Make(const TArt& Art) {
  constexpr int size = 24, stride = size / 8;
  std::vector<Uint8> data(size * stride, 0), mask(size * stride, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const char c = Art.Rows[static_cast<size_t>(y)][x];
      const auto bit = static_cast<Uint8>(0x80 >> (x % 8));
      const size_t at = static_cast<size_t>(y * stride + x / 8);
      if (c == 'X') data[at] |= bit;
      if (c == 'X' || c == '.') mask[at] |= bit;
    }
  return SDL_CreateCursor(data.data(), mask.data(), size, size, Art.HotX, Art.HotY);
}

} // namespace

SDL_Cursor* CreateDrawnCursor(TSystemCursor Shape) {
  switch (Shape) {
  case scDrag:
    return Make(Drag);
  case scMultiDrag:
    return Make(MultiDrag);
  case scHelp:
    return Make(Help);
  case scUpArrow:
    return Make(UpArrow);
  default:
    return nullptr;
  }
}

} // namespace Platform::Sdl

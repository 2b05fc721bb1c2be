#pragma once
// Small fixtures for drawing tests: DIB-backed memory DCs and framebuffers whose pixels
// read back as rows of letters, so an expected picture is written as a picture.

#include "platform/graphics/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GdiTest {

using namespace Platform;

// One letter a colour; anything else reads '?'.
inline char Letter(uint8_t B, uint8_t G, uint8_t R) {
  struct Entry {
    char L;
    uint8_t R, G, B;
  };
  static constexpr Entry Palette[] = {{'.', 0, 0, 0},     {'W', 255, 255, 255}, {'r', 255, 0, 0},
                                      {'g', 0, 255, 0},   {'b', 0, 0, 255},     {'y', 255, 255, 0},
                                      {'c', 0, 255, 255}, {'m', 255, 0, 255}};
  for (const Entry& E : Palette)
    if (E.R == R && E.G == G && E.B == B) return E.L;
  return '?';
}

inline constexpr COLORREF Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255),
                          Yellow = RGB(255, 255, 0), Cyan = RGB(0, 255, 255),
                          Magenta = RGB(255, 0, 255), White = RGB(255, 255, 255), Black = 0;

inline std::vector<std::string> Picture(const TPixelSurface& S) {
  std::vector<std::string> Rows;
  for (int32_t Y = 0; Y < S.Height; ++Y) {
    std::string Row;
    for (int32_t X = 0; X < S.Width; ++X) {
      const uint8_t* P = S.PixelAt(X, Y);
      Row += Letter(P[0], P[1], P[2]);
    }
    Rows.push_back(Row);
  }
  return Rows;
}

// A memory DC with a fresh 24-bit bottom-up DIB section selected.
struct TDibDC {
  HDC DC;
  HBITMAP Bitmap;
  HBITMAP Old;
  uint8_t* Bits = nullptr;

  TDibDC(int32_t W, int32_t H) {
    BITMAPINFO Info{};
    Info.bmiHeader.biWidth = W;
    Info.bmiHeader.biHeight = H;
    Info.bmiHeader.biBitCount = 24;
    void* P = nullptr;
    Bitmap = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, &P, nullptr, 0);
    Bits = static_cast<uint8_t*>(P);
    DC = CreateCompatibleDC(HDC());
    Old = SelectObject(DC, Bitmap);
  }
  ~TDibDC() {
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
  TDibDC(const TDibDC&) = delete;
  TDibDC& operator=(const TDibDC&) = delete;

  [[nodiscard]] std::vector<std::string> Pixels() const { return Picture(*SurfaceOf(Bitmap)); }
  void Fill(COLORREF C) const { Fill(TRect(0, 0, 1 << 20, 1 << 20), C); }
  void Fill(const TRect& R, COLORREF C) const {
    HBRUSH B = CreateSolidBrush(C);
    FillRect(DC, R, B);
    DeleteObject(B);
  }
};

// A 32-bit top-down framebuffer as the window system keeps one.
struct TFrame {
  int32_t Width, Height;
  std::vector<uint32_t> Pixels;
  TFrame(int32_t W, int32_t H) : Width(W), Height(H), Pixels(size_t(W) * H) {}
  [[nodiscard]] TPixelSurface Surface() {
    return TPixelSurface::XRGB32(Pixels.data(), Width, Height, Width * 4);
  }
  [[nodiscard]] std::vector<std::string> Picture() { return GdiTest::Picture(Surface()); }
};

} // namespace GdiTest

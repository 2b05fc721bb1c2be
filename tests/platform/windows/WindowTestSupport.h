#pragma once
// A small world for window-system tests: a fresh headless backend, windows that fill
// themselves with one colour and log what they receive, and pixel helpers.

#include "platform/backends/headless/Headless.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Platform::Testing {

// Framebuffer pixels are 0x00RRGGBB.
constexpr uint32_t Px(uint8_t R, uint8_t G, uint8_t B) {
  return (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
}

struct TLogEntry {
  HWND Window;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Backend = &Headless::Install();
    SetPaintLogging(true);
  }
  void TearDown() override {
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
    for (HWND h : Extra) DestroyWindow(h);
    SetPaintLogging(false);
  }

  // A window that fills its paint area with Colour (0x00RRGGBB) and logs its messages.
  HWND Make(HWND Parent, TRect Bounds, uint32_t Colour, bool Visible = true) {
    TCreateParams p;
    p.Parent = Parent;
    p.Bounds = Bounds;
    p.Style = Visible ? DWORD{WS_VISIBLE} : DWORD{0};
    p.ClassStyle = CS_DBLCLKS;
    p.Proc = [this, Colour](HWND h, TMessage& m) {
      Log.push_back({h, m.Msg, m.WParam, m.LParam});
      if (auto it = HitCodes.find(h); it != HitCodes.end() && m.Msg == WM_NCHITTEST) {
        m.Result = it->second;
        return;
      }
      if (auto it = PosFlags.find(h); it != PosFlags.end() && m.Msg == WM_WINDOWPOSCHANGING) {
        reinterpret_cast<TWindowPos*>(m.LParam)->flags |= it->second;
        return;
      }
      if (m.Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, ps);
        TRect r;
        GetClientRect(h, r);
        HBRUSH b = CreateSolidBrush(RGB(Colour >> 16, Colour >> 8, Colour));
        FillRect(dc, r, b);
        DeleteObject(b);
        EndPaint(h, ps);
        return;
      }
      DefWindowProc(h, m);
    };
    return CreateWindowEx(p);
  }

  [[nodiscard]] int Count(HWND W, UINT Msg) const {
    int n = 0;
    for (auto& e : Log)
      if (e.Window == W && e.Msg == Msg) ++n;
    return n;
  }
  [[nodiscard]] std::vector<UINT> MessagesOf(HWND W, std::initializer_list<UINT> Only) const {
    std::vector<UINT> r;
    for (auto& e : Log)
      if (e.Window == W && std::find(Only.begin(), Only.end(), e.Msg) != Only.end())
        r.push_back(e.Msg);
    return r;
  }
  // What each window painted since the last call, as one region per window.
  std::map<HWND, TRegion> Painted() {
    std::map<HWND, TRegion> r;
    for (auto& p : TakePaintLog()) r[p.Window].Union(p.Area);
    return r;
  }
  void Process() { Backend->ProcessMessages(); }

  // The pixel at a client point of a window, read from its top-level framebuffer.
  [[nodiscard]] static uint32_t PixelAt(HWND W, int32_t X, int32_t Y) {
    return CaptureWindow(W).At(X, Y);
  }

  Headless::THeadlessBackend* Backend = nullptr;
  std::vector<TLogEntry> Log;
  std::map<HWND, LRESULT> HitCodes;
  std::map<HWND, UINT> PosFlags;
  std::vector<HWND> Extra;
};

} // namespace Platform::Testing

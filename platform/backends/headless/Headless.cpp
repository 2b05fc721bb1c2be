/*
 * Stands in for a real display by keeping each top-level window's pixels twice: the buffer the
 * window system draws into and the copy that Present has shown. Time is the plain counter FNow,
 * moved by Advance, WaitForEvent and Sleep, and scheduled actions run as it reaches them. Injected
 * input goes through QueueInput and reaches windows only once messages are handled, so a caller
 * injects first and then calls ProcessMessages or Advance. The image functions read the shown
 * copy, so drawing not yet presented does not appear in them.
 */
#include "platform/backends/headless/Headless.h"

#include "platform/classes/Streams.h"
#include "platform/classes/SysUtils.h"
#include "platform/graphics/codecs/Codecs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace Platform::Headless {

THeadlessBackend::THeadlessBackend(bool Driven) : FDriven(Driven) {
  FCaps.Width = 1024, FCaps.Height = 768;
}

void THeadlessBackend::ProcessMessages() {
  TMsg m;
  while (PeekMessage(m, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // Leave the request for the loop that owns it.
      PostQuitMessage(static_cast<int32_t>(m.wParam));
      // Going on would fetch the reposted quit again and never end.
      return;
    }
    DispatchMessage(m);
  }
}

// The largest uint64_t means that nothing is scheduled; Advance and WaitForEvent rely on that.
uint64_t THeadlessBackend::NextAction() const {
  uint64_t t = std::numeric_limits<uint64_t>::max();
  for (auto& s : FScheduled) t = std::min(t, s.At);
  return t;
}

// Runs actions by time and, for equal times, in the order they were scheduled. The search starts
// afresh after each one, so an action that schedules another for the present moment has it run in
// the same call.
bool THeadlessBackend::RunDueActions() {
  bool ran = false;
  for (;;) {
    auto it = std::min_element(FScheduled.begin(), FScheduled.end(), [](auto& a, auto& b) {
      return a.At != b.At ? a.At < b.At : a.Order < b.Order;
    });
    if (it == FScheduled.end() || it->At > FNow) return ran;
    // Taken out of the list before it runs: the action may call Schedule, which can move the
    // vector's elements, or enter a loop that comes back here and would run it twice.
    auto action = std::move(it->Action);
    FScheduled.erase(it);
    action();
    ran = true;
  }
}

// From 100, Advance(50) with an action at 120 and a timer at 140 stops at 120 and 140, then ends
// at 150. Whatever is due exactly at the end is still handled.
void THeadlessBackend::Advance(uint64_t Ms) {
  const uint64_t target = FNow + Ms;
  ProcessMessages();
  for (;;) {
    uint64_t next = std::min(NextTimerDue(), NextAction());
    if (next > target) break;
    // An action scheduled for a time already past runs now rather than turning the clock back.
    FNow = std::max(FNow, next);
    RunDueActions();
    ProcessMessages();
  }
  FNow = target;
  ProcessMessages();
}

void THeadlessBackend::Schedule(uint64_t At, std::function<void()> Action) {
  FScheduled.push_back({At, FOrder++, std::move(Action)});
}

void THeadlessBackend::SetScreen(int32_t BitsPerPixel, int32_t PaletteSize, int32_t Width,
                                 int32_t Height) {
  FCaps.BitsPerPixel = BitsPerPixel;
  FCaps.PaletteSize = PaletteSize;
  FCaps.Width = Width;
  FCaps.Height = Height;
}

// FMouse changes at once, before the queued move is handled, so a press, key or wheel injected
// next carries the new position.
void THeadlessBackend::MoveMouse(TPoint P) {
  FMouse = P;
  QueueInput({ikMouseMove, P});
}

void THeadlessBackend::PressButton(TInputButton B) {
  TInputEvent e{ikButtonDown, FMouse};
  e.Button = B;
  QueueInput(e);
}

void THeadlessBackend::ReleaseButton(TInputButton B) {
  TInputEvent e{ikButtonUp, FMouse};
  e.Button = B;
  QueueInput(e);
}

void THeadlessBackend::Click(TPoint P, TInputButton B) {
  MoveMouse(P);
  PressButton(B);
  ReleaseButton(B);
}

void THeadlessBackend::KeyDown(uint16_t VirtKey) {
  TInputEvent e{ikKeyDown, FMouse};
  e.Key = VirtKey;
  QueueInput(e);
}

void THeadlessBackend::KeyUp(uint16_t VirtKey) {
  TInputEvent e{ikKeyUp, FMouse};
  e.Key = VirtKey;
  QueueInput(e);
}

void THeadlessBackend::TypeChar(uint32_t Char) {
  TInputEvent e{ikChar, FMouse};
  e.Char = Char;
  QueueInput(e);
}

void THeadlessBackend::Wheel(int32_t Delta) {
  TInputEvent e{ikWheel, FMouse};
  e.Delta = Delta;
  QueueInput(e);
}

std::vector<std::pair<HWND, std::vector<TRect>>> THeadlessBackend::TakePresented() {
  return std::exchange(FPresented, {});
}

// The pointer leads into the map's own entry: later state changes show through it, and it is valid
// until ReleaseSurface for that window.
const TTopLevelState* THeadlessBackend::TopLevelState(HWND Window) const {
  auto it = FStates.find(Window);
  return it == FStates.end() ? nullptr : &it->second;
}

TWindowImage THeadlessBackend::PresentedImage(HWND TopLevel) const {
  TWindowImage img;
  auto it = FSurfaces.find(TopLevel);
  if (it == FSurfaces.end()) return img;
  img.Width = it->second.FB.Width;
  img.Height = it->second.FB.Height;
  img.Pixels = it->second.Presented;
  return img;
}

TWindowImage THeadlessBackend::ScreenImage(uint32_t Desktop) const {
  TWindowImage img;
  img.Width = FCaps.Width;
  img.Height = FCaps.Height;
  img.Pixels.assign(static_cast<size_t>(img.Width) * img.Height, Desktop);
  std::vector<std::pair<int32_t, HWND>> order;
  for (auto& [h, st] : FStates)
    if (st.Visible) order.push_back({st.ZIndex, h});
  std::sort(order.begin(), order.end());
  // Lowest ZIndex first, so higher windows overwrite the ones beneath.
  for (auto& [z, h] : order) {
    auto s = FSurfaces.find(h);
    if (s == FSurfaces.end()) continue;
    const TRect b = FStates.at(h).Bounds;
    for (int32_t y = 0; y < s->second.FB.Height; ++y)
      for (int32_t x = 0; x < s->second.FB.Width; ++x) {
        int32_t sx = b.Left + x, sy = b.Top + y;
        // A window may hang over the screen's edge: with Left at -5, its columns 0 to 4 are
        // dropped and column 5 lands at 0.
        if (sx < 0 || sy < 0 || sx >= img.Width || sy >= img.Height) continue;
        img.Pixels[static_cast<size_t>(sy) * img.Width + sx] =
            s->second.Presented[static_cast<size_t>(y) * s->second.FB.Width + x];
      }
  }
  return img;
}

void THeadlessBackend::PollEvents() {
  RunDueActions();
}

namespace {

// Why the program has no display, in the words of the environment it was given.
std::string NoDisplayReason() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) named += (named.empty() ? "" : ", ") + std::string(name) + "=" + v;
  }
  const char* forced = std::getenv("QUOREL_BACKEND");
  std::string why;
  if (forced && std::string(forced) == "headless")
    why = "QUOREL_BACKEND=headless chose the headless backend";
  else if (!named.empty())
    why = named + " names no display that can be opened";
  else
    why = "neither DISPLAY nor WAYLAND_DISPLAY names one";
  return "there is no display to show a window on (" + why +
         "), and without one nothing can end the program's message loop";
}

} // namespace

// Waiting is a jump of the clock. From 100 with a deadline of 250 and an action at 180, the first
// call stops at 180 and runs the action; the next goes on to 250. An action due at the deadline
// itself wins over it.
void THeadlessBackend::WaitForEvent(uint64_t Deadline) {
  if (!FDriven && FScheduled.empty()) throw ENoDisplay(NoDisplayReason());
  const uint64_t next = NextAction();
  if (next <= Deadline && next != std::numeric_limits<uint64_t>::max()) {
    FNow = std::max(FNow, next);
    RunDueActions();
    return;
  }
  if (Deadline == std::numeric_limits<uint64_t>::max())
    throw EInvalidOperation("The headless backend was asked to wait with nothing due: "
                            "no timer runs and nothing is scheduled");
  FNow = std::max(FNow, Deadline);
}

// By fixed blocks of 64 bytes, which the compiler turns into plain vector moves: memcpy
// takes rows this long to the C library's string-move instruction, which on some
// processors (an AMD EPYC here) ran up to ten times slower between these two buffers
// than the vector moves, and made presenting cost more than painting.
static void CopyPixels(uint32_t* To, const uint32_t* From, size_t N) {
  // Counted in pixels of four bytes: for N = 100, six blocks copy 96 and the last memcpy the other
  // 4.
  constexpr size_t Block = 16;
  size_t i = 0;
  for (; i + Block <= N; i += Block) std::memcpy(To + i, From + i, Block * 4);
  std::memcpy(To + i, From + i, (N - i) * 4);
}

// Keeps the overlapping top left part and zeroes the rest. Rows are copied one by one because
// their length changes: going from 4 to 6 wide, pixel (1, 1) moves from index 5 to 7.
static void Resize(std::vector<uint32_t>& Px, int32_t OldW, int32_t OldH, int32_t W, int32_t H) {
  std::vector<uint32_t> n(static_cast<size_t>(W) * H, 0);
  for (int32_t y = 0; y < std::min(OldH, H); ++y)
    std::copy_n(Px.begin() + static_cast<size_t>(y) * OldW, std::min(OldW, W),
                n.begin() + static_cast<size_t>(y) * W);
  Px = std::move(n);
}

TFramebuffer* THeadlessBackend::AttachSurface(HWND Window, int32_t Width, int32_t Height) {
  TSurface& s = FSurfaces[Window];
  // Both buffers are resized while FB still holds the old size, which Resize needs to find the old
  // rows.
  Resize(s.Pixels, s.FB.Width, s.FB.Height, Width, Height);
  Resize(s.Presented, s.FB.Width, s.FB.Height, Width, Height);
  s.FB = {s.Pixels.empty() ? nullptr : s.Pixels.data(), Width, Height, Width * 4};
  // Map entries do not move, so this address stays the same until ReleaseSurface, though FB.Pixels
  // may change with each call.
  return &s.FB;
}

void THeadlessBackend::ReleaseSurface(HWND Window) {
  FSurfaces.erase(Window);
  FStates.erase(Window);
}

void THeadlessBackend::TopLevelChanged(HWND Window, const TTopLevelState& State) {
  FStates[Window] = State;
}

void THeadlessBackend::Present(HWND Window, const std::vector<TRect>& Rects) {
  auto it = FSurfaces.find(Window);
  if (it == FSurfaces.end()) return;
  TSurface& s = it->second;
  const TRect all{0, 0, s.FB.Width, s.FB.Height};
  for (const TRect& r0 : Rects) {
    TRect r = r0.Intersected(all);
    if (r.IsEmpty()) continue;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      const size_t o = static_cast<size_t>(y) * s.FB.Width + r.Left;
      CopyPixels(s.Presented.data() + o, s.Pixels.data() + o, static_cast<size_t>(r.Width()));
    }
  }
  // Dropping the older half at once keeps the cost per present constant.
  if (FPresented.size() >= PresentLogLimit)
    FPresented.erase(FPresented.begin(), FPresented.begin() + PresentLogLimit / 2);
  // Logged as given, not clipped to the window; calls for a window without a surface are not
  // logged.
  FPresented.push_back({Window, Rects});
}

void THeadlessBackend::SetCursor(TSystemCursor Shape) {
  FCursor = Shape;
  FCursorHistory.push_back(Shape);
}

int32_t THeadlessBackend::MessageBox(HWND Owner, const std::string& Text,
                                     const std::string& Caption, UINT Flags) {
  // Recorded before an answer is chosen, so boxes answered from the queue are listed too.
  FBoxes.push_back({Owner, Text, Caption, Flags, FNow});
  if (!FAnswers.empty()) {
    int32_t a = FAnswers.front();
    FAnswers.pop_front();
    return a;
  }
  // The low four bits hold the set of buttons; icon and other flags above them must not affect the
  // choice.
  switch (Flags & 0x0F) {
  case MB_ABORTRETRYIGNORE:
    return IDABORT;
  case MB_YESNOCANCEL:
  case MB_YESNO:
    return IDYES;
  case MB_RETRYCANCEL:
    return IDRETRY;
  default:
    return IDOK;
  }
}

THeadlessBackend& Install() {
  auto b = std::make_unique<THeadlessBackend>();
  // Taken before the move, which leaves b empty; the backend then belongs to SetBackend.
  THeadlessBackend& ref = *b;
  SetBackend(std::move(b));
  return ref;
}

void Register() {
  // Made undriven, so a loop waiting on it with nothing scheduled raises ENoDisplay.
  RegisterBackendFactory(
      "headless", [] { return std::make_unique<THeadlessBackend>(false); }, 0);
}

// Writes each pixel lowest byte first and opaque: 0x336699 becomes 99 66 33 FF. Pixels must not
// hold more than Width times Height entries, as the output is sized from those.
std::vector<uint8_t> EncodePng(const TWindowImage& Image) {
  Codecs::TImage img;
  img.Width = Image.Width;
  img.Height = Image.Height;
  img.Pixels.resize(static_cast<size_t>(Image.Width) * Image.Height * 4);
  for (size_t i = 0; i < Image.Pixels.size(); ++i) {
    const uint32_t p = Image.Pixels[i];
    img.Pixels[i * 4 + 0] = static_cast<uint8_t>(p);
    img.Pixels[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    img.Pixels[i * 4 + 2] = static_cast<uint8_t>(p >> 16);
    img.Pixels[i * 4 + 3] = 255;
  }
  return Codecs::EncodePng(img);
}

std::vector<uint8_t> WindowPng(HWND Window) {
  return EncodePng(CaptureWindow(Window));
}

void SaveWindowPng(HWND Window, const std::string& FileName) {
  // Encoded before the file is created, so a failure here leaves an existing file as it was.
  std::vector<uint8_t> png = WindowPng(Window);
  TFileStream f(FileName, fmCreate);
  f.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
}

} // namespace Platform::Headless

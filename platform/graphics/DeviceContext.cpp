/*
 * Implements device contexts: what they draw on, what is selected into them and which part of the
 * target is visible. The free functions look a context up by handle, report failure through their
 * return value when there is none, and otherwise read or change it. Selected brush and font,
 * colours, window origin and application clip live in State, which SaveDC and RestoreDC stack; the
 * target and the system clip stay outside it. Visible is a cached region in device coordinates, so
 * whatever alters the target or a clip must call UpdateVisible afterwards.
 */
#include "platform/graphics/DeviceContext.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace Platform::Gdi {
namespace {

// Coordinates far past any surface are pinned here so that adding an origin can never
// overflow; nothing this large is ever visible.
constexpr int64_t CoordLimit = int64_t{1} << 30;

// Takes 64-bit sums because the result may not fit 32 bits: 2000000000 minus an origin of
// -2000000000 is 4000000000, pinned to 1073741824.
int32_t Pin(int64_t V) {
  return static_cast<int32_t>(std::clamp(V, -CoordLimit, CoordLimit));
}

// One bitmap shared by the memory contexts, made on first use and kept alive by the static
// pointer.
std::shared_ptr<TBitmapObject> StockBitmap() {
  static std::shared_ptr<TBitmapObject> Bitmap = [] {
    auto B = std::make_shared<TBitmapObject>(1, 1, true);
    B->Stock = true;
    AddObject(B);
    return B;
  }();
  return Bitmap;
}

// SelectCount counts current selections only. States stacked by SaveDC keep their objects alive
// through shared pointers but are not counted.
void Release(TGdiObject* Obj) {
  if (Obj) --Obj->SelectCount;
}

void Retain(TGdiObject* Obj) {
  if (Obj) ++Obj->SelectCount;
}

} // namespace

// Made on first request and then reused, so an index keeps its handle. Indexes below NULL_BRUSH
// pick a grey: 1 gives RGB(192, 192, 192), 4 gives black.
std::shared_ptr<TBrushObject> StockBrush(int32_t Index) {
  static std::shared_ptr<TBrushObject> Brushes[NULL_BRUSH + 1];
  if (Index < 0 || Index > NULL_BRUSH) return nullptr;
  auto& B = Brushes[Index];
  if (!B) {
    static constexpr uint8_t Grey[] = {255, 192, 128, 64, 0};
    LOGBRUSH L;
    if (Index == NULL_BRUSH) {
      L.lbStyle = BS_NULL;
    } else {
      L.lbColor = RGB(Grey[Index], Grey[Index], Grey[Index]);
    }
    B = std::make_shared<TBrushObject>(L);
    B->Stock = true;
    AddObject(B);
  }
  return B;
}

// The two fonts share one description but are separate objects with their own handles.
std::shared_ptr<TFontObject> StockFont(int32_t Index) {
  if (Index != SYSTEM_FONT && Index != DEFAULT_GUI_FONT) return nullptr;
  static std::shared_ptr<TFontObject> Fonts[2];
  auto& F = Fonts[Index == SYSTEM_FONT ? 0 : 1];
  if (!F) {
    LOGFONTA L;
    // The classic dialog face at 8 points on a 96 dpi screen.
    L.lfHeight = -11;
    std::string_view Name = "MS Sans Serif";
    std::copy(Name.begin(), Name.end(), L.lfFaceName);
    F = std::make_shared<TFontObject>(L);
    F->Stock = true;
    AddObject(F);
  }
  return F;
}

// From here on State always holds a brush and a font; SelectStateObject relies on that when it
// reads the previous handle.
TDeviceContext::TDeviceContext(TDCKind K) : TGdiObject(ObjectKind), DCKind(K) {
  SelectBrush(StockBrush(WHITE_BRUSH));
  SelectFont(StockFont(SYSTEM_FONT));
}

TDeviceContext::~TDeviceContext() {
  Release(State.Brush.get());
  Release(State.Font.get());
  if (Bitmap) {
    Release(Bitmap.get());
    // Frees the bitmap for selection into another context.
    Bitmap->SelectedInto = 0;
  }
}

// A memory context must have its Bitmap before this is called, and so before the first
// UpdateVisible.
const TPixelSurface& TDeviceContext::Target() const {
  return DCKind == TDCKind::Memory ? Bitmap->Buffer.Surface() : Surface;
}

TRegion TDeviceContext::DeviceArea() const {
  const TPixelSurface& S = Target();
  if (!S.HasPixels()) return {};
  // Puts device (0, 0) at DeviceOrigin on the surface: an extent of (0, 0, 100, 50) with origin
  // (10, 20) becomes (-10, -20, 90, 30). The system clip is applied after the shift, so it has to
  // be in these same coordinates.
  TRegion Area(S.Extent().Translated(-DeviceOrigin.X, -DeviceOrigin.Y));
  if (DCKind == TDCKind::Surface) Area.Intersect(SystemClip);
  return Area;
}

void TDeviceContext::UpdateVisible() {
  Visible = DeviceArea();
  if (State.Clip) Visible.Intersect(*State.Clip);
}

void TDeviceContext::SelectBrush(std::shared_ptr<TBrushObject> B) {
  // Retaining first keeps the count from touching zero when the same brush is selected again.
  Retain(B.get());
  Release(State.Brush.get());
  State.Brush = std::move(B);
}

void TDeviceContext::SelectFont(std::shared_ptr<TFontObject> F) {
  Retain(F.get());
  Release(State.Font.get());
  State.Font = std::move(F);
}

TPoint TDeviceContext::ToDevice(TPoint P) const {
  // Widened before subtracting, so the difference cannot overflow. With a window origin of 100,
  // logical 120 is device 20; ToLogical adds the origin back.
  return {Pin(int64_t{P.X} - State.WindowOrg.X), Pin(int64_t{P.Y} - State.WindowOrg.Y)};
}

TRect TDeviceContext::ToDevice(const TRect& R) const {
  const int64_t DX = -int64_t{State.WindowOrg.X}, DY = -int64_t{State.WindowOrg.Y};
  return {Pin(R.Left + DX), Pin(R.Top + DY), Pin(R.Right + DX), Pin(R.Bottom + DY)};
}

TRect TDeviceContext::ToLogical(const TRect& R) const {
  const int64_t DX = State.WindowOrg.X, DY = State.WindowOrg.Y;
  return {Pin(R.Left + DX), Pin(R.Top + DY), Pin(R.Right + DX), Pin(R.Bottom + DY)};
}

TDeviceContext* FindDC(HDC DC) {
  return FindAs<TDeviceContext>(DC.Id);
}

} // namespace Platform::Gdi

namespace Platform {

using namespace Gdi;

namespace {

// The visible region is ready before the handle exists, so no caller meets a context without one.
HDC Enter(std::shared_ptr<TDeviceContext> DC) {
  DC->UpdateVisible();
  return HDC(AddObject(std::move(DC)));
}

int32_t KindOf(const TRegion& R) {
  if (R.IsEmpty()) return NULLREGION;
  return R.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order: (50, 10, 20, 40) becomes (20, 10, 50, 40).
TRect Ordered(int32_t L, int32_t T, int32_t R, int32_t B) {
  return {std::min(L, R), std::min(T, B), std::max(L, R), std::max(T, B)};
}

// Where an application clip starts from when there is none: the whole plane, not the
// surface, so that the clip does not shrink with the system clip of the moment.
TRegion Everything() {
  constexpr int32_t L = int32_t{1} << 30;
  return TRegion(TRect(-L, -L, L, L));
}

} // namespace

// DC is only checked: an empty handle is accepted, but one that names no context fails.
HDC CreateCompatibleDC(HDC DC) {
  if (DC && !FindDC(DC)) return {};
  auto Memory = std::make_shared<TDeviceContext>(TDCKind::Memory);
  Memory->Bitmap = StockBitmap();
  // Pairs with the Release in the destructor. SelectedInto is not set, as many contexts can hold
  // the stock bitmap at once.
  Retain(Memory->Bitmap.get());
  return Enter(std::move(Memory));
}

HDC CreateSurfaceDC(const TPixelSurface& Surface, TPoint DeviceOrigin, const TRegion& SystemClip) {
  auto DC = std::make_shared<TDeviceContext>(TDCKind::Surface);
  DC->Surface = Surface;
  DC->DeviceOrigin = DeviceOrigin;
  DC->SystemClip = SystemClip;
  return Enter(std::move(DC));
}

// Gives a living context a new target while its State, application clip included, carries on.
bool UpdateSurfaceDC(HDC Handle, const TPixelSurface& Surface, TPoint DeviceOrigin,
                     const TRegion& SystemClip) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC || DC->DCKind != TDCKind::Surface) return false;
  TRegion Clip = SystemClip; // may throw; nothing has changed yet
  DC->Surface = Surface;
  DC->DeviceOrigin = DeviceOrigin;
  DC->SystemClip = std::move(Clip);
  DC->UpdateVisible();
  return true;
}

HDC CreateScreenDC() {
  return Enter(std::make_shared<TDeviceContext>(TDCKind::Screen));
}

bool DeleteDC(HDC DC) {
  // The lookup keeps handles of other object kinds from being removed through this call.
  return FindDC(DC) && RemoveObject(DC.Id);
}

// The result points into the context or its selected bitmap, so fetch it again after either is
// replaced or deleted.
const TPixelSurface* SurfaceOf(HDC Handle) {
  TDeviceContext* DC = FindDC(Handle);
  return DC ? &DC->Target() : nullptr;
}

TPoint DeviceOriginOf(HDC Handle) {
  TDeviceContext* DC = FindDC(Handle);
  return DC ? DC->DeviceOrigin : TPoint();
}

HBITMAP SelectObject(HDC Handle, HBITMAP Bitmap) {
  TDeviceContext* DC = FindDC(Handle);
  auto B = FindSharedAs<TBitmapObject>(Bitmap.Id);
  if (!DC || !B || DC->DCKind != TDCKind::Memory) return {};
  HBITMAP Previous(DC->Bitmap->Handle);
  // Has to precede the next test, which would refuse a bitmap because it is already in this very
  // context.
  if (B == DC->Bitmap) return Previous;
  if (B->SelectedInto && !B->Stock) return {}; // in another DC
  Release(DC->Bitmap.get());
  DC->Bitmap->SelectedInto = 0;
  Retain(B.get());
  B->SelectedInto = Handle.Id;
  DC->Bitmap = std::move(B);
  // The new bitmap may differ in size, which changes the visible area.
  DC->UpdateVisible();
  return Previous;
}

namespace {

// Brushes and fonts: the DC's state holds the object; the handle of the one it replaces
// is what the caller gets back.
template <class THandle, class TObject>
THandle SelectStateObject(HDC Handle, THandle Object, std::shared_ptr<TObject> TDCState::*Slot,
                          void (TDeviceContext::*Select)(std::shared_ptr<TObject>)) {
  TDeviceContext* DC = FindDC(Handle);
  auto Obj = FindSharedAs<TObject>(Object.Id);
  if (!DC || !Obj) return {};
  // Read before Select runs, since that replaces the object in the slot.
  THandle Previous((DC->State.*Slot)->Handle);
  (DC->*Select)(std::move(Obj));
  return Previous;
}

} // namespace

HBRUSH SelectObject(HDC Handle, HBRUSH Brush) {
  return SelectStateObject(Handle, Brush, &TDCState::Brush, &TDeviceContext::SelectBrush);
}

HFONT SelectObject(HDC Handle, HFONT Font) {
  return SelectStateObject(Handle, Font, &TDCState::Font, &TDeviceContext::SelectFont);
}

// Finds the object's kind and hands over to the typed overload; kinds other than bitmap, brush and
// font give an empty handle.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  TObjectKind Kind;
  if (!KindOf(Object.Id, Kind)) return {};
  switch (Kind) {
  case TObjectKind::Bitmap:
    return SelectObject(DC, HBITMAP(Object));
  case TObjectKind::Brush:
    return SelectObject(DC, HBRUSH(Object));
  case TObjectKind::Font:
    return SelectObject(DC, HFONT(Object));
  default:
    return {};
  }
}

HGDIOBJ GetStockObject(int32_t Index) {
  // A number StockBrush knows is not tried as a font.
  if (auto B = StockBrush(Index)) return HGDIOBJ(B->Handle);
  if (auto F = StockFont(Index)) return HGDIOBJ(F->Handle);
  return {};
}

HBRUSH CreateBrushIndirect(const LOGBRUSH& Brush) {
  if (Brush.lbStyle != BS_SOLID && Brush.lbStyle != BS_NULL) return {};
  LOGBRUSH B = Brush;
  // Works on a copy, so the caller's structure keeps its top byte.
  B.lbColor &= 0xFFFFFF;
  return HBRUSH(AddObject(std::make_shared<TBrushObject>(B)));
}

HBRUSH CreateSolidBrush(COLORREF Color) {
  LOGBRUSH B;
  B.lbColor = Color;
  return CreateBrushIndirect(B);
}

// State --------------------------------------------------------------------------------

bool GetWindowOrgEx(HDC Handle, TPoint* Origin) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return false;
  if (Origin) *Origin = DC->State.WindowOrg;
  return true;
}

bool SetWindowOrgEx(HDC Handle, int32_t X, int32_t Y, TPoint* Old) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return false;
  if (Old) *Old = DC->State.WindowOrg;
  // Visible needs no update: it is in device coordinates, which the window origin does not affect.
  DC->State.WindowOrg = {X, Y};
  return true;
}

bool OffsetWindowOrgEx(HDC Handle, int32_t DX, int32_t DY, TPoint* Old) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return false;
  const TPoint O = DC->State.WindowOrg;
  // The 64-bit sum cannot overflow; the cast wraps it, so 2147483647 + 1 becomes -2147483648.
  return SetWindowOrgEx(Handle, static_cast<int32_t>(int64_t{O.X} + DX),
                        static_cast<int32_t>(int64_t{O.Y} + DY), Old);
}

// The result is the new depth, counted from 1, and serves as the level to pass to RestoreDC. The
// selected bitmap is not part of what is saved.
int32_t SaveDC(HDC Handle) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return 0;
  DC->Saved.push_back(DC->State);
  return static_cast<int32_t>(DC->Saved.size());
}

bool RestoreDC(HDC Handle, int32_t Level) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC || Level == 0) return false;
  const int64_t Depth = static_cast<int64_t>(DC->Saved.size());
  // With three saved states, -1 means level 3 and -3 means level 1. Going back to level 2 also
  // discards level 3.
  const int64_t Target = Level > 0 ? Level : Depth + 1 + Level; // the level to go back to
  if (Target < 1 || Target > Depth) return false;
  TDCState Restored = std::move(DC->Saved[static_cast<size_t>(Target - 1)]);
  DC->Saved.resize(static_cast<size_t>(Target - 1));
  // These calls must come before State is overwritten, so that the counts drop on the outgoing
  // brush and font and rise on the restored ones.
  DC->SelectBrush(Restored.Brush);
  DC->SelectFont(Restored.Font);
  DC->State = std::move(Restored);
  DC->UpdateVisible();
  return true;
}

int32_t SelectClipRgn(HDC Handle, HRGN Rgn) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return RGN_ERROR;
  if (!Rgn) {
    DC->State.Clip.reset();
  } else {
    TRegion* R = RegionOf(Rgn);
    if (!R) return RGN_ERROR;
    // Copies the region, so the caller's can change or go afterwards. It is taken as device
    // coordinates; no window origin is applied.
    DC->State.Clip = *R;
  }
  DC->UpdateVisible();
  return KindOf(DC->Visible);
}

namespace {

// ExcludeClipRect and IntersectClipRect: Op applies the rectangle, mapped to device
// coordinates, to the application clip (or to the whole plane when there is none yet).
template <class TOp>
int32_t ChangeClip(HDC Handle, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, TOp Op) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return RGN_ERROR;
  // Changes a copy and stores it when done, so an exception in Op leaves the old clip in force.
  TRegion Clip = DC->State.Clip ? *DC->State.Clip : Everything();
  // With a window origin of (10, 0), the corners (50, 0, 20, 30) are ordered to (20, 0, 50, 30)
  // and mapped to (10, 0, 40, 30).
  Op(Clip, DC->ToDevice(Ordered(Left, Top, Right, Bottom)));
  DC->State.Clip = std::move(Clip);
  DC->UpdateVisible();
  return KindOf(DC->Visible);
}

} // namespace

int32_t ExcludeClipRect(HDC DC, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return ChangeClip(DC, Left, Top, Right, Bottom,
                    [](TRegion& Clip, const TRect& R) { Clip.Subtract(R); });
}

int32_t IntersectClipRect(HDC DC, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return ChangeClip(DC, Left, Top, Right, Bottom,
                    [](TRegion& Clip, const TRect& R) { Clip.Intersect(R); });
}

int32_t GetClipBox(HDC Handle, TRect& Box) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return RGN_ERROR;
  // The box surrounds the whole visible region, holes included. An empty region gives an empty
  // box, not one shifted by the origin.
  Box = DC->Visible.IsEmpty() ? TRect() : DC->ToLogical(DC->Visible.Bounds());
  return KindOf(DC->Visible);
}

// Reports the application clip alone, in device coordinates: 1 when copied, 0 with Rgn untouched
// when there is none, -1 for a bad handle.
int32_t GetClipRgn(HDC Handle, HRGN Rgn) {
  TDeviceContext* DC = FindDC(Handle);
  TRegion* R = RegionOf(Rgn);
  if (!DC || !R) return -1;
  if (!DC->State.Clip) return 0;
  *R = *DC->State.Clip;
  return 1;
}

bool RectVisible(HDC Handle, const TRect& R) {
  TDeviceContext* DC = FindDC(Handle);
  // Tests the region itself, so a rectangle lying wholly in a hole counts as not visible.
  return DC && DC->Visible.Intersects(DC->ToDevice(R));
}

COLORREF SetTextColor(HDC Handle, COLORREF Color) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return CLR_INVALID;
  // Returns the previous colour. With the top byte masked off, a stored colour cannot be mistaken
  // for CLR_INVALID.
  return std::exchange(DC->State.TextColor, Color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC Handle) {
  TDeviceContext* DC = FindDC(Handle);
  return DC ? DC->State.TextColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC Handle, COLORREF Color) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return CLR_INVALID;
  return std::exchange(DC->State.BkColor, Color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC Handle) {
  TDeviceContext* DC = FindDC(Handle);
  return DC ? DC->State.BkColor : CLR_INVALID;
}

int32_t SetBkMode(HDC Handle, int32_t Mode) {
  TDeviceContext* DC = FindDC(Handle);
  // An unknown mode is refused and the current one stays; 0 is neither mode, so it can signal
  // failure.
  if (!DC || (Mode != TRANSPARENT && Mode != OPAQUE)) return 0;
  return std::exchange(DC->State.BkMode, Mode);
}

int32_t GetBkMode(HDC Handle) {
  TDeviceContext* DC = FindDC(Handle);
  return DC ? DC->State.BkMode : 0;
}

} // namespace Platform

// Fills and bit-block copies. Each call maps its rectangle to device coordinates, lets
// the DC cut it by the clip, and runs a kernel per remaining box.

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/PixelKernels.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace Platform {

using namespace Gdi;

namespace {

void Fill(const TDeviceContext& DC, const TRect& Logical, COLORREF Color) {
  const TPixelSurface& S = DC.Target();
  DC.ForEachClipBox(DC.ToDevice(Logical), [&](const TRect& Box) { FillBox(S, Box, Color); });
}

// Destination index I (0 <= I < Extent) maps to source index
// floor((2I + 1) * SrcExtent / (2 * Extent)): the source pixel under the centre of the
// destination pixel. Mirrored maps run the other way. Sources outside [0, Limit) give -1.
std::vector<int32_t> AxisMap(int64_t From, int64_t To, int64_t DestStart, int64_t Extent,
                             int64_t SrcStart, int64_t SrcExtent, bool Mirror, int64_t Limit) {
  std::vector<int32_t> Map;
  Map.reserve(static_cast<size_t>(To - From));
  for (int64_t D = From; D < To; ++D) {
    const int64_t I = D - DestStart;
    int64_t J = ((2 * I + 1) * SrcExtent) / (2 * Extent);
    if (Mirror) J = SrcExtent - 1 - J;
    const int64_t S = SrcStart + J;
    Map.push_back(S >= 0 && S < Limit ? static_cast<int32_t>(S) : -1);
  }
  return Map;
}

// The source as the kernels may read it. When it is the destination's own memory, the
// part that will be read is copied aside first so that no pixel is read after it was
// written.
struct TSourceView {
  TPixelSurface Surface;
  int32_t DX = 0, DY = 0; // add to source surface coordinates to address Surface
  std::optional<TPixelBuffer> Snapshot;
};

void PrepareSource(TSourceView& V, const TPixelSurface& Src, const TPixelSurface& Dst,
                   const TRect& Needed) {
  V.Surface = Src;
  if (Src.Bits != Dst.Bits || Needed.IsEmpty()) return;
  V.Snapshot.emplace(Src.Format, Needed.Width(), Needed.Height());
  CopyBox(V.Snapshot->Surface(), V.Snapshot->Surface().Extent(), Src, Needed.Left, Needed.Top);
  V.Surface = V.Snapshot->Surface();
  V.DX = -Needed.Left;
  V.DY = -Needed.Top;
}

// Draws source rectangle (SX, SY, SW, SH) of Src (surface coordinates) onto the logical
// rectangle (X, Y, W, H) of DC. Negative extents mirror.
void Blit(const TDeviceContext& DC, int64_t X, int64_t Y, int64_t W, int64_t H,
          const TPixelSurface& Src, int64_t SX, int64_t SY, int64_t SW, int64_t SH) {
  if (W == 0 || H == 0 || SW == 0 || SH == 0 || !Src.HasPixels()) return;
  const bool MirrorX = (W < 0) != (SW < 0), MirrorY = (H < 0) != (SH < 0);
  if (W < 0) X += W, W = -W;
  if (H < 0) Y += H, H = -H;
  if (SW < 0) SX += SW, SW = -SW;
  if (SH < 0) SY += SH, SH = -SH;
  // Anything larger than a surface is clipped anyway; keep the arithmetic in range.
  constexpr int64_t Big = int64_t{1} << 30;
  if (W > Big || H > Big || SW > Big || SH > Big) return;

  const TRect Dev = DC.ToDevice(TRect(static_cast<int32_t>(std::clamp(X, -Big, Big)),
                                      static_cast<int32_t>(std::clamp(Y, -Big, Big)),
                                      static_cast<int32_t>(std::clamp(X + W, -Big, Big)),
                                      static_cast<int32_t>(std::clamp(Y + H, -Big, Big))));
  const TRect Reach = Dev.Intersected(DC.Visible.Bounds());
  if (Reach.IsEmpty()) return;
  const TPixelSurface& Dst = DC.Target();
  const int64_t OX = DC.DeviceOrigin.X, OY = DC.DeviceOrigin.Y;

  if (!MirrorX && !MirrorY && W == SW && H == SH) {
    // One to one: dest device (x, y) reads source (x - Dev.Left + SX, y - Dev.Top + SY).
    const int64_t DX = SX - Dev.Left, DY = SY - Dev.Top;
    const TRect SrcReach =
        TRect(static_cast<int32_t>(Reach.Left + DX), static_cast<int32_t>(Reach.Top + DY),
              static_cast<int32_t>(Reach.Right + DX), static_cast<int32_t>(Reach.Bottom + DY))
            .Intersected(Src.Extent());
    if (SrcReach.IsEmpty()) return;
    const TRect Area = SrcReach.Translated(static_cast<int32_t>(-DX), static_cast<int32_t>(-DY));
    TSourceView V;
    PrepareSource(V, Src, Dst, SrcReach);
    DC.ForEachClipBox(Area, [&](const TRect& Box) {
      CopyBox(Dst, Box, V.Surface, static_cast<int32_t>(Box.Left - OX + DX + V.DX),
              static_cast<int32_t>(Box.Top - OY + DY + V.DY));
    });
    return;
  }

  std::vector<int32_t> Cols =
      AxisMap(Reach.Left, Reach.Right, Dev.Left, W, SX, SW, MirrorX, Src.Width);
  std::vector<int32_t> Rows =
      AxisMap(Reach.Top, Reach.Bottom, Dev.Top, H, SY, SH, MirrorY, Src.Height);
  TRect Needed;
  for (int32_t C : Cols)
    if (C >= 0) Needed = Needed.United(TRect(C, 0, C + 1, 1));
  TRect NeededRows;
  for (int32_t R : Rows)
    if (R >= 0) NeededRows = NeededRows.United(TRect(0, R, 1, R + 1));
  if (Needed.IsEmpty() || NeededRows.IsEmpty()) return;
  Needed.Top = NeededRows.Top;
  Needed.Bottom = NeededRows.Bottom;
  TSourceView V;
  PrepareSource(V, Src, Dst, Needed);
  if (V.DX || V.DY) {
    for (int32_t& C : Cols)
      if (C >= 0) C += V.DX;
    for (int32_t& R : Rows)
      if (R >= 0) R += V.DY;
  }
  DC.ForEachClipBox(Reach, [&](const TRect& Box) {
    StretchBox(Dst, Box, V.Surface, Cols.data() + (Box.Left - OX - Reach.Left),
               Rows.data() + (Box.Top - OY - Reach.Top));
  });
}

} // namespace

int32_t FillRect(HDC Handle, const TRect& R, HBRUSH Brush) {
  TDeviceContext* DC = FindDC(Handle);
  auto* B = FindAs<TBrushObject>(Brush.Id);
  if (!DC || !B) return 0;
  if (!B->IsNull()) Fill(*DC, R, B->Brush.lbColor);
  return 1;
}

bool BitBlt(HDC Dest, int32_t X, int32_t Y, int32_t W, int32_t H, HDC Src, int32_t XSrc,
            int32_t YSrc, uint32_t Rop) {
  TDeviceContext* D = FindDC(Dest);
  if (!D) return false;
  const auto End = [](int32_t From, int32_t Extent) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{From} + Extent, INT32_MAX));
  };
  const TRect R(X, Y, End(X, W), End(Y, H));
  switch (Rop) {
  case BLACKNESS:
    Fill(*D, R, RGB(0, 0, 0));
    return true;
  case WHITENESS:
    Fill(*D, R, RGB(255, 255, 255));
    return true;
  case PATCOPY:
    if (!D->State.Brush->IsNull()) Fill(*D, R, D->State.Brush->Brush.lbColor);
    return true;
  case SRCCOPY:
    break;
  default:
    return false;
  }
  TDeviceContext* S = FindDC(Src);
  if (!S) return false;
  if (W <= 0 || H <= 0) return true;
  const TPoint SP = S->ToDevice(TPoint(XSrc, YSrc));
  Blit(*D, X, Y, W, H, S->Target(), int64_t{SP.X} + S->DeviceOrigin.X,
       int64_t{SP.Y} + S->DeviceOrigin.Y, W, H);
  return true;
}

bool StretchBlt(HDC Dest, int32_t X, int32_t Y, int32_t W, int32_t H, HDC Src, int32_t XSrc,
                int32_t YSrc, int32_t WSrc, int32_t HSrc, uint32_t Rop) {
  TDeviceContext* D = FindDC(Dest);
  TDeviceContext* S = FindDC(Src);
  if (!D || !S || Rop != SRCCOPY) return false;
  const TPoint SP = S->ToDevice(TPoint(XSrc, YSrc));
  Blit(*D, X, Y, W, H, S->Target(), int64_t{SP.X} + S->DeviceOrigin.X,
       int64_t{SP.Y} + S->DeviceOrigin.Y, WSrc, HSrc);
  return true;
}

bool DrawSurface(HDC Dest, const TRect& DestRect, const TPixelSurface& Src, const TRect& SrcRect) {
  TDeviceContext* D = FindDC(Dest);
  if (!D) return false;
  Blit(*D, DestRect.Left, DestRect.Top, int64_t{DestRect.Right} - DestRect.Left,
       int64_t{DestRect.Bottom} - DestRect.Top, Src, SrcRect.Left, SrcRect.Top,
       int64_t{SrcRect.Right} - SrcRect.Left, int64_t{SrcRect.Bottom} - SrcRect.Top);
  return true;
}

COLORREF GetPixel(HDC Handle, int32_t X, int32_t Y) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return CLR_INVALID;
  const TPoint P = DC->ToDevice(TPoint(X, Y));
  if (!DC->Visible.Contains(P)) return CLR_INVALID;
  const uint8_t* Px = DC->Target().PixelAt(P.X + DC->DeviceOrigin.X, P.Y + DC->DeviceOrigin.Y);
  return RGB(Px[2], Px[1], Px[0]);
}

COLORREF SetPixel(HDC Handle, int32_t X, int32_t Y, COLORREF Color) {
  TDeviceContext* DC = FindDC(Handle);
  if (!DC) return CLR_INVALID;
  const TPoint P = DC->ToDevice(TPoint(X, Y));
  if (!DC->Visible.Contains(P)) return CLR_INVALID;
  Color &= 0xFFFFFF;
  Fill(*DC, TRect(X, Y, X + 1, Y + 1), Color);
  return Color;
}

} // namespace Platform

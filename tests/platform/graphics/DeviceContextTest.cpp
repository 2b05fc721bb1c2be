/*
 * Checks DIB sections, device contexts and blits by drawing on tiny surfaces and comparing the
 * result with strings that have one letter for each pixel. In these a dot is black or untouched, W
 * is white and a question mark is a colour without a letter. TDibDC supplies 24-bit bitmaps and
 * TFrame a 32-bit frame. Coordinates pass from logical to device through the window origin and are
 * then cut by the clip, and many expected pictures rest on that order.
 */
#include "GdiTestSupport.h"

#include "platform/graphics/PixelKernels.h"

#include <functional>

using namespace Platform;
using namespace GdiTest;

namespace {

// Describes a 24-bit image. A positive H means that the bottom row comes first in memory, a
// negative one the top row.
BITMAPINFO Header24(int32_t W, int32_t H) {
  BITMAPINFO Info{};
  Info.bmiHeader.biWidth = W;
  Info.bmiHeader.biHeight = H;
  Info.bmiHeader.biBitCount = 24;
  return Info;
}

} // namespace

TEST(DibSectionTest, LayoutIsBottomUpRowsAlignedToFour) {
  TDibDC D(5, 2);
  ASSERT_TRUE(D.Bitmap);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(D.Bits) % 16, 0u);
  const TPixelSurface* S = SurfaceOf(D.Bitmap);
  // Five pixels take 15 bytes, rounded up to the next multiple of four.
  EXPECT_EQ(S->Stride, 16);
  SetPixel(D.DC, 0, 0, RGB(1, 2, 3)); // top left
  SetPixel(D.DC, 0, 1, RGB(4, 5, 6)); // bottom left
  EXPECT_EQ(D.Bits[16], 3) << "blue byte of the top row starts the second memory row";
  EXPECT_EQ(D.Bits[17], 2);
  EXPECT_EQ(D.Bits[18], 1);
  EXPECT_EQ(D.Bits[0], 6) << "the bottom row comes first";

  // A negative height turns the rows top-down.
  BITMAPINFO Info = Header24(4, -2);
  void* Bits = nullptr;
  HBITMAP TopDown = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  ASSERT_TRUE(TopDown);
  EXPECT_EQ(SurfaceOf(TopDown)->Stride, 12) << "4 pixels need no padding";
  EXPECT_FALSE(SurfaceOf(TopDown)->BottomUp);
  EXPECT_EQ(SurfaceOf(TopDown)->Row(0), Bits);
  DeleteObject(TopDown);
}

TEST(DibSectionTest, RefusedRequestsReturnNoHandleAndNoBits) {
  // Each change spoils one property of a 4 x 4 header that would otherwise be accepted, so a
  // refusal can be put down to that property.
  struct Case {
    const char* Name;
    std::function<void(BITMAPINFO&)> Change;
  };
  // A square of 1 << 20 pixels a side needs about 3 TiB. INT32_MIN has no positive counterpart in
  // 32 bits, so it cannot simply be negated.
  const Case Cases[] = {
      {"32 bits per pixel", [](BITMAPINFO& I) { I.bmiHeader.biBitCount = 32; }},
      {"8 bits per pixel", [](BITMAPINFO& I) { I.bmiHeader.biBitCount = 8; }},
      {"two planes", [](BITMAPINFO& I) { I.bmiHeader.biPlanes = 2; }},
      {"compressed", [](BITMAPINFO& I) { I.bmiHeader.biCompression = BI_RLE8; }},
      {"short header", [](BITMAPINFO& I) { I.bmiHeader.biSize = 12; }},
      {"negative width", [](BITMAPINFO& I) { I.bmiHeader.biWidth = -3; }},
      {"larger than any buffer",
       [](BITMAPINFO& I) { I.bmiHeader.biWidth = I.bmiHeader.biHeight = 1 << 20; }},
      {"most negative height", [](BITMAPINFO& I) { I.bmiHeader.biHeight = INT32_MIN; }},
      {"a row too long to address",
       [](BITMAPINFO& I) {
         // This row needs 3 * 2^30 bytes, more than a signed 32-bit stride can hold. The height is
         // 0, so the total size would be 0 and a check of the total alone would let it through.
         I.bmiHeader.biWidth = 1 << 30;
         I.bmiHeader.biHeight = 0;
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    BITMAPINFO Info = Header24(4, 4);
    C.Change(Info);
    // Starts as a pointer that is not null, so the check below proves that a refused call clears
    // it.
    void* Bits = &Info;
    EXPECT_FALSE(CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0));
    EXPECT_EQ(Bits, nullptr);
  }
  BITMAPINFO Info = Header24(4, 4);
  int Mapping = 0;
  // A file mapping to hold the pixels is refused, and so is a missing header.
  EXPECT_FALSE(CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, nullptr, &Mapping, 0));
  EXPECT_FALSE(CreateDIBSection(HDC(), nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0));
}

TEST(DibSectionTest, EmptySectionIsValidAndHandlesAreNeverReused) {
  // No pixels is a valid size: the handle is real while the bits pointer is null. Code that tests
  // the pointer to detect failure would go wrong here.
  BITMAPINFO Info = Header24(0, 0);
  void* Bits = &Info;
  HBITMAP Empty = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  ASSERT_TRUE(Empty);
  EXPECT_EQ(Bits, nullptr);
  HDC DC = CreateCompatibleDC(HDC());
  HBITMAP Old = SelectObject(DC, Empty);
  EXPECT_TRUE(Old);
  EXPECT_EQ(FillRect(DC, TRect(0, 0, 5, 5), HBRUSH(GetStockObject(BLACK_BRUSH))), 1)
      << "drawing into nothing is not an error";
  // The old bitmap goes back first, because a bitmap that is still selected cannot be deleted.
  SelectObject(DC, Old);
  DeleteDC(DC);
  EXPECT_TRUE(DeleteObject(Empty));

  Info = Header24(3, 3);
  HBITMAP First = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  // Deleted before the second is made, when its handle would be free for reuse. A stale handle
  // must find nothing rather than a stranger's bitmap.
  DeleteObject(First);
  HBITMAP Second = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  EXPECT_NE(First, Second);
  EXPECT_EQ(SurfaceOf(First), nullptr);
  DeleteObject(Second);
}

TEST(DeviceContextTest, ObjectsAreSelectedAndDeletedSafely) {
  TDibDC A(2, 2);
  HDC Other = CreateCompatibleDC(A.DC);
  ASSERT_TRUE(Other);
  EXPECT_FALSE(SelectObject(Other, A.Bitmap)) << "a bitmap lives in one DC at a time";
  EXPECT_FALSE(DeleteObject(A.Bitmap)) << "selected bitmaps are not deleted";
  EXPECT_TRUE(SurfaceOf(A.Bitmap));

  HBRUSH Brush = CreateSolidBrush(Red);
  HBRUSH Previous = SelectObject(A.DC, Brush);
  EXPECT_EQ(Previous, HBRUSH(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(DeleteObject(Brush)) << "a selected brush loses its handle";
  EXPECT_FALSE(SelectObject(Other, Brush)) << "a dead handle selects nothing";
  // PATCOPY paints with the selected brush and needs no source context.
  EXPECT_TRUE(BitBlt(A.DC, 0, 0, 2, 2, HDC(), 0, 0, PATCOPY));
  EXPECT_EQ(A.Pixels(), std::vector<std::string>({"rr", "rr"})) << "but serves its DC";
  // The context still names the deleted brush as the one it held, although that handle can no
  // longer be selected.
  EXPECT_EQ(SelectObject(A.DC, Previous), Brush);
  // Deleting a stock object reports success and does nothing, as the selection on the next line
  // shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
  EXPECT_TRUE(SelectObject(Other, HBRUSH(GetStockObject(WHITE_BRUSH))));

  // A region is not accepted by SelectObject here; the tests give one to a context with
  // SelectClipRgn.
  EXPECT_FALSE(SelectObject(Other, HGDIOBJ(CreateRectRgn(0, 0, 1, 1))));
  EXPECT_FALSE(CreateCompatibleDC(HDC(0xFFFFFFF0)));
  EXPECT_TRUE(DeleteDC(Other));
  EXPECT_FALSE(DeleteDC(Other));
  EXPECT_FALSE(DeleteObject(HGDIOBJ(A.DC.Id))) << "a DC is not a drawing object";
}

// Each case draws on a white 6 x 4 DIB with a red brush after setting up the DC.
TEST(DeviceContextTest, FillsUnderWindowOriginAndClip) {
  struct Case {
    const char* Name;
    std::function<void(HDC)> Setup;
    TRect Fill;
    std::vector<std::string> Expected;
  };
  // Device position is logical position minus window origin: with the origin at (10, -1), logical
  // (10, 0) is device (0, 1). Clip rectangles follow the origin in force when they are set.
  const Case Cases[] = {
      {"plain, right and bottom exclusive",
       [](HDC) {},
       {1, 1, 4, 3},
       {"WWWWWW", "WrrrWW", "WrrrWW", "WWWWWW"}},
      {"window origin moves logical to device",
       [](HDC D) { SetWindowOrgEx(D, 10, -1, nullptr); },
       {10, 0, 12, 1},
       {"WWWWWW", "rrWWWW", "WWWWWW", "WWWWWW"}},
      {"partly outside the surface",
       [](HDC) {},
       {-3, 2, 2, 99},
       {"WWWWWW", "WWWWWW", "rrWWWW", "rrWWWW"}},
      {"excluded rectangle",
       [](HDC D) { ExcludeClipRect(D, 1, 1, 3, 3); },
       {0, 0, 4, 4},
       {"rrrrWW", "rWWrWW", "rWWrWW", "rrrrWW"}},
      {"excluded in logical coordinates",
       [](HDC D) {
         SetWindowOrgEx(D, 1, 0, nullptr);
         ExcludeClipRect(D, 1, 0, 2, 4); // device column 0
       },
       {1, 0, 5, 1},
       {"WrrrWW", "WWWWWW", "WWWWWW", "WWWWWW"}},
      {"intersected twice",
       [](HDC D) {
         // Columns 0 to 3 and rows 0 to 2 meet columns 2 to 5 and rows 1 to 3, which leaves
         // columns 2 and 3 of rows 1 and 2.
         IntersectClipRect(D, 0, 0, 4, 3);
         IntersectClipRect(D, 2, 1, 6, 4);
       },
       {0, 0, 6, 4},
       {"WWWWWW", "WWrrWW", "WWrrWW", "WWWWWW"}},
      {"clip region is device coordinates",
       [](HDC D) {
         // A region is taken in device units, so the origin set afterwards moves the fill but not
         // the clip: logical 100 to 105 covers device columns 0 to 5, of which the two outer ones
         // are open.
         HRGN R = CreateRegionHandle(TRegion(TRect(0, 0, 1, 4)).Union(TRect(5, 0, 6, 4)));
         SelectClipRgn(D, R);
         DeleteObject(R); // the DC took a copy
         SetWindowOrgEx(D, 100, 100, nullptr);
       },
       {100, 100, 106, 102},
       {"rWWWWr", "rWWWWr", "WWWWWW", "WWWWWW"}},
      {"region 0 removes the clip",
       [](HDC D) {
         // Closes the whole surface first, so a fill can appear only if the next call really takes
         // the clip away.
         ExcludeClipRect(D, 0, 0, 6, 4);
         SelectClipRgn(D, HRGN());
       },
       {4, 3, 6, 4},
       {"WWWWWW", "WWWWWW", "WWWWWW", "WWWWrr"}},
      {"clip beyond the surface",
       [](HDC D) { IntersectClipRect(D, 7, 0, 9, 4); },
       {0, 0, 6, 4},
       {"WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDibDC D(6, 4);
    D.Fill(White);
    C.Setup(D.DC);
    HBRUSH Red_ = CreateSolidBrush(Red);
    EXPECT_EQ(FillRect(D.DC, C.Fill, Red_), 1);
    DeleteObject(Red_);
    EXPECT_EQ(D.Pixels(), C.Expected);
  }
}

TEST(DeviceContextTest, SaveAndRestoreNestAndGoBackToLevels) {
  TDibDC D(4, 1);
  D.Fill(White);
  EXPECT_FALSE(RestoreDC(D.DC, -1)) << "nothing saved";
  // SaveDC returns the new depth. Each save here is followed by a further change to the clip, so
  // the clip box tells which level a restore went back to.
  ASSERT_EQ(SaveDC(D.DC), 1);
  ExcludeClipRect(D.DC, 0, 0, 1, 1);
  SetWindowOrgEx(D.DC, 5, 0, nullptr);
  SetTextColor(D.DC, Blue);
  ASSERT_EQ(SaveDC(D.DC), 2);
  ExcludeClipRect(D.DC, 6, 0, 7, 1); // device column 1
  ASSERT_EQ(SaveDC(D.DC), 3);
  IntersectClipRect(D.DC, 0, 0, 0, 0);

  TRect Box;
  EXPECT_EQ(GetClipBox(D.DC, Box), NULLREGION);
  // Undoes the empty clip and keeps both exclusions, which were made before the third save. Device
  // columns 2 and 3 stay open, and with the origin at 5 they are logical 7 and 8.
  EXPECT_TRUE(RestoreDC(D.DC, -1));
  EXPECT_EQ(GetClipBox(D.DC, Box), SIMPLEREGION);
  EXPECT_EQ(Box, TRect(7, 0, 9, 1)) << "logical coordinates of device columns 2 and 3";
  D.Fill(TRect(0, 0, 99, 1), Red);
  EXPECT_EQ(D.Pixels(), std::vector<std::string>({"WWrr"}));

  // The restore took its level off the stack, so the depth is 3 once more.
  ASSERT_EQ(SaveDC(D.DC), 3);
  EXPECT_FALSE(RestoreDC(D.DC, 4)) << "a level never saved";
  // With three saves there is no fourth to count back to, and 0 is not a level.
  EXPECT_FALSE(RestoreDC(D.DC, -4));
  EXPECT_FALSE(RestoreDC(D.DC, 0));
  // A positive number is a level, not a count. Levels 2 and 3 go with it, so the restore at the
  // end of this part finds nothing.
  EXPECT_TRUE(RestoreDC(D.DC, 1)) << "back to the first save, dropping the others";
  TPoint Org;
  GetWindowOrgEx(D.DC, &Org);
  EXPECT_EQ(Org, TPoint(0, 0));
  EXPECT_EQ(GetTextColor(D.DC), Black);
  EXPECT_EQ(GetClipRgn(D.DC, CreateRectRgn(0, 0, 0, 0)), 0) << "no clip at level 0";
  EXPECT_FALSE(RestoreDC(D.DC, -1));

  {
    // The guard remembers the level of its own save. Stepping back by one at the end of the scope
    // would undo only the inner save and leave the outer one on the stack.
    TDCSaver Outer(D.DC);
    SaveDC(D.DC); // a scope that forgets its own restore
    SetWindowOrgEx(D.DC, 3, 3, nullptr);
  }
  GetWindowOrgEx(D.DC, &Org);
  EXPECT_EQ(Org, TPoint(0, 0));
  EXPECT_FALSE(RestoreDC(D.DC, -1)) << "the guard went back to its own level";
}

TEST(DeviceContextTest, SurfaceDCsKeepToTheirSystemClip) {
  TFrame Frame(8, 3);
  // A window whose client starts at (2, 0) and of which only columns 2..5 of the frame
  // may be painted.
  TRegion System(TRect(0, 0, 4, 3));
  // The system clip is in the window's coordinates: its columns 0 to 3 are frame columns 2 to 5
  // when the client starts at 2.
  HDC DC = CreateSurfaceDC(Frame.Surface(), TPoint(2, 0), System);
  ASSERT_TRUE(DC);
  HBRUSH R = CreateSolidBrush(Red);
  FillRect(DC, TRect(-5, 0, 20, 1), R);

  // An application clip much larger than the window must not widen what the system clip allows.
  HRGN Everything = CreateRectRgn(-100, -100, 100, 100);
  SelectClipRgn(DC, Everything);
  FillRect(DC, TRect(-5, 1, 20, 2), R);
  // Removing the application clip leaves the system clip in force. The exclusion after it takes
  // out window pixel (1, 2), which is frame column 3.
  SelectClipRgn(DC, HRGN());
  ExcludeClipRect(DC, 1, 2, 2, 3);
  FillRect(DC, TRect(-5, 2, 20, 3), R);
  EXPECT_EQ(Frame.Picture(), std::vector<std::string>({"..rrrr..", "..rrrr..", "..r.rr.."}));
  EXPECT_EQ(Frame.Pixels[2], 0x00FF0000u) << "0x00RRGGBB with the top byte 0";

  // The window moved one pixel right and its clip grew; the application clip stays.
  UpdateSurfaceDC(DC, Frame.Surface(), TPoint(3, 0), TRegion(TRect(0, 0, 5, 3)));
  HBRUSH B = CreateSolidBrush(Blue);
  FillRect(DC, TRect(0, 0, 20, 3), B);
  EXPECT_EQ(Frame.Picture(), std::vector<std::string>({"..rbbbbb", "..rbbbbb", "..rbrbbb"}));
  TRect Box;
  GetClipBox(DC, Box);
  // The box is in window coordinates and encloses the whole clip, so the one excluded pixel does
  // not show in it.
  EXPECT_EQ(Box, TRect(0, 0, 5, 3));

  // An ordinary memory context has no system clip to update and is refused.
  EXPECT_FALSE(UpdateSurfaceDC(CreateCompatibleDC(HDC()), Frame.Surface(), {}, System));
  DeleteDC(DC);
  DeleteObject(R);
  DeleteObject(B);
  DeleteObject(Everything);
}

TEST(DeviceContextTest, FillsOfEveryLengthSetEachPixelOfTheRowAndNoMore) {
  // 24-bit rows are filled in runs of 64 and 16 pixels and a last run of 16 that ends
  // at the row's end: lengths about the runs' ends, starting at an odd pixel.
  constexpr int32_t W = 140;
  // The fill covers X = 1 to Length. Even the longest, 138, leaves pixels 0 and 139 of the row
  // alone, so a run that reaches too far on either side is seen.
  for (int32_t Length : {1, 2, 15, 16, 17, 31, 63, 64, 65, 79, 80, 81, 127, 128, 129, 138}) {
    SCOPED_TRACE(Length);
    TDibDC Dib(W, 1);
    Dib.Fill(RGB(1, 2, 3));
    Dib.Fill(TRect(1, 0, 1 + Length, 1), RGB(10, 20, 30));
    for (int32_t X = 0; X < W; ++X)
      ASSERT_EQ(GetPixel(Dib.DC, X, 0), X >= 1 && X <= Length ? RGB(10, 20, 30) : RGB(1, 2, 3))
          << "at " << X;
  }
}

TEST(BlitTest, CopiesConvertBetweenFormatsBothWays) {
  TDibDC Dib(3, 2);
  Dib.Fill(TRect(0, 0, 3, 1), Red);
  Dib.Fill(TRect(0, 1, 3, 2), Blue);
  SetPixel(Dib.DC, 1, 0, RGB(10, 20, 30));

  TFrame Frame(5, 3);
  HDC F = CreateSurfaceDC(Frame.Surface(), TPoint(1, 1), TRegion(TRect(0, 0, 10, 10)));
  // The origin cancels the (4, 4) used in the next call, so the copy lands at the window's corner,
  // which is frame (1, 1).
  SetWindowOrgEx(F, 4, 4, nullptr);
  EXPECT_TRUE(BitBlt(F, 4, 4, 3, 2, Dib.DC, 0, 0, SRCCOPY));
  EXPECT_EQ(Frame.Picture(), std::vector<std::string>({".....", ".r?r.", ".bbb."}));
  // Row 1, column 2 of a frame five pixels wide. The values 10, 20, 30 are 0A, 14, 1E in hex, with
  // red highest.
  EXPECT_EQ(Frame.Pixels[5 + 2], 0x000A141Eu);

  // And back, from the frame into the DIB under a window origin of the source.
  Dib.Fill(White);
  // Source coordinates go through the source's own mapping: (0, 0) of F is frame (1, 1), where the
  // copy above begins.
  SetWindowOrgEx(F, 0, 0, nullptr);
  EXPECT_TRUE(BitBlt(Dib.DC, 1, 0, 2, 2, F, 0, 0, SRCCOPY));
  EXPECT_EQ(Dib.Pixels(), std::vector<std::string>({"Wr?", "Wbb"}));
  EXPECT_EQ(GetPixel(Dib.DC, 2, 0), RGB(10, 20, 30));
  DeleteDC(F);
}

TEST(BlitTest, SourceOutsideItsSurfaceLeavesTheDestination) {
  TDibDC Src(2, 2);
  Src.Fill(Green);
  TDibDC Dst(4, 4);
  Dst.Fill(White);
  HRGN Nothing = CreateRectRgn(0, 0, 0, 0);
  SelectClipRgn(Src.DC, Nothing); // the source's clip does not matter
  // Source (0, 0) falls on destination (1, 1). Destination pixels with no source pixel behind them
  // keep their white; they are not filled with black.
  EXPECT_TRUE(BitBlt(Dst.DC, 0, 0, 4, 4, Src.DC, -1, -1, SRCCOPY));
  EXPECT_EQ(Dst.Pixels(), std::vector<std::string>({"WWWW", "WggW", "WggW", "WWWW"}));
  // SRCCOPY needs a source and fails without one, whereas BLACKNESS below works with none.
  EXPECT_FALSE(BitBlt(Dst.DC, 0, 0, 4, 4, HDC(), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(Dst.DC, 0, 0, 4, 4, Src.DC, 0, 0, 0x00EE0086)); // SRCPAINT
  EXPECT_TRUE(BitBlt(Dst.DC, 1, 1, 1, 2, HDC(), 0, 0, BLACKNESS));
  EXPECT_EQ(Dst.Pixels(), std::vector<std::string>({"WWWW", "W.gW", "W.gW", "WWWW"}));
  DeleteObject(Nothing);
}

TEST(BlitTest, OverlappingCopiesWithinOneSurface) {
  // Where source and destination overlap, the copy must not read pixels it has already written.
  // Moving right by one from left to right would spread the first red over the row instead of
  // giving rrgb.
  struct Case {
    const char* Name;
    int32_t X, Y, SX, SY;
    std::vector<std::string> Expected;
  };
  // The source picture: rows "rgby", "cmW.", "rgby", "cmW.".
  const Case Cases[] = {
      {"right by one", 1, 0, 0, 0, {"rrgb", "ccmW", "rrgb", "ccmW"}},
      {"left by one", 0, 0, 1, 0, {"gbyy", "mW..", "gbyy", "mW.."}},
      {"down by one", 0, 1, 0, 0, {"rgby", "rgby", "cmW.", "rgby"}},
      {"up and left", 0, 0, 1, 1, {"mW.y", "gby.", "mW.y", "cmW."}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDibDC D(4, 4);
    // The fourth pixel of the odd rows is not painted and stays black, the dot in the pictures.
    for (int Y = 0; Y < 4; Y += 2) {
      D.Fill(TRect(0, Y, 1, Y + 1), Red);
      D.Fill(TRect(1, Y, 2, Y + 1), Green);
      D.Fill(TRect(2, Y, 3, Y + 1), Blue);
      D.Fill(TRect(3, Y, 4, Y + 1), Yellow);
      D.Fill(TRect(0, Y + 1, 1, Y + 2), Cyan);
      D.Fill(TRect(1, Y + 1, 2, Y + 2), Magenta);
      D.Fill(TRect(2, Y + 1, 3, Y + 2), White);
    }
    // The size is reduced by both shifts, so that source and destination stay inside the 4 x 4
    // surface.
    BitBlt(D.DC, C.X, C.Y, 4 - C.X - C.SX, 4 - C.Y - C.SY, D.DC, C.SX, C.SY, SRCCOPY);
    EXPECT_EQ(D.Pixels(), C.Expected);
  }
}

TEST(BlitTest, StretchTakesThePixelUnderEachCentre) {
  TDibDC Src(4, 1);
  Src.Fill(TRect(0, 0, 1, 1), Red);
  Src.Fill(TRect(1, 0, 2, 1), Green);
  Src.Fill(TRect(2, 0, 3, 1), Blue);
  Src.Fill(TRect(3, 0, 4, 1), Yellow);
  struct Case {
    const char* Name;
    int32_t W, H, SX, SW;
    std::string Row;
  };
  // Destination pixel X takes source pixel (2X + 1) * SW / (2W), rounded down and counted from SX.
  // Halving four gives 1 and 3, so g and y. Three onto five gives 0, 0, 1, 2, 2 from SX = 1, so
  // ggbyy. A negative width runs leftwards from its start.
  const Case Cases[] = {
      {"double", 8, 1, 0, 4, "rrggbbyy"},
      {"halve: centres fall on the odd pixels", 2, 1, 0, 4, "gy......"},
      {"three onto five", 5, 1, 1, 3, "ggbyy..."},
      {"mirrored", -4, 1, 0, 4, "...."}, // drawn left of x = 0, so nothing shows
      {"mirrored by the source", 4, 1, 4, -4, "ybgr...."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDibDC Dst(8, 1);
    EXPECT_TRUE(StretchBlt(Dst.DC, 0, 0, C.W, C.H, Src.DC, C.SX, 0, C.SW, 1, SRCCOPY));
    std::string Row = Dst.Pixels()[0];
    // Only as many pixels as the case spells out are compared.
    EXPECT_EQ(Row.substr(0, C.Row.size()), C.Row);
  }
  TDibDC Dst(8, 2);
  // Starting at the right edge with width -8 covers the whole row mirrored, and the single source
  // row fills both destination rows.
  StretchBlt(Dst.DC, 8, 0, -8, 2, Src.DC, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(Dst.Pixels(), std::vector<std::string>({"yybbggrr", "yybbggrr"}));
}

TEST(BlitTest, DrawSurfaceBlendsStraightAlpha) {
  // One row of four pixels, alpha 0, 128, 255 and 51 over a white destination.
  std::vector<uint8_t> Px = {0, 0, 255, 0, 0, 0, 255, 128, 0, 0, 255, 255, 255, 0, 0, 51};
  TPixelSurface Src{TSurfaceFormat::sfARGB32, 4, 1, 16, false, Px.data()};
  TDibDC D(4, 1);
  D.Fill(White);
  EXPECT_TRUE(DrawSurface(D.DC, TRect(0, 0, 4, 1), Src, TRect(0, 0, 4, 1)));
  EXPECT_EQ(GetPixel(D.DC, 0, 0), White);
  EXPECT_EQ(GetPixel(D.DC, 1, 0), RGB(255, 127, 127)); // 255*127/255 rounds to 127
  EXPECT_EQ(GetPixel(D.DC, 2, 0), Red);
  // Blue with alpha 51 over white: red and green are 255 * 204 / 255 = 204, and blue stays 255.
  EXPECT_EQ(GetPixel(D.DC, 3, 0), RGB(204, 204, 255));
}

TEST(PixelKernelTest, MixIsTheCorrectlyRoundedQuotientEverywhere) {
  // Tries all 2^24 combinations, so a faster formula in Mix cannot hide a wrong result.
  for (uint32_t C = 0; C < 256; ++C)
    for (uint32_t T = 0; T < 256; ++T)
      for (uint32_t D = 0; D < 256; ++D) {
        const uint32_t X = T * C + D * (255 - C);
        // With T = 0, D = 255 and C = 128, X is 32385 and (64770 + 255) / 510 gives 127. As 255 is
        // odd, X / 255 never lies exactly halfway between two integers.
        const uint32_t Want = (2 * X + 255) / 510; // round half up
        ASSERT_EQ(Gdi::Mix(T, D, C), Want) << T << " " << D << " " << C;
      }
}

TEST(ScreenCapsTest, DefaultsProviderAndInvalidDC) {
  HDC Screen = CreateScreenDC();
  EXPECT_EQ(GetDeviceCaps(Screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(Screen, SIZEPALETTE), 0);
  EXPECT_EQ(GetDeviceCaps(Screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(Screen, VERTRES), 1024);
  EXPECT_EQ(GetDeviceCaps(Screen, LOGPIXELSY), 96);
  TRect Box;
  EXPECT_EQ(GetClipBox(Screen, Box), NULLREGION) << "the screen DC has no pixels";

  // The same screen context answers differently from here on, so the provider is asked at each
  // query and not when the context is made.
  SetDisplayCapsProvider([] { return TDisplayCaps{8, 256, 640, 480, 120}; });
  EXPECT_EQ(GetDeviceCaps(Screen, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(Screen, SIZEPALETTE), 256);
  EXPECT_EQ(GetDeviceCaps(Screen, HORZRES), 640);
  EXPECT_EQ(GetDeviceCaps(Screen, NUMCOLORS), 256);
  // Null brings the defaults back. The provider is set for the process, not for one context, so it
  // must not outlast this test.
  SetDisplayCapsProvider(nullptr);
  EXPECT_EQ(GetDeviceCaps(Screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(Screen, 9999), 0);

  EXPECT_TRUE(DeleteDC(Screen));
  // A deleted context and the null handle both answer 0, as an unknown index does above.
  EXPECT_EQ(GetDeviceCaps(Screen, BITSPIXEL), 0);
  EXPECT_EQ(GetDeviceCaps(HDC(), BITSPIXEL), 0);
}

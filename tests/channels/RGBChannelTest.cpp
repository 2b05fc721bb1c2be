/*
 * Tests how TRGBChannel ties a DIB section, a canvas and a block of bytes to the same pixels. The
 * tests set a size and activate the surface, then compare what the canvas draws with the bytes
 * that Bits and Seek reach. Handles noted before a resize or destruction are looked up afterwards,
 * to show that the old section is released. The refusal test changes a section size limit that
 * lives outside the channel, so it has to put it back.
 */
#include "channels/RGBChannel.h"

#include "platform/graphics/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Channels;
using namespace Platform;

namespace {

// A descendant with a virtual constructor of its own, as the clip surface has.
class TTaggedChannel : public TRGBChannel {
  PLATFORM_CLASS(TTaggedChannel)
};
PLATFORM_CLASS_IMPL(TTaggedChannel, TRGBChannel, &NewObjectOf<TTaggedChannel>)

void Activate(TRGBChannel& C, int32_t W, int32_t H) {
  // Sizing comes first: an inactive surface makes no bitmap, so the section is created once, at
  // activation.
  C.SetSize(TPoint(W, H));
  C.SetActive(true);
}

} // namespace

TEST(RGBChannelTest, ClassReferencesBuildTheirOwnClass) {
  TRGBChannelClass Plain;
  std::unique_ptr<TRGBChannel> A(Plain.Create());
  EXPECT_EQ(A->ClassType(), TRGBChannel::StaticClass());
  EXPECT_FALSE(A->Active());
  EXPECT_EQ(A->Size(), TPoint(0, 0));
  EXPECT_EQ(A->BytesPerPixel(), 3);
  EXPECT_FALSE(A->Bitmap());
  EXPECT_EQ(A->Canvas(), nullptr);

  TRGBChannelClass Tagged(TTaggedChannel::StaticClass());
  std::unique_ptr<TRGBChannel> B(Tagged.Create());
  EXPECT_EQ(B->ClassType(), TTaggedChannel::StaticClass());
  // A reference to a class that is not a TRGBChannel is refused when the reference is constructed,
  // before any Create.
  EXPECT_THROW((void)TRGBChannelClass(TChannel::StaticClass()), Exception);
}

TEST(RGBChannelTest, LayoutOfRowsAndPixels) {
  struct Case {
    int32_t W, H;
    int64_t RowBytes, DataSize;
  };
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 and round up to 16, 1 pixel takes 3
  // and rounds up to 4, and 4 pixels fill 12 exactly.
  for (Case K : {Case{5, 2, 16, 32}, Case{4, 1, 12, 12}, Case{1, 3, 4, 12}, Case{0, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << K.W << "x" << K.H);
    TRGBChannel C;
    Activate(C, K.W, K.H);
    EXPECT_EQ(C.RowBytes(), K.RowBytes);
    EXPECT_EQ(C.DataSize(), K.DataSize);
    EXPECT_TRUE(C.Bitmap()) << "even an empty surface has its section";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(C.Bits()) % 4, 0u);
    if (K.DataSize) {
      EXPECT_EQ(SurfaceOf(C.Bitmap())->Bits, C.Bits()) << "the canvas and the bytes share pixels";
    }
  }

  TRGBChannel C;
  Activate(C, 5, 2);
  HDC DC = C.Canvas()->Handle();
  SetPixel(DC, 0, 0, RGB(1, 2, 3)); // top left
  SetPixel(DC, 0, 1, RGB(4, 5, 6)); // bottom left
  EXPECT_EQ(C.Bits()[16], 3) << "blue of the top-left pixel at Bits + 16";
  EXPECT_EQ(C.Bits()[0], 6) << "blue of the bottom-left pixel at Bits";
  EXPECT_EQ(C.Seek(0, 1), C.Bits() + 16);
}

TEST(RGBChannelTest, CanvasAndBytesReachTheSamePixels) {
  TRGBChannel C;
  Activate(C, 4, 3);
  C.Canvas()->Brush()->SetColor(clRed);
  C.Canvas()->FillRect(TRect(1, 1, 3, 2));
  // Seek counts rows from 1 at the top, so row 2 is canvas row 1. FillRect leaves out the right
  // and bottom edges, so only columns 1 and 2 turn red.
  const uint8_t* Row = C.Seek(0, 2); // the middle row
  EXPECT_EQ(std::vector<uint8_t>(Row, Row + 12),
            std::vector<uint8_t>({0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0}));

  // Bytes written directly are what the canvas copies out.
  uint8_t* P = C.Seek(3, 3); // bottom right
  P[0] = 10, P[1] = 20, P[2] = 30;
  EXPECT_EQ(C.Canvas()->Pixels(3, 2), static_cast<TColor>(RGB(30, 20, 10)));
  BITMAPINFO Info{};
  Info.bmiHeader.biWidth = 4;
  // A positive height makes the copy bottom-up like the channel, and 12-byte rows need no padding,
  // so memcmp can compare the two blocks whole.
  Info.bmiHeader.biHeight = 3;
  Info.bmiHeader.biBitCount = 24;
  void* Bits = nullptr;
  HBITMAP Copy = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HDC CopyDC = CreateCompatibleDC(HDC());
  HBITMAP Old = SelectObject(CopyDC, Copy);
  BitBlt(CopyDC, 0, 0, 4, 3, C.Canvas()->Handle(), 0, 0, SRCCOPY);
  EXPECT_EQ(std::memcmp(Bits, C.Bits(), static_cast<size_t>(C.DataSize())), 0);
  // The copy must be deselected first, because DeleteObject fails on a bitmap still selected into
  // a context.
  SelectObject(CopyDC, Old);
  DeleteDC(CopyDC);
  DeleteObject(Copy);
}

TEST(RGBChannelTest, SetSizeKeepsOrReplacesTheSurface) {
  TRGBChannel C;
  Activate(C, 6, 4);
  const HBITMAP Bitmap = C.Bitmap();
  const HDC Context = C.Canvas()->Handle();
  C.Seek(2, 2)[1] = 77;

  C.SetSize(TPoint(6, 4));
  EXPECT_EQ(C.Bitmap(), Bitmap);
  EXPECT_EQ(C.Canvas()->Handle(), Context);
  EXPECT_EQ(C.Seek(2, 2)[1], 77) << "the pixels stay";

  C.SetSize(TPoint(7, 4));
  EXPECT_TRUE(C.Active());
  EXPECT_NE(C.Bitmap(), Bitmap);
  EXPECT_NE(C.Canvas()->Handle(), Context) << "a new canvas on a new context";
  EXPECT_EQ(SurfaceOf(Bitmap), nullptr) << "the old section is gone";
  // DeleteDC returning false shows that the handle was already freed.
  EXPECT_FALSE(DeleteDC(Context)) << "and so is the old context";

  // Off and on again also makes a new surface.
  const HBITMAP Second = C.Bitmap();
  C.SetActive(false);
  EXPECT_FALSE(C.Bitmap());
  EXPECT_EQ(C.Canvas(), nullptr);
  EXPECT_EQ(C.Bits(), nullptr);
  C.SetActive(true);
  EXPECT_NE(C.Bitmap(), Second);

  TRGBChannel Idle;
  Idle.SetSize(TPoint(3, 5));
  EXPECT_FALSE(Idle.Bitmap()) << "an inactive surface makes no bitmap";
  Idle.SetActive(true);
  ASSERT_TRUE(Idle.Bitmap());
  EXPECT_EQ(SurfaceOf(Idle.Bitmap())->Width, 3);
  EXPECT_EQ(SurfaceOf(Idle.Bitmap())->Height, 5);
}

TEST(RGBChannelTest, RefusedSectionRaisesAndLeavesTheSurfaceInactive) {
  const int64_t Limit = MaxDIBSectionBytes();
  // Ten rows of 30 bytes, padded to 32, exceed this limit.
  SetMaxDIBSectionBytes(100);
  TRGBChannel C;
  C.SetSize(TPoint(10, 10)); // 300 bytes
  try {
    C.SetActive(true);
    // This failure is not fatal, so the limit is still restored below.
    ADD_FAILURE() << "no exception";
  } catch (const EChannelError& E) {
    EXPECT_STREQ(E.what(), "Unable to Create DIB Section!");
  }
  EXPECT_FALSE(C.Active());
  EXPECT_FALSE(C.Bitmap());
  EXPECT_EQ(C.Canvas(), nullptr);
  SetMaxDIBSectionBytes(Limit);
  C.SetActive(true);
  EXPECT_TRUE(C.Active()) << "it can be activated again later";
  EXPECT_TRUE(C.Canvas());
}

TEST(RGBChannelTest, DestroyingAnActiveSurfaceReleasesItsBitmap) {
  HBITMAP Bitmap;
  {
    TRGBChannel C;
    Activate(C, 2, 2);
    Bitmap = C.Bitmap();
    // The refused deletion leaves the bitmap whole for the destructor to release.
    EXPECT_FALSE(DeleteObject(Bitmap)) << "selected into the canvas's context";
  }
  EXPECT_EQ(SurfaceOf(Bitmap), nullptr);
}

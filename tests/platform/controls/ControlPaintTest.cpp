// What controls put on the headless screen.

#include "ControlTestSupport.h"

namespace Platform::Testing {
namespace {

using ControlPaintTest = ControlTest;

// Compares the pixels that controls leave on a headless screen with colours worked out from their
// bounds. The tests place controls on the fixture's form, usually show it, then sample an image or
// a device context. ScreenImage is addressed in screen coordinates, CaptureWindow in the window's
// own. Changes made after showing are painted when Process runs, so captures of a changed form
// come after it. RenderFromScratch supplies the reference that piecemeal repainting must add up
// to.
TEST_F(ControlPaintTest, APatternControlShowsExactlyItsPatternOnTheScreen) {
  auto* p = new TPatternControl(Form.get());
  p->SetBounds(10, 20, 8, 4);
  p->SetColor(clRed);
  p->Second = clBlue;
  p->SetParent(Form.get());
  ShowForm();
  const TWindowImage screen = Backend->ScreenImage();
  // The form starts at 100,50 on the screen and the control at 10,20 within it, hence 110,70; a
  // width of 8 puts the colour change at x 4.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(screen.At(110 + x, 70 + y), x < 4 ? PxOf(clRed) : PxOf(clBlue)) << x << "," << y;
  // The form's brush around it.
  EXPECT_EQ(screen.At(109, 70), PxOf(clGray));
  EXPECT_EQ(screen.At(118, 73), PxOf(clGray));
  EXPECT_EQ(screen.At(110, 74), PxOf(clGray));
  EXPECT_EQ(CaptureWindow(Form->Handle()), RenderFromScratch(Form->Handle()));
}

TEST_F(ControlPaintTest, PaintIsLazyAndColourChangesRepaintOnce) {
  auto* p = new TPatternControl(Form.get());
  p->SetBounds(0, 0, 10, 10);
  p->SetParent(Form.get());
  ShowForm();
  const int before = p->Paints;
  p->SetColor(clYellow);
  p->Invalidate();
  // Both requests above only mark the control; Process then merges them into a single paint.
  EXPECT_EQ(p->Paints, before);
  Process();
  EXPECT_EQ(p->Paints, before + 1);
  EXPECT_EQ(CaptureWindow(p->Handle()).At(0, 0), PxOf(clYellow));
}

TEST_F(ControlPaintTest, ALabelUnderAWindowedControlNeverShowsThrough) {
  auto* label = new TLabel(Form.get());
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 50, 20);
  label->SetColor(clLime);
  label->SetParent(Form.get());
  auto* over = new TPatternControl(Form.get());
  over->SetBounds(10, 5, 10, 10);
  over->SetColor(clRed);
  over->Second = clRed;
  over->SetParent(Form.get());
  ShowForm();
  const TWindowImage img = CaptureWindow(Form->Handle());
  EXPECT_EQ(img.At(0, 0), PxOf(clLime));
  EXPECT_EQ(img.At(12, 7), PxOf(clRed));
  // The label's area includes the spot under the other control, so repainting the label must leave
  // 12,7 red.
  label->Invalidate();
  Process();
  EXPECT_EQ(CaptureWindow(Form->Handle()).At(12, 7), PxOf(clRed));
}

TEST_F(ControlPaintTest, PaintToDrawsTheControlAndItsChildrenIntoAnyContext) {
  auto* panel = new TPanel(Form.get());
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clNavy);
  panel->SetBounds(0, 0, 20, 10);
  panel->SetParent(Form.get());
  auto* child = new TPatternControl(panel);
  child->SetColor(clRed);
  child->Second = clLime;
  child->SetBounds(2, 2, 4, 2);
  child->SetParent(panel);
  // Into a bitmap, at an offset, through a moved window origin.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 30, 20);
  HGDIOBJ old = SelectObject(dc, HGDIOBJ(bmp));
  // The moved origin shifts the device position by one pixel each way, but GetPixel uses the same
  // mapping, so the samples below keep PaintTo's logical numbers.
  SetWindowOrgEx(dc, -1, -1, nullptr);
  panel->PaintTo(dc, 3, 4);
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(0, 0, 0x80)); // the panel's corner
  // The offset 3,4 plus the child's place 2,2 gives 5,6; its width of 4 changes colour at x 7.
  EXPECT_EQ(GetPixel(dc, 5, 6), RGB(255, 0, 0));  // the child's left half
  EXPECT_EQ(GetPixel(dc, 7, 6), RGB(0, 255, 0));  // its right half
  EXPECT_EQ(GetPixel(dc, 23, 4), RGB(0, 0, 0));   // right of the panel: untouched
  TPoint org;
  GetWindowOrgEx(dc, &org);
  EXPECT_EQ(org, TPoint(-1, -1)); // the context is left as it was
  // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST_F(ControlPaintTest, ScreenEqualsFromScratchAfterControlChanges) {
  auto* a = new TPatternControl(Form.get());
  auto* b = new TPanel(Form.get());
  auto* label = new TLabel(b);
  a->SetBounds(5, 5, 40, 30);
  a->SetColor(clRed);
  a->SetParent(Form.get());
  b->SetBounds(30, 20, 60, 40);
  b->SetParent(Form.get());
  label->SetCaption("");
  label->SetAutoSize(false);
  label->SetBounds(3, 3, 20, 10);
  label->SetColor(clYellow);
  label->SetParent(b);
  ShowForm();
  b->SetLeft(10);
  Process();
  // Restacking, resizing, moving and hiding pile up before one Process, so their damaged areas
  // must combine correctly.
  a->BringToFront();
  b->SetBounds(0, 0, 100, 100);
  label->SetLeft(30);
  a->Hide();
  Process();
  a->Show();
  b->SetColor(clTeal);
  Process();
  EXPECT_EQ(CaptureWindow(Form->Handle()), RenderFromScratch(Form->Handle()));
}

} // namespace
} // namespace Platform::Testing

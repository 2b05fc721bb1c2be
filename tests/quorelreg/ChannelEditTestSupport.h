#pragma once
// The Channel Editor on the headless screen, editing the channel of a component on a form
// of its own (as the designer's form would hold it), with the units started so button
// layers fade on the virtual clock, and dialogs answered by script.

#include "tests/quorel/ButtonTestSupport.h"

#include "platform/classes/Streams.h"
#include "platform/dialogs/Dialogs.h"
#include "quorel/ImageLayer.h"
#include "quorelreg/ChannelEdit.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace QuorelReg::Testing {

using namespace Platform;
using namespace Quorel;
using Platform::Testing::Px;
using Platform::Testing::PxOf;
using Quorel::Testing::MakeGlyph;
using Quorel::Testing::MakeMask;
using Quorel::Testing::ToImage;

// A ring: clear in the middle and outside, opaque on the ring, with levels that rise
// across it so every brightness shows.
inline std::unique_ptr<Channels::TChannel> RingMask(int32_t Size = 64) {
  return MakeMask(Size, Size, [Size](int x, int y) -> uint8_t {
    const double c = (Size - 1) / 2.0, dx = x - c, dy = y - c;
    const double r = std::sqrt(dx * dx + dy * dy) / c;
    if (r < 0.45 || r > 0.95) return 0;
    return static_cast<uint8_t>(std::clamp(255.0 * (x + y) / (2 * (Size - 1)), 0.0, 255.0));
  });
}

// A brightness filter: neutral (128) everywhere but on a ring that lightens towards the
// top left and darkens towards the bottom right, as a raised bevel.
inline std::unique_ptr<Channels::TChannel> BevelRing(int32_t Size = 96) {
  return MakeMask(Size, Size, [Size](int x, int y) -> uint8_t {
    const double c = (Size - 1) / 2.0, dx = x - c, dy = y - c;
    const double r = std::sqrt(dx * dx + dy * dy) / c;
    if (r < 0.45 || r > 0.95) return 128;
    return static_cast<uint8_t>(std::clamp(255.0 * (1 - (x + y) / (2.0 * (Size - 1))), 0.0, 255.0));
  });
}

// Four coloured quarters round a white centre.
inline std::unique_ptr<Channels::TChannel> QuarterGlyph(int32_t Size = 40) {
  return MakeGlyph(Size, Size,
                   [Size](int x, int y) -> uint8_t {
                     const int h = Size / 2;
                     if (std::abs(x - h) < 5 && std::abs(y - h) < 5) return 4;
                     return static_cast<uint8_t>((x >= h) + 2 * (y >= h));
                   },
                   {0xE02020, 0x20A040, 0x2050E0, 0xF0C020, 0xFFFFFF});
}

// The bytes of a channel stream; equal for channels of the same contents.
inline std::vector<uint8_t> StreamOf(const Channels::TChannel& C) {
  TMemoryStream s;
  C.SaveToStream(s);
  return s.Bytes();
}

class ChannelEditTest : public Platform::Testing::HeadlessFormTest {
protected:
  ChannelEditTest() : HeadlessFormTest(Bounds(600, 100, 200, 160)) {}

  void SetUp() override {
    HeadlessFormTest::SetUp();
    InitializeUnits();
    ClearDialogAnswers();
    ClearExecutedDialogs();
    Dir =
        std::filesystem::temp_directory_path() / ("quorel-channeledit-" + std::to_string(getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    Dialog = std::make_unique<TChannelEdit>(nullptr);
  }
  void TearDown() override {
    Dialog.reset();
    ClearDialogAnswers();
    std::filesystem::remove_all(Dir);
    // The controls go before the unit's shutdown frees the hover timer.
    Form.reset();
    FinalizeUnits();
    HeadlessFormTest::TearDown();
  }

  // A shown layer control on the form whose mask is Mask.
  TLayer* AddLayer(const Channels::TChannel* Mask) {
    auto* l = new TLayer(Form.get());
    l->SetParent(Form.get());
    l->SetBounds(10, 10, 80, 80);
    l->SetColor(clYellow);
    l->SetMaskAlign(Channels::aCenter);
    if (Mask) l->SetMask(const_cast<Channels::TChannel*>(Mask));
    return l;
  }
  TButtonLayer* AddButtonLayer(const Channels::TChannel* Glyph) {
    auto* b = new TButtonLayer(Form.get());
    b->SetParent(Form.get());
    b->SetBounds(100, 10, 1, 1);
    b->SetColor(clNone);
    if (Glyph) b->SetGlyph(const_cast<Channels::TChannel*>(Glyph));
    return b;
  }

  // Binds the dialog to C and shows it, as the property editor would (but not modally).
  void Edit(Channels::TChannel* C) {
    ShowForm();
    Dialog->SetChannel(C);
    Dialog->Show();
    Process();
  }
  // A real click on a tool button, through the window system.
  void Click(TToolButton* B) {
    Backend->Click(At(B, B->Width() / 2, B->Height() / 2));
    Process();
  }
  [[nodiscard]] std::string File(const std::string& Name) const { return (Dir / Name).string(); }
  void WriteFile(const std::string& Name, const std::vector<uint8_t>& Bytes) const {
    std::ofstream(Dir / Name, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
  }
  [[nodiscard]] uint32_t ScreenAt(TPoint P) const {
    const TWindowImage img = Backend->ScreenImage();
    return img.Pixels[static_cast<size_t>(P.Y) * img.Width + P.X];
  }
  // What the screen shows of a window.
  [[nodiscard]] TWindowImage Shown(TWinControl* W) { return Backend->PresentedImage(W->Handle()); }

  std::filesystem::path Dir;
  std::unique_ptr<TChannelEdit> Dialog;
};

} // namespace QuorelReg::Testing

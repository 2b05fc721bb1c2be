#pragma once
// A designed form on the headless screen, with the layer unit started and QuorelReg's
// registrations made, driven through injected mouse and keys.

#include "FormDesigner.h"
#include "GrabHandles.h"
#include "StandardPage.h"

#include "platform/backends/headless/Headless.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Units.h"
#include "quorel/Quorel.h"
#include "quorelreg/QuorelReg.h"
#include "tests/support/Golden.h"

#include <gtest/gtest.h>

#include <memory>

namespace Designer::Testing {

using namespace Platform;

// A window image as the golden comparison takes it.
inline Codecs::TImage ToImage(const TWindowImage& W) {
  Codecs::TImage img;
  img.Width = W.Width;
  img.Height = W.Height;
  img.Pixels.reserve(W.Pixels.size() * 4);
  for (uint32_t p : W.Pixels)
    img.Pixels.insert(img.Pixels.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                                         static_cast<uint8_t>(p >> 16), 255});
  return img;
}

class DesignerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Backend = &Headless::Install();
    InitializeUnits();
    FGroup = BeginRegistrationGroup();
    QuorelReg::Register();
    RegisterStandardControls();
    EndRegistrationGroup();
    D = TFormDesigner::NewForm();
    D->Show();
    Process();
  }
  void TearDown() override {
    D.reset();
    UnregisterGroup(FGroup);
    FinalizeUnits();
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
  }
  void Process() { Backend->ProcessMessages(); }
  TCustomForm* Form() const { return D->Form(); }
  // A screen point of a client point of the form.
  TPoint OnForm(int32_t X, int32_t Y) const { return Form()->ClientToScreen({X, Y}); }
  static TPoint On(TControl* C, int32_t X, int32_t Y) { return C->ClientToScreen({X, Y}); }

  void Click(TPoint Screen) {
    Backend->Click(Screen);
    Process();
    Backend->Advance(1000); // the next click is no double click
  }
  void DragFromTo(TPoint From, TPoint To) {
    Backend->MoveMouse(From);
    Backend->PressButton();
    Process();
    // In steps, as a hand moves.
    Backend->MoveMouse({(From.X + To.X) / 2, (From.Y + To.Y) / 2});
    Process();
    Backend->MoveMouse(To);
    Backend->ReleaseButton();
    Process();
    Backend->Advance(1000);
  }
  void Key(uint16_t VirtKey, std::initializer_list<uint16_t> Held = {}) {
    for (uint16_t h : Held) Backend->KeyDown(h);
    Backend->KeyDown(VirtKey);
    Backend->KeyUp(VirtKey);
    for (uint16_t h : Held) Backend->KeyUp(h);
    Process();
  }
  template <class T> T* Place(TRect R, TWinControl* Parent = nullptr) {
    return static_cast<T*>(D->PlaceComponent(T::StaticClass(), Parent, R));
  }
  bool IsSelected(TComponent* C) const {
    const auto& s = D->Selection();
    return std::find(s.begin(), s.end(), C) != s.end();
  }

  Headless::THeadlessBackend* Backend = nullptr;
  std::unique_ptr<TFormDesigner> D;

private:
  int FGroup = 0;
};

} // namespace Designer::Testing

#pragma once
// A headless world for layer-control tests: a grey form on the headless screen, masks made
// from a formula, a layer control that records its hooks, and pixel helpers.

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "quorel/Layer.h"
#include "tests/support/Golden.h"
#include "tests/support/HeadlessForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quorel::Testing {

using namespace Platform;

using Platform::Testing::Px;
using Platform::Testing::PxOf;

// An alpha channel of W x H whose pixel at column x, row y (from the top) is Level(x, y).
inline std::unique_ptr<Channels::TChannel> MakeMask(int32_t W, int32_t H,
                                                    const std::function<uint8_t(int, int)>& Level) {
  auto c = std::make_unique<Channels::TChannel>(Channels::cmAlphaChannel);
  c->SetSize({W, H});
  c->SetActive(true);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) *c->Seek(x, y + 1) = Level(x, y);
  return c;
}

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

// Records every hook call, and lets a test change what the hooks do.
class TRecordingLayer : public TLayer {
public:
  explicit TRecordingLayer(TComponent* AOwner) : TLayer(AOwner) {}

  struct TCall {
    std::string Hook;
    TCanvas* Canvas = nullptr;
    TRect Rect;
    TRect Inner;
  };
  std::vector<TCall> Calls;
  std::function<bool(TRect&)> OnPreClip, OnPostClip;
  std::function<void(TCanvas*, TRect&)> OnPrePaint;
  std::function<void(TCanvas*, TRect&)> OnPostPaint;
  [[nodiscard]] std::vector<std::string> Hooks() const {
    std::vector<std::string> r;
    for (auto& c : Calls) r.push_back(c.Hook);
    return r;
  }
  using TLayer::PaintClient;
  int Aligns = 0;
  void AlignControls(TControl* AControl, TRect& Rect) override {
    ++Aligns;
    TLayer::AlignControls(AControl, Rect);
  }

protected:
  bool PreClip(TRect& R) override {
    Calls.push_back({"PreClip", nullptr, {}, R});
    return OnPreClip ? OnPreClip(R) : TLayer::PreClip(R);
  }
  bool PostClip(TRect& R) override {
    Calls.push_back({"PostClip", nullptr, {}, R});
    return OnPostClip ? OnPostClip(R) : TLayer::PostClip(R);
  }
  void PrePaint(TCanvas* C, const TRect& R, TRect& Inner) override {
    Calls.push_back({"PrePaint", C, R, Inner});
    if (OnPrePaint) OnPrePaint(C, Inner);
  }
  void PostPaint(TCanvas* C, const TRect& R, TRect& Inner) override {
    Calls.push_back({"PostPaint", C, R, Inner});
    if (OnPostPaint) OnPostPaint(C, Inner);
    TLayer::PostPaint(C, R, Inner);
  }
};

// A fresh copy of a control tree: what a from-scratch build of the same form shows, with
// no cache, update region or pixel carried over. Layer controls and panels are copied
// with everything that they paint; other controls are left out.
inline void CopyChildren(TWinControl* From, TWinControl* To, TComponent* Owner) {
  for (int i = 0; i < From->ControlCount(); ++i) {
    TControl* c = From->Controls(i);
    TWinControl* made = nullptr;
    if (auto* l = As<TLayer>(c)) {
      auto* n = new TLayer(Owner);
      n->SetColor(l->Color());
      n->SetParentColor(l->ParentColor());
      n->Font()->Assign(l->Font());
      n->SetCaption(l->Caption());
      n->SetCaptionFX(l->CaptionFX());
      n->SetCaptionAlign(l->CaptionAlign());
      for (int k = 0; k < 4; ++k) n->SetOffset(k, l->Offset(k));
      n->SetOuter(l->Outer());
      n->SetMaskAlign(l->MaskAlign());
      n->SetMask(l->Mask());
      made = n;
    } else if (auto* p = As<TPanel>(c)) {
      auto* n = new TPanel(Owner);
      n->SetColor(p->Color());
      n->SetBevelOuter(p->BevelOuter());
      n->SetBevelInner(p->BevelInner());
      n->SetCaption(p->Caption());
      made = n;
    } else {
      continue;
    }
    made->SetBounds(c->Left(), c->Top(), c->Width(), c->Height());
    made->SetVisible(c->Visible());
    made->SetParent(To);
    CopyChildren(As<TWinControl>(c), made, Owner);
  }
}

class LayerTest : public Platform::Testing::HeadlessFormTest {
protected:
  LayerTest() : HeadlessFormTest(Bounds(100, 50, 160, 120)) {}
  template <class T = TLayer> T* Add(TWinControl* Parent, TRect Bounds, TColor Color = clNone) {
    auto* l = new T(Form.get());
    l->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    if constexpr (std::is_base_of_v<TLayer, T>) l->SetColor(Color);
    l->SetParent(Parent);
    return l;
  }
  [[nodiscard]] TWindowImage Screen() const { return CaptureWindow(Form->Handle()); }
  // The form built anew from its controls' properties and painted once.
  [[nodiscard]] TWindowImage Fresh() {
    TForm copy(nullptr);
    copy.SetBounds(Form->Left(), Form->Top() + 300, Form->Width(), Form->Height());
    copy.SetColor(Form->Color());
    CopyChildren(Form.get(), &copy, &copy);
    copy.Show();
    Process();
    return CaptureWindow(copy.Handle());
  }
  [[nodiscard]] uint32_t PixelAt(int32_t X, int32_t Y) const { return Screen().At(X, Y); }
};

} // namespace Quorel::Testing

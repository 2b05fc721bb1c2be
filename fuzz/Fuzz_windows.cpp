// Sequences of window operations on a form of layer controls and panels: create, move,
// resize, show, hide, restack, change a layer's colour or mask, free, and let the messages
// run. Whatever the sequence, once every message is handled the screen must equal a
// from-scratch repaint of the form. Each operation takes four bytes: what, which control,
// and two arguments.
#include "channels/Channel.h"
#include "platform/backends/headless/Headless.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/windows/Windows.h"
#include "quorel/Layer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Platform;

namespace {

constexpr int32_t FormW = 96, FormH = 72;
constexpr size_t MaxControls = 12;

std::unique_ptr<Channels::TChannel> Mask(uint8_t Kind) {
  auto c = std::make_unique<Channels::TChannel>(Channels::cmAlphaChannel);
  const int32_t w = 1 + Kind % 17, h = 1 + Kind / 17 % 13;
  c->SetSize({w, h});
  c->SetActive(true);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      *c->Seek(x, y + 1) = static_cast<uint8_t>((x * 37 + y * 91) ^ Kind);
  return c;
}

constexpr TColor Colours[] = {clNone, clRed, clBlue, clLime, clWhite, 0x336699, clBlack, clNone};

// Only layer controls pass their changes on to the transparent layer controls above them;
// a panel that moves, grows, hides or is restacked beneath one leaves it showing the panel
// as it was, as on any window system without a compositor. An application that changes
// such a control tells the layers itself, as this does, where the panel was and is.
void TellOverlays(TWinControl* Changed, const TRect& ScreenArea) {
  if (ScreenArea.IsEmpty()) return;
  for (TControl* p = Changed; p->Parent(); p = p->Parent())
    Quorel::TLayer::InvalidateAfter(p->Parent(), p, &ScreenArea);
}

TRect ScreenArea(TWinControl* C) {
  TRect r;
  return C->HandleAllocated() && GetWindowRect(C->Handle(), r) ? r : TRect{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static Headless::THeadlessBackend& backend = [&]() -> Headless::THeadlessBackend& {
    auto& b = Headless::Install();
    (void)Application();
    return b;
  }();
  if (Size > 4 * 64) return 0;

  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(10, 10, FormW, FormH);
  form->SetColor(clGray);
  std::vector<TWinControl*> controls; // layers and panels, in the order made
  auto parentOf = [&](uint8_t Pick) -> TWinControl* {
    const size_t n = controls.size() + 1;
    return Pick % n == 0 ? static_cast<TWinControl*>(form.get()) : controls[Pick % n - 1];
  };
  form->Show();
  backend.ProcessMessages();

  for (size_t at = 0; at + 4 <= Size; at += 4) {
    const uint8_t op = Data[at] % 12, pick = Data[at + 1], a = Data[at + 2], b = Data[at + 3];
    TWinControl* c = controls.empty() ? nullptr : controls[pick % controls.size()];
    auto* layer = As<Quorel::TLayer>(c);
    TWinControl* panel = c && !layer ? c : nullptr;
    const TRect panelWas = panel ? ScreenArea(panel) : TRect{};
    if (panel) TellOverlays(panel, panelWas);
    switch (op) {
    case 0:
    case 1: {
      if (controls.size() >= MaxControls) break;
      TWinControl* parent = parentOf(pick);
      TWinControl* made;
      if (op == 0) {
        auto* l = new Quorel::TLayer(form.get());
        l->SetColor(Colours[a % 8]);
        made = l;
      } else {
        auto* p = new TPanel(form.get());
        p->SetColor(Colours[1 + a % 6]);
        p->SetBevelOuter(bvNone);
        made = p;
      }
      made->SetBounds(a % 80 - 10, b % 60 - 10, 4 + b % 50, 4 + a % 40);
      made->SetParent(parent);
      controls.push_back(made);
      if (op == 1) TellOverlays(made, ScreenArea(made));
      break;
    }
    case 2:
      if (c) c->SetBounds(a % 100 - 20, b % 80 - 20, c->Width(), c->Height());
      break;
    case 3:
      if (c) c->SetBounds(c->Left(), c->Top(), a % 90, b % 70);
      break;
    case 4:
      if (c) c->SetVisible(!c->Visible());
      break;
    case 5:
      if (c) (a & 1) ? c->BringToFront() : c->SendToBack();
      break;
    case 6:
      if (layer) layer->SetColor(Colours[a % 8]);
      break;
    case 7:
      if (layer) {
        if (a % 5 == 0) {
          layer->Mask()->SetActive(false);
        } else {
          layer->SetMask(Mask(b).get());
        }
      }
      break;
    case 8:
      if (layer)
        layer->SetMaskAlign(
            static_cast<Channels::TChannelAlign>(a % (Channels::TChannelAlignHigh + 1)));
      break;
    case 9:
      if (layer) layer->SetOffset(a % 4, b % 12 - 3);
      break;
    case 10:
      if (c) {
        // Freed with whatever sits on it; those go from the list too.
        std::vector<TWinControl*> kept;
        for (TWinControl* k : controls)
          if (k != c && !c->ContainsControl(k)) kept.push_back(k);
        controls = std::move(kept);
        delete c;
        panel = nullptr;
      }
      break;
    default:
      backend.ProcessMessages();
      break;
    }
    if (panel) TellOverlays(panel, ScreenArea(panel));
  }
  backend.ProcessMessages();
  if (CaptureWindow(form->Handle()) != RenderFromScratch(form->Handle())) {
    std::fprintf(stderr, "window oracle: the screen differs from a from-scratch repaint\n");
    std::abort();
  }
  // The backend keeps every presented rectangle for tests to take. Left to grow, each run
  // ends with more allocated than it began with, and libFuzzer then looks for a leak after
  // every run: a hundred runs a second instead of thousands.
  (void)backend.TakePresented();
  return 0;
}

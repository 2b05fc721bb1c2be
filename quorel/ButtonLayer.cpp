#include "quorel/ButtonLayer.h"

#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "quorel/HitTimer.h"

#include <string>

namespace Quorel {

using namespace Platform;

PLATFORM_PUBLISHED_CLASS_IMPL(TButtonLayer, TLayer, &NewComponentOf<TButtonLayer>) {
  P.Object("Glyph", &TButtonLayer::Glyph, &TButtonLayer::SetGlyph);
  P.Integer("GlyphActive", &TButtonLayer::GlyphActive, &TButtonLayer::SetGlyphActive)
      .Default(uint8_t{255});
  P.Integer("GlyphInactive", &TButtonLayer::GlyphInactive, &TButtonLayer::SetGlyphInactive)
      .Default(uint8_t{64});
  // Published again: a button centres its mask and glyph by default.
  P.Enum("MaskAlign", &TLayer::MaskAlign, &TLayer::SetMaskAlign, AlignIdents())
      .Range(aFrame, aTile)
      .Default(aCenter);
}

TButtonLayer::TButtonLayer(TComponent* AOwner)
    : TLayer(AOwner), FGlyph(std::make_unique<Channels::TChannel>(Channels::cmColorChannel)) {
  SetMaskAlign(aCenter);
  SetColor(clNone);
  SetParentColor(false);
  FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
}

TButtonLayer::~TButtonLayer() {
  StopFading();
  // Emptied while the control is whole, so its handler meets a complete control.
  FGlyph->SetActive(false);
  FGlyph.reset();
}

void TButtonLayer::SetGlyph(TPersistent* Source) {
  FGlyph->Assign(Source);
}

void TButtonLayer::GlyphChanged(TObject*) {
  FShownGlyph.Reset();
  // The channel reports its emptying while it still reads as active, with its palette
  // already gone; only a glyph that holds an image sizes the control, as it is shown.
  if (FGlyph->Active() && FGlyph->Palette()) {
    const TPoint size = ScaledSize(FGlyph->Size(), BitmapScale());
    SetBounds(Left(), Top(), size.X + OffsetLeft() + OffsetRight(),
              size.Y + OffsetTop() + OffsetBottom());
  }
  NotifyOverlays(true);
}

Channels::TChannel* TButtonLayer::ShownGlyph() const {
  return FShownGlyph.Get(FGlyph.get(), BitmapScale());
}

void TButtonLayer::SetPower(uint8_t Value) {
  if (Value == FPower) return;
  FPower = Value;
  if (FGlyph->Active()) NotifyOverlays(true);
}

uint8_t TButtonLayer::GlyphPower(int Index) const {
  if (Index < 0 || Index > 1)
    throw EConvertError("Glyph power index " + std::to_string(Index) + " is not 0 .. 1");
  return FGlyphPowers[static_cast<size_t>(Index)];
}

void TButtonLayer::SetGlyphPower(int Index, uint8_t Value) {
  const uint8_t old = GlyphPower(Index);
  if (Value == old) return;
  if (old == FPower) SetPower(Value);
  FGlyphPowers[static_cast<size_t>(Index)] = Value;
}

bool TButtonLayer::NeedCache() const {
  return TLayer::NeedCache() || FGlyph->Active();
}

void TButtonLayer::PrePaint(TCanvas*, const TRect&, TRect& Client) {
  if (!FGlyph->Active()) return;
  Channels::TChannel* glyph = ShownGlyph();
  const TRect placed = Channels::AlignRect(Client, glyph->Size(), MaskAlign());
  const TPoint at{placed.Left, placed.Top};
  Channels::TChannel* mask = ShownMask();
  if (mask->Active())
    FCache->AlphaColorChannel(Client, at, glyph, mask, FPower);
  else
    FCache->ColorChannel(Client, at, glyph, FPower);
}

void TButtonLayer::PostPaint(TCanvas* Canvas, const TRect& Rect, TRect& Client) {
  if (FGlyph->Active()) return;
  TLayer::PostPaint(Canvas, Rect, Client);
}

void TButtonLayer::WMNCHitTest(TMessage& Message) {
  if (InState(csDesigning)) {
    TLayer::WMNCHitTest(Message);
    return;
  }
  Message.Result = HTTRANSPARENT;
  const TPoint p = ScreenToClient(LParamToPoint(Message.LParam));
  const Channels::TChannel* mask = ShownMask();
  if (mask->Active()) {
    if (!FGlyph->Active()) {
      // Painted as any layer control's mask (stretched, placed or tiled): hit where it shows.
      const auto px = Channels::AlignedPixel(ClientRect(), mask->Size(), MaskAlign(), p);
      if (px && *mask->Seek(px->X, px->Y + 1) > 128) Message.Result = HTCLIENT;
      return;
    }
    // The glyph's opacity: it lies once over the glyph, whatever the alignment.
    const TRect placed = Channels::AlignRect(ClientRect(), mask->Size(), MaskAlign());
    if (!PtInRect(placed, p)) return;
    const int32_t c = p.X - placed.Left, r = p.Y - placed.Top;
    if (c >= mask->Width() || r >= mask->Height()) return;
    if (*mask->Seek(c, r + 1) > 128) Message.Result = HTCLIENT;
    return;
  }
  if (FGlyph->Active() &&
      PtInRect(Channels::AlignRect(ClientRect(), ShownGlyph()->Size(), MaskAlign()), p))
    Message.Result = HTCLIENT;
}

// On a form being designed a button shows itself at rest, whatever the mouse does.
void TButtonLayer::CMMouseEnter(TMessage& Message) {
  if (!InState(csDesigning)) {
    StopFading();
    SetPower(GlyphActive());
  }
  TLayer::CMMouseEnter(Message);
}

void TButtonLayer::CMMouseLeave(TMessage& Message) {
  if (!InState(csDesigning)) StartFading();
  TLayer::CMMouseLeave(Message);
}

void TButtonLayer::StopFading() {
  if (HitTimer)
    HitTimer->StopFade(this);
  else
    SetPower(GlyphInactive());
}

void TButtonLayer::StartFading() {
  if (HitTimer)
    HitTimer->StartFade(this);
  else
    SetPower(GlyphInactive());
}

} // namespace Quorel

// TLayer's data: construction and destruction, the published properties, the property
// writers and the geometry of the offsets and the outer margin.
#include "quorel/Layer.h"
#include "quorel/QuorelUnit.h"

#include "platform/classes/SysUtils.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"

#include <string>

namespace Quorel {

using namespace Platform;

namespace {

// Indexed by the ordinal of TAligns, so the entries must keep the enum's order: aFrame is 0,
// aCenter 5, aRightDown 13, aTile 14 and aStretch 16. A value inserted in the enum needs its name
// at the same place here.
constexpr const char* AlignNames[] = {
    "aFrame",   "aFrameLeft", "aFrameTop", "aFrameRight", "aFrameBottom", "aCenter",
    "aLeft",    "aUp",        "aRight",    "aDown",       "aLeftUp",      "aLeftDown",
    "aRightUp", "aRightDown", "aTile",     "aScale",      "aStretch",
};

// An ordinal beyond the table comes back as digits (17 gives "17"), so the error text for a value
// cast from a bad number never reads past the array.
std::string AlignName(TAligns A) {
  return A < std::size(AlignNames) ? AlignNames[A] : std::to_string(static_cast<int>(A));
}

// Both ends are allowed. The test compares ordinals, so a permitted set must be one unbroken run
// of the enum: 0 .. 14 for MaskAlign refuses aScale (15) and aStretch (16).
void CheckAlign(const char* Property, TAligns Value, TAligns Low, TAligns High) {
  if (Value < Low || Value > High)
    throw EConvertError(std::string(Property) + " takes " + AlignName(Low) + " .. " +
                        AlignName(High) + ", not " + AlignName(Value));
}

} // namespace

// The span views a static table, so callers may keep it and free nothing.
std::span<const char* const> AlignIdents() {
  return AlignNames;
}

PLATFORM_PUBLISHED_CLASS_IMPL(TLayer, TCustomControl, &NewComponentOf<TLayer>) {
  // Inherited properties are declared again so that they take their place in this order.
  P.String("Caption", &TControl::Caption, &TControl::SetCaption);
  // The defaults given for TLayer's own properties repeat the field initialisers in the header;
  // change both together.
  P.Enum("CaptionFX", &TLayer::CaptionFX, &TLayer::SetCaptionFX).Default(tfxNone);
  // The range is the one SetCaptionAlign enforces, just as MaskAlign's below matches SetMaskAlign.
  P.Enum("CaptionAlign", &TLayer::CaptionAlign, &TLayer::SetCaptionAlign, AlignIdents())
      .Range(aCenter, aRightDown)
      .Default(aCenter);
  P.Integer("OffsetLeft", &TLayer::OffsetLeft, &TLayer::SetOffsetLeft).Default(0);
  P.Integer("OffsetTop", &TLayer::OffsetTop, &TLayer::SetOffsetTop).Default(0);
  P.Integer("OffsetRight", &TLayer::OffsetRight, &TLayer::SetOffsetRight).Default(0);
  P.Integer("OffsetBottom", &TLayer::OffsetBottom, &TLayer::SetOffsetBottom).Default(0);
  P.Object("Mask", &TLayer::Mask, &TLayer::SetMask);
  P.Enum("MaskAlign", &TLayer::MaskAlign, &TLayer::SetMaskAlign, AlignIdents())
      .Range(aFrame, aTile)
      .Default(aFrame);
  P.Integer("Outer", &TLayer::Outer, &TLayer::SetOuter).Default(0);
  P.Enum("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  P.Boolean("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
  P.Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
  P.Color("Color", &TControl::Color, &TControl::SetColor)
      .Default(clWindow)
      .Stored(&TControl::IsColorStored);
  P.Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
  P.Object("Font", &TControl::Font, &TControl::SetFont)
      .Stored(&TControl::IsFontStored)
      .StoredInFull();
  P.Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  P.String("Hint", &TControl::Hint, &TControl::SetHint);
  P.Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
      .Stored(&TControl::IsShowHintStored);
  P.Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
      .Default(true);
  P.Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  P.Event("OnMouseLeave", &TLayer::OnMouseLeave);
  P.Event("OnMouseEnter", &TLayer::OnMouseEnter);
  P.Event("OnClick", &TControl::OnClick);
  P.Event("OnDblClick", &TControl::OnDblClick);
  P.Event("OnMouseDown", &TControl::OnMouseDown);
  P.Event("OnMouseUp", &TControl::OnMouseUp);
  P.Event("OnMouseMove", &TControl::OnMouseMove);
  P.Event("OnExit", &TWinControl::OnExit);
  P.Event("OnEnter", &TWinControl::OnEnter);
  P.Event("OnKeyDown", &TWinControl::OnKeyDown);
  P.Event("OnKeyPress", &TWinControl::OnKeyPress);
  P.Event("OnKeyUp", &TWinControl::OnKeyUp);
}

TLayer::TLayer(TComponent* AOwner) : TCustomControl(AOwner) {
  UseQuorelUnit();
  // Not opaque, and no name for a caption when dropped in the designer.
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks});
  SetCaption("");
  FCache = std::make_unique<Channels::TRGBChannel>();
  FMask = std::make_unique<Channels::TChannel>(Channels::cmAlphaChannel);
  // The lambda holds a bare this, which stays valid because the control owns the channel and frees
  // it in its destructor.
  FMask->OnChange = [this](TObject* Sender) { MaskChanged(Sender); };
}

// Descendants are already gone when this body runs, so virtual calls made from here reach TLayer's
// versions, not theirs.
TLayer::~TLayer() {
  // Hiding first tells the overlays that showed this control to forget it.
  SetVisible(false);
  // The cache can go before the mask: the notification set off below counts and invalidates but
  // does not touch FCache.
  FCache.reset();
  // Emptying the mask notifies while the mask still exists, so the handler never meets a
  // half-destroyed control; freeing it afterwards notifies nothing more.
  FMask->SetActive(false);
  FMask.reset();
}

void TLayer::SetCaptionFX(TTextFX Value) {
  if (Value == FCaptionFX) return;
  // The unsigned cast lets one comparison cover every bad ordinal. It raises before the field is
  // written, so the old effect stays.
  if (static_cast<uint8_t>(Value) > static_cast<uint8_t>(tfxEmboss))
    throw EConvertError("CaptionFX takes tfxNone .. tfxEmboss, not " +
                        std::to_string(static_cast<int>(Value)));
  FCaptionFX = Value;
  // Without a caption the effect shows nowhere, so the cache is not made stale for it.
  if (!Caption().empty()) NotifyOverlays(true);
}

void TLayer::SetCaptionAlign(TAligns Value) {
  if (Value == FCaptionAlign) return;
  CheckAlign("CaptionAlign", Value, aCenter, aRightDown);
  FCaptionAlign = Value;
  if (!Caption().empty()) NotifyOverlays(true);
}

int32_t TLayer::Offset(int Index) const {
  if (Index < 0 || Index > 3)
    throw EConvertError("Offset index " + std::to_string(Index) + " is not 0 .. 3");
  return FOffsets[static_cast<size_t>(Index)];
}

void TLayer::SetOffset(int Index, int32_t Value) {
  // Offset also checks the index: 4 raises here, before anything is written.
  if (Offset(Index) == Value) return;
  FOffsets[static_cast<size_t>(Index)] = Value;
  // Children are placed inside the offsets (see AlignControls), so they must be aligned anew as
  // well as the image repainted.
  Realign();
  NotifyOverlays(true);
}

void TLayer::SetOuter(int32_t Value) {
  if (Value == FOuter) return;
  FOuter = Value;
  // Only the children's places depend on it; the control's own image does not.
  Realign();
}

void TLayer::SetMask(TPersistent* Source) {
  // No notification is needed here, because the channel's OnChange leads to MaskChanged.
  FMask->Assign(Source);
}

void TLayer::SetMaskAlign(TAligns Value) {
  if (Value == FMaskAlign) return;
  CheckAlign("MaskAlign", Value, aFrame, aTile);
  FMaskAlign = Value;
  // An inactive mask draws nothing; the new placement shows once a mask is loaded, and that change
  // notifies by itself.
  if (FMask->Active()) NotifyOverlays(true);
}

void TLayer::MaskChanged(TObject*) {
  // The scaled copy was made from the old pixels, so it is dropped before anything can repaint
  // with it. The notification does not test Active, since emptying the mask changes the look too.
  FShownMask.Reset();
  NotifyOverlays(true);
}

TBitmapScale TLayer::BitmapScale() const {
  const TCustomForm* form = GetParentForm(this);
  if (!form || !form->ScaleBitmaps()) return {};
  // At 144 pixels per inch this is 144 / 96, so a mask 100 pixels wide is shown 150 wide.
  return TBitmapScale{}.Then(form->PixelsPerInch(), 96);
}

void TLayer::ChangeScale(int32_t M, int32_t D) {
  TCustomControl::ChangeScale(M, D);
  const TCustomForm* form = GetParentForm(this);
  // M and D only tell whether anything changed; the ratio itself is read from the form by
  // BitmapScale when a copy is next needed.
  if (M != D && form && form->ScaleBitmaps()) BitmapScaleChanged();
}

void TLayer::BitmapScaleChanged() {
  // The copies follow the scale when next shown; the control shows them at once.
  NotifyOverlays(true);
}

Channels::TChannel* TLayer::ShownMask() const {
  return FShownMask.Get(FMask.get(), BitmapScale());
}

TRect TLayer::AdjustRectIn(const TRect& R) const {
  // With offsets 10, 5, 10, 5 a 100 by 50 rectangle at the origin becomes (10, 5, 90, 45). Left
  // and right offsets of 60 would give edges 60 and 40, an inverted result that callers must
  // expect.
  return {R.Left + FOffsets[0], R.Top + FOffsets[1], R.Right - FOffsets[2], R.Bottom - FOffsets[3]};
}

TRect TLayer::AdjustRectOut(const TRect& R) const {
  return {R.Left - FOffsets[0], R.Top - FOffsets[1], R.Right + FOffsets[2], R.Bottom + FOffsets[3]};
}

void TLayer::AlignControls(TControl* AControl, TRect& Rect) {
  Rect = AdjustRectIn(Rect);
  // For a 200 by 100 area with OffsetLeft 10 and Outer 5, the children get (15, 5, 195, 95).
  InflateRect(Rect, -FOuter, -FOuter);
  TCustomControl::AlignControls(AControl, Rect);
}

bool TLayer::NeedParent() const {
  // Zero or negative offsets do not count, as the colour fill then reaches the client edge or
  // beyond. The propagation code skips controls for which this is false, so a new way to look
  // transparent must be added here.
  return Color() == clNone || FOffsets[0] > 0 || FOffsets[1] > 0 || FOffsets[2] > 0 ||
         FOffsets[3] > 0 || FMask->Active();
}

bool TLayer::NeedCache() const {
  return FMask->Active();
}

bool TLayer::PreClip(TRect&) {
  return false;
}

void TLayer::PrePaint(TCanvas*, const TRect&, TRect&) {}

} // namespace Quorel

#pragma once
// What the programs that build forms in code and write them as form files share: the
// demo's make-form and the guide's make-examples. Their assets lie in one folder, set once
// by the program (GAssets) and named by file below it.

#include "channels/Channel.h"
#include "platform/controls/Controls.h"
#include "quorel/Quorel.h"

#include <cstdint>
#include <string>

namespace FormBuilders {

inline std::string GAssets;

inline std::string Asset(const std::string& Name) {
  return GAssets + "/" + Name;
}

// A colour from its red, green and blue parts (TColor keeps red in the low byte).
constexpr Platform::TColor Rgb(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<Platform::TColor>(R | G << 8 | B << 16);
}

struct TBounds {
  int32_t X, Y, W, H;
};

// A new named control of Owner's on Parent, at B, filled with Color (none by default).
template <class T>
T* Add(Platform::TComponent* Owner, Platform::TWinControl* Parent, const std::string& Name,
       TBounds B, Platform::TColor Color = Platform::clNone) {
  auto* c = new T(Owner);
  c->SetName(Name);
  c->SetBounds(B.X, B.Y, B.W, B.H);
  c->SetColor(Color);
  c->SetParent(Parent);
  return c;
}

// The asset File as L's mask, placed by Align.
inline void LoadMask(Quorel::TLayer* L, const std::string& File, Channels::TAligns Align) {
  Channels::TChannel mask(Channels::cmAlphaChannel);
  mask.LoadFromFile(Asset(File));
  L->SetMask(&mask);
  L->SetMaskAlign(Align);
}

} // namespace FormBuilders

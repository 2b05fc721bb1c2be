#pragma once
// TBrush: the fill of a canvas. A clear brush fills nothing and lets text draw without a
// background.

#include "platform/classes/Object.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Handles.h"

namespace Platform {

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

class TBrush : public TPersistent {
  PLATFORM_CLASS(TBrush)
public:
  TBrush() = default;
  ~TBrush() override;

  void Assign(TPersistent* Source) override;

  [[nodiscard]] TColor Color() const { return FColor; }
  // Setting a colour makes a clear brush solid again.
  void SetColor(TColor Value);
  [[nodiscard]] TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

  // A brush handle for the current colour (system colours resolved) and style, owned
  // by this object.
  [[nodiscard]] HBRUSH Handle();

  TNotifyEvent OnChange;

protected:
  virtual void Changed();

private:
  void FreeHandle();
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  HBRUSH FHandle;
};

} // namespace Platform

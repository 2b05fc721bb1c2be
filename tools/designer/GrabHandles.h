#pragma once
// The marks the designer lays over the designed form: eight grab handles around each
// selected control (black for one control, which they resize, grey for a selection of
// several), a grey outline around every control that is not opaque (a colourless layer
// control shows nothing of its own and would be lost otherwise), an icon box with its
// palette image for every component that is no control (framed in the accent colour
// while selected; a press on it selects and drags it), and the outline of a rubber band. They are small windows of their own on the
// form's window, above its controls, so they never touch the controls' pixels, and they
// are not controls: form files and the form's control lists never see them.

#include "platform/controls/Controls.h"
#include "platform/controls/ImgList.h"
#include "platform/windows/Windows.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace Designer {

class TFormDesigner;

// Handle numbers, clockwise from the top-left corner.
enum THandleIndex { hiTopLeft, hiTop, hiTopRight, hiRight, hiBottomRight, hiBottom, hiBottomLeft, hiLeft };

inline constexpr int32_t HandleSize = 6;

class TGrabHandles {
public:
  explicit TGrabHandles(TFormDesigner& Designer) : FDesigner(Designer) {}
  ~TGrabHandles() { Clear(); }
  TGrabHandles(const TGrabHandles&) = delete;
  TGrabHandles& operator=(const TGrabHandles&) = delete;

  // Puts handles around the selected controls and outlines around the see-through ones
  // where they are now, above everything on the form. The handle windows stay the same
  // while the selection does, so a handle being dragged keeps its capture.
  void Update();
  // The rubber band's outline over R (screen coordinates), or none.
  void ShowBand(const Platform::TRect& R);
  void HideBand();
  void Clear();

  // The handle windows there are, for tests and cursors.
  struct THandle {
    ::HWND Window = nullptr;
    Platform::TControl* Control = nullptr;
    int Index = 0;
  };
  [[nodiscard]] const std::vector<THandle>& Handles() const { return FHandles; }
  struct TIcon {
    ::HWND Window = nullptr;
    Platform::TComponent* Component = nullptr;
  };
  [[nodiscard]] const std::vector<TIcon>& Icons() const { return FIcons; }

private:
  void HandleMessage(size_t Which, ::HWND Window, Platform::TMessage& Message);
  [[nodiscard]] ::HWND FormWindow() const;

  TFormDesigner& FDesigner;
  void UpdateOutlines(::HWND Form);
  void UpdateIcons(::HWND Form);
  void IconMessage(size_t Which, ::HWND Window, Platform::TMessage& Message);
  void PaintIcon(size_t Which, ::HWND Window);
  [[nodiscard]] int ImageOf(Platform::TClass C);

  std::vector<TIcon> FIcons;
  std::unique_ptr<Platform::TImageList> FIconImages;
  std::map<Platform::TClass, int> FIconIndex;

  std::vector<THandle> FHandles;
  std::vector<::HWND> FOutlines;
  std::array<::HWND, 4> FBand{};
};

} // namespace Designer

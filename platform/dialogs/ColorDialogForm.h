#pragma once
// The form a colour dialog shows. Its parts are public for tests that drive it.

#include "platform/controls/Edit.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/graphics/Bitmap.h"

namespace Platform {

class TColorDialogForm;

// The basic colours: a click picks one; the one equal to the colour shown is framed.
class TColorGrid : public TCustomControl {
public:
  TColorGrid(TColorDialogForm* Form);
  static constexpr int Columns = 8;
  static constexpr int32_t CellW = 25, CellH = 21;
  [[nodiscard]] TRect CellRect(int Index) const;

protected:
  void Paint() override;
  void WMLButtonDown(TMessage& Message) override;

private:
  TColorDialogForm* FForm;
};

// Hue across, saturation up, at the middle lightness; a cross marks the colour.
class THueSatField : public TCustomControl {
public:
  THueSatField(TColorDialogForm* Form);
  static constexpr int32_t Size = 160; // inside a 1-pixel frame

protected:
  void Paint() override;
  void WMLButtonDown(TMessage& Message) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

private:
  void Pick(int32_t X, int32_t Y);
  TColorDialogForm* FForm;
  TBitmap FField;
};

// Lightness of the hue and saturation shown, 240 at the top; an arrow beside it marks it.
class TLightnessBar : public TCustomControl {
public:
  TLightnessBar(TColorDialogForm* Form);
  static constexpr int32_t BarW = 14, BarH = 160;

protected:
  void Paint() override;
  void WMLButtonDown(TMessage& Message) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

private:
  void Pick(int32_t Y);
  TColorDialogForm* FForm;
};

class TColorDialogForm : public TForm {
public:
  TColorDialogForm(TColor Initial, bool FullOpen, bool PreventFullOpen);

  [[nodiscard]] TColor Current() const { return FColor; }
  [[nodiscard]] THSL CurrentHSL() const { return FHSL; }
  // Shows a colour in every part; FromHSL keeps the hue and saturation as given (a grey
  // has none of its own).
  void SetCurrent(TColor Color);
  void SetCurrentHSL(THSL HSL);
  void OpenEditor();
  [[nodiscard]] bool EditorOpen() const { return FEditorOpen; }

  TColorGrid* Grid = nullptr;
  TButton* DefineButton = nullptr;
  THueSatField* Field = nullptr;
  TLightnessBar* Bar = nullptr;
  TPanel* Swatch = nullptr;
  TEdit* RedEdit = nullptr;
  TEdit* GreenEdit = nullptr;
  TEdit* BlueEdit = nullptr;
  TEdit* HexEdit = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;

private:
  void Show(bool FromFields);
  void FieldsChanged(TObject* Sender);

  TColor FColor = clBlack;
  THSL FHSL;
  bool FEditorOpen = false;
  bool FUpdating = false;
  int32_t FNarrowWidth = 0;
};

} // namespace Platform

#pragma once
// TChannelEdit: the Channel Editor, a small modal dialog that edits one channel in place:
// the mask of a layer control or the glyph of a button layer control. It imports a
// palette bitmap into the channel, exports the channel to a file or clears it, and
// previews it with the package's own controls: an alpha channel as the mask of an image
// layer over a checkerboard (a brightness filter, or a colour painted through it), a
// colour channel as the glyph of a button layer that lights up under the mouse.
//
// Every change acts at once on the component's own channel; there is no cancel. The
// previews hold copies, made by UpdateChannel; only import and clear change the channel.
//
// The layout is the form resource TCHANNELEDIT (form/ChannelEdit.qfm, written by
// form/make-form.cpp), read when the dialog is made.
//
// What the switch and the channel's mode show:
//
//   channel  | SBFilter            | preview
//   ---------+---------------------+-----------------------------------------------------
//   alpha    | down (clNone)       | checkerboard, its brightness changed by the levels
//   alpha    | up (a colour)       | checkerboard, the colour painted through the levels
//   colour   | hidden              | the glyph over the face colour, lit under the mouse
//   empty    | either              | the bare checkerboard, or the bare face colour

#include "channels/Channel.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ImgList.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/dialogs/FileDialogs.h"
#include "quorel/ButtonLayer.h"
#include "quorel/ImageLayer.h"

namespace QuorelReg {

/// The Channel Editor: a small modal dialog that edits one channel in place, the mask of a
/// layer control or the glyph of a button layer. It imports a palette bitmap, exports or clears
/// the channel, and previews an alpha channel as a mask over a checkerboard and a colour
/// channel as a glyph that lights up under the mouse.
class TChannelEdit : public Platform::TForm {
  PLATFORM_PUBLISHED_CLASS(TChannelEdit)
public:
  // Reads the form resource TCHANNELEDIT; raises Platform::EResNotFound when the module
  // carries none.
  explicit TChannelEdit(Platform::TComponent* AOwner);
  // An empty dialog with none of its form, for the program that writes the form.
  struct TCreateNew {};
  TChannelEdit(Platform::TComponent* AOwner, TCreateNew);

  // The channel to edit, before the dialog is shown: the component's own object, which the
  // dialog neither copies nor owns. It must outlive the dialog, or be replaced first.
  void SetChannel(Channels::TChannel* Channel);
  [[nodiscard]] Channels::TChannel* Channel() const { return FChannel; }

  // The tool bar buttons' click handlers, bound by name in the form.
  void SBOpenClick(Platform::TObject* Sender);
  void SBSaveClick(Platform::TObject* Sender);
  void SBClearClick(Platform::TObject* Sender);
  void SBFilterClick(Platform::TObject* Sender);
  void SBColorClick(Platform::TObject* Sender);

  // The published fields, in declaration order; the form fills them by name.
  Quorel::TImageLayer* Image = nullptr;
  Platform::TToolBar* ToolBar = nullptr;
  Platform::TToolButton* SBOpen = nullptr;
  Platform::TToolButton* SBSave = nullptr;
  Platform::TToolButton* SBClear = nullptr;
  Platform::TImageList* ToolImages = nullptr;
  Platform::TToolButton* ToolButton1 = nullptr;
  Platform::TToolButton* SBFilter = nullptr;
  Quorel::TButtonLayer* Button = nullptr;
  Platform::TToolButton* SBColor = nullptr;
  Platform::TOpenPictureDialog* OpenChannel = nullptr;
  Platform::TSavePictureDialog* SaveChannel = nullptr;
  Platform::TColorDialog* ColorSelect = nullptr;

private:
  // Brings the previews and the buttons in line with FChannel.
  void UpdateChannel();

  Channels::TChannel* FChannel = nullptr;
};

} // namespace QuorelReg

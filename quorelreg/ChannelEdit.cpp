#include "quorelreg/ChannelEdit.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormFiles.h"
#include "quorel/QuorelUnit.h"

namespace QuorelReg {

using namespace Platform;
using Channels::cmAlphaChannel;
using Channels::cmColorChannel;

PLATFORM_PUBLISHED_CLASS_IMPL(TChannelEdit, TForm, &NewComponentOf<TChannelEdit>) {
  P.Field("Image", &TChannelEdit::Image);
  P.Field("ToolBar", &TChannelEdit::ToolBar);
  P.Field("SBOpen", &TChannelEdit::SBOpen);
  P.Field("SBSave", &TChannelEdit::SBSave);
  P.Field("SBClear", &TChannelEdit::SBClear);
  P.Field("ToolImages", &TChannelEdit::ToolImages);
  P.Field("ToolButton1", &TChannelEdit::ToolButton1);
  P.Field("SBFilter", &TChannelEdit::SBFilter);
  P.Field("Button", &TChannelEdit::Button);
  P.Field("SBColor", &TChannelEdit::SBColor);
  P.Field("OpenChannel", &TChannelEdit::OpenChannel);
  P.Field("SaveChannel", &TChannelEdit::SaveChannel);
  P.Field("ColorSelect", &TChannelEdit::ColorSelect);
  P.Method("SBOpenClick", &TChannelEdit::SBOpenClick);
  P.Method("SBSaveClick", &TChannelEdit::SBSaveClick);
  P.Method("SBClearClick", &TChannelEdit::SBClearClick);
  P.Method("SBFilterClick", &TChannelEdit::SBFilterClick);
  P.Method("SBColorClick", &TChannelEdit::SBColorClick);
}

namespace {

// The classes the form names, known before it is read.
void RegisterFormClasses() {
  static const bool done = [] {
    Quorel::UseQuorelUnit();
    RegisterDialogClasses();
    RegisterClasses({TChannelEdit::StaticClass(), TToolBar::StaticClass(),
                     TToolButton::StaticClass(), TImageList::StaticClass()});
    return true;
  }();
  (void)done;
}

} // namespace

TChannelEdit::TChannelEdit(TComponent* AOwner, TCreateNew) : TForm(AOwner) {
  RegisterFormClasses();
}

TChannelEdit::TChannelEdit(TComponent* AOwner) : TChannelEdit(AOwner, TCreateNew{}) {
  if (!InitInheritedComponent(this, TForm::StaticClass()))
    throw EResNotFound("Resource TCHANNELEDIT not found");
}

void TChannelEdit::SetChannel(Channels::TChannel* Channel) {
  FChannel = Channel;
  UpdateChannel();
}

void TChannelEdit::UpdateChannel() {
  if (!FChannel) {
    // Nothing to edit: no preview, and no button that would act on a channel.
    Image->SetVisible(false);
    Button->SetVisible(false);
    for (TToolButton* b : {SBOpen, SBSave, SBClear, SBFilter, SBColor}) b->SetEnabled(false);
    return;
  }
  SBOpen->SetEnabled(true);
  SBFilter->SetEnabled(true);
  SBColor->SetEnabled(true);

  Image->SetVisible(FChannel->Mode() == cmAlphaChannel);
  SBColor->SetVisible(Image->Visible());
  SBFilter->SetVisible(Image->Visible());
  Button->SetVisible(FChannel->Mode() == cmColorChannel);
  if (FChannel->Mode() == cmAlphaChannel)
    Image->SetMask(FChannel);
  else
    Button->SetGlyph(FChannel);
  SBSave->SetEnabled(FChannel->Active());
  SBClear->SetEnabled(FChannel->Active());
  SBFilter->SetDown(Image->Color() == clNone);
  if (!SBFilter->Down()) ColorSelect->SetColor(Image->Color());
}

void TChannelEdit::SBOpenClick(TObject*) {
  if (!FChannel || !OpenChannel->Execute()) return;
  try {
    FChannel->LoadFromFile(OpenChannel->FileName());
  } catch (...) {
    // The load empties the channel before it reads: the preview and the buttons must say
    // so before the error is shown, or Export would write a channel nobody can see. Paint
    // waits for the loop, and the message box would stand over the old picture (and what
    // the file dialog left) until it is closed, so the dialog paints now.
    UpdateChannel();
    if (HandleAllocated())
      RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    throw;
  }
  UpdateChannel();
}

void TChannelEdit::SBSaveClick(TObject*) {
  if (FChannel && SaveChannel->Execute()) FChannel->SaveToFile(SaveChannel->FileName());
}

void TChannelEdit::SBClearClick(TObject*) {
  if (!FChannel) return;
  FChannel->SetActive(false);
  UpdateChannel();
}

void TChannelEdit::SBFilterClick(TObject*) {
  if (SBFilter->Down())
    Image->SetColor(clNone);
  else
    Image->SetColor(ColorSelect->Color());
}

void TChannelEdit::SBColorClick(TObject*) {
  if (!ColorSelect->Execute()) return;
  SBFilter->SetDown(false);
  Image->SetColor(ColorSelect->Color());
}

} // namespace QuorelReg

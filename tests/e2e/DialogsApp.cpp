// The program the dialogs' end-to-end test drives: a main form with a tool bar whose
// button has a hint, and one dialog run over it, chosen by the first argument:
//
//   open DIR   a picture dialog for a bitmap that must exist in DIR
//   save DIR   a save dialog that asks before replacing
//   color      the colour dialog, editor open
//   hint       no dialog: the hint's coming and going is reported
//   keys KIND  a modal window (message, open, color) over a form with a text field; once
//              it is closed, what is typed into the field is reported
//
// Lines: "ready", "part NAME X Y" (screen centre of a dialog's part, once it is placed),
// "open RESULT FILE", "save RESULT FILE", "color RESULT RRGGBB", "hint TEXT", "hint gone",
// "closed" (the modal window of keys), "text TEXT".

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindow.h"
#include "platform/dialogs/ColorDialogForm.h"
#include "platform/dialogs/FileDialogForm.h"
#include "platform/dialogs/FileDialogs.h"

#include <cstdio>
#include <exception>
#include <string>

using namespace Platform;

namespace {

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
}

void Part(const char* Name, TControl* C) {
  const TPoint p = C->ClientToScreen({C->Width() / 2, C->Height() / 2});
  Say(std::string("part ") + Name + " " + std::to_string(p.X) + " " + std::to_string(p.Y));
}

} // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string what = argc > 1 ? argv[1] : "";
  const std::string dir = argc > 2 ? argv[2] : ".";
  try {
    TApplication& app = Application();
    app.Initialize();
    TForm* form = nullptr;
    app.CreateForm(form);
    form->SetCaption("Dialogs");
    form->SetBounds(40, 30, 400, 300);
    auto* bar = new TToolBar(form);
    bar->SetParent(form);
    bar->SetShowHint(true);
    bar->SetFlat(true);
    auto* button = new TToolButton(form);
    button->SetParent(bar);
    button->SetHint("Import Channel");
    form->Show();
    app.ProcessMessages();
    Part("button", button);
    Say("ready");

    if (what == "hint") {
      bool shown = false;
      auto* poll = new TTimer(form);
      poll->SetInterval(50);
      poll->SetOnTimer([&](TObject*) {
        THintWindow* w = app.HintWindow();
        const bool now = w && w->Active();
        if (now != shown) Say(now ? "hint " + w->Caption() : std::string("hint gone"));
        shown = now;
      });
      form->OnClose = [&app](TObject*, TCloseAction&) { app.Terminate(); };
      while (!app.Terminated()) app.HandleMessage();
      return 0;
    }
    if (what == "keys") {
      auto* edit = new TEdit(form);
      edit->SetParent(form);
      edit->SetBounds(10, 60, 200, 24);
      edit->OnChange = [edit](TObject*) { Say("text " + edit->Text()); };
      form->SetActiveControl(edit);
      app.ProcessMessages();
      if (dir == "message") {
        (void)app.MessageBox("Go on?", "Question", MB_OKCANCEL);
      } else if (dir == "open") {
        TOpenPictureDialog d(nullptr);
        d.SetTitle("Pick");
        (void)d.Execute();
      } else if (dir == "color") {
        TColorDialog d(nullptr);
        (void)d.Execute();
      } else {
        std::fprintf(stderr, "quorel_e2e_dialogs: keys message, keys open or keys color\n");
        return 2;
      }
      Say("closed");
      form->OnClose = [&app](TObject*, TCloseAction&) { app.Terminate(); };
      while (!app.Terminated()) app.HandleMessage();
      return 0;
    }
    if (what == "open" || what == "save") {
      std::unique_ptr<TOpenDialog> d;
      if (what == "open") {
        d = std::make_unique<TOpenPictureDialog>(nullptr);
        d->SetOptions({ofHideReadOnly, ofFileMustExist});
      } else {
        d = std::make_unique<TSaveDialog>(nullptr);
        d->SetOptions({ofHideReadOnly, ofOverwritePrompt});
      }
      d->SetFilter("Bitmaps (*.bmp)|*.bmp");
      d->SetDefaultExt("bmp");
      d->SetInitialDir(dir);
      d->OnShow = [&d](TObject*) {
        auto* f = static_cast<TFileDialogForm*>(d->Form());
        Part("dialog", f);
        Part("name", f->NameEdit);
        Part("ok", f->OkButton);
        Part("list", f->FileList);
      };
      const bool ok = d->Execute();
      Say(what + " " + (ok ? "1 " : "0 ") + d->FileName());
      return 0;
    }
    if (what == "color") {
      TColorDialog d(nullptr);
      d.SetOptions({cdFullOpen});
      d.OnShow = [&d](TObject*) {
        auto* f = static_cast<TColorDialogForm*>(d.Form());
        Part("hex", f->HexEdit);
        Part("ok", f->OkButton);
        Part("field", f->Field);
      };
      const bool ok = d.Execute();
      char hex[8];
      const TColor c = d.Color();
      std::snprintf(hex, sizeof hex, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      Say(std::string("color ") + (ok ? "1 " : "0 ") + hex);
      return 0;
    }
    std::fprintf(stderr, "quorel_e2e_dialogs: say open DIR, save DIR, color or hint\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorel_e2e_dialogs: %s\n", e.what());
    return 1;
  }
}

// The README's tour: a form with one layer control, built in code. Run it from the top
// folder of the repository (it loads a mask from examples/demo/assets).

#include "platform/controls/Forms.h"
#include "quorel/Quorel.h"

using namespace Platform;

int main() {
  TApplication& app = Application();
  app.Initialize(); // runs each unit's start-up: the display check, the hover timer

  TForm* form = nullptr;
  app.CreateForm(form);
  form->SetCaption("Layers");
  form->SetPosition(poScreenCenter);
  form->SetBounds(0, 0, 320, 200);
  form->SetColor(clTeal);

  auto* layer = new Quorel::TLayer(form);
  layer->SetParent(form);
  layer->SetBounds(40, 40, 240, 120);
  layer->SetColor(clNone); // no fill: the form shows through
  layer->SetCaption("Hello");
  layer->SetCaptionFX(Quorel::tfxShadow);
  layer->Font()->SetColor(clWhite);
  layer->Font()->SetHeight(-24);
  layer->Mask()->LoadFromFile("examples/demo/assets/frame-raised.bmp");
  layer->SetMaskAlign(Channels::aFrame); // the mask as a bevel along the edges

  app.Run(); // until the window is closed
}

// Uses the installed headers and static libraries as an application would: a channel
// saved and loaded again and blended onto an RGB surface, and, where the layer controls
// are installed, a form file with a layer control read and painted on the headless screen.
//
//   consumer SCRATCH.bmp     prints "ok" and exits 0, or says what differs and exits 1

#include "channels/Channels.h"
#ifdef CONSUMER_HAS_LAYERS
#include "platform/backends/headless/Headless.h"
#include "platform/classes/FormFiles.h"
#include "platform/controls/Forms.h"
#endif

#include <cstdio>
#include <exception>

namespace {

int Failures = 0;

void Expect(bool Ok, const char* What) {
  if (!Ok) {
    std::fprintf(stderr, "consumer: %s\n", What);
    ++Failures;
  }
}

void BlendChannels(const char* Scratch) {
  using namespace Channels;
  TChannel mask(cmAlphaChannel);
  mask.SetSize({4, 1});
  mask.SetActive(true);
  const uint8_t levels[4] = {0, 85, 170, 255};
  for (int x = 0; x < 4; ++x) *mask.Seek(x, 1) = levels[x];
  mask.SaveToFile(Scratch);

  TChannel loaded(cmAlphaChannel);
  loaded.LoadFromFile(Scratch);
  Expect(loaded.Active() && loaded.Width() == 4 && loaded.Height() == 1, "the channel file loads");

  TRGBChannel surface;
  surface.SetSize({4, 1});
  surface.SetActive(true); // black
  surface.ColorAlphaChannel(surface.Extents(), {0, 0}, Platform::clRed, &loaded, 255);
  const uint8_t* px = surface.Seek(0, 1); // blue, green, red
  Expect(px[0] == 0 && px[1] == 0 && px[2] == 0, "level 0 leaves the surface black");
  Expect(px[9] == 0 && px[10] == 0 && px[11] == 255, "level 255 paints pure red");
  Expect(px[2] < px[5] && px[5] < px[8] && px[8] < px[11], "red rises with the level");
}

#ifdef CONSUMER_HAS_LAYERS
// The form names TLayer and TOpenDialog, which nothing in this program does: the classes
// are known only if linking kept the units that register them.
const char* const FormText = R"(object Form1: TForm
  ClientWidth = 80
  ClientHeight = 60
  Color = clBlue
  object Layer1: TLayer
    Left = 10
    Top = 10
    Width = 40
    Height = 30
    Color = clRed
    OffsetLeft = 10
  end
  object OpenDialog1: TOpenDialog
  end
end
)";

void Layers() {
  using namespace Platform;
  Headless::THeadlessBackend& backend = Headless::Install();
  {
    TForm form(nullptr);
    ReadComponentFromText(FormText, &form);
    form.Show();
    backend.ProcessMessages();
    const TWindowImage image = CaptureWindow(form.Handle()); // the client area
    Expect(image.At(35, 25) == 0xFF0000, "the layer's inner rectangle is red");
    Expect(image.At(15, 25) == 0x0000FF, "the layer's offset strip shows the blue form behind it");
  }
  for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
}
#endif

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer SCRATCH.bmp\n");
    return 2;
  }
  try {
    BlendChannels(argv[1]);
#ifdef CONSUMER_HAS_LAYERS
    Layers();
#endif
  } catch (const std::exception& e) {
    std::fprintf(stderr, "consumer: %s\n", e.what());
    return 1;
  }
  if (Failures) return 1;
  std::printf("ok\n");
  return 0;
}

// What the rest of the pipeline costs beside the blends it is built on, each against the
// bare job it does:
//
//   JPEGImage_Load/<scale>   TJPEGImage loading a 1920 x 1080 JPEG at a Scale (decode and
//                            bitmap), against libjpeg-turbo decoding the same bytes at the
//                            same scale into a buffer.
//   Caption30_Shadow         a 30-character caption drawn twice, shadow then text (the
//                            second from the glyph cache), against blending its coverage
//                            twice with the same arithmetic.
//   LayerRepaint16           the bottom of 16 overlapping masked layer controls counts a
//                            change and every window is painted, against blending the 16
//                            masks alone into a surface of their size.

#include "bench/BenchTable.h"
#include "bench/LayerScene.h"

#include "channels/RGBChannel.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/JPEGImage.h"
#include "platform/graphics/PixelKernels.h"
#include "platform/graphics/codecs/Codecs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <jpeglib.h>
#include <random>
#include <vector>

using namespace Platform;
using QuorelBench::Register;

namespace {

// A photograph-like 1920 x 1080 picture: smooth gradients, soft shapes and some grain,
// compressed at the default quality.
const std::vector<uint8_t>& JpegBytes() {
  static const std::vector<uint8_t> Bytes = [] {
    Codecs::TImage Image;
    Image.Width = 1920;
    Image.Height = 1080;
    Image.Pixels.resize(size_t{4} * Image.Width * Image.Height);
    std::mt19937 Rng(7);
    for (int32_t y = 0; y < Image.Height; ++y)
      for (int32_t x = 0; x < Image.Width; ++x) {
        uint8_t* P = &Image.Pixels[4 * (size_t{1920} * y + x)];
        const double Wave = std::sin(x / 97.0) * std::cos(y / 61.0);
        const int Grain = static_cast<int>(Rng() % 17) - 8;
        P[0] = static_cast<uint8_t>(std::clamp(120 + 100 * Wave + Grain, 0.0, 255.0));
        P[1] = static_cast<uint8_t>(std::clamp(x * 255.0 / 1920 + Grain, 0.0, 255.0));
        P[2] = static_cast<uint8_t>(std::clamp(y * 255.0 / 1080 - Grain, 0.0, 255.0));
        P[3] = 255;
      }
    return Codecs::EncodeJpeg(Image, 90);
  }();
  return Bytes;
}

// libjpeg-turbo on its own: the same bytes at 1/Denom, blue, green, red rows.
void BareDecode(const std::vector<uint8_t>& Data, int Denom, std::vector<uint8_t>& Out) {
  jpeg_decompress_struct Info;
  jpeg_error_mgr Errors;
  Info.err = jpeg_std_error(&Errors);
  jpeg_create_decompress(&Info);
  jpeg_mem_src(&Info, Data.data(), static_cast<unsigned long>(Data.size()));
  jpeg_read_header(&Info, TRUE);
  Info.scale_num = 1;
  Info.scale_denom = static_cast<unsigned>(Denom);
  Info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&Info);
  const size_t Stride = (size_t{3} * Info.output_width + 3) & ~size_t{3};
  Out.resize(Stride * Info.output_height);
  while (Info.output_scanline < Info.output_height) {
    JSAMPROW Row = Out.data() + Stride * Info.output_scanline;
    jpeg_read_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
}

void RegisterJpeg() {
  const struct {
    const char* Name;
    TJPEGScale Scale;
    int Denom;
  } Scales[] = {{"jsFullSize", jsFullSize, 1},
                {"jsHalf", jsHalf, 2},
                {"jsQuarter", jsQuarter, 4},
                {"jsEighth", jsEighth, 8}};
  for (const auto& S : Scales) {
    const std::string Bare = std::string("libjpeg_decode/") + S.Name;
    Register(Bare, [Denom = S.Denom](benchmark::State& State) {
      std::vector<uint8_t> Out;
      for (auto _ : State) {
        BareDecode(JpegBytes(), Denom, Out);
        benchmark::DoNotOptimize(Out.data());
      }
    });
    Register(
        std::string("JPEGImage_Load/") + S.Name,
        [Scale = S.Scale](benchmark::State& State) {
          TMemoryStream Stream;
          Stream.WriteBuffer(JpegBytes().data(), static_cast<int64_t>(JpegBytes().size()));
          for (auto _ : State) {
            TJPEGImage Image;
            Image.SetScale(Scale);
            Stream.Seek(0, soBeginning);
            Image.LoadFromStream(Stream);
            benchmark::DoNotOptimize(Image.Width());
          }
        },
        Bare);
  }
}

constexpr const char* Caption30 = "Quorel layers blend their mask";
constexpr int32_t CaptionW = 640, CaptionH = 64;

// A surface the caption is drawn on, with the layer controls' font and text settings.
struct TCaptionSurface {
  Channels::TRGBChannel Surface;
  TCaptionSurface() {
    Surface.SetSize({CaptionW, CaptionH});
    Surface.SetActive(true);
    TFont* Font = Surface.Canvas()->Font();
    Font->SetName("DejaVu Sans");
    Font->SetHeight(-24);
    SetBkMode(Surface.Canvas()->Handle(), TRANSPARENT);
  }
  void Draw(TColor Colour, TRect R) {
    Surface.Canvas()->Font()->SetColor(Colour);
    DrawTextA(Surface.Canvas()->Handle(), Caption30, -1, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
};

void RegisterCaption() {
  const TRect Box{0, 0, CaptionW, CaptionH};
  Register("CaptionCoverage_Blend2x", [Box](benchmark::State& State) {
    // The caption's coverage: white drawn over black leaves it in every component.
    TCaptionSurface Cover;
    Cover.Draw(clWhite, Box);
    std::vector<uint8_t> Coverage(size_t{CaptionW} * CaptionH);
    for (int32_t y = 0; y < CaptionH; ++y)
      for (int32_t x = 0; x < CaptionW; ++x)
        Coverage[size_t{CaptionW} * y + x] = Cover.Surface.Seek(x, y + 1)[1];
    TCaptionSurface Target;
    const TPixelSurface Surface{TSurfaceFormat::sfBGR24,
                                CaptionW,
                                CaptionH,
                                static_cast<int32_t>(RowBytes24(CaptionW)),
                                true,
                                Target.Surface.Bits()};
    for (auto _ : State)
      for (int Pass = 0; Pass < 2; ++Pass)
        for (int32_t y = Pass; y < CaptionH; ++y)
          Gdi::CoverageSpan(Surface, Pass, y, CaptionW - Pass,
                            &Coverage[size_t{CaptionW} * (y - Pass)],
                            Pass ? RGB(0, 0, 0) : RGB(255, 255, 255));
  });
  Register(
      "Caption30_Shadow",
      [Box](benchmark::State& State) {
        TCaptionSurface Target;
        for (auto _ : State) {
          Target.Draw(clBlack, Box.Translated(1, 1));
          Target.Draw(clWhite, Box);
        }
      },
      "CaptionCoverage_Blend2x");
}

void RegisterLayers() {
  Register("LayerMasks16_WhiteAlpha", [](benchmark::State& State) {
    auto Mask = QuorelBench::LayerMask();
    Channels::TRGBChannel Surface;
    Surface.SetSize({QuorelBench::LayerW, QuorelBench::LayerH});
    Surface.SetActive(true);
    const TRect All{0, 0, QuorelBench::LayerW, QuorelBench::LayerH};
    for (auto _ : State)
      for (int i = 0; i < 16; ++i) Surface.WhiteAlphaChannel(All, {0, 0}, Mask.get());
  });
  Register(
      "LayerRepaint16_BottomChanged",
      [](benchmark::State& State) {
        QuorelBench::TLayerScene Scene(16);
        for (auto _ : State) {
          Scene.Layers.front()->NotifyOverlays(true);
          Scene.Backend->ProcessMessages();
        }
      },
      "LayerMasks16_WhiteAlpha");
}

} // namespace

void QuorelBench::RegisterPipeline() {
  RegisterJpeg();
  RegisterCaption();
  RegisterLayers();
}

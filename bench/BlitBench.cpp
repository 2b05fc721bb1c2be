// BitBlt between a 24-bit DIB section (bottom-up) and a 32-bit framebuffer (top-down) at
// 1920 x 1080 and 256 x 256, both ways and on each pixel path, beside the same-format
// blits (one memmove a row) and memcpy of the bytes involved:
//
//   DibToFrame    a valid layer cache repainted into its window: 24 to 32 bits.
//   FrameToDib    a window read back into a bitmap (PaintTo, screenshots): 32 to 24 bits.
//   DibToDib, FrameToFrame   same format, for scale.
//   memcpy24, memcpy32       the source's and the destination's bytes copied flat.
//
// Bytes per second count the destination's bytes. Run the program built as
// quorel_blit_bench (release build), e.g. with --benchmark_repetitions=9.

#include "platform/graphics/Gdi.h"
#include "platform/graphics/PixelKernels.h"
#include "platform/graphics/Region.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Platform;
using namespace Platform::Gdi;

namespace {

// A memory DC with a 24-bit DIB section of random pixels.
struct TDib {
  HDC DC;
  HBITMAP Bitmap, Old;
  const TPixelSurface* Surface;
  TDib(int32_t W, int32_t H) {
    BITMAPINFO Info{};
    Info.bmiHeader.biWidth = W;
    Info.bmiHeader.biHeight = H;
    Info.bmiHeader.biBitCount = 24;
    void* Bits = nullptr;
    Bitmap = CreateDIBSection(HDC(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    DC = CreateCompatibleDC(HDC());
    Old = SelectObject(DC, Bitmap);
    Surface = SurfaceOf(Bitmap);
    std::mt19937 Rng(W * 7919 + H);
    auto* P = static_cast<uint8_t*>(Bits);
    for (int64_t i = 0; i < int64_t{Surface->Stride} * H; ++i) P[i] = static_cast<uint8_t>(Rng());
  }
  ~TDib() {
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;
};

// A surface DC over a 32-bit framebuffer of random pixels, with the top byte 0 as the
// drawing calls leave it.
struct TFrame {
  TPixelBuffer Buffer;
  HDC DC;
  TFrame(int32_t W, int32_t H) : Buffer(TSurfaceFormat::sfXRGB32, W, H) {
    std::mt19937 Rng(W * 104729 + H);
    auto* P = reinterpret_cast<uint32_t*>(Buffer.Surface().Bits);
    for (int64_t i = 0; i < Buffer.ByteSize() / 4; ++i) P[i] = Rng() & 0xFFFFFF;
    DC = CreateSurfaceDC(Buffer.Surface(), {0, 0}, TRegion(Buffer.Surface().Extent()));
  }
  ~TFrame() { DeleteDC(DC); }
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;
};

void Blit(benchmark::State& State, HDC Dst, HDC Src, int32_t W, int32_t H, int64_t DstBytes) {
  for (auto _ : State) {
    BitBlt(Dst, 0, 0, W, H, Src, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * DstBytes);
}

void Memcpy(benchmark::State& State, int64_t Bytes) {
  std::vector<uint8_t> From(static_cast<size_t>(Bytes), 1), To(static_cast<size_t>(Bytes));
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), From.size());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * Bytes);
}

void RegisterSize(int32_t W, int32_t H) {
  const std::string Size = std::to_string(W) + "x" + std::to_string(H);
  const int64_t Bytes24 = RowBytes24(W) * H, Bytes32 = int64_t{W} * 4 * H;
  for (TPixelPath P : AvailablePixelPaths()) {
    const std::string Path = ConvertRowsFor(P)->Name;
    benchmark::RegisterBenchmark(("DibToFrame/" + Size + "/" + Path).c_str(),
                                 [=](benchmark::State& S) {
                                   TPixelPathOverride O(P);
                                   TDib Dib(W, H);
                                   TFrame Frame(W, H);
                                   Blit(S, Frame.DC, Dib.DC, W, H, Bytes32);
                                 });
    benchmark::RegisterBenchmark(("FrameToDib/" + Size + "/" + Path).c_str(),
                                 [=](benchmark::State& S) {
                                   TPixelPathOverride O(P);
                                   TDib Dib(W, H);
                                   TFrame Frame(W, H);
                                   Blit(S, Dib.DC, Frame.DC, W, H, Bytes24);
                                 });
  }
  benchmark::RegisterBenchmark(("DibToDib/" + Size).c_str(), [=](benchmark::State& S) {
    TDib From(W, H), To(W, H);
    Blit(S, To.DC, From.DC, W, H, Bytes24);
  });
  benchmark::RegisterBenchmark(("FrameToFrame/" + Size).c_str(), [=](benchmark::State& S) {
    TFrame From(W, H), To(W, H);
    Blit(S, To.DC, From.DC, W, H, Bytes32);
  });
  benchmark::RegisterBenchmark(("memcpy24/" + Size).c_str(),
                               [=](benchmark::State& S) { Memcpy(S, Bytes24); });
  benchmark::RegisterBenchmark(("memcpy32/" + Size).c_str(),
                               [=](benchmark::State& S) { Memcpy(S, Bytes32); });
}

} // namespace

int main(int argc, char** argv) {
  RegisterSize(1920, 1080);
  RegisterSize(256, 256);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

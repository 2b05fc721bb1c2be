/*
 * Runs an Xvfb process and talks to it through short-lived xdotool and xwd children. The
 * constructor starts the server and learns its display number, Env() hands that number to the
 * children, and Capture() feeds what xwd prints to ParseXwd, whose image Crop can cut down.
 * Between Pause and Resume the server answers nobody, so Xdo and Capture belong outside that pair.
 */
#include "XServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace E2E {

using namespace std::chrono_literals;
using Platform::TRect;
using Platform::TWindowImage;

namespace {

uint32_t Card32(const std::string& B, size_t At) {
  if (At + 4 > B.size()) throw std::runtime_error("xwd: the file is cut short");
  // char may be signed, so a byte such as 0xFF goes through uint8_t first; widened directly it
  // could become 0xFFFFFFFF.
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(B[At + i])); };
  return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3); // the header is big-endian
}

// The 8-bit value of the component under Mask.
uint32_t Component(uint32_t Pixel, uint32_t Mask) {
  // A zero mask has no lowest set bit, and the loop below would never find one.
  if (!Mask) return 0;
  int shift = 0;
  while (!((Mask >> shift) & 1)) ++shift;
  const uint32_t max = Mask >> shift;
  // Scales to 0..255, rounding to nearest by adding half of max. With mask 0xF800, shift is 11 and
  // max 31, so a component of 16 gives (4080 + 15) / 31 = 132.
  return (((Pixel & Mask) >> shift) * 255 + max / 2) / max;
}

std::string Slurp(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

} // namespace

TWindowImage ParseXwd(const std::string& B) {
  // The header's 32-bit words in file order: a name's position times 4 is its byte offset, so
  // Width is read at byte 16.
  enum {
    HeaderSize,
    Version,
    Format,
    Depth,
    Width,
    Height,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    NColors
  };
  auto field = [&](int I) { return Card32(B, static_cast<size_t>(I) * 4); };
  if (field(Version) != 7) throw std::runtime_error("xwd: not an XWD version 7 file");
  if (field(Format) != 2) throw std::runtime_error("xwd: not a ZPixmap image");
  const uint32_t bpp = field(BitsPerPixel);
  if (bpp != 16 && bpp != 24 && bpp != 32) throw std::runtime_error("xwd: unsupported pixel size");
  TWindowImage img;
  img.Width = static_cast<int32_t>(field(Width));
  img.Height = static_cast<int32_t>(field(Height));
  const size_t stride = field(BytesPerLine);
  // The pixels come after the header and the colour table of 12 bytes an entry: a 104-byte header
  // and 256 colours put them at 104 + 3072 = 3176.
  const size_t data = field(HeaderSize) + size_t{field(NColors)} * 12;
  const size_t bytes = bpp / 8;
  // Rows may be padded, so stride can exceed Width * bytes but not fall below it. The loops index
  // B unchecked and rely on this test.
  if (img.Width <= 0 || img.Height <= 0 || stride < size_t(img.Width) * bytes ||
      data + stride * size_t(img.Height) > B.size())
    throw std::runtime_error("xwd: the image does not fit the file");
  const bool msb = field(ByteOrder) == 1;
  const uint32_t rm = field(RedMask), gm = field(GreenMask), bm = field(BlueMask);
  img.Pixels.resize(size_t(img.Width) * size_t(img.Height));
  for (int32_t y = 0; y < img.Height; ++y)
    for (int32_t x = 0; x < img.Width; ++x) {
      const size_t at = data + size_t(y) * stride + size_t(x) * bytes;
      uint32_t v = 0;
      for (size_t k = 0; k < bytes; ++k) {
        const uint32_t byte = static_cast<uint8_t>(B[at + k]);
        // Bytes 12 34 of a 16-bit pixel make 0x1234 when the most significant comes first, 0x3412
        // otherwise.
        v |= msb ? byte << (8 * (bytes - 1 - k)) : byte << (8 * k);
      }
      img.Pixels[size_t(y) * size_t(img.Width) + size_t(x)] =
          (Component(v, rm) << 16) | (Component(v, gm) << 8) | Component(v, bm);
    }
  return img;
}

TWindowImage Crop(const TWindowImage& Image, const TRect& R) {
  TWindowImage out;
  const TRect r = R.Intersected({0, 0, Image.Width, Image.Height});
  if (r.IsEmpty()) return out;
  out.Width = r.Width();
  out.Height = r.Height();
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    for (int32_t x = r.Left; x < r.Right; ++x) out.Pixels.push_back(Image.At(x, y));
  return out;
}

TXServer::TXServer(int32_t Width, int32_t Height) {
  char log[] = "/tmp/quorel-xvfb-XXXXXX";
  const int fd = mkstemp(log);
  if (fd >= 0) close(fd);
  TSpawnOptions o;
  o.StderrFile = log;
  // The same descriptor number as after -displayfd below; the two must agree for the report to
  // arrive.
  o.ReportFd = 3;
  const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
  try {
    FServer = std::make_unique<TProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                                 "tcp", "-auth", "/dev/null"},
        o);
  } catch (const std::exception& e) {
    unlink(log);
    throw std::runtime_error(std::string("Xvfb could not start: ") + e.what());
  }
  // The server writes its display number once it takes connections.
  const auto number = FServer->ReadReport(10s);
  // Read before the unlink, as the text goes into the exception if no number came.
  const std::string said = Slurp(log);
  unlink(log);
  if (!number || number->empty()) {
    FServer.reset();
    throw std::runtime_error("Xvfb could not start: " +
                             (said.empty() ? std::string("no display number came") : said));
  }
  FDisplay = ":" + *number;
}

TEnvironment TXServer::Env() const {
  return {{"DISPLAY", FDisplay},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"SDL_VIDEODRIVER", "x11"},
          {"XAUTHORITY", std::nullopt}};
}

std::string TXServer::Xdo(const std::vector<std::string>& Args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), Args.begin(), Args.end());
  TRunResult r = Run(argv, Env(), 10s);
  if (r.Exit != 0) {
    std::string cmd;
    for (auto& a : argv) cmd += a + " ";
    throw std::runtime_error("failed (" + std::to_string(r.Exit) + "): " + cmd + "\n" + r.Out);
  }
  return r.Out;
}

TWindowImage TXServer::Capture() const {
  TRunResult r = Run({"xwd", "-root", "-silent"}, Env(), 10s);
  if (r.Exit != 0) throw std::runtime_error("xwd failed (" + std::to_string(r.Exit) + ")");
  return ParseXwd(r.Out);
}

void TXServer::Pause() const {
  ::kill(FServer->Pid(), SIGSTOP);
}

void TXServer::Resume() const {
  ::kill(FServer->Pid(), SIGCONT);
}

} // namespace E2E

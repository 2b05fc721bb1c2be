#include "platform/dialogs/PictureSize.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace Platform {

namespace {

uint32_t Le(const uint8_t* P, int Bytes) {
  uint32_t v = 0;
  for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | P[i];
  return v;
}

uint32_t Be(const uint8_t* P, int Bytes) {
  uint32_t v = 0;
  for (int i = 0; i < Bytes; ++i) v = (v << 8) | P[i];
  return v;
}

std::optional<TPoint> Sized(int64_t W, int64_t H) {
  W = std::llabs(W);
  H = std::llabs(H);
  if (W > INT32_MAX || H > INT32_MAX) return TPoint{INT32_MAX, INT32_MAX};
  return TPoint{static_cast<int32_t>(W), static_cast<int32_t>(H)};
}

// The frame header (SOF0 to SOF15, not DHT, JPG or DAC) gives the size; the segments
// before it (often a large EXIF block) are skipped by their lengths.
std::optional<TPoint> JpegSize(std::ifstream& In) {
  In.seekg(2);
  for (;;) {
    std::array<uint8_t, 4> m{};
    if (!In.read(reinterpret_cast<char*>(m.data()), 2)) return std::nullopt;
    if (m[0] != 0xFF) return std::nullopt;
    if (m[1] == 0xFF) {
      In.seekg(-1, std::ios::cur); // fill byte
      continue;
    }
    if (m[1] == 0xD9 || m[1] == 0xDA) return std::nullopt;        // the end, or scans: no frame
    if (m[1] == 0x01 || (m[1] >= 0xD0 && m[1] <= 0xD8)) continue; // no length
    if (!In.read(reinterpret_cast<char*>(m.data() + 2), 2)) return std::nullopt;
    const uint32_t length = Be(m.data() + 2, 2);
    if (length < 2) return std::nullopt;
    if (m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC) {
      std::array<uint8_t, 5> f{};
      if (!In.read(reinterpret_cast<char*>(f.data()), 5)) return std::nullopt;
      return Sized(Be(f.data() + 3, 2), Be(f.data() + 1, 2));
    }
    In.seekg(length - 2, std::ios::cur);
  }
}

} // namespace

std::optional<TPoint> ReadPictureSize(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  std::array<uint8_t, 26> h{};
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size()) && in.gcount() < 4) return std::nullopt;
  const auto got = static_cast<size_t>(in.gcount());
  in.clear();
  if (h[0] == 'B' && h[1] == 'M' && got >= 26) {
    // A core header (12 bytes) has 16-bit sizes; the others 32-bit, the height signed.
    if (Le(h.data() + 14, 4) == 12) return Sized(Le(h.data() + 18, 2), Le(h.data() + 20, 2));
    return Sized(Le(h.data() + 18, 4), static_cast<int32_t>(Le(h.data() + 22, 4)));
  }
  if (h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G' && got >= 24)
    return Sized(Be(h.data() + 16, 4), Be(h.data() + 20, 4));
  if (h[0] == 0xFF && h[1] == 0xD8) return JpegSize(in);
  return std::nullopt;
}

} // namespace Platform

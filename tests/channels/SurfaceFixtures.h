#pragma once
// Small surfaces and channels for the blending tests, addressed with the top row as 0.

#include "channels/Channel.h"
#include "channels/RGBChannel.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

namespace BlendFixtures {

struct TPix {
  int B = 0, G = 0, R = 0;
  friend bool operator==(const TPix&, const TPix&) = default;
  friend std::ostream& operator<<(std::ostream& os, const TPix& P) {
    return os << "(" << P.B << "," << P.G << "," << P.R << ")";
  }
};

inline uint8_t* At(const Channels::TRGBChannel& S, int32_t X, int32_t Y) {
  return S.Seek(X, Y + 1);
}
inline TPix Pixel(const Channels::TRGBChannel& S, int32_t X, int32_t Y) {
  const uint8_t* P = At(S, X, Y);
  return {P[0], P[1], P[2]};
}
inline void SetPixel(Channels::TRGBChannel& S, int32_t X, int32_t Y, TPix V) {
  uint8_t* P = At(S, X, Y);
  P[0] = static_cast<uint8_t>(V.B);
  P[1] = static_cast<uint8_t>(V.G);
  P[2] = static_cast<uint8_t>(V.R);
}

// An active W x H surface with every pixel Fill; the row padding is 0xAB, so that a
// write past a row's last pixel shows.
inline void MakeSurface(Channels::TRGBChannel& S, int32_t W, int32_t H, TPix Fill) {
  S.SetSize({W, H});
  S.SetActive(true);
  if (S.DataSize()) std::memset(S.Bits(), 0xAB, static_cast<size_t>(S.DataSize()));
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) SetPixel(S, x, y, Fill);
}

inline std::vector<uint8_t> Bytes(const Channels::TProChannel& S) {
  if (!S.Bits()) return {};
  return {S.Bits(), S.Bits() + S.DataSize()};
}

inline void SetLevel(Channels::TChannel& C, int32_t X, int32_t Y, int V) {
  C.Seek(X, Y + 1)[0] = static_cast<uint8_t>(V);
}
inline int Level(const Channels::TChannel& C, int32_t X, int32_t Y) {
  return C.Seek(X, Y + 1)[0];
}

// An active channel of the given mode, every byte Fill.
inline std::unique_ptr<Channels::TChannel> MakeChannel(Channels::TChannelMode Mode, int32_t W,
                                                       int32_t H, int Fill = 0) {
  auto C = std::make_unique<Channels::TChannel>(Mode);
  C->SetSize({W, H});
  C->SetActive(true);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) SetLevel(*C, x, y, Fill);
  return C;
}

// A channel from rows listed top first.
inline std::unique_ptr<Channels::TChannel>
ChannelOf(Channels::TChannelMode Mode, std::initializer_list<std::initializer_list<int>> Rows) {
  const auto H = static_cast<int32_t>(Rows.size());
  const auto W = static_cast<int32_t>(Rows.begin()->size());
  auto C = MakeChannel(Mode, W, H);
  int32_t y = 0;
  for (const auto& Row : Rows) {
    int32_t x = 0;
    for (int V : Row) SetLevel(*C, x++, y, V);
    ++y;
  }
  return C;
}

inline void SetEntry(Channels::TChannel& C, int Index, TPix P) {
  uint8_t* E = C.Palette() + 4 * Index;
  E[0] = static_cast<uint8_t>(P.B);
  E[1] = static_cast<uint8_t>(P.G);
  E[2] = static_cast<uint8_t>(P.R);
}

} // namespace BlendFixtures

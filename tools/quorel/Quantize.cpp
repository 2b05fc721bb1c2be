#include "tools/quorel/Quantize.h"

#include <algorithm>
#include <array>
#include <queue>
#include <unordered_map>

namespace QuorelTool {

using Platform::Codecs::TImage;
using Platform::Codecs::TPaletteImage;

namespace {

constexpr int MaxEntries = 256;
// Median cut leaves entries off-centre in long, thin boxes; a few rounds of k-means pull
// them to the middle of what they stand for. Later rounds move next to nothing.
constexpr int RefineRounds = 4;

// A colour as 0xRRGGBB.
uint32_t ColorAt(const uint8_t* Pixel) {
  return uint32_t{Pixel[2]} << 16 | uint32_t{Pixel[1]} << 8 | Pixel[0];
}

int Channel(uint32_t Color, int Axis) { // 0 red, 1 green, 2 blue
  return static_cast<int>(Color >> (16 - 8 * Axis) & 0xFF);
}

void PutEntry(TPaletteImage& Image, int Index, uint32_t Color) {
  uint8_t* e = Image.Palette.data() + 4 * Index;
  e[0] = static_cast<uint8_t>(Color);
  e[1] = static_cast<uint8_t>(Color >> 8);
  e[2] = static_cast<uint8_t>(Color >> 16);
  e[3] = 0;
}

struct THistEntry {
  uint32_t Color;
  uint32_t Count;
};

// The distinct colours with their pixel counts, sorted by colour.
std::vector<THistEntry> Histogram(const TImage& Picture) {
  std::vector<uint32_t> colors(Picture.Pixels.size() / 4);
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = ColorAt(&Picture.Pixels[4 * i]);
  std::sort(colors.begin(), colors.end());
  std::vector<THistEntry> hist;
  for (uint32_t c : colors) {
    if (!hist.empty() && hist.back().Color == c)
      ++hist.back().Count;
    else
      hist.push_back({c, 1});
  }
  return hist;
}

struct TBox {
  size_t Begin, End;
  double Error; // summed squared distance of the box's pixels from their mean
  int Axis;     // the channel with the largest share of Error
  uint32_t Mean;
};

TBox MakeBox(const std::vector<THistEntry>& Hist, size_t Begin, size_t End) {
  uint64_t n = 0;
  std::array<uint64_t, 3> sum{}, sumSq{};
  for (size_t i = Begin; i < End; ++i) {
    uint64_t w = Hist[i].Count;
    n += w;
    for (int a = 0; a < 3; ++a) {
      uint64_t v = static_cast<uint64_t>(Channel(Hist[i].Color, a));
      sum[a] += w * v;
      sumSq[a] += w * v * v;
    }
  }
  TBox box{Begin, End, 0, 0, 0};
  double widest = -1;
  for (int a = 0; a < 3; ++a) {
    double err = static_cast<double>(sumSq[a]) -
                 static_cast<double>(sum[a]) * static_cast<double>(sum[a]) / static_cast<double>(n);
    box.Error += err;
    if (err > widest) {
      widest = err;
      box.Axis = a;
    }
    box.Mean |= static_cast<uint32_t>((sum[a] + n / 2) / n) << (16 - 8 * a);
  }
  if (End - Begin == 1) box.Error = 0; // rounding must not make a single colour splittable
  return box;
}

// Sorts the box along its axis and cuts it between two values of that axis where the
// two halves' squared errors add up to the least. A cut at the pixel median would go
// through the middle of a tight group of colours as readily as between two groups, and
// a group cut in two costs two entries for one. The caller splits only boxes with
// Error > 0, which have two values on their axis.
size_t SplitPoint(std::vector<THistEntry>& Hist, const TBox& Box) {
  auto first = Hist.begin() + static_cast<std::ptrdiff_t>(Box.Begin);
  auto last = Hist.begin() + static_cast<std::ptrdiff_t>(Box.End);
  std::sort(first, last, [&](const THistEntry& A, const THistEntry& B) {
    int va = Channel(A.Color, Box.Axis), vb = Channel(B.Color, Box.Axis);
    return va != vb ? va < vb : A.Color < B.Color;
  });
  struct TSums {
    uint64_t N = 0;
    std::array<uint64_t, 3> Sum{}, SumSq{};
    void Add(const THistEntry& H, bool Remove = false) {
      uint64_t w = H.Count;
      N = Remove ? N - w : N + w;
      for (int a = 0; a < 3; ++a) {
        uint64_t v = static_cast<uint64_t>(Channel(H.Color, a));
        Sum[a] = Remove ? Sum[a] - w * v : Sum[a] + w * v;
        SumSq[a] = Remove ? SumSq[a] - w * v * v : SumSq[a] + w * v * v;
      }
    }
    [[nodiscard]] double Error() const {
      double e = 0;
      for (int a = 0; a < 3; ++a)
        e += static_cast<double>(SumSq[a]) -
             static_cast<double>(Sum[a]) * static_cast<double>(Sum[a]) / static_cast<double>(N);
      return e;
    }
  };
  TSums left, right;
  for (size_t i = Box.Begin; i < Box.End; ++i) right.Add(Hist[i]);
  size_t best = 0;
  double bestError = 0;
  for (size_t i = Box.Begin + 1; i < Box.End; ++i) {
    left.Add(Hist[i - 1]);
    right.Add(Hist[i - 1], true);
    if (Channel(Hist[i].Color, Box.Axis) == Channel(Hist[i - 1].Color, Box.Axis)) continue;
    double e = left.Error() + right.Error();
    if (best == 0 || e < bestError) {
      best = i;
      bestError = e;
    }
  }
  return best;
}

std::vector<uint32_t> MedianCut(std::vector<THistEntry>& Hist) {
  auto lessError = [](const TBox& A, const TBox& B) {
    return A.Error != B.Error ? A.Error < B.Error : A.Begin > B.Begin;
  };
  std::priority_queue<TBox, std::vector<TBox>, decltype(lessError)> boxes(lessError);
  boxes.push(MakeBox(Hist, 0, Hist.size()));
  while (boxes.size() < MaxEntries && boxes.top().Error > 0) {
    TBox box = boxes.top();
    boxes.pop();
    size_t cut = SplitPoint(Hist, box);
    boxes.push(MakeBox(Hist, box.Begin, cut));
    boxes.push(MakeBox(Hist, cut, box.End));
  }
  std::vector<TBox> all;
  for (; !boxes.empty(); boxes.pop()) all.push_back(boxes.top());
  // Entries in the order of their boxes along the histogram, so the palette reads
  // roughly from dark red to light blue rather than in split order.
  std::sort(all.begin(), all.end(), [](const TBox& A, const TBox& B) { return A.Begin < B.Begin; });
  std::vector<uint32_t> palette;
  for (const TBox& b : all) palette.push_back(b.Mean);
  return palette;
}

// Nearest palette entry by squared RGB distance. Entries are searched outwards in the
// order of their channel sum s: since d^2 >= (delta s)^2 / 3, a side can stop once
// (delta s)^2 exceeds three times the best distance so far.
class TNearest {
public:
  explicit TNearest(const std::vector<uint32_t>& Palette) : FPalette(Palette) {
    for (int i = 0; i < static_cast<int>(Palette.size()); ++i)
      FOrder.push_back({Sum(Palette[i]), i});
    std::sort(FOrder.begin(), FOrder.end());
  }

  [[nodiscard]] int Find(uint32_t Color) const {
    int s = Sum(Color);
    auto start = std::lower_bound(FOrder.begin(), FOrder.end(), std::pair{s, -1}) - FOrder.begin();
    int best = -1;
    int64_t bestDist = INT64_MAX;
    auto consider = [&](std::ptrdiff_t k) {
      auto [es, index] = FOrder[static_cast<size_t>(k)];
      int64_t ds = es - s;
      if (bestDist != INT64_MAX && ds * ds > 3 * bestDist) return false;
      int64_t d = Distance(Color, FPalette[static_cast<size_t>(index)]);
      if (d < bestDist || (d == bestDist && index < best)) {
        bestDist = d;
        best = index;
      }
      return true;
    };
    auto n = static_cast<std::ptrdiff_t>(FOrder.size());
    for (std::ptrdiff_t up = start, down = start - 1; up < n || down >= 0;) {
      if (up < n && !consider(up++)) up = n;
      if (down >= 0 && !consider(down--)) down = -1;
    }
    return best;
  }

private:
  static int Sum(uint32_t C) { return Channel(C, 0) + Channel(C, 1) + Channel(C, 2); }
  static int64_t Distance(uint32_t A, uint32_t B) {
    int64_t d = 0;
    for (int a = 0; a < 3; ++a) {
      int64_t v = Channel(A, a) - Channel(B, a);
      d += v * v;
    }
    return d;
  }

  const std::vector<uint32_t>& FPalette;
  std::vector<std::pair<int, int>> FOrder; // (channel sum, entry)
};

void Refine(const std::vector<THistEntry>& Hist, std::vector<uint32_t>& Palette) {
  for (int round = 0; round < RefineRounds; ++round) {
    std::vector<std::array<uint64_t, 4>> acc(Palette.size()); // red, green, blue sums; count
    TNearest nearest(Palette);
    for (const THistEntry& h : Hist) {
      auto& a = acc[static_cast<size_t>(nearest.Find(h.Color))];
      for (int c = 0; c < 3; ++c)
        a[c] += uint64_t{h.Count} * static_cast<uint64_t>(Channel(h.Color, c));
      a[3] += h.Count;
    }
    for (size_t i = 0; i < Palette.size(); ++i) {
      uint64_t n = acc[i][3];
      if (n == 0) continue; // an entry nobody chose keeps its place
      uint32_t mean = 0;
      for (int c = 0; c < 3; ++c)
        mean |= static_cast<uint32_t>((acc[i][c] + n / 2) / n) << (16 - 8 * c);
      Palette[i] = mean;
    }
  }
}

// Fills the palette with the picture's own colours; false when there are too many.
bool ExactColors(const TImage& Picture, TQuantized& Out) {
  std::unordered_map<uint32_t, uint8_t> index;
  Out.Image.Indices.resize(Picture.Pixels.size() / 4);
  for (size_t i = 0; i < Out.Image.Indices.size(); ++i) {
    uint32_t c = ColorAt(&Picture.Pixels[4 * i]);
    auto [it, added] = index.try_emplace(c, static_cast<uint8_t>(index.size()));
    if (added) {
      if (index.size() > MaxEntries) return false;
      PutEntry(Out.Image, it->second, c);
    }
    Out.Image.Indices[i] = it->second;
  }
  Out.Entries = static_cast<int>(index.size());
  Out.SourceColors = Out.Entries;
  return true;
}

} // namespace

TQuantized QuantizeColors(const TImage& Picture) {
  TQuantized out;
  out.Image.Width = Picture.Width;
  out.Image.Height = Picture.Height;
  if (ExactColors(Picture, out)) return out;

  out.Image.Palette.fill(0);
  std::vector<THistEntry> hist = Histogram(Picture);
  out.SourceColors = static_cast<int64_t>(hist.size());
  std::vector<uint32_t> palette = MedianCut(hist);
  std::sort(hist.begin(), hist.end(),
            [](const THistEntry& A, const THistEntry& B) { return A.Color < B.Color; });
  Refine(hist, palette);

  out.Entries = static_cast<int>(palette.size());
  for (int i = 0; i < out.Entries; ++i) PutEntry(out.Image, i, palette[static_cast<size_t>(i)]);
  TNearest nearest(palette);
  std::vector<uint8_t> chosen(hist.size());
  for (size_t i = 0; i < hist.size(); ++i)
    chosen[i] = static_cast<uint8_t>(nearest.Find(hist[i].Color));
  for (size_t i = 0; i < out.Image.Indices.size(); ++i) {
    uint32_t c = ColorAt(&Picture.Pixels[4 * i]);
    auto at = std::lower_bound(hist.begin(), hist.end(), c,
                               [](const THistEntry& H, uint32_t C) { return H.Color < C; });
    out.Image.Indices[i] = chosen[static_cast<size_t>(at - hist.begin())];
  }
  return out;
}

} // namespace QuorelTool

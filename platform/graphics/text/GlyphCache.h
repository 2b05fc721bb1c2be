#pragma once
// The rendered glyphs of one face, least recently used first out. The cache holds at
// most a fixed number of glyphs and of coverage bytes, so a text running through
// thousands of distinct characters, or a face at a huge size, cannot make it grow
// without bound. Glyphs are shared: a line being rendered keeps the ones it uses even
// when the cache lets them go meanwhile.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform::Text {

struct TGlyph {
  int32_t Left = 0;  // first column of the bitmap, from the pen position
  int32_t Top = 0;   // first row of the bitmap, counted down from the top of the cell
  int32_t Width = 0; // bitmap size; 0 x 0 for a blank
  int32_t Height = 0;
  int32_t Advance = 0;           // whole pixels
  std::vector<uint8_t> Coverage; // Width * Height bytes, rows top down
};

class TGlyphCache {
public:
  static constexpr size_t MaxGlyphs = 1024;
  static constexpr size_t MaxBytes = size_t{2} << 20;

  [[nodiscard]] std::shared_ptr<const TGlyph> Find(uint32_t Key) {
    auto it = FIndex.find(Key);
    if (it == FIndex.end()) return nullptr;
    FOrder.splice(FOrder.begin(), FOrder, it->second);
    return it->second->second;
  }

  // The newest glyph always stays, even when it alone is larger than MaxBytes.
  void Add(uint32_t Key, std::shared_ptr<const TGlyph> Glyph) {
    FBytes += Glyph->Coverage.size();
    FOrder.emplace_front(Key, std::move(Glyph));
    FIndex[Key] = FOrder.begin();
    while (FOrder.size() > 1 && (FOrder.size() > MaxGlyphs || FBytes > MaxBytes)) {
      FBytes -= FOrder.back().second->Coverage.size();
      FIndex.erase(FOrder.back().first);
      FOrder.pop_back();
    }
  }

  [[nodiscard]] size_t Count() const { return FOrder.size(); }
  [[nodiscard]] size_t Bytes() const { return FBytes; }

private:
  using TEntry = std::pair<uint32_t, std::shared_ptr<const TGlyph>>;
  std::list<TEntry> FOrder; // most recently used first
  std::unordered_map<uint32_t, std::list<TEntry>::iterator> FIndex;
  size_t FBytes = 0;
};

} // namespace Platform::Text

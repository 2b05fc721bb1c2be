// Resolving font requests to faces, with the fallbacks users expect, and the process-wide
// cache of resolved faces.

#include "platform/graphics/text/FontFace.h"
#include "platform/graphics/text/FontMatch.h"
#include "platform/graphics/text/Shape.h"
#include "platform/graphics/text/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <list>
#include <string_view>
#include <vector>

namespace Platform::Text {

namespace {

enum class TKind { Sans, Serif, Mono };

struct TKindFallback {
  const char*
      Preferred; // shipped with the system's fonts package, so layouts are the same everywhere
  const char* Generic; // what the machine's own fontconfig setup says
};

constexpr std::array<TKindFallback, 3> Fallbacks = {{
    {"DejaVu Sans", "sans-serif"},
    {"DejaVu Serif", "serif"},
    {"DejaVu Sans Mono", "monospace"},
}};

std::string Lower(std::string_view S) {
  std::string out(S);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

TKind KindOf(const std::string& LowerName) {
  static constexpr std::string_view mono[] = {
      "courier new", "courier",  "lucida console",         "consolas",
      "fixedsys",    "terminal", "lucida sans typewriter", "andale mono",
      "monospace",   "mono"};
  static constexpr std::string_view serif[] = {
      "times new roman",    "times",        "ms serif", "georgia",
      "garamond",           "book antiqua", "palatino", "palatino linotype",
      "century schoolbook", "cambria",      "serif"};
  for (auto n : mono)
    if (LowerName == n) return TKind::Mono;
  for (auto n : serif)
    if (LowerName == n) return TKind::Serif;
  return TKind::Sans;
}

int32_t NormalisedHeight(int32_t Height) {
  if (Height == 0) return DefaultCellHeight;
  return std::clamp(Height, -MaxPixelHeight, MaxPixelHeight);
}

std::string Quoted(const std::string& S) {
  return "\"" + S + "\"";
}

std::shared_ptr<const TFontFace> Resolve(const TFontSpec& Spec) {
  const TKindFallback& fallback = Fallbacks[static_cast<size_t>(KindOf(Lower(Spec.Name)))];
  std::string tried;
  std::string lastProblem;
  const auto attempt = [&](const TFaceSource& Source) -> std::shared_ptr<const TFontFace> {
    try {
      return std::make_shared<const TFontFace>(Source, Spec);
    } catch (const EFontError& E) {
      lastProblem = E.Message();
      return nullptr;
    }
  };
  const auto note = [&](const std::string& Name) {
    tried += (tried.empty() ? "" : ", ") + Quoted(Name);
  };

  std::vector<std::string> families;
  if (!Spec.Name.empty()) families.push_back(Spec.Name);
  if (Lower(Spec.Name) != Lower(fallback.Preferred)) families.emplace_back(fallback.Preferred);
  for (const auto& family : families) {
    note(family);
    if (auto source = FindFamily(family, Spec.Bold, Spec.Italic))
      if (auto face = attempt(*source)) return face;
  }
  note(fallback.Generic);
  for (const auto& source : FindGeneric(fallback.Generic, Spec.Bold, Spec.Italic))
    if (auto face = attempt(source)) return face;

  throw EFontError("No font could be loaded for " + Quoted(Spec.Name) + " (tried " + tried + ")" +
                   (lastProblem.empty() ? std::string() : ": " + lastProblem));
}

// Faces for the requests seen lately. Entries that fall out stay alive for as long as a
// font object still holds them; the list only bounds what the engine keeps by itself.
class TFaceCache {
public:
  static constexpr size_t MaxFaces = 32;

  // Key is Spec with the name in lower case: face names are not case-sensitive.
  std::shared_ptr<const TFontFace> Get(const TFontSpec& Key, const TFontSpec& Spec) {
    for (auto it = FFaces.begin(); it != FFaces.end(); ++it) {
      if (it->first == Key) {
        FFaces.splice(FFaces.begin(), FFaces, it);
        return it->second;
      }
    }
    auto face = Resolve(Spec);
    FFaces.emplace_front(Key, face);
    if (FFaces.size() > MaxFaces) FFaces.pop_back();
    return face;
  }

private:
  std::list<std::pair<TFontSpec, std::shared_ptr<const TFontFace>>> FFaces;
};

} // namespace

std::shared_ptr<const TFontFace> GetFace(const TFontSpec& Spec) {
  static TFaceCache cache;
  TFontSpec spec = Spec;
  spec.Height = NormalisedHeight(Spec.Height);
  TFontSpec key = spec;
  key.Name = Lower(Spec.Name);
  return cache.Get(key, spec);
}

TFontMetrics Metrics(const TFontFace& Face) {
  return Face.Metrics();
}

int32_t TextWidth(const TFontFace& Face, std::string_view Text) {
  return Measure(Face, DecodeText(Text), false);
}

TFaceInfo Describe(const TFontFace& Face) {
  return Face.Info();
}

} // namespace Platform::Text

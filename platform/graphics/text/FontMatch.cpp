/*
 * Turns family names and style flags into font files by querying fontconfig. Each public function
 * first makes sure the library is initialised; the two lookups then build a substituted request
 * pattern and ask for either the single best match or a sorted list, while the listing queries
 * scalable fonts directly. Results are copied into plain strings and integers before the
 * fontconfig objects are released, so callers hold nothing that belongs to the library.
 */
#include "platform/graphics/text/FontMatch.h"

#include "platform/classes/SysUtils.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <strings.h>

namespace Platform::Text {

namespace {

struct TPatternDeleter {
  void operator()(FcPattern* P) const { FcPatternDestroy(P); }
};
struct TFontSetDeleter {
  void operator()(FcFontSet* S) const { FcFontSetDestroy(S); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternDeleter>;
using TFontSet = std::unique_ptr<FcFontSet, TFontSetDeleter>;

// fontconfig reads its configuration once per process. Nothing of it outlives a call
// here (faces keep copies of file names), so it can be shut down at exit, which also
// hands back what it keeps for itself and leak checkers would report.
void EnsureFontconfig() {
  // The static is initialised once, even with several threads arriving together. A failed start is
  // remembered too: later calls throw again without retrying. The exit handler is registered only
  // after a successful start.
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!ready) throw EOutOfResources("fontconfig could not read its configuration");
}

TPattern RequestFor(const std::string& Family, bool Bold, bool Italic) {
  TPattern p(FcPatternCreate());
  if (!p) throw EOutOfMemory();
  FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddInteger(p.get(), FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p.get(), FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p.get(), FC_SCALABLE, FcTrue);
  // Matching expects both substitutions to have been applied, configuration rules first and then
  // defaults for whatever is still unset. The rules may add other families to the request, which
  // is why a match has to be checked against the name asked for.
  FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
  FcDefaultSubstitute(p.get());
  return p;
}

// A pattern that doesn't state whether it is scalable counts as not scalable.
bool IsScalable(FcPattern* P) {
  FcBool scalable = FcFalse;
  return FcPatternGetBool(P, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable;
}

// One font can carry several family names, for instance in different languages, so each is tried
// until the index runs past the last.
bool HasFamily(FcPattern* P, const std::string& Family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(P, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), Family.c_str()) == 0) return true;
  return false;
}

// Out is untouched when this returns false. The strings fontconfig returns belong to the pattern,
// so they are copied; a missing index leaves face 0.
bool SourceOf(FcPattern* P, TFaceSource& Out) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(P, FC_FILE, 0, &file) != FcResultMatch || !IsScalable(P)) return false;
  Out.FileName = reinterpret_cast<const char*>(file);
  int index = 0;
  FcPatternGetInteger(P, FC_INDEX, 0, &index);
  Out.FaceIndex = index;
  FcChar8* family = nullptr;
  if (FcPatternGetString(P, FC_FAMILY, 0, &family) == FcResultMatch)
    Out.Family = reinterpret_cast<const char*>(family);
  return true;
}

} // namespace

std::optional<TFaceSource> FindFamily(const std::string& Family, bool Bold, bool Italic) {
  EnsureFontconfig();
  TPattern request = RequestFor(Family, Bold, Italic);
  FcResult result = FcResultNoMatch;
  TPattern match(FcFontMatch(nullptr, request.get(), &result));
  TFaceSource source;
  if (!match || !HasFamily(match.get(), Family) || !SourceOf(match.get(), source))
    return std::nullopt;
  return source;
}

std::vector<TFaceSource> FindGeneric(const std::string& Generic, bool Bold, bool Italic) {
  EnsureFontconfig();
  TPattern request = RequestFor(Generic, Bold, Italic);
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off. With trimming, fontconfig would drop faces that add no new
  // characters, and those are still useful as fallbacks.
  TFontSet sorted(FcFontSort(nullptr, request.get(), FcFalse, nullptr, &result));
  std::vector<TFaceSource> out;
  if (!sorted) return out;
  for (int i = 0; i < sorted->nfont; ++i) {
    TFaceSource source;
    if (SourceOf(sorted->fonts[i], source)) out.push_back(std::move(source));
  }
  return out;
}

std::vector<std::string> ListFamilies() {
  EnsureFontconfig();
  TPattern all(FcPatternCreate());
  if (!all) throw EOutOfMemory();
  FcPatternAddBool(all.get(), FC_SCALABLE, FcTrue);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> fields(
      FcObjectSetBuild(FC_FAMILY, nullptr), &FcObjectSetDestroy);
  if (!fields) throw EOutOfMemory();
  TFontSet set(FcFontList(nullptr, all.get(), fields.get()));
  std::vector<std::string> out;
  if (!set) return out;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
      out.emplace_back(reinterpret_cast<const char*>(family));
  }
  auto less = [](const std::string& A, const std::string& B) {
    return strcasecmp(A.c_str(), B.c_str()) < 0;
  };
  auto same = [](const std::string& A, const std::string& B) {
    return strcasecmp(A.c_str(), B.c_str()) == 0;
  };
  // std::unique removes only neighbours, so the sort must ignore case in the same way: "Arial" and
  // "arial" end up adjacent and one spelling survives.
  std::sort(out.begin(), out.end(), less);
  out.erase(std::unique(out.begin(), out.end(), same), out.end());
  return out;
}

} // namespace Platform::Text

#pragma once
// Finding font files through fontconfig. Only the text engine uses this; the rest of the
// system asks for faces through GetFace.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Text {

struct TFaceSource {
  std::string FileName;
  int32_t FaceIndex = 0;
  std::string Family;  // the first family name fontconfig gives for the file
  bool Bold = false;   // the file is a bold (or heavier) face
  bool Italic = false; // the file is an italic or oblique face
};

// The file fontconfig matches for Family, but only when the match really is of that
// family (compared without regard to case): fontconfig substitutes something for any
// name, and a substitute is for the caller's fallback rules to choose. Empty when the
// family is not installed or the match is not a scalable face.
[[nodiscard]] std::optional<TFaceSource> FindFamily(const std::string& Family, bool Bold,
                                                    bool Italic);

// Every scalable face fontconfig offers for a generic family ("sans-serif", "serif",
// "monospace"), best first, so a caller can go on to the next one when a file does not load.
[[nodiscard]] std::vector<TFaceSource> FindGeneric(const std::string& Generic, bool Bold,
                                                   bool Italic);

// The families of every installed scalable face, each once, sorted without regard to case.
[[nodiscard]] std::vector<std::string> ListFamilies();

} // namespace Platform::Text

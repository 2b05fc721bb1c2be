/*
 * Converts a picture file into an 8-bit palette bitmap for a channel. ImportChannel reads and
 * decodes the input, reduces it to indices by AlphaLevels or QuantizeColors, encodes the result in
 * memory and hands it to WriteOutput last, so a picture that cannot be read fails before any
 * output is written.
 */
#include "tools/quorel/ChannelImport.h"

#include "platform/classes/Streams.h"
#include "tools/quorel/Commands.h"
#include "tools/quorel/InputFile.h"
#include "tools/quorel/OutputFile.h"
#include "tools/quorel/Quantize.h"

namespace QuorelTool {

using namespace Platform::Codecs;

TImage ReadPicture(const std::string& FileName) {
  CheckInput(FileName);
  Platform::TMemoryStream file;
  file.LoadFromFile(FileName);
  std::span<const uint8_t> bytes(file.Bytes());
  TImage picture;
  try {
    // The format is found from the bytes, so a wrong file extension does no harm.
    switch (DetectFormat(bytes)) {
    case TImageFormat::Bmp:
      picture = DecodeBmp(bytes);
      break;
    case TImageFormat::Png:
      picture = DecodePng(bytes);
      break;
    case TImageFormat::Jpeg:
      picture = DecodeJpeg(bytes);
      break;
    case TImageFormat::Unknown:
      throw EJobFailed(FileName + ": not a BMP, PNG or JPEG picture");
    }
  } catch (const Platform::EInvalidGraphic& e) {
    throw EJobFailed(FileName + ": " + e.Message());
  }
  if (picture.Width == 0 || picture.Height == 0)
    throw EJobFailed(FileName + ": the picture is empty");
  return picture;
}

uint8_t Luma(uint8_t R, uint8_t G, uint8_t B) {
  // The weights add up to 1000, so white stays 255, and the 500 rounds to the nearest level: pure
  // red gives (76245 + 500) / 1000 = 76.
  return static_cast<uint8_t>((299 * R + 587 * G + 114 * B + 500) / 1000);
}

TPaletteImage AlphaLevels(const TImage& Picture) {
  TPaletteImage out;
  out.Width = Picture.Width;
  out.Height = Picture.Height;
  // Entry i is the grey i, which makes a pixel's index equal to its level.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      out.Palette[4 * static_cast<size_t>(i) + c] = static_cast<uint8_t>(i);
  out.Indices.resize(Picture.Pixels.size() / 4);
  for (size_t i = 0; i < out.Indices.size(); ++i) {
    const uint8_t* p = &Picture.Pixels[4 * i];
    // Pixels take four bytes in the order blue, green, red, alpha.
    out.Indices[i] = Picture.HasAlpha ? p[3] : Luma(p[2], p[1], p[0]);
  }
  return out;
}

std::string ImportChannel(const std::string& In, const std::string& Out, TImportMode Mode,
                          std::ostream& Stdout) {
  TImage picture = ReadPicture(In);
  std::string size = std::to_string(picture.Width) + " x " + std::to_string(picture.Height);
  std::string report;
  std::vector<uint8_t> file;
  if (Mode == imAlpha) {
    file = EncodeBmp8(AlphaLevels(picture));
    report = size + " alpha channel, levels from the picture's " +
             (picture.HasAlpha ? "alpha" : "luminance");
  } else {
    TQuantized q = QuantizeColors(picture);
    file = EncodeBmp8(q.Image);
    report = size + " colour channel, " + std::to_string(q.Entries) + " colours";
    // More source colours than palette entries means that some were merged.
    if (q.SourceColors > q.Entries)
      report += " (quantised from " + std::to_string(q.SourceColors) + ")";
    else
      report += " (exact)";
  }
  WriteOutput(Out, file, Stdout);
  return Out + ": " + report;
}

} // namespace QuorelTool

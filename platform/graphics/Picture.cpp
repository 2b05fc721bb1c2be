/*
 * Holds one owned graphic and a process-wide list of file formats. A load picks a class by
 * content, decodes into a fresh graphic and hands it to Take, which swaps the held graphic and
 * notifies; assignments bring a copy there. A second list keeps displaced formats, so
 * unregistering a class can restore what it replaced.
 */
#include "platform/graphics/Picture.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PngImage.h"

#include <algorithm>

namespace Platform {

PLATFORM_CLASS_IMPL(TPicture, TPersistent, &NewObjectOf<TPicture>)

namespace {

// Built on the first call, so a registration made from another file's static initialiser, such as
// the JPEG one, already finds the built-in formats.
std::vector<TFileFormat>& Formats() {
  static std::vector<TFileFormat> List = [] {
    auto Is = [](Codecs::TImageFormat F) {
      return [F](std::span<const uint8_t> Head) { return Codecs::DetectFormat(Head) == F; };
    };
    return std::vector<TFileFormat>{
        {"bmp", "Bitmaps", TBitmap::StaticClass(), Is(Codecs::TImageFormat::Bmp)},
        {"png", "Portable Network Graphics", TPngImage::StaticClass(),
         Is(Codecs::TImageFormat::Png)},
    };
  }();
  return List;
}

std::unique_ptr<TGraphic> NewGraphic(TClass C) {
  return std::unique_ptr<TGraphic>(static_cast<TGraphic*>(TGraphicClass(C).Create()));
}

// Formats replaced by a later registration, brought back when that one is unregistered
// (a package holding its own JPEG class that goes leaves the platform's in place).
std::vector<TFileFormat>& Replaced() {
  static std::vector<TFileFormat> List;
  return List;
}

} // namespace

void TPicture::RegisterFileFormat(TFileFormat Format) {
  auto& List = Formats();
  for (TFileFormat& F : List)
    if (F.Extension == Format.Extension) {
      Replaced().push_back(std::move(F));
      F = std::move(Format);
      return;
    }
  // By extension, so that the list reads the same whichever library registered first.
  auto at = std::find_if(List.begin(), List.end(),
                         [&](const TFileFormat& F) { return F.Extension > Format.Extension; });
  List.insert(at, std::move(Format));
}

void TPicture::UnregisterFileFormat(TClass GraphicClass) {
  auto Of = [&](const TFileFormat& F) { return F.GraphicClass.Class() == GraphicClass; };
  // Displaced entries of this class go first, so the restore below cannot bring back the class
  // that is leaving.
  std::erase_if(Replaced(), Of);
  std::vector<TFileFormat> gone;
  for (TFileFormat& F : Formats())
    if (Of(F)) gone.push_back(F);
  std::erase_if(Formats(), Of);
  for (const TFileFormat& F : gone) {
    // Searched from the back, so the most recently displaced format for the extension returns. The
    // extension's slot is empty by now, so registering it inserts and displaces nothing.
    auto back = std::find_if(Replaced().rbegin(), Replaced().rend(),
                             [&](const TFileFormat& R) { return R.Extension == F.Extension; });
    if (back == Replaced().rend()) continue;
    TFileFormat restored = std::move(*back);
    // A reverse iterator's base lies one element past it, hence the step: for the last element,
    // next(back).base() is end() - 1.
    Replaced().erase(std::next(back).base());
    RegisterFileFormat(std::move(restored));
  }
}

const std::vector<TFileFormat>& TPicture::FileFormats() {
  return Formats();
}

TClass TPicture::GraphicClassFor(std::span<const uint8_t> Head) {
  for (const TFileFormat& F : Formats())
    if (F.Matches && F.Matches(Head)) return F.GraphicClass.Class();
  return nullptr;
}

TPicture::TPicture() = default;

// The graphic is destroyed after this body, so its handler, which captures this picture, is cut
// first.
TPicture::~TPicture() {
  if (FGraphic) FGraphic->OnChange = nullptr;
}

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// The old graphic loses its handler before the move destroys it, and Changed comes last, so
// listeners already see the new one. Pointers got earlier from Graphic() or Bitmap() are dead
// afterwards.
void TPicture::Take(std::unique_ptr<TGraphic> New) {
  if (New) New->OnChange = [this](TObject* Sender) { Changed(Sender); };
  if (FGraphic) FGraphic->OnChange = nullptr;
  FGraphic = std::move(New);
  Changed(this);
}

// The copy is complete before Take, so an Assign that throws leaves the old graphic held. Passing
// nil to an empty picture still notifies.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic.get() && Value) return;
  std::unique_ptr<TGraphic> Copy;
  if (Value) {
    Copy = NewGraphic(Value->ClassType());
    Copy->Assign(Value);
  }
  Take(std::move(Copy));
}

TBitmap* TPicture::Bitmap() {
  if (!As<TBitmap>(FGraphic.get())) Take(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) return SetGraphic(nullptr);
  if (auto* P = As<TPicture>(Source)) return SetGraphic(P->Graphic());
  if (auto* G = As<TGraphic>(Source)) return SetGraphic(G);
  TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) {
  // An empty picture passes nil here, which a TJPEGImage, for one, takes as clearing itself.
  if (As<TGraphic>(Dest)) return Dest->Assign(FGraphic.get());
  TPersistent::AssignTo(Dest);
}

void TPicture::LoadFromBytes(const std::vector<uint8_t>& Bytes) {
  TClass C = GraphicClassFor(Bytes);
  if (!C) throw EInvalidGraphic("Unknown picture file format");
  // No handler is attached until Take, so a change raised by the load itself goes unheard and
  // OnChange fires once.
  std::unique_ptr<TGraphic> New = NewGraphic(C);
  TMemoryStream Stream;
  if (!Bytes.empty()) Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Stream.SetPosition(0);
  New->LoadFromStream(Stream); // a refusal leaves the old graphic in place
  Take(std::move(New));
}

void TPicture::LoadFromFile(const std::string& FileName) {
  TMemoryStream File;
  File.LoadFromFile(FileName);
  LoadFromBytes(File.Bytes());
}

void TPicture::LoadFromStream(TStream& Stream) {
  LoadFromBytes(ReadRest(Stream));
}

void TPicture::SaveToFile(const std::string& FileName) {
  if (!FGraphic) throw EInvalidGraphicOperation("Picture is empty");
  FGraphic->SaveToFile(FileName);
}

void TPicture::SaveToStream(TStream& Stream) {
  if (!FGraphic) throw EInvalidGraphicOperation("Picture is empty");
  FGraphic->SaveToStream(Stream);
}

} // namespace Platform

// How a picture is stored in form files: the binary property "Data", holding one byte
// with the length of the graphic's class name, the name, then the graphic as its own
// SaveToStream writes it. No data, or a name of length 0, stands for no graphic.
#include "platform/graphics/Picture.h"

#include "platform/classes/Filer.h"
#include "platform/graphics/codecs/Codecs.h"

#include <cstring>

namespace Platform {

namespace {

// The graphic's stored bytes, empty for none (or an empty graphic, which has nothing to
// keep and some formats cannot write).
std::vector<uint8_t> StoredGraphic(TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return {};
  TMemoryStream s;
  Graphic->SaveToStream(s);
  return s.Bytes();
}

bool SameStoredPicture(const TPicture& A, const TPicture& B) {
  TGraphic* a = A.Graphic();
  TGraphic* b = B.Graphic();
  const bool hasA = a && !a->Empty(), hasB = b && !b->Empty();
  if (hasA != hasB) return false;
  if (!hasA) return true;
  return a->ClassType() == b->ClassType() && StoredGraphic(a) == StoredGraphic(b);
}

TClass StoredGraphicClass(const std::string& Name) {
  for (const TFileFormat& F : TPicture::FileFormats())
    if (SameIdent(F.GraphicClass.Class()->Name, Name)) return F.GraphicClass.Class();
  throw EInvalidGraphic("Unknown picture class " + Name);
}

} // namespace

void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // Against an ancestor the data goes out whenever the two differ, so a picture emptied
  // in a descendant stores an empty name, which empties the inherited one on reading.
  const TPicture* ancestor = As<TPicture>(Filer->Ancestor());
  const bool hasData =
      ancestor ? !SameStoredPicture(*this, *ancestor) : FGraphic != nullptr && !FGraphic->Empty();
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream& S) {
        uint8_t length = 0;
        if (S.Read(&length, 1) != 1 || length == 0) {
          if (FGraphic) Take(nullptr);
          return;
        }
        std::string name(length, '\0');
        if (S.Read(name.data(), length) != length)
          throw EInvalidGraphic("Picture data ends inside its class name");
        TClass c = StoredGraphicClass(name);
        std::unique_ptr<TGraphic> graphic(static_cast<TGraphic*>(TGraphicClass(c).Create()));
        graphic->LoadFromStream(S); // a refusal leaves the picture as it was
        Take(std::move(graphic));
      },
      [this](TStream& S) {
        std::vector<uint8_t> data = StoredGraphic(FGraphic.get());
        if (data.empty()) {
          const uint8_t none = 0;
          S.WriteBuffer(&none, 1);
          return;
        }
        const std::string name = FGraphic->ClassName();
        if (name.size() > 255)
          throw EInvalidGraphicOperation("Class name " + name + " is too long to store");
        const auto length = static_cast<uint8_t>(name.size());
        S.WriteBuffer(&length, 1);
        S.WriteBuffer(name.data(), length);
        S.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
      },
      hasData);
}

} // namespace Platform

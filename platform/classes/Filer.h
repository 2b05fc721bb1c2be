#pragma once
// TFiler, TReader and TWriter: components to and from the object tree of a form file
// (FormText.h), through the published-property tables (TypInfo.h) and each object's
// DefineProperties.
//
// Writing. TWriter walks the root, then what each component's GetChildren gives, nested.
// A component's published properties go out in published order, sub-objects as nested
// paths (Font.Height), each object's DefineProperties after its published properties.
// Given an ancestor (an instance of the form this one inherits from), every value is
// compared with the ancestor's instead of the default, components found in the ancestor
// (by owner and name) are written as `inherited`, and an inherited component with nothing
// to say is left out. Ancestor() tells DefineProperties the ancestor's counterpart of the
// object being written.
//
// Reading. TReader reads into a given root, or into a new instance of the form's class.
// It works in stages so that a bad form is refused before anything it describes exists:
//   1. every component of the file is found (`inherited`) or created, named, bound to its
//      field of the root and given its parent component (SetParentComponent), all with
//      csLoading and csReading set;
//   2. every value is checked against its property: that the property exists, that the
//      value has the property's kind and range, that named methods and components exist
//      and fit;
//   3. values are applied component by component, root first, each component's in
//      published order whatever their order in the file;
//   4. component references are set;
//   5. Loaded is called on every component read, root first, with csReading cleared.
// When any stage fails, every component the read created is freed, fields of the root it
// bound get back their earlier values, the root keeps its name and state flags, and the
// error goes on: EParserError (with line and column) for what stages 1 and 2 find. After
// a failure in stages 1 and 2 the root is exactly as before. An error raised by a
// component's own code while values are applied (a property writer, or a binary
// property's reader refusing its data, such as a channel's EChannelError, or memory
// running out) goes on as an EParserError at the property's line and column, whose
// reason names the property and the component and ends with the original message
// ("Property Mask.Data of Layer1: Invalid stream format!"). It leaves the values applied
// before it on the root and on the components that existed before the read.

#include "platform/classes/Component.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;
using TStreamProc = std::function<void(TStream& Stream)>;

class TFiler : public TObject {
public:
  // The root component being read or written.
  [[nodiscard]] TComponent* Root() const { return FRoot; }
  // While a descendant form is written: the ancestor's object that corresponds to the one
  // whose properties are being defined, or nullptr when it has none. Always nullptr while
  // reading.
  [[nodiscard]] TPersistent* Ancestor() const { return FAncestor; }

  // Declares a property that the published table does not cover. ReadData is called with
  // the reader positioned on its value; WriteData writes one value; HasData decides
  // whether the writer stores it.
  virtual void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  // The same for a block of bytes: ReadData gets a stream holding exactly the stored
  // bytes, WriteData writes them.
  virtual void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData,
                                    TStreamProc WriteData, bool HasData) = 0;

protected:
  TComponent* FRoot = nullptr;
  TPersistent* FAncestor = nullptr;
};

class TWriter : public TFiler {
public:
  // The form of Root: written in full, or as a descendant of Ancestor when one is given.
  [[nodiscard]] TFormObject WriteRoot(TComponent* Root, TComponent* Ancestor = nullptr);

  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // For a DefineProperty writer: its one value. A second call raises EWriteError.
  void WriteInteger(int64_t Value);
  void WriteBoolean(bool Value);
  void WriteString(const std::string& Value);
  void WriteIdent(const std::string& Value);
  void WriteStrings(const std::vector<std::string>& Value);

private:
  TFormObject WriteComponent(TComponent* C, TComponent* A);
  void WriteProperties(TFormObject& Node, TPersistent* Obj, TPersistent* Anc,
                       const std::string& Prefix, int Depth, bool InFull = false);
  void Emit(const std::string& Name, TFormValue Value);
  void SetValue(TFormValue Value);
  [[nodiscard]] TComponent* AncestorOf(TComponent* C) const;
  [[nodiscard]] std::string ReferenceName(TComponent* Ref, TComponent* InRoot) const;

  TComponent* FRootAncestor = nullptr;
  TFormObject* FNode = nullptr;
  std::string FPrefix;
  TFormValue FValue;
  bool FValueSet = false;
  std::string FValueName;
};

class TReader : public TFiler {
public:
  explicit TReader(const TFormObject& Form);
  ~TReader() override;

  // Reads the form into Root, or into a new instance of the form's class (which must be
  // registered) when Root is nullptr, and returns the root. A given root must be of the
  // form's class or a descendant of it.
  TComponent* ReadRootComponent(TComponent* Root);

  void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // For a DefineProperty reader: the value stored for the property, raising EParserError
  // at the value when it is of another kind.
  [[nodiscard]] const TFormValue& Value() const;
  int64_t ReadInteger();
  bool ReadBoolean();
  std::string ReadString();
  std::string ReadIdent();
  std::vector<std::string> ReadStrings();

  // The class a form file's class name stands for: the class of one of the root's fields
  // or a registered class; nullptr if none.
  [[nodiscard]] TClass FindComponentClass(const std::string& Name) const;

private:
  struct TLoad;
  std::unique_ptr<TLoad> FLoad;
  const TFormObject& FForm;
};

} // namespace Platform

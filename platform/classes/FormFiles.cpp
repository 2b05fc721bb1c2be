/*
 * Turns components into form text and back, whether the text lies in a string, stream, file or
 * RT_RCDATA resource. Writing prints the tree TWriter builds; reading parses the text into a tree
 * that TReader applies to a root. The stream, file and single-resource readers all end in
 * ReadComponentFromText, while LoadClassForms applies a chain of class resources, ancestors first,
 * so that a descendant's values land on top.
 */
#include "platform/classes/FormFiles.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace Platform {

namespace {

// The cast matters: std::toupper is undefined for negative values other than EOF.
std::string UpperCase(std::string S) {
  for (char& c : S) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return S;
}

std::string ReadRest(TStream& Stream) {
  std::string text;
  char buf[64 * 1024];
  for (int64_t n; (n = Stream.Read(buf, sizeof buf)) > 0;) {
    // Checked before appending, and by subtraction so that no sum can overflow. Exactly 256 MiB
    // still passes; one byte more raises.
    if (n > MaxFormTextBytes - static_cast<int64_t>(text.size()))
      throw EReadError("Form text too large: more than " + std::to_string(MaxFormTextBytes) +
                       " bytes");
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

std::optional<std::string> FormResource(HINSTANCE Module, const std::string& ClassName) {
  auto data = FindResource(Module, TResourceKey::FromName(UpperCase(ClassName)), RT_RCDATA);
  if (!data) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data->data()), data->size());
}

// Loads, most basic first, the form resources of the classes from just below Stop down to
// From (both as given).
bool LoadClassForms(TComponent* Instance, TClass From, TClass Stop, HINSTANCE Module) {
  // Collected upwards, then read backwards: with TLast derived from TMiddle and TMiddle from
  // TFirst, From = TLast and Stop = TFirst load TMiddle, then TLast.
  std::vector<TClass> chain;
  for (TClass c = From; c && c != Stop && c != TComponent::StaticClass(); c = c->Parent)
    chain.push_back(c);
  bool found = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (auto text = FormResource(Module, (*it)->Name)) {
      TFormObject form = ParseFormText(*text);
      // TReader keeps a reference to the form, so the form must be a local that outlives it.
      TReader(form).ReadRootComponent(Instance);
      found = true;
    }
  return found;
}

} // namespace

std::string WriteComponentToText(TComponent* Root, TComponent* Ancestor) {
  TWriter writer;
  return PrintFormText(writer.WriteRoot(Root, Ancestor));
}

TComponent* ReadComponentFromText(std::string_view Text, TComponent* Root) {
  TFormObject form = ParseFormText(Text);
  if (Root || !form.Inherited) return TReader(form).ReadRootComponent(Root);

  // A descendant read on its own: its ancestors' forms first, from the resources.
  TClass c = GetClass(form.ClassName);
  if (!c || !c->InheritsFrom(TComponent::StaticClass()) || !c->Factory)
    return TReader(form).ReadRootComponent(nullptr); // raises the positioned error
  // Holds the new root until both reads succeed; an error in either deletes it.
  std::unique_ptr<TComponent> root(static_cast<TComponent*>(c->Create(nullptr)));
  // Starts at the parent, because the text in hand takes the place of the class's own resource.
  LoadClassForms(root.get(), c->Parent, nullptr, HInstance);
  TReader(form).ReadRootComponent(root.get());
  return root.release();
}

void WriteComponentToStream(TStream& Stream, TComponent* Root, TComponent* Ancestor) {
  std::string text = WriteComponentToText(Root, Ancestor);
  Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

TComponent* ReadComponentFromStream(TStream& Stream, TComponent* Root) {
  return ReadComponentFromText(ReadRest(Stream), Root);
}

void WriteComponentResFile(const std::string& FileName, TComponent* Instance) {
  // Text first, so that a component that cannot be written leaves no truncated file.
  std::string text = WriteComponentToText(Instance);
  TFileStream file(FileName, fmCreate);
  file.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

TComponent* ReadComponentResFile(const std::string& FileName, TComponent* Instance) {
  std::string text;
  {
    TFileStream file(FileName, fmOpenRead);
    // Wraps the reading alone: EParserError is an EReadError too, and rethrowing it here would
    // lose its line and column.
    try {
      text = ReadRest(file);
    } catch (const EReadError& e) {
      throw EReadError(FileName + ": " + e.Message());
    }
  }
  return ReadComponentFromText(text, Instance);
}

TComponent* ReadComponentRes(const std::string& ResName, TComponent* Instance, HINSTANCE Module) {
  // ResName is looked up as given, without the upper-casing FormResource does.
  auto data = FindResource(Module, TResourceKey::FromName(ResName), RT_RCDATA);
  if (!data) throw EResNotFound("Resource " + ResName + " not found");
  std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  return ReadComponentFromText(text, Instance);
}

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor, HINSTANCE Module) {
  if (!Instance) throw EReadError("Cannot read a form into a nil component");
  return LoadClassForms(Instance, Instance->ClassType(), RootAncestor, Module);
}

} // namespace Platform

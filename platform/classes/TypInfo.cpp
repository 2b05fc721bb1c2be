/*
 * Looks up published properties, methods and fields by name, and keeps a registry of integer
 * identifier tables keyed by type name. Both ignore the case of ASCII letters. Member lookups scan
 * the lists of one table, and GetPropTable picks that table by walking up the class's parents.
 */
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Platform {

namespace {
// Identifiers are ASCII; the C library's tolower would consult the locale each time.
char FoldAscii(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}
} // namespace

bool SameIdent(const std::string& A, const std::string& B) {
  // The size test must come first, because this form of std::equal reads as many characters from B
  // as A has.
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return FoldAscii(a) == FoldAscii(b);
         });
}

namespace {
template <class I> const I* FindByName(const std::vector<I>& List, const std::string& Name) {
  auto it =
      std::find_if(List.begin(), List.end(), [&](const I& e) { return SameIdent(e.Name, Name); });
  return it == List.end() ? nullptr : &*it;
}

struct TIdentKeyLess {
  bool operator()(const std::string& A, const std::string& B) const {
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) <
             std::tolower(static_cast<unsigned char>(b));
    });
  }
};

std::map<std::string, TIntegerIdents, TIdentKeyLess>& IdentRegistry() {
  static std::map<std::string, TIntegerIdents, TIdentKeyLess> R;
  return R;
}
} // namespace

const TPropInfo* TPropTable::FindProp(const std::string& Name) const {
  return FindByName(Props, Name);
}
const TMethodInfo* TPropTable::FindMethod(const std::string& Name) const {
  return FindByName(Methods, Name);
}
const TFieldInfo* TPropTable::FindField(const std::string& Name) const {
  return FindByName(Fields, Name);
}

const TPropTable& GetPropTable(TClass C) {
  // The nearest class that publishes a table supplies the whole result; nothing is merged from its
  // ancestors here. A null class, or a chain without a table, gives the shared empty one.
  for (; C; C = C->Parent)
    if (C->Published) return *C->Published();
  static const TPropTable Empty;
  return Empty;
}

void RegisterIntegerIdents(const std::string& TypeName, TIntegerIdents Idents) {
  // Registering a name again replaces its table in place, so a pointer from FindIntegerIdents then
  // sees the new contents.
  IdentRegistry()[TypeName] = std::move(Idents);
}

void UnregisterIntegerIdents(const std::string& TypeName) {
  IdentRegistry().erase(TypeName);
}

const TIntegerIdents* FindIntegerIdents(const std::string& TypeName) {
  auto& r = IdentRegistry();
  auto it = r.find(TypeName);
  return it == r.end() ? nullptr : &it->second;
}

} // namespace Platform

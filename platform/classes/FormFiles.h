#pragma once
// Components to and from form text, streams, files and the module's form resources.
//
// Form resources are RT_RCDATA resources holding form text, named after the form's class
// in upper case (TCHANNELEDIT for TChannelEdit). A form class reads its own form when it is
// created with InitInheritedComponent(this, TForm::StaticClass()), which loads the forms of
// every class between the root ancestor and the instance's own class, the most basic
// first, so that a descendant's form applies its differences over its ancestor's.
//
// Reading follows TReader (Filer.h): a form that cannot be read raises and leaves nothing
// behind that the read created; a root passed in is unchanged when the error lies in the
// form's text or in a value that does not fit its property.

#include "platform/classes/Component.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"

#include <string>
#include <string_view>

namespace Platform {

// The longest form text the stream and file readers take: 256 MiB, some two million
// components as a designer writes them, and still a tree the reader builds in memory a
// few times that size. A longer stream raises EReadError before its text is kept.
inline constexpr int64_t MaxFormTextBytes = int64_t{256} << 20;

// The form text of Root; with an Ancestor (an instance of the form it inherits from), only
// what differs from it.
[[nodiscard]] std::string WriteComponentToText(TComponent* Root, TComponent* Ancestor = nullptr);
// Reads form text into Root, or into a new instance of the form's class when Root is
// nullptr; returns the root. A new instance of a form that begins with `inherited` first
// gets the forms of its class's ancestors from the module's resources.
TComponent* ReadComponentFromText(std::string_view Text, TComponent* Root = nullptr);

// The same on streams: the text is written at the stream's position, and read from the
// stream's position to its end, which need not be seekable (a pipe).
void WriteComponentToStream(TStream& Stream, TComponent* Root, TComponent* Ancestor = nullptr);
TComponent* ReadComponentFromStream(TStream& Stream, TComponent* Root = nullptr);

void WriteComponentResFile(const std::string& FileName, TComponent* Instance);
TComponent* ReadComponentResFile(const std::string& FileName, TComponent* Instance = nullptr);

// Reads the RT_RCDATA resource ResName of the module into Instance. Raises EResNotFound when
// the module has none.
TComponent* ReadComponentRes(const std::string& ResName, TComponent* Instance,
                             HINSTANCE Module = HInstance);
// Reads into Instance the form resource of each class from below RootAncestor down to
// Instance's own class, the most basic first; classes without one are passed over. Returns
// whether any was found.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor,
                            HINSTANCE Module = HInstance);

} // namespace Platform

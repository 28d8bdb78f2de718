#pragma once

#include <string>
#include <string_view>

// How the program shows a name that comes from outside (a file, a directory, a
// mount), in UTF-8: so that it can neither break the text it stands in nor pass for
// another name.
namespace vellicor {

// Whether the code point acts on the text around it instead of showing: the C0 and
// C1 controls, DEL, the line and paragraph separators, and the bidirectional marks,
// embeddings, overrides and isolates.
[[nodiscard]] bool isActingControl(char32_t codePoint);

// The name with each such code point shown as a visible sign: a C0 control or DEL as
// its control picture (U+2400 ...), any other as its number in angle brackets. Bytes
// that are not UTF-8 pass unchanged.
//   withVisibleControls("a\tb") == "a\u2409b"
//   withVisibleControls("\u202Eevil") == "\u27E8U+202E\u27E9evil"
[[nodiscard]] std::string withVisibleControls(std::string_view name);

// The name as it stands inside a text of the program's own: with visible controls,
// between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, so that a right-to-left
// name cannot reorder the words around it.
//   isolatedName("ab") == "\u2068ab\u2069"
[[nodiscard]] std::string isolatedName(std::string_view name);

} // namespace vellicor

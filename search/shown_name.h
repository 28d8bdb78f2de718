#pragma once

#include <string>
#include <string_view>

// How the program shows a name that comes from outside (a file, a directory, a
// mount), in UTF-8: so that it can neither break the text it stands in nor pass for
// another name.
namespace vellicor {

// Whether the code point is shown by its number rather than as itself: those a font
// draws as nothing (Unicode's default-ignorable code points, the interlinear
// annotation controls), those that act on the text around them (the C0 and C1
// controls, DEL, the line and paragraph separators, the bidirectional marks,
// embeddings, overrides and isolates), so that no name can hide a part of itself or
// pass for another. Kept as themselves: U+200C and U+200D (the joiners) and the
// variation selectors, which ordinary Persian, Indic and emoji names hold.
[[nodiscard]] bool isShownByNumber(char32_t codePoint);

// The name with each such code point shown as its number in angle brackets, with as
// many hex digits as it needs and at least four. Bytes that are not UTF-8 pass
// unchanged.
//   withVisibleControls("a\tb") == "a\u27E8U+0009\u27E9b"
//   withVisibleControls("\u202Eevil") == "\u27E8U+202E\u27E9evil"
//   withVisibleControls("a\U000E0009") == "a\u27E8U+E0009\u27E9"
[[nodiscard]] std::string withVisibleControls(std::string_view name);

// The name as it stands inside a text of the program's own: with visible controls,
// between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, so that a right-to-left
// name cannot reorder the words around it.
//   isolatedName("ab") == "\u2068ab\u2069"
[[nodiscard]] std::string isolatedName(std::string_view name);

} // namespace vellicor

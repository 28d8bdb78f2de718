#pragma once

#include <QString>

#include <string_view>

class QPlainTextEdit;

namespace vellicor {

// The text a box shows for bytes in the 8-bit code page: decoded, with CR LF (and
// a CR or LF alone) as the line break the box understands.
// textBoxText(" a\r\nb,") == u" a\nb,"
[[nodiscard]] QString textBoxText(std::string_view bytes);

// The same for a text to be read rather than kept byte for byte: every character
// that is not text (NUL and the other controls but tab and line breaks, and the
// bytes the code page leaves undefined) shows as U+FFFD, so none is invisible, and
// a line longer than helpLineLimit is shown in pieces (see readableHelpText).
// readableTextBoxText("a\0b\r\n") == u"a\uFFFDb\n"
[[nodiscard]] QString readableTextBoxText(std::string_view bytes);

// A multi-line box whose text can be selected and copied but not changed, with a
// vertical scroll bar and lines wrapped at its width (long words broken anywhere).
void makeReadOnlyWrappingBox(QPlainTextEdit& box);

// Shows text in such a box. Where the text holds a run of more than a thousand
// characters without a space, every line of it is broken anywhere, as that run's
// lines would be anyway: the box then lays it out in time linear in its length.
void showInWrappingBox(QPlainTextEdit& box, const QString& text);

} // namespace vellicor

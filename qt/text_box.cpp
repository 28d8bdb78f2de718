#include "text_box.h"

#include "platform/code_page.h"

#include <QPlainTextEdit>

namespace vellicor {

QString textBoxText(std::string_view bytes) {
    QString text = decodeCodePage(bytes);
    // A text document would make two paragraphs of CR LF, one of them empty.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString readableTextBoxText(std::string_view bytes) {
    QString text = textBoxText(bytes);
    for (QChar& character : text) {
        const char16_t code = character.unicode();
        if ((code < 0x20 && code != u'\t' && code != u'\n') || (code >= 0x7F && code <= 0x9F)) {
            character = QChar::ReplacementCharacter;
        }
    }
    return text;
}

void makeReadOnlyWrappingBox(QPlainTextEdit& box) {
    box.setReadOnly(true);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void showInWrappingBox(QPlainTextEdit& box, const QString& text) {
    // Looking for a word boundary first, Qt's line breaking scans on to the end of a
    // run that has none, for every line of it: quadratic in the run.
    constexpr qsizetype longRun = 1000;
    qsizetype run = 0;
    bool hasLongRun = false;
    for (const QChar character : text) {
        run = character.isSpace() ? 0 : run + 1;
        if (run > longRun) {
            hasLongRun = true;
            break;
        }
    }
    box.setWordWrapMode(hasLongRun ? QTextOption::WrapAnywhere
                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    box.setPlainText(text);
}

} // namespace vellicor

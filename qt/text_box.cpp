#include "text_box.h"

#include "form/window_texts.h"
#include "qt/qt_name_rules.h"

#include <QPlainTextEdit>

namespace vellicor {

QString textBoxText(std::string_view bytes) {
    return toQString(resultsText(bytes));
}

QString readableTextBoxText(std::string_view bytes) {
    return toQString(readableHelpText(bytes));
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

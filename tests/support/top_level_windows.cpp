/*
 * Looks through QApplication's list of top-level widgets for windows by object name or by being a
 * visible dialog, and reads or activates a window it is given. Hidden windows count for topLevel
 * but not for visibleSecondaryWindow.
 */
#include "support/top_level_windows.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>

namespace vellicor::test {

QString boxText(const QWidget& window, const char* box) {
    return child<QPlainTextEdit>(window, box).toPlainText();
}

QWidget* topLevel(const QString& objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName) {
            return widget;
        }
    }
    return nullptr;
}

QDialog* visibleSecondaryWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window);
            dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // Activation is up to the window system and comes later through events, so the wait has to run
    // the event loop.
    return QTest::qWaitForWindowActive(&window);
}

} // namespace vellicor::test

#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

class QDialog;

// Finding the windows a test did not open itself.
namespace vellicor::test {

// The top-level widget of that object name ("frmResults"), or nullptr.
[[nodiscard]] QWidget* topLevel(const QString& objectName);

// The first top-level widget of that class, or nullptr.
template <typename Window> [[nodiscard]] Window* topLevelOf() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) {
            return window;
        }
    }
    return nullptr;
}

// The child widget of that class and object name ("lblStatus"). A window without it
// is a broken build, not a finding, so the run stops there.
template <typename Widget> [[nodiscard]] Widget& child(const QWidget& parent, const char* name) {
    auto* widget = parent.findChild<Widget*>(QLatin1String(name));
    if (widget == nullptr) {
        qFatal("no %s in %s", name, qPrintable(parent.objectName()));
    }
    return *widget;
}

// The text a window's multi-line box shows ("txtResults"), line breaks as "\n".
[[nodiscard]] QString boxText(const QWidget& window, const char* box);

// A visible dialog among the top-level windows, or nullptr.
[[nodiscard]] QDialog* visibleSecondaryWindow();

// Shows the window, makes it the active one and waits until it is; false when it
// never became active.
[[nodiscard]] bool showActive(QWidget& window);

} // namespace vellicor::test

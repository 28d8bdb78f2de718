/*
 * Makes a label present itself to screen readers as a status bar. The first StatusLine built
 * installs a factory with QAccessible, which answers for this class name and returns null for
 * others. The object it creates reads the label's text live, while showStatus sets the text,
 * reports the change and repaints, in that order.
 */
#include "status_line.h"

#include "qt/read_only_text.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vellicor {

namespace {

// A status bar whose name and text are the label's text.
class StatusLineAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            // The receiver takes the void pointer as exactly this interface, so it must point to
            // that base and not to the start of the object.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        // An accessible name set on the widget wins over the shown text.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return shownText();
        }
        return QAccessibleWidget::text(type);
    }
    using ReadOnlyText::text;

    [[nodiscard]] QString shownText() const override {
        return static_cast<const QLabel*>(widget())->text();
    }
};

QAccessibleInterface* accessibleStatusLine(const QString& className, QObject* object) {
    if (className == QLatin1StringView(StatusLine::staticMetaObject.className())) {
        return new StatusLineAccessible(static_cast<StatusLine*>(object));
    }
    return nullptr;
}

} // namespace

StatusLine::StatusLine(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    // A static initializer runs once, so further lines do not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleStatusLine);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
}

void StatusLine::showStatus(const QString& text) {
    // Read before setText, because the event carries both the old and the new text.
    const QString previous = this->text();
    setText(text);
    QAccessibleTextUpdateEvent changed(this, 0, previous, text);
    QAccessible::updateAccessibility(&changed);
    // The search runs inside its handler; each stage should show as it is reached.
    repaint();
}

} // namespace vellicor

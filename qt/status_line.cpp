#include "status_line.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vellicor {

namespace {

// A status bar whose name and text are the label's text.
class StatusLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit StatusLineAccessible(StatusLine* line)
        : QAccessibleWidget(line, QAccessible::StatusBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return label().text();
        }
        return QAccessibleWidget::text(type);
    }

    [[nodiscard]] QString text(int startOffset, int endOffset) const override {
        return label().text().mid(startOffset, endOffset - startOffset);
    }
    [[nodiscard]] int characterCount() const override {
        return static_cast<int>(label().text().size());
    }
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int position) override { Q_UNUSED(position) }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        Q_UNUSED(selectionIndex)
        *startOffset = 0;
        *endOffset = 0;
    }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int startOffset, int endOffset) override {
        Q_UNUSED(startOffset)
        Q_UNUSED(endOffset)
    }
    void removeSelection(int selectionIndex) override { Q_UNUSED(selectionIndex) }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        Q_UNUSED(selectionIndex)
        Q_UNUSED(startOffset)
        Q_UNUSED(endOffset)
    }
    [[nodiscard]] QRect characterRect(int offset) const override {
        Q_UNUSED(offset)
        return {};
    }
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
        Q_UNUSED(point)
        return -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        Q_UNUSED(startIndex)
        Q_UNUSED(endIndex)
    }
    [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    [[nodiscard]] const QLabel& label() const { return *static_cast<const QLabel*>(widget()); }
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
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleStatusLine);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
}

void StatusLine::showStatus(const QString& text) {
    const QString previous = this->text();
    setText(text);
    QAccessibleTextUpdateEvent changed(this, 0, previous, text);
    QAccessible::updateAccessibility(&changed);
    // The search runs inside its handler; each stage should show as it is reached.
    repaint();
}

} // namespace vellicor

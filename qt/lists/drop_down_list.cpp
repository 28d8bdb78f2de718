/*
 * Gives the drop-down lists their own accessibility object in place of Qt's. The first list
 * constructed installs a factory; when Qt then needs the interface of an object, the factory
 * answers for the DropDownList class and leaves other class names to Qt. The object it makes keeps
 * no state and reads the text and the popup from the combo box at each call.
 */
#include "drop_down_list.h"

#include "qt/read_only_text.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace vellicor {

namespace {

// What Qt's combo box interface offers, its popup list as the one child and the
// actions that open it, with the name taken from the accessible name as for every
// other control. The chosen item is the value, and over AT-SPI, which carries no
// value text, the text.
class DropDownListAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit DropDownListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    // The cast to the text interface matters: with several base classes, the bare this pointer,
    // returned as void*, could point at the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return shownText();
        }
        // The name comes from here too, and so from the accessible name set on the widget.
        return QAccessibleWidget::text(type);
    }
    using ReadOnlyText::text;

    [[nodiscard]] QString shownText() const override { return list().currentText(); }

    [[nodiscard]] int childCount() const override { return 1; }
    [[nodiscard]] QAccessibleInterface* child(int index) const override {
        // Index 0 is the popup's view, and every other index gives null, in step with childCount
        // and indexOfChild.
        return index == 0 ? QAccessible::queryAccessibleInterface(list().view()) : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == list().view() ? 0 : -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
        Q_UNUSED(x)
        Q_UNUSED(y)
        return nullptr;
    }

    [[nodiscard]] QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
    }
    // Both actions offered here do the same and toggle: the popup is opened when hidden and closed
    // when visible. Other names, such as the one for setting the focus, go to the base class.
    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
        } else if (list().view()->isVisible()) {
            list().hidePopup();
        } else {
            list().showPopup();
        }
    }

private:
    [[nodiscard]] QComboBox& list() const { return *static_cast<QComboBox*>(widget()); }
};

// Qt asks with the object's own class name first and then with those of its base classes. A
// DriveList is therefore refused under its own name and accepted under this one, and the cast
// holds for it as well.
QAccessibleInterface* accessibleDropDownList(const QString& className, QObject* object) {
    if (className == QLatin1StringView(DropDownList::staticMetaObject.className())) {
        return new DropDownListAccessible(static_cast<DropDownList*>(object));
    }
    return nullptr;
}

} // namespace

DropDownList::DropDownList(QWidget* parent)
    : QComboBox(parent) {
    // The initialiser of a static local runs once, so only the first list constructed installs the
    // factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleDropDownList);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
}

} // namespace vellicor

#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace vellicor {

// One modal box: what it says and which answers it offers.
struct MessageBoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};

// Shows modal boxes. Windows take it as a reference, so tests can answer in place
// of a user and read back what was asked.
class MessageBoxes {
public:
    MessageBoxes() = default;
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    virtual ~MessageBoxes() = default;

    // Returns the button the user chose; closing a Yes/No box counts as No.
    virtual QMessageBox::StandardButton show(QWidget* parent, const MessageBoxRequest& request) = 0;
};

// The platform's own message boxes, their texts shown as plain text.
class WidgetMessageBoxes final : public MessageBoxes {
public:
    WidgetMessageBoxes() = default;
    QMessageBox::StandardButton show(QWidget* parent, const MessageBoxRequest& request) override;
};

} // namespace vellicor

#include "message_boxes.h"

namespace vellicor {

QMessageBox::StandardButton WidgetMessageBoxes::show(QWidget* parent,
                                                     const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    // The texts hold names from outside: a name that looks like markup must show as
    // it is, and never become a link.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace vellicor

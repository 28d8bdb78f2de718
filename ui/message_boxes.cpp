/*
 * Shows a request as a modal box over its parent; exec blocks until the box is closed, then its
 * button is returned.
 */
#include "message_boxes.h"

namespace vellicor {

QMessageBox::StandardButton WidgetMessageBoxes::show(QWidget* parent,
                                                     const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace vellicor

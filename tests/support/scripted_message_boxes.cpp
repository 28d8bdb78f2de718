/*
 * Plays the user's part for message boxes without opening one. Each call to show finds the status
 * line, records the request with that line's text, runs onShow, and then picks the button to
 * return. The recorded boxes stay in asked, from which texts and summaries build their lists in
 * the order of asking.
 */
#include "support/scripted_message_boxes.h"

#include <QLabel>
#include <QWidget>

namespace vellicor::test {

QString iconName(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("exclamation");
    case QMessageBox::Critical:
        return QStringLiteral("critical");
    case QMessageBox::Question:
        return QStringLiteral("question");
    case QMessageBox::NoIcon:
        break;
    }
    return QStringLiteral("none");
}

QString ScriptedMessageBoxes::Asked::summary() const {
    return iconName(request.icon) + QStringLiteral(" | ") + request.title + QStringLiteral(" | ") +
           request.text;
}

QMessageBox::StandardButton ScriptedMessageBoxes::show(QWidget* parent,
                                                       const MessageBoxRequest& request) {
    const QLabel* statusLine = status;
    if (statusLine == nullptr && parent != nullptr) {
        statusLine = parent->findChild<QLabel*>(QStringLiteral("lblStatus"));
    }
    // The text is copied now, before onShow runs, so a later change of the label does not alter
    // the record, and onShow already finds its own box in asked.
    asked.push_back({request, statusLine != nullptr ? statusLine->text() : QString()});
    if (onShow) {
        onShow(request);
    }
    if (!answers.empty()) {
        const QMessageBox::StandardButton next = answers.front();
        answers.pop_front();
        return next;
    }
    // Reached once the queue is empty: with one preset answer and two boxes, the first takes the
    // preset and the second comes here.
    return answer ? answer(request) : request.defaultButton;
}

// The callbacks answer and onShow stay in force too.
void ScriptedMessageBoxes::clear() {
    asked.clear();
    answers.clear();
}

QStringList ScriptedMessageBoxes::texts() const {
    QStringList result;
    for (const Asked& box : asked) {
        result << box.request.text;
    }
    return result;
}

QStringList ScriptedMessageBoxes::summaries() const {
    QStringList result;
    for (const Asked& box : asked) {
        result << box.summary();
    }
    return result;
}

} // namespace vellicor::test

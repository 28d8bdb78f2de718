#pragma once

#include "qt/message_boxes.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QLabel;

namespace vellicor::test {

// Answers every box in place of the user, as the test preset it, and records what
// was asked, with the status line as it read while the box was open.
class ScriptedMessageBoxes final : public MessageBoxes {
public:
    struct Asked {
        MessageBoxRequest request;
        // The status line while the box was open; empty when none was found.
        QString status;
        // "exclamation | Title | Text", the icon named as the box names it.
        [[nodiscard]] QString summary() const;
    };

    QMessageBox::StandardButton show(QWidget* parent, const MessageBoxRequest& request) override;

    // Forgets what was asked and every preset answer; the status label stays.
    void clear();

    // The texts of the boxes asked, in order.
    [[nodiscard]] QStringList texts() const;
    [[nodiscard]] QStringList summaries() const;

    // Answers taken in order, one per box; when none is left, `answer` decides, and
    // without it each box gets its default button.
    std::deque<QMessageBox::StandardButton> answers;
    std::function<QMessageBox::StandardButton(const MessageBoxRequest&)> answer;
    // Runs while each box is open, after it was recorded.
    std::function<void(const MessageBoxRequest&)> onShow;
    // Where the status line is read; without it, the lblStatus among the parent's children.
    const QLabel* status = nullptr;

    std::vector<Asked> asked;
};

// The name of a box's icon, as in "exclamation" or "critical".
[[nodiscard]] QString iconName(QMessageBox::Icon icon);

} // namespace vellicor::test

#pragma once

#include <QLabel>

namespace vellicor {

// The status line: a label that a screen reader knows as the window's status bar
// and hears change. Each new text goes out with its change event, because a
// search runs inside its handler and a screen reader could only ask for the text
// once it has ended.
class StatusLine : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusLine)

public:
    StatusLine(const QString& text, QWidget* parent);
    ~StatusLine() override = default;

    // Shows text at once and announces it.
    void showStatus(const QString& text);
};

} // namespace vellicor

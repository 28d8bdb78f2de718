#pragma once

#include <QComboBox>

namespace vellicor {

// A drop-down list without typing that a screen reader calls by its accessible name
// ("Drives", "File types"), the chosen item being its value. Qt's own interface for
// a combo box on Linux takes the chosen item's text for the name, so the list would
// be announced as "/" or "Panel files (panel.cfg)" and never by what it is.
class DropDownList : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropDownList)

public:
    explicit DropDownList(QWidget* parent);
    ~DropDownList() override = default;
};

} // namespace vellicor

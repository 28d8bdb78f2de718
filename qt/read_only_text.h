/*
 * Reduces Qt's accessible text interface to one question, shownText, which a derived class
 * answers. Reading goes through text and characterCount, which both ask it anew, so a changed text
 * is seen at the next call and there is no copy to keep in step. The cursor and selection members
 * report none and ignore changes.
 */
#pragma once

#include <QAccessible>
#include <QString>

namespace vellicor {

// The text interface of a control whose text a screen reader may read but that has
// no cursor and no selection: all of it is shownText().
class ReadOnlyText : public QAccessibleTextInterface {
public:
    ReadOnlyText() = default;
    ReadOnlyText(const ReadOnlyText&) = delete;
    ReadOnlyText& operator=(const ReadOnlyText&) = delete;
    ReadOnlyText(ReadOnlyText&&) = delete;
    ReadOnlyText& operator=(ReadOnlyText&&) = delete;
    ~ReadOnlyText() override = default;

    // Called for each query, possibly several times in one reading, so it should be cheap and have
    // no side effects. Offsets elsewhere in the interface count this string's UTF-16 units.
    [[nodiscard]] virtual QString shownText() const = 0;

    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int position) override { Q_UNUSED(position) }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    // With a count of 0 no selection index is valid; selection still fills in an empty range if
    // asked.
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override { Q_UNUSED(selectionIndex) }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    [[nodiscard]] QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

} // namespace vellicor

#pragma once

class QAbstractItemView;

namespace vellicor {

// Where two lists stand side by side, the one with the keyboard focus must be plain
// to see: its frame is drawn in the selection colour, and the selection of a list
// without the focus is drawn grey, as in an inactive window.

// Gives the list a grey selection for when it lacks the focus (Qt draws an unfocused
// list's entries in the palette's inactive colours), unless the palette has an
// inactive selection colour of its own.
void useInactiveSelection(QAbstractItemView& list);

// Draws the focus frame over the list's own frame while the list has the focus; call
// it after the list has painted its frame.
void paintFocusFrame(QAbstractItemView& list);

} // namespace vellicor

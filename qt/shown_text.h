#pragma once

#include <QString>

// Outside names (files, directories, mounts) as the program shows them: controls made
// visible, and isolated where they stand inside a text of the program's own; see
// search/shown_name.h.
namespace vellicor {

[[nodiscard]] QString withVisibleControls(const QString& name);
[[nodiscard]] QString isolatedName(const QString& name);

} // namespace vellicor

#pragma once

#include <QStringView>

#include <cstddef>
#include <vector>

namespace vellicor {

// The order in which the lists show names: by QString::compare(..., Qt::CaseInsensitive),
// names equal but for case by their code units. Returns the indexes of names in that
// order. Each name is folded once, not at every comparison.
//   caseInsensitiveOrder({"b", "a", "A"}) == {2, 1, 0}
[[nodiscard]] std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names);

} // namespace vellicor

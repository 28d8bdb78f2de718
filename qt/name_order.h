#pragma once

#include "files/name_list.h"

#include <QStringView>

#include <cstddef>
#include <vector>

namespace vellicor {

// The order in which the lists show names: by QString::compare(..., Qt::CaseInsensitive),
// names equal but for case by their code units. Returns the indexes of names in that
// order. Each name is folded once into a key of its first sixteen bytes, which a radix
// sort orders; only names alike in those are compared further.
//   caseInsensitiveOrder({"b", "a", "A"}) == {2, 1, 0}
[[nodiscard]] std::vector<std::size_t> caseInsensitiveOrder(const std::vector<QStringView>& names);

// The same order for names all in ASCII, straight from the listing: picked holds the
// indexes of the names to order; returns them in that order, with nothing decoded.
//   caseInsensitiveAsciiOrder({"b", "a", "A", "c"}, {0, 1, 2}) == {2, 1, 0}
[[nodiscard]] std::vector<std::size_t> caseInsensitiveAsciiOrder(const NameList& names,
                                                                 std::vector<std::size_t> picked);
// All of the names, likewise.
[[nodiscard]] std::vector<std::size_t> caseInsensitiveAsciiOrder(const NameList& names);

} // namespace vellicor

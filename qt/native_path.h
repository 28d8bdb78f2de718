#pragma once

#include "files/name_list.h"
#include "files/path_rules.h" // normalizedPath, isWithin: the rules need no Qt

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace vellicor {

// File names travel through the lists as the system's own bytes, so that a name
// that is not valid UTF-8 still opens the file it names. On Windows the bytes are
// the UTF-8 form of the UTF-16 name.
[[nodiscard]] QByteArray toNativeBytes(const std::filesystem::path& path);
[[nodiscard]] std::filesystem::path fromNativeBytes(const QByteArray& bytes);

// The path as the user reads it: decoded from the system's file-name encoding,
// with the system's separators, its controls shown visibly (see withVisibleControls).
[[nodiscard]] QString toDisplayString(const std::filesystem::path& path);
[[nodiscard]] QString toDisplayString(NameList::View name);

// Every name of a list as toDisplayString gives it, decoded at once into one buffer.
class DisplayNames {
public:
    explicit DisplayNames(const NameList& names);
    [[nodiscard]] std::size_t size() const { return ends_.size(); }
    [[nodiscard]] QStringView operator[](std::size_t index) const {
        const qsizetype start = index == 0 ? 0 : ends_[index - 1];
        return QStringView(text_).sliced(start, ends_[index] - start);
    }

private:
    QString text_;
    std::vector<qsizetype> ends_;
};

} // namespace vellicor

/*
 * Filters file names by a wildcard pattern and returns them sorted with their display text,
 * leaving the caller's list unchanged.
 */
#include "file_listing.h"

#include "platform/name_order.h"
#include "platform/native_path.h"
#include "platform/wildcard_match.h"

#include <utility>

namespace vellicor {

std::vector<ListedFile> matchingFiles(const std::vector<std::filesystem::path>& files,
                                      const QString& pattern) {
    const WildcardPattern prepared(pattern);
    std::vector<QString> texts;
    // Pointers into files, parallel to texts; only a name that matches is copied, once, into the
    // result.
    std::vector<const std::filesystem::path*> names;
    for (const std::filesystem::path& name : files) {
        QString text = toDisplayString(name);
        if (prepared.matches(text)) {
            texts.push_back(std::move(text));
            names.push_back(&name);
        }
    }
    std::vector<ListedFile> listed;
    listed.reserve(texts.size());
    // Each index picks a text and its name together, and occurs once, so the text can be moved
    // out.
    for (const std::size_t index : caseInsensitiveOrder(texts)) {
        listed.push_back({std::move(texts[index]), *names[index]});
    }
    return listed;
}

} // namespace vellicor

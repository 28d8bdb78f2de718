#pragma once

#include <QString>
#include <QStringView>

namespace vellicor {

// Whether a file name matches a pattern the way file names match on Windows,
// without regard to case:
// - "*" matches any run of characters, dots included; "?" matches one character
//   other than a dot, and a run of "?" may also match fewer characters where the
//   name reaches a dot or its end ("a??.txt" matches "a.txt").
// - A dot in the pattern that is followed by "*" or "?", or that ends it, also
//   matches the end of a name without one: "*.*" matches "README", "*." matches
//   only names without a dot, "notes.*" matches "notes".
// - A "*" right before a dot does not reach past the name's last dot, so "*.?"
//   matches "a.b" but not "a.bc".
// Example: matchesWildcard(u"*.CFG", u"Panel.cfg") is true; (u"*.CFG", u"cfg") is false.
[[nodiscard]] bool matchesWildcard(QStringView pattern, QStringView name);

// A pattern prepared once for matching many names, with the same rules.
class WildcardPattern {
public:
    explicit WildcardPattern(QStringView pattern);
    [[nodiscard]] bool matches(QStringView name) const;
    // Whether every name matches ("*", "*.*"): a listing need not be looked at.
    [[nodiscard]] bool matchesEverything() const { return matchesAll_; }
    // Whether a name of that many UTF-16 units may match: a pattern without a
    // wildcard matches only names of its own length.
    [[nodiscard]] bool mayMatchLength(qsizetype units) const {
        return !isLiteral_ || units == pattern_.size();
    }

private:
    QString pattern_;
    bool isLiteral_ = false;  // no wildcard: a comparison without regard to case
    bool matchesAll_ = false; // "*" or "*.*"
};

} // namespace vellicor

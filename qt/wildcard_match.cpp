#include "wildcard_match.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

namespace vellicor {

namespace {

enum class TokenKind {
    literal,
    star,    // any run of characters
    dosStar, // any run of characters not reaching past the name's last dot
    dosQm,   // one character other than a dot, or nothing at a dot or the end
    dosDot,  // a dot, or nothing at the end of the name
};

struct Token {
    TokenKind kind;
    uint character = 0;
};

std::vector<Token> tokenize(const QList<uint>& pattern) {
    std::vector<Token> tokens;
    tokens.reserve(static_cast<std::size_t>(pattern.size()));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const uint c = pattern[i];
        const uint next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        if (c == U'*') {
            tokens.push_back({next == U'.' ? TokenKind::dosStar : TokenKind::star});
        } else if (c == U'?') {
            tokens.push_back({TokenKind::dosQm});
        } else if (c == U'.' && (next == U'*' || next == U'?' || next == 0)) {
            tokens.push_back({TokenKind::dosDot});
        } else {
            tokens.push_back({TokenKind::literal, c});
        }
    }
    return tokens;
}

} // namespace

WildcardPattern::WildcardPattern(QStringView pattern)
    : pattern_(pattern.toString()) {
    const std::vector<Token> tokens = tokenize(pattern_.toCaseFolded().toUcs4());
    isLiteral_ = std::all_of(tokens.begin(), tokens.end(),
                             [](const Token& token) { return token.kind == TokenKind::literal; });
    const auto isKind = [&tokens](std::size_t index, TokenKind kind) {
        return tokens[index].kind == kind;
    };
    matchesAll_ = (tokens.size() == 1 && isKind(0, TokenKind::star)) ||
                  (tokens.size() == 3 && isKind(0, TokenKind::dosStar) &&
                   isKind(1, TokenKind::dosDot) && isKind(2, TokenKind::star));
}

bool WildcardPattern::matches(QStringView name) const {
    if (matchesAll_) {
        return true;
    }
    if (isLiteral_) {
        // Folding keeps each code point in its plane, so names of another length in
        // UTF-16 never compare equal: most are told apart without a comparison.
        return name.size() == pattern_.size() && name.compare(pattern_, Qt::CaseInsensitive) == 0;
    }
    return matchesWildcard(pattern_, name);
}

bool matchesWildcard(QStringView pattern, QStringView name) {
    // Case folding on whole code points, so that letters outside the BMP compare too.
    const QList<uint> folded = pattern.toString().toCaseFolded().toUcs4();
    const QList<uint> text = name.toString().toCaseFolded().toUcs4();
    const std::vector<Token> tokens = tokenize(folded);

    const auto nameLength = static_cast<std::size_t>(text.size());
    std::size_t lastDot = nameLength; // nameLength: the name has no dot
    for (std::size_t i = nameLength; i-- > 0;) {
        if (text[static_cast<qsizetype>(i)] == U'.') {
            lastDot = i;
            break;
        }
    }

    // matches[t][n]: tokens from t on match the name from n on. Filled backwards,
    // so the time stays polynomial whatever the pattern.
    const std::size_t width = nameLength + 1;
    std::vector<char> matches((tokens.size() + 1) * width, 0);
    const auto at = [&](std::size_t t, std::size_t n) -> char& {
        return matches[t * width + n];
    };
    at(tokens.size(), nameLength) = 1;

    for (std::size_t t = tokens.size(); t-- > 0;) {
        const Token& token = tokens[t];
        for (std::size_t n = width; n-- > 0;) {
            const bool atEnd = n == nameLength;
            const uint c = atEnd ? 0 : text[static_cast<qsizetype>(n)];
            bool result = false;
            switch (token.kind) {
            case TokenKind::literal:
                result = !atEnd && c == token.character && at(t + 1, n + 1);
                break;
            case TokenKind::star:
                result = at(t + 1, n) || (!atEnd && at(t, n + 1));
                break;
            case TokenKind::dosStar: {
                const bool mayTakeMore = !atEnd && (lastDot == nameLength || n < lastDot);
                result = at(t + 1, n) || (mayTakeMore && at(t, n + 1));
                break;
            }
            case TokenKind::dosQm:
                if (atEnd || c == U'.') {
                    std::size_t after = t;
                    while (after < tokens.size() && tokens[after].kind == TokenKind::dosQm) {
                        ++after;
                    }
                    result = at(after, n);
                } else {
                    result = at(t + 1, n + 1);
                }
                break;
            case TokenKind::dosDot:
                result = atEnd ? at(t + 1, n) : c == U'.' && at(t + 1, n + 1);
                break;
            }
            at(t, n) = result ? 1 : 0;
        }
    }
    return at(0, 0) != 0;
}

} // namespace vellicor

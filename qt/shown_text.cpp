/*
 * Carries QString names through the UTF-8 functions of the search code and back.
 * withVisibleControls scans the name first and converts it only if some character has to be shown
 * by number; isolatedName converts every time.
 */
#include "shown_text.h"

#include "search/shown_name.h"

namespace vellicor {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString withVisibleControls(const QString& name) {
    // Most names hold none and are shown as they are, without a copy.
    bool hasNumbered = false;
    for (qsizetype at = 0; at < name.size() && !hasNumbered; ++at) {
        char32_t codePoint = name.at(at).unicode();
        // A surrogate pair is tested as one code point and its low half skipped; a lone surrogate
        // is tested by its own value.
        if (name.at(at).isHighSurrogate() && at + 1 < name.size() &&
            name.at(at + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(name.at(at), name.at(at + 1));
            ++at;
        }
        hasNumbered = isShownByNumber(codePoint);
    }
    if (!hasNumbered) {
        return name;
    }
    const QByteArray utf8 = name.toUtf8();
    return fromUtf8(vellicor::withVisibleControls(std::string_view(utf8.constData(), utf8.size())));
}

QString isolatedName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    return fromUtf8(vellicor::isolatedName(std::string_view(utf8.constData(), utf8.size())));
}

} // namespace vellicor

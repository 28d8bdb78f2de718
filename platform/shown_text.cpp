#include "shown_text.h"

#include "search/shown_name.h"

#include <algorithm>

namespace vellicor {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString withVisibleControls(const QString& name) {
    // Every control that acts lies in the Basic Multilingual Plane, so one UTF-16 unit
    // tells; most names hold none and are shown as they are.
    const bool hasControl = std::any_of(name.cbegin(), name.cend(), [](QChar unit) {
        return isActingControl(static_cast<char32_t>(unit.unicode()));
    });
    if (!hasControl) {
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

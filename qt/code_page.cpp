/*
 * Decodes 8-bit text into a QString; outside Windows, decodeCodePage is just decodeWindows1252.
 */
#include "code_page.h"

#include "files/ansi_text.h"

namespace vellicor {

QString decodeWindows1252(std::string_view bytes) {
    // Each byte becomes one UTF-16 unit, so the size is final.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    windows1252ToUtf16(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

QString decodeCodePage(std::string_view bytes) {
#ifdef Q_OS_WIN
    return QString::fromStdU16String(ansiToUtf16(bytes));
#else
    return decodeWindows1252(bytes);
#endif
}

} // namespace vellicor

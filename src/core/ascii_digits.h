#pragma once

#include <QStringView>

namespace velmora {

// The number written by the `count` characters of `text` from `pos`, or -1 when they run past the
// end or one is not an ASCII digit. Wire texts use ASCII digits only; other scripts' digits
// (Arabic-Indic, full-width) are refused rather than read.
inline int readAsciiDigits(QStringView text, qsizetype pos, qsizetype count)
{
    if (pos < 0 || pos + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace velmora

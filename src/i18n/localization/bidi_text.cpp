#include "i18n/localization/bidi_text.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

namespace velmora {
namespace {

constexpr char16_t leftToRightEmbedding = 0x202A;
constexpr char16_t rightToLeftEmbedding = 0x202B;
constexpr char16_t popDirectionalFormatting = 0x202C;
constexpr char16_t leftToRightMark = 0x200E;
constexpr char16_t rightToLeftMark = 0x200F;

bool isExplicitControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

enum class Strong { none, ltr, rtl };

Strong strongOf(QChar c)
{
    switch (c.direction()) {
    case QChar::DirL: return Strong::ltr;
    case QChar::DirR:
    case QChar::DirAL: return Strong::rtl;
    default: return Strong::none;
    }
}

Strong firstStrong(QStringView text)
{
    for (QChar c : text) {
        if (const Strong s = strongOf(c); s != Strong::none)
            return s;
    }
    return Strong::none;
}

Strong lastStrong(QStringView text)
{
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (const Strong s = strongOf(*it); s != Strong::none)
            return s;
    }
    return Strong::none;
}

bool hasStrong(QStringView text, Strong wanted)
{
    for (QChar c : text) {
        if (strongOf(c) == wanted)
            return true;
    }
    return false;
}

} // namespace

Qt::LayoutDirection BidiText::estimateDirection(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    int rtlWords = 0;
    int strongWords = 0;
    bool weaklyLtr = false;
    for (const QString &word : text.split(whiteSpace, Qt::SkipEmptyParts)) {
        if (firstStrong(word) == Strong::rtl) {
            ++rtlWords;
            ++strongWords;
        } else if (word.startsWith(QLatin1String("http://")) || word.startsWith(QLatin1String("https://"))) {
            // An address reads left to right even inside right-to-left text, but does not make
            // the text left to right by itself.
            weaklyLtr = true;
        } else if (hasStrong(word, Strong::ltr)) {
            ++strongWords;
        } else if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) {
            weaklyLtr = true;
        }
    }
    if (strongWords == 0)
        return weaklyLtr ? Qt::LeftToRight : Qt::LayoutDirectionAuto;
    return rtlWords * 10 > strongWords * 4 ? Qt::RightToLeft : Qt::LeftToRight;
}

QString BidiText::isolated(Qt::LayoutDirection context, const QString &text)
{
    QString clean;
    clean.reserve(text.size() + 2);
    for (QChar c : text) {
        if (!isExplicitControl(c))
            clean.append(c);
    }
    if (context == Qt::LayoutDirectionAuto)
        context = Qt::LeftToRight;

    const Qt::LayoutDirection own = estimateDirection(clean);
    QString result = clean;
    if (own != Qt::LayoutDirectionAuto && own != context) {
        result.prepend(QChar(own == Qt::RightToLeft ? rightToLeftEmbedding : leftToRightEmbedding));
        result.append(QChar(popDirectionalFormatting));
    }
    const Strong end = lastStrong(clean);
    if (context == Qt::LeftToRight && (own == Qt::RightToLeft || end == Strong::rtl))
        result.append(QChar(leftToRightMark));
    else if (context == Qt::RightToLeft && (own == Qt::LeftToRight || end == Strong::ltr))
        result.append(QChar(rightToLeftMark));
    return result;
}

QString BidiText::isolated(const QWidget *context, const QString &text)
{
    return isolated(context ? context->layoutDirection() : QGuiApplication::layoutDirection(), text);
}

} // namespace velmora

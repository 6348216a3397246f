#include "i18n/localization/bidi_text.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace velmora {
namespace {

constexpr char16_t leftToRightEmbedding = 0x202A;
constexpr char16_t rightToLeftEmbedding = 0x202B;
constexpr char16_t popDirectionalFormatting = 0x202C;
constexpr char16_t leftToRightMark = 0x200E;
constexpr char16_t rightToLeftMark = 0x200F;
constexpr char16_t leftToRightIsolate = 0x2066;
constexpr char16_t rightToLeftIsolate = 0x2067;
constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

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

// A character that, standing before or between digits, leaves them runs of their own that a line
// of the other direction reorders: a space, "+" or "-", a dash, a bracket. The separators inside a
// number (":", ",", ".", "/", the Arabic ones) and "%" join the digits around them into one number.
bool holdsDigitsApart(QChar c)
{
    if (c.isSpace())
        return true;
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirES || direction == QChar::DirON || direction == QChar::DirWS;
}

// How a part of a composed line is isolated: not at all, by its first strong letter, or in a
// direction of its own.
char16_t composedLineIsolate(Qt::LayoutDirection line, const QString &part)
{
    const Strong own = line == Qt::RightToLeft ? Strong::rtl : Strong::ltr;
    bool otherLetters = false;
    bool anyLetter = false;
    bool westernDigits = false;
    bool arabicDigits = false;
    bool signOrSpace = false;
    bool digitsApart = false;
    for (QChar c : part) {
        // A part already embedded or isolated has its direction settled by whoever marked it.
        if (isExplicitControl(c))
            return 0;
        if (c.isLetter()) {
            anyLetter = true;
            const Strong strong = strongOf(c);
            otherLetters = otherLetters || (strong != Strong::none && strong != own);
        } else if (c.isDigit()) {
            if (c.direction() == QChar::DirAN)
                arabicDigits = true;
            else
                westernDigits = true;
            digitsApart = digitsApart || signOrSpace;
        } else if (holdsDigitsApart(c)) {
            signOrSpace = true;
        }
    }
    if (otherLetters)
        return line == Qt::RightToLeft && arabicDigits ? rightToLeftIsolate : firstStrongIsolate;
    if (!anyLetter && digitsApart)
        return arabicDigits && !westernDigits ? rightToLeftIsolate : leftToRightIsolate;
    return 0;
}

QString withoutControls(const QString &text)
{
    QString clean;
    clean.reserve(text.size() + 2);
    for (QChar c : text) {
        if (!isExplicitControl(c))
            clean.append(c);
    }
    return clean;
}

} // namespace

Qt::LayoutDirection BidiText::estimateDirection(const QString &text)
{
    int rtlWords = 0;
    int strongWords = 0;
    bool weaklyLtr = false;
    // Words are parted by ASCII white space (tab to carriage return, and space), read in place:
    // this runs for every line a calendar or list shows.
    const auto isSpace = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const QStringView all(text);
    for (qsizetype end = 0; end < all.size();) {
        qsizetype begin = end;
        while (begin < all.size() && isSpace(all.at(begin)))
            ++begin;
        end = begin;
        while (end < all.size() && !isSpace(all.at(end)))
            ++end;
        if (begin == end)
            break;
        const QStringView word = all.sliced(begin, end - begin);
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
    const QString clean = withoutControls(text);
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

bool BidiText::canTear(Qt::LayoutDirection line, const QString &part)
{
    return composedLineIsolate(line, part) != 0;
}

QString BidiText::piece(Qt::LayoutDirection line, const QString &part)
{
    const char16_t isolate = composedLineIsolate(line, part);
    if (isolate == 0)
        return part;
    return QChar(isolate) + part + QChar(popDirectionalIsolate);
}

QString BidiText::joined(Qt::LayoutDirection line, const QStringList &parts, const QString &separator)
{
    QStringList shown;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            shown.append(part);
    }
    if (shown.size() > 1) {
        for (QString &part : shown)
            part = piece(line, part);
    }
    return shown.join(separator);
}

QString BidiText::leftToRight(const QString &text)
{
    const QString clean = withoutControls(text);
    if (clean.isEmpty())
        return clean;
    return QChar(leftToRightIsolate) + clean + QChar(popDirectionalIsolate);
}

} // namespace velmora

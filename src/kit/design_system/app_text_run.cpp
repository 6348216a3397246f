#include "kit/design_system/app_text_run.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_theme.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace velmora {

namespace {

constexpr QChar kBreakOpportunity(0x200B); // zero-width space
constexpr QChar kWordJoiner(0x2060);       // no break here, nothing shown

// A range such as "(0–9)" or "A–Z" reads as one piece, but the line breaker may break after its
// en dash. A word joiner after a dash between two letters or digits keeps it on one line; the
// text itself is not changed.
QString withRangesKeptWhole(const QString &text)
{
    if (!text.contains(QChar(0x2013)))
        return text;
    QString out;
    out.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        if (text.at(i) == QChar(0x2013) && i > 0 && i + 1 < text.size() && text.at(i - 1).isLetterOrNumber()
            && text.at(i + 1).isLetterOrNumber())
            out += kWordJoiner;
    }
    return out;
}

bool isWordSeparatorForBreaks(QChar c)
{
    switch (c.unicode()) {
    case u'@': case u'/': case u'\\': case u'.': case u'_': case u'-': case u'?': case u'&': case u'=':
    case u'#': case u':': case u',': case u'+': case u'~':
        return true;
    default:
        return false;
    }
}

// An e-mail address, a link or an id is one long word to the line breaker. Marking a break
// opportunity after each separator inside a word lets such a word break there instead of at any
// letter. Digits on both sides keep an amount, a date or a phone group whole.
QString withSeparatorBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        out += c;
        if (!isWordSeparatorForBreaks(c) || i == 0 || i + 1 >= text.size())
            continue;
        const QChar before = text.at(i - 1);
        const QChar after = text.at(i + 1);
        if (before.isSpace() || after.isSpace() || isWordSeparatorForBreaks(after))
            continue;
        if (before.isDigit() && after.isDigit())
            continue;
        out += kBreakOpportunity;
    }
    return out;
}

QString withoutInvisibleMarks(QString text)
{
    return text.remove(kBreakOpportunity).remove(kWordJoiner);
}

} // namespace

// The text in the owner's direction and font. Shaping is what costs, and Qt shapes again each
// time lines are broken; so the text is measured once on one line (its natural width), every width
// it fits draws that one line, and only a width narrower than the text breaks it into lines: the
// text as written (ranges kept whole), or, when a word is wider than a line, the same with break
// opportunities after separators. The layouts keep their glyphs for painting.
struct AppTextRun::Shaped {
    Qt::LayoutDirection owner = Qt::LeftToRight;
    QFont font;
    double lineHeight = 0;
    double lead = 0; // above the glyphs in each line
    QTextOption option;
    QString plain;
    QTextLayout layout;
    double natural = -1;    // the width of the widest line when nothing wraps
    int naturalLines = 0;   // lines when nothing wraps (a line separator breaks one)
    bool onOneLine = false; // `layout` holds the lines unwrapped, at `laidWidth`
    double laidWidth = -1;  // the width `layout` is laid out at now
    std::unique_ptr<QTextLayout> broken;
    QString brokenText;
    double brokenWidth = -1;
};

// The lines at one width.
struct AppTextRun::Laid {
    double width = 0;
    bool unwrapped = false;                  // the text's own lines, nothing wrapped
    bool useBroken = false;                  // the lines of `Shaped::broken`
    std::unique_ptr<QTextLayout> elidedLast; // the last line, cut, when the text did not fit
    int lines = 0;
};

AppTextRun::AppTextRun(const QString &text, AppTextStyle style)
    : m_text(text), m_style(style), m_color(AppColors::color(AppColors::ink))
{
}

AppTextRun::AppTextRun(AppTextRun &&) noexcept = default;
AppTextRun &AppTextRun::operator=(AppTextRun &&) noexcept = default;
AppTextRun::~AppTextRun() = default;

bool AppTextRun::setText(const QString &text)
{
    if (text == m_text)
        return false;
    m_text = text;
    invalidate();
    return true;
}

bool AppTextRun::setStyle(AppTextStyle style)
{
    if (style == m_style)
        return false;
    m_style = style;
    invalidate();
    return true;
}

bool AppTextRun::setColor(const QColor &color)
{
    if (color == m_color)
        return false;
    m_color = color;
    return true;
}

bool AppTextRun::setWeight(int weight)
{
    if (weight == m_weight)
        return false;
    m_weight = weight;
    invalidate();
    return true;
}

bool AppTextRun::setStrikeOut(bool strikeOut)
{
    if (strikeOut == m_strikeOut)
        return false;
    m_strikeOut = strikeOut;
    invalidate();
    return true;
}

bool AppTextRun::setSize(double size)
{
    size = std::max(0.0, size);
    if (size == m_size)
        return false;
    m_size = size;
    invalidate();
    return true;
}

bool AppTextRun::setMaxLines(int lines)
{
    lines = std::max(0, lines);
    if (lines == m_maxLines)
        return false;
    m_maxLines = lines;
    invalidate();
    return true;
}

bool AppTextRun::setAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == m_alignment)
        return false;
    m_alignment = alignment;
    invalidate();
    return true;
}

bool AppTextRun::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    if (direction == m_direction)
        return false;
    m_direction = direction;
    invalidate();
    return true;
}

Qt::LayoutDirection AppTextRun::effectiveDirection(Qt::LayoutDirection owner) const
{
    if (m_direction)
        return *m_direction;
    // Western digits and punctuation without a letter ("30.0444, 31.2357", "18:30 – 20:00") are a
    // left-to-right value: in a right-to-left paragraph the bidirectional algorithm would put its
    // numbers in reverse order. Arabic-Indic digits keep the owner's direction.
    if (owner == Qt::RightToLeft && isLeftToRightValue(m_text))
        return Qt::LeftToRight;
    return owner;
}

bool AppTextRun::isLeftToRightValue(const QString &text)
{
    bool digits = false;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
            return false;
        case QChar::DirEN:
            digits = true;
            break;
        default:
            break;
        }
    }
    return digits;
}

QFont AppTextRun::font() const
{
    // One font per look, shared by every text of that look: a font made anew finds its glyphs'
    // engine in the font database again the first time it shapes (a search through the
    // families and their substitutes), which cost more than shaping a short text itself.
    struct Look {
        AppTextStyle style;
        double size;
        int weight;
        bool strikeOut;
        QString language;
        double textScale;
        bool operator==(const Look &) const = default;
    };
    struct LookHash {
        size_t operator()(const Look &look) const
        {
            return qHashMulti(0, int(look.style), look.size, look.weight, look.strikeOut, look.language,
                              look.textScale);
        }
    };
    thread_local std::unordered_map<Look, QFont, LookHash> fonts;
    const AppThemeData &theme = AppTheme::current();
    const Look look{m_style, m_size, m_weight, m_strikeOut, theme.language, theme.textScale};
    if (const auto kept = fonts.find(look); kept != fonts.end())
        return kept->second;
    QFont font = AppTypography::font(m_style, theme.language, theme.textScale);
    if (m_size > 0)
        font.setPixelSize(std::max(1, int(std::lround(m_size * theme.textScale))));
    if (m_weight > 0)
        font.setWeight(QFont::Weight(m_weight));
    font.setStrikeOut(m_strikeOut);
    if (fonts.size() >= 512)
        fonts.clear();
    fonts.emplace(look, font);
    return font;
}

double AppTextRun::lineHeight() const
{
    if (m_size > 0)
        return std::lround(m_size * AppTheme::current().textScale) * AppTypography::metrics(m_style).height;
    return AppTypography::lineHeight(m_style);
}

void AppTextRun::invalidate()
{
    for (auto &laid : m_laid)
        laid.reset();
    m_shaped.reset();
}

bool AppTextRun::isOutdatedBy(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ApplicationFontChange:
        return true;
    default:
        return false;
    }
}

AppTextRun::Shaped &AppTextRun::shaped(Qt::LayoutDirection owner) const
{
    if (m_shaped && m_shaped->owner == owner)
        return *m_shaped;
    for (auto &laid : m_laid)
        laid.reset();
    auto shaped = std::make_unique<Shaped>();
    shaped->owner = owner;
    shaped->font = font();
    shaped->lineHeight = lineHeight();
    const QFontMetricsF metrics(shaped->font);
    shaped->lead = (shaped->lineHeight - (metrics.ascent() + metrics.descent())) / 2;
    shaped->option.setTextDirection(effectiveDirection(owner));
    // The lines stand at the owner's start side, whatever the text's own direction: a
    // left-to-right line (an e-mail, a phone) under an Arabic name lines up with the lines around
    // it; the text direction only orders its characters. Map start and end to left and right here.
    shaped->option.setAlignment(QStyle::visualAlignment(owner, m_alignment));
    shaped->plain = m_maxLines == 1 ? m_text : withRangesKeptWhole(m_text);
    shaped->layout.setText(shaped->plain);
    shaped->layout.setFont(shaped->font);
    shaped->layout.setCacheEnabled(true);
    m_shaped = std::move(shaped);
    return *m_shaped;
}

namespace {

// Breaks a shaped text into lines of `width`, at most `maxLines` (0: any number). Answers whether
// a line is wider than the width; `count` is the number of lines kept and `cutAt` where the text
// left over starts (-1: nothing left over).
bool breakTextLines(QTextLayout &layout, double width, int maxLines, double lineHeight, double lead, int &count,
                    int &cutAt)
{
    layout.beginLayout();
    count = 0;
    cutAt = -1;
    bool overflows = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (maxLines > 0 && count == maxLines) {
            cutAt = layout.lineAt(count - 1).textStart();
            break;
        }
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, count * lineHeight + lead));
        overflows = overflows || line.naturalTextWidth() > width + 0.5;
        ++count;
    }
    layout.endLayout();
    return overflows;
}

} // namespace

void AppTextRun::layOutUnwrapped(Shaped &text) const
{
    QTextOption option = text.option;
    option.setWrapMode(QTextOption::NoWrap);
    text.layout.setTextOption(option);
    text.layout.beginLayout();
    double width = 0;
    int count = 0;
    for (QTextLine line = text.layout.createLine(); line.isValid(); line = text.layout.createLine()) {
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, count * text.lineHeight + text.lead));
        width = std::max(width, line.naturalTextWidth());
        ++count;
    }
    text.layout.endLayout();
    text.natural = std::ceil(width);
    text.naturalLines = count;
    text.onOneLine = true;
    text.laidWidth = 1e6;
}

QTextLayout &AppTextRun::linesAt(const Laid &laid, Qt::LayoutDirection owner) const
{
    Shaped &text = shaped(owner);
    int count = 0;
    int cutAt = -1;
    if (laid.unwrapped) {
        if (!text.onOneLine)
            layOutUnwrapped(text);
        if (std::abs(text.laidWidth - laid.width) >= 0.01) {
            // The same glyphs on lines of this width: only where they stand changes.
            for (int i = 0; i < text.layout.lineCount(); ++i)
                text.layout.lineAt(i).setLineWidth(std::max(1.0, laid.width));
            text.laidWidth = laid.width;
        }
        return text.layout;
    }
    if (laid.useBroken) {
        if (std::abs(text.brokenWidth - laid.width) >= 0.01) {
            breakTextLines(*text.broken, laid.width, m_maxLines, text.lineHeight, text.lead, count, cutAt);
            text.brokenWidth = laid.width;
        }
        return *text.broken;
    }
    if (text.onOneLine || std::abs(text.laidWidth - laid.width) >= 0.01) {
        text.layout.setTextOption(text.option);
        breakTextLines(text.layout, laid.width, m_maxLines, text.lineHeight, text.lead, count, cutAt);
        text.onOneLine = false;
        text.laidWidth = laid.width;
    }
    return text.layout;
}

double AppTextRun::naturalWidth(Qt::LayoutDirection owner) const
{
    Shaped &text = shaped(owner);
    if (text.natural < 0)
        layOutUnwrapped(text);
    return text.natural;
}

const AppTextRun::Laid &AppTextRun::laidOut(double width, Qt::LayoutDirection owner) const
{
    Shaped &text = shaped(owner);
    for (const auto &kept : m_laid) {
        if (kept && std::abs(kept->width - width) < 0.5)
            return *kept;
    }
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    const double natural = naturalWidth(owner);
    int count = 0;
    int cutAt = -1;
    if (m_maxLines == 1 || (text.naturalLines <= 1 && width + 0.5 >= natural)) {
        // One line (or the text's own lines) as measured: nothing to break.
        laid->unwrapped = true;
        count = m_maxLines == 1 ? std::min(1, text.naturalLines) : text.naturalLines;
        if (m_maxLines == 1 && (text.naturalLines > 1 || natural > width + 0.5))
            cutAt = 0;
    } else {
        text.layout.setTextOption(text.option);
        const bool overflows =
            breakTextLines(text.layout, width, m_maxLines, text.lineHeight, text.lead, count, cutAt);
        text.onOneLine = false;
        text.laidWidth = width;
        if (overflows) {
            // A word wider than the line: break it after a separator where it has one, else anywhere.
            if (!text.broken) {
                text.brokenText = withSeparatorBreaks(text.plain);
                text.broken = std::make_unique<QTextLayout>(text.brokenText, text.font);
                text.broken->setCacheEnabled(true);
                QTextOption option = text.option;
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                text.broken->setTextOption(option);
            }
            breakTextLines(*text.broken, width, m_maxLines, text.lineHeight, text.lead, count, cutAt);
            text.brokenWidth = width;
            laid->useBroken = true;
        }
    }
    if (cutAt >= 0) {
        // The last shown line holds the rest of the text, cut with an ellipsis.
        const QString &shown = laid->useBroken ? text.brokenText : text.plain;
        const QString rest = shown.mid(cutAt).simplified();
        const QFontMetricsF metrics(text.font);
        const QString cut = metrics.elidedText(rest, Qt::ElideRight, std::max(1.0, width));
        laid->elidedLast = std::make_unique<QTextLayout>(cut, text.font);
        laid->elidedLast->setCacheEnabled(true);
        QTextOption lastOption = text.option;
        lastOption.setWrapMode(QTextOption::NoWrap);
        laid->elidedLast->setTextOption(lastOption);
        laid->elidedLast->beginLayout();
        QTextLine line = laid->elidedLast->createLine();
        if (line.isValid()) {
            line.setLineWidth(std::max(1.0, width));
            line.setPosition(QPointF(0, (std::max(1, count) - 1) * text.lineHeight + text.lead));
        }
        laid->elidedLast->endLayout();
    }
    laid->lines = std::max(1, count);
    auto &slot = m_laid.at(std::size_t(m_nextSlot));
    m_nextSlot = (m_nextSlot + 1) % int(m_laid.size());
    slot = std::move(laid);
    return *slot;
}

int AppTextRun::height(double width, Qt::LayoutDirection owner) const
{
    if (m_text.isEmpty())
        return int(std::ceil(lineHeight()));
    const Laid &laid = laidOut(width, owner);
    return int(std::ceil(laid.lines * shaped(owner).lineHeight));
}

int AppTextRun::lineCount(double width, Qt::LayoutDirection owner) const
{
    return laidOut(width, owner).lines;
}

QStringList AppTextRun::shownLines(double width, Qt::LayoutDirection owner) const
{
    const Laid &laid = laidOut(width, owner);
    const QTextLayout &layout = linesAt(laid, owner);
    QStringList lines;
    const int shown = laid.elidedLast ? laid.lines - 1 : laid.lines;
    for (int i = 0; i < shown && i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(withoutInvisibleMarks(layout.text().mid(line.textStart(), line.textLength())));
    }
    if (laid.elidedLast)
        lines.append(withoutInvisibleMarks(laid.elidedLast->text()));
    return lines;
}

bool AppTextRun::isElided(double width, Qt::LayoutDirection owner) const
{
    return laidOut(width, owner).elidedLast != nullptr;
}

void AppTextRun::draw(QPainter &painter, QPointF topLeft, double width, Qt::LayoutDirection owner) const
{
    if (m_text.isEmpty())
        return;
    painter.setPen(m_color);
    const Laid &laid = laidOut(width, owner);
    const QTextLayout &layout = linesAt(laid, owner);
    const int shown = laid.elidedLast ? laid.lines - 1 : laid.lines;
    for (int i = 0; i < shown && i < layout.lineCount(); ++i)
        layout.lineAt(i).draw(&painter, topLeft);
    if (laid.elidedLast)
        laid.elidedLast->draw(&painter, topLeft);
}

} // namespace velmora

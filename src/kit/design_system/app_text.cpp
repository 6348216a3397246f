#include "kit/design_system/app_text.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_theme.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace velmora {

namespace {
bool motionEnabled = true;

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
} // namespace

bool AppMotion::enabled()
{
    return motionEnabled;
}

void AppMotion::setEnabled(bool enabled)
{
    motionEnabled = enabled;
}

struct AppText::Laid {
    double width = 0;
    QString shown; // the text as laid out (with break opportunities after separators when needed)
    QTextLayout layout;
    std::unique_ptr<QTextLayout> elidedLast; // the last line, cut, when the text did not fit
    int lines = 0;
    double lineHeight = 0;
};

AppText::AppText(QWidget *parent) : AppText(QString(), AppTextStyle::bodyMedium, parent) {}

AppText::AppText(const QString &text, AppTextStyle style, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style), m_color(AppColors::color(AppColors::ink))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

AppText::~AppText() = default;

void AppText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidate();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void AppText::setTextStyle(AppTextStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    invalidate();
}

void AppText::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void AppText::setWeight(int weight)
{
    if (weight == m_weight)
        return;
    m_weight = weight;
    invalidate();
}

void AppText::setStrikeOut(bool strikeOut)
{
    if (strikeOut == m_strikeOut)
        return;
    m_strikeOut = strikeOut;
    invalidate();
}

void AppText::setSize(double size)
{
    size = std::max(0.0, size);
    if (size == m_size)
        return;
    m_size = size;
    invalidate();
}

void AppText::setMaxLines(int lines)
{
    lines = std::max(0, lines);
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_maxLines != 1);
    setSizePolicy(policy);
    invalidate();
}

void AppText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    invalidate();
}

void AppText::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    m_direction = direction;
    invalidate();
}

Qt::LayoutDirection AppText::effectiveDirection() const
{
    if (m_direction)
        return *m_direction;
    // Western digits and punctuation without a letter ("30.0444, 31.2357", "18:30 – 20:00") are a
    // left-to-right value: in a right-to-left paragraph the bidirectional algorithm would put its
    // numbers in reverse order. Arabic-Indic digits keep the widget's direction.
    if (layoutDirection() == Qt::RightToLeft && isLeftToRightValue(m_text))
        return Qt::LeftToRight;
    return layoutDirection();
}

bool AppText::isLeftToRightValue(const QString &text)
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

QFont AppText::textFont() const
{
    QFont font = AppTypography::font(m_style);
    if (m_size > 0)
        font.setPixelSize(std::max(1, int(std::lround(m_size * AppTheme::current().textScale))));
    if (m_weight > 0)
        font.setWeight(QFont::Weight(m_weight));
    font.setStrikeOut(m_strikeOut);
    return font;
}

double AppText::lineHeight() const
{
    if (m_size > 0)
        return std::lround(m_size * AppTheme::current().textScale) * AppTypography::metrics(m_style).height;
    return AppTypography::lineHeight(m_style);
}

void AppText::invalidate()
{
    m_laid.reset();
    m_natural = -1;
    updateGeometry();
    update();
}

double AppText::naturalWidth() const
{
    if (m_natural >= 0)
        return m_natural;
    QTextLayout layout(m_text, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(effectiveDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    double width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    m_natural = std::ceil(width);
    return m_natural;
}

const AppText::Laid &AppText::laidOut(double width) const
{
    if (m_laid && std::abs(m_laid->width - width) < 0.5)
        return *m_laid;
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    laid->lineHeight = lineHeight();
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const double glyphHeight = metrics.ascent() + metrics.descent();
    const double lead = (laid->lineHeight - glyphHeight) / 2;

    QTextOption option;
    option.setTextDirection(effectiveDirection());
    // The lines stand at the widget's start side, whatever the text's own direction: a
    // left-to-right line (an e-mail, a phone) under an Arabic name lines up with the lines around
    // it; the text direction only orders its characters. Map start and end to left and right here.
    option.setAlignment(QStyle::visualAlignment(layoutDirection(), m_alignment));

    int count = 0;
    int cutAt = -1;
    const auto layOut = [&](const QString &text, QTextOption::WrapMode wrap) {
        option.setWrapMode(wrap);
        laid->shown = text;
        laid->layout.clearLayout();
        laid->layout.setText(text);
        laid->layout.setFont(font);
        laid->layout.setTextOption(option);
        laid->layout.beginLayout();
        count = 0;
        cutAt = -1;
        bool overflows = false;
        for (QTextLine line = laid->layout.createLine(); line.isValid(); line = laid->layout.createLine()) {
            if (m_maxLines > 0 && count == m_maxLines) {
                cutAt = laid->layout.lineAt(count - 1).textStart();
                break;
            }
            line.setLineWidth(std::max(1.0, width));
            line.setPosition(QPointF(0, count * laid->lineHeight + lead));
            overflows = overflows || line.naturalTextWidth() > width + 0.5;
            ++count;
        }
        laid->layout.endLayout();
        return overflows;
    };
    if (m_maxLines == 1) {
        layOut(m_text, QTextOption::NoWrap);
    } else if (const QString text = withRangesKeptWhole(m_text); layOut(text, QTextOption::WordWrap)) {
        // A word wider than the line: break it after a separator where it has one, else anywhere.
        layOut(withSeparatorBreaks(text), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    if (m_maxLines == 1 && count == 1 && naturalWidth() > width + 0.5)
        cutAt = 0;
    if (cutAt >= 0) {
        // The last shown line holds the rest of the text, cut with an ellipsis.
        const QString rest = laid->shown.mid(cutAt).simplified();
        const QString cut = metrics.elidedText(rest, Qt::ElideRight, std::max(1.0, width));
        laid->elidedLast = std::make_unique<QTextLayout>(cut, font);
        QTextOption lastOption = option;
        lastOption.setWrapMode(QTextOption::NoWrap);
        laid->elidedLast->setTextOption(lastOption);
        laid->elidedLast->beginLayout();
        QTextLine line = laid->elidedLast->createLine();
        if (line.isValid()) {
            line.setLineWidth(std::max(1.0, width));
            line.setPosition(QPointF(0, (count - 1) * laid->lineHeight + lead));
        }
        laid->elidedLast->endLayout();
    }
    laid->lines = std::max(1, count);
    m_laid = std::move(laid);
    return *m_laid;
}

int AppText::lineCount() const
{
    return laidOut(width()).lines;
}

QStringList AppText::shownLines() const
{
    const Laid &laid = laidOut(width());
    QStringList lines;
    const int shown = laid.elidedLast ? laid.lines - 1 : laid.lines;
    for (int i = 0; i < shown && i < laid.layout.lineCount(); ++i) {
        const QTextLine line = laid.layout.lineAt(i);
        lines.append(laid.shown.mid(line.textStart(), line.textLength()).remove(kBreakOpportunity).remove(kWordJoiner));
    }
    if (laid.elidedLast)
        lines.append(laid.elidedLast->text().remove(kBreakOpportunity).remove(kWordJoiner));
    return lines;
}

bool AppText::isElided() const
{
    return laidOut(width()).elidedLast != nullptr;
}

QSize AppText::sizeHint() const
{
    const double natural = naturalWidth();
    return QSize(int(natural), heightForWidth(int(natural)));
}

QSize AppText::minimumSizeHint() const
{
    const double natural = naturalWidth();
    const int height = int(std::ceil(lineHeight()));
    if (m_maxLines == 1)
        return QSize(int(std::min(natural, 24.0)), height);
    return QSize(int(std::min(natural, 48.0)), height);
}

bool AppText::hasHeightForWidth() const
{
    return m_maxLines != 1;
}

int AppText::heightForWidth(int width) const
{
    if (m_text.isEmpty())
        return int(std::ceil(lineHeight()));
    const Laid &laid = laidOut(width);
    return int(std::ceil(laid.lines * laid.lineHeight));
}

void AppText::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(m_color);
    const Laid &laid = laidOut(width());
    const int shown = laid.elidedLast ? laid.lines - 1 : laid.lines;
    for (int i = 0; i < shown && i < laid.layout.lineCount(); ++i)
        laid.layout.lineAt(i).draw(&painter, QPointF(0, 0));
    if (laid.elidedLast)
        laid.elidedLast->draw(&painter, QPointF(0, 0));
}

void AppText::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ApplicationFontChange:
        invalidate();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void AppText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

} // namespace velmora

#pragma once

#include "kit/design_system/app_typography.h"

#include <QColor>
#include <QEvent>
#include <QPointF>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

namespace velmora {

// One run of plain text in one style of the type scale, laid out and drawn by the widget that
// holds it: the theme's font at the applied text scale, the style's exact line height, wrapping by
// words, at most `maxLines` lines with an ellipsis. Never read as markup. `AppText` is one run in a
// widget of its own; `AppTextBlock` lays out several runs in one widget.
//
// The owner passes the width and its own layout direction; the run shapes the text once and keeps
// the lines of the last few widths asked, so a layout asking the height at several widths and
// then painting at one shapes the text once, not once per question. After a change of theme, font or text scale the owner calls
// `invalidate()`.
class AppTextRun {
public:
    explicit AppTextRun(const QString &text = QString(), AppTextStyle style = AppTextStyle::bodyMedium);
    AppTextRun(AppTextRun &&) noexcept;
    AppTextRun &operator=(AppTextRun &&) noexcept;
    ~AppTextRun();

    // Each setter answers whether the run changed (its owner then updates its geometry or paints).
    const QString &text() const { return m_text; }
    bool setText(const QString &text);
    AppTextStyle style() const { return m_style; }
    bool setStyle(AppTextStyle style);
    // Ink unless set.
    QColor color() const { return m_color; }
    bool setColor(const QColor &color);
    // The style's own weight unless set (0).
    int weight() const { return m_weight; }
    bool setWeight(int weight);
    bool isStrikeOut() const { return m_strikeOut; }
    bool setStrikeOut(bool strikeOut);
    // A size of its own in logical pixels before the text scale; 0: the style's size.
    double size() const { return m_size; }
    bool setSize(double size);
    // 0: as many lines as the text needs. 1: one line, not wrapped, cut with an ellipsis.
    int maxLines() const { return m_maxLines; }
    bool setMaxLines(int lines);
    // Qt::AlignLeading (default), Qt::AlignHCenter or Qt::AlignTrailing.
    Qt::Alignment alignment() const { return m_alignment; }
    bool setAlignment(Qt::Alignment alignment);
    // A direction of its own; none follows the owner (but a text of Western digits and
    // punctuation only stays left to right). The lines stand at the owner's start side either way.
    std::optional<Qt::LayoutDirection> textDirection() const { return m_direction; }
    bool setTextDirection(std::optional<Qt::LayoutDirection> direction);

    Qt::LayoutDirection effectiveDirection(Qt::LayoutDirection owner) const;
    // Whether a text is a left-to-right value: Western digits, no letter and no Arabic-Indic digit.
    static bool isLeftToRightValue(const QString &text);

    // The font the text is drawn in now.
    QFont font() const;
    // The height of one line now.
    double lineHeight() const;
    // The width of the text on one line.
    double naturalWidth(Qt::LayoutDirection owner) const;
    // The height the text takes at a width (one line when empty).
    int height(double width, Qt::LayoutDirection owner) const;
    // How many lines the text takes at a width.
    int lineCount(double width, Qt::LayoutDirection owner) const;
    // The text of each line shown at a width (the last one with its ellipsis when cut).
    QStringList shownLines(double width, Qt::LayoutDirection owner) const;
    // Whether the text is cut at a width.
    bool isElided(double width, Qt::LayoutDirection owner) const;

    // Draws the lines in the run's colour with their top left corner at `topLeft`.
    void draw(QPainter &painter, QPointF topLeft, double width, Qt::LayoutDirection owner) const;

    // Forgets every layout (the theme, the font or the text scale changed).
    void invalidate();
    // Whether a change its owner receives (style, font, direction, the application's font) leaves
    // the run's layouts out of date: the owner then calls `invalidate()`.
    static bool isOutdatedBy(const QEvent *event);

private:
    struct Shaped;
    struct Laid;
    Shaped &shaped(Qt::LayoutDirection owner) const;
    const Laid &laidOut(double width, Qt::LayoutDirection owner) const;
    // The shaped layout holding the lines of `laid`, broken at its width.
    QTextLayout &linesAt(const Laid &laid, Qt::LayoutDirection owner) const;
    // Lays the text out on its own lines only, measuring its natural width.
    void layOutUnwrapped(Shaped &text) const;

    QString m_text;
    AppTextStyle m_style = AppTextStyle::bodyMedium;
    QColor m_color;
    int m_weight = 0;
    bool m_strikeOut = false;
    double m_size = 0;
    int m_maxLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    std::optional<Qt::LayoutDirection> m_direction;
    // The text shaped in the owner's direction, and the lines at the last widths asked; the
    // oldest makes room.
    mutable std::unique_ptr<Shaped> m_shaped;
    mutable std::array<std::unique_ptr<Laid>, 3> m_laid;
    mutable int m_nextSlot = 0;
};

} // namespace velmora

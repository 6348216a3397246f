#pragma once

#include "kit/design_system/app_typography.h"

#include <QColor>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace velmora {

// Plain text in one style of the type scale: the theme's font at the applied text scale, the
// style's exact line height, wrapping by words, at most `maxLines` lines with an ellipsis. Text
// from people or the server is never read as markup. Lays itself out in the widget's direction
// unless given a fixed one (phone numbers, e-mail addresses, references).
class AppText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit AppText(QWidget *parent = nullptr);
    AppText(const QString &text, AppTextStyle style, QWidget *parent = nullptr);
    ~AppText() override;

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    AppTextStyle textStyle() const { return m_style; }
    void setTextStyle(AppTextStyle style);

    // Ink unless set.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The style's own weight unless set (0).
    void setWeight(int weight);
    // A line through the text (a finished to-do).
    void setStrikeOut(bool strikeOut);
    bool isStrikeOut() const { return m_strikeOut; }

    // A size of its own in logical pixels before the text scale, for the rare text drawn larger
    // or smaller than its style (a brand headline); the style's line height factor, weight and
    // spacing stay. 0: the style's size.
    void setSize(double size);
    double size() const { return m_size; }

    // 0: as many lines as the text needs. 1 with wrapping off: one line cut with an ellipsis.
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);

    // Horizontal placement: Qt::AlignLeading (default), Qt::AlignHCenter or Qt::AlignTrailing.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    // A direction of its own, whatever the widget's; none follows the widget (but a text of
    // Western digits and punctuation only stays left to right). The direction orders the
    // characters; the lines stand at the widget's start side either way.
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);
    Qt::LayoutDirection effectiveDirection() const;
    // Whether a text is a left-to-right value: Western digits, no letter and no Arabic-Indic digit.
    static bool isLeftToRightValue(const QString &text);

    // Announced as a heading by assistive technology.
    void setHeading(bool heading) { m_heading = heading; }
    bool isHeading() const { return m_heading; }

    // The font the text is drawn in now.
    QFont textFont() const;
    // The height of one line now.
    double lineHeight() const;
    // How many lines the text takes at the current width.
    int lineCount() const;
    // The text of each line shown at the current width (the last one with its ellipsis when cut).
    QStringList shownLines() const;
    // Whether the text is cut at the current width.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Laid;
    const Laid &laidOut(double width) const;
    void invalidate();
    double naturalWidth() const;

    QString m_text;
    AppTextStyle m_style = AppTextStyle::bodyMedium;
    QColor m_color;
    int m_weight = 0;
    bool m_strikeOut = false;
    double m_size = 0;
    int m_maxLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    std::optional<Qt::LayoutDirection> m_direction;
    bool m_heading = false;
    mutable std::unique_ptr<Laid> m_laid;
    mutable double m_natural = -1;
};

} // namespace velmora

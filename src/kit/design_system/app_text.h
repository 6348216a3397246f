#pragma once

#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_typography.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace velmora {

// Plain text in one style of the type scale: the theme's font at the applied text scale, the
// style's exact line height, wrapping by words, at most `maxLines` lines with an ellipsis. Text
// from people or the server is never read as markup. Lays itself out in the widget's direction
// unless given a fixed one (phone numbers, e-mail addresses, references). One `AppTextRun` in a
// widget of its own; a row of several texts draws them in one `AppTextBlock` instead.
class AppText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit AppText(QWidget *parent = nullptr);
    AppText(const QString &text, AppTextStyle style, QWidget *parent = nullptr);
    ~AppText() override;

    const QString &text() const { return m_run.text(); }
    void setText(const QString &text);

    AppTextStyle textStyle() const { return m_run.style(); }
    void setTextStyle(AppTextStyle style);

    // Ink unless set.
    QColor color() const { return m_run.color(); }
    void setColor(const QColor &color);

    // The style's own weight unless set (0).
    void setWeight(int weight);
    // A line through the text (a finished to-do).
    void setStrikeOut(bool strikeOut);
    bool isStrikeOut() const { return m_run.isStrikeOut(); }

    // A size of its own in logical pixels before the text scale, for the rare text drawn larger
    // or smaller than its style (a brand headline); the style's line height factor, weight and
    // spacing stay. 0: the style's size.
    void setSize(double size);
    double size() const { return m_run.size(); }

    // 0: as many lines as the text needs. 1 with wrapping off: one line cut with an ellipsis.
    int maxLines() const { return m_run.maxLines(); }
    void setMaxLines(int lines);

    // Horizontal placement: Qt::AlignLeading (default), Qt::AlignHCenter or Qt::AlignTrailing.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_run.alignment(); }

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
    void invalidate();

    AppTextRun m_run;
    bool m_heading = false;
};

} // namespace velmora

#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tone.h"

#include <QWidget>

#include <optional>

namespace velmora {

class AppIconView;
class AppText;

// A figure tile: a 36 × 36 box (radius 12) in the tone's background with the icon in the tone's
// foreground — and, when it leads somewhere, a chevron at the end of that row —, then the label
// (body small, muted), the value (display small) and an optional caption (body small, muted). It
// has no tap action of its own: put it in a tappable card.
class AppStatTile : public QWidget {
    Q_OBJECT
public:
    AppStatTile(const QString &label, const QString &value, const AppIcon &icon, AppTone tone = AppTone::brand,
                QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    void setCaption(const QString &caption); // empty: none
    void setTone(AppTone tone);
    AppTone tone() const { return m_tone; }
    void setShowsChevron(bool shows);
    bool showsChevron() const;

    AppText *labelText() const { return m_label; }
    AppText *valueText() const { return m_value; }
    AppText *captionText() const { return m_caption; }
    QWidget *iconBox() const { return m_box; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshColors();
    AppTone m_tone;
    QWidget *m_box;
    AppIconView *m_icon;
    AppIconView *m_chevron;
    AppText *m_label;
    AppText *m_value;
    AppText *m_caption;
};

// An icon and a short text side by side (4 apart), both in the tone's foreground, or in the muted
// ink without a tone; the text wraps. As narrow as its content.
class AppFact : public QWidget {
    Q_OBJECT
public:
    AppFact(const AppIcon &icon, const QString &text, std::optional<AppTone> tone = std::nullopt,
            QWidget *parent = nullptr);

    void setText(const QString &text);
    void setTone(std::optional<AppTone> tone);
    AppText *textView() const { return m_text; }
    QColor color() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshColors();
    std::optional<AppTone> m_tone;
    AppIconView *m_icon;
    AppText *m_text;
};

// A progress pill `height` high (8) on the fill track, filled from its start side over `value`
// of its width (clamped into 0 to 1; not a number counts as 0) in the tone's foreground, else the
// given colour, else the brand colour. With a label or a value for assistive technology it is one
// node announcing them.
class AppProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit AppProgressBar(double value = 0, QWidget *parent = nullptr);

    // The value as shown: clamped into [0, 1], 0 for a value that is not a number.
    double value() const { return m_value; }
    void setValue(double value);
    void setColor(const QColor &color); // invalid: none
    void setTone(std::optional<AppTone> tone);
    void setBarHeight(int height);
    void setSemantics(const QString &label, const QString &value);
    const QString &semanticsLabel() const { return m_semanticsLabel; }
    const QString &semanticsValue() const { return m_semanticsValue; }

    // The colour of the filled part now.
    QColor fillColor() const;
    // The filled part's rectangle in the bar (empty when the value is 0).
    QRectF filledRect() const;

    static double clampValue(double value);

    QSize sizeHint() const override { return {160, m_height}; }
    QSize minimumSizeHint() const override { return {m_height, m_height}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
    QColor m_color;
    std::optional<AppTone> m_tone;
    int m_height = 8;
    QString m_semanticsLabel;
    QString m_semanticsValue;
};

} // namespace velmora

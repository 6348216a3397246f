#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_tone.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace velmora {

class AppIconView;
class AppText;

// One line of a details list: the icon (18, muted), an optional label (body medium, muted) in a
// column 110 wide at normal text size (growing with the text scale), and the value taking the
// rest, at the start. A tappable row (`setTappable`) shows its value in the brand colour, takes at
// least 48 in height with a hover and press mark of radius 8, and emits `tapped`. With
// `ltrValue` the value reads left to right in every language (phone numbers, e-mail addresses,
// document numbers).
class AppDetailRow : public AppTapArea {
    Q_OBJECT
public:
    AppDetailRow(const AppIcon &icon, const QString &label, const QString &value, bool ltrValue = false,
                 QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setLabel(const QString &label); // empty: none
    void setTappable(bool tappable);
    bool isTappable() const { return isTapEnabled(); }

    AppText *labelText() const { return m_label; }
    AppText *valueText() const { return m_value; }
    // The width of the label column now.
    int labelColumnWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    QHBoxLayout *m_row;
    AppIconView *m_icon;
    AppText *m_label;
    AppText *m_value;
};

// A label and an already formatted amount: one row (the label taking the free width, 12, the
// amount) or, under large text, the amount on its own line at the end. Title medium when
// emphasised, body medium otherwise; in the tone's foreground when a tone is given.
class AppAmountRow : public QWidget {
    Q_OBJECT
public:
    AppAmountRow(const QString &label, const QString &amount, bool emphasised = false,
                 std::optional<AppTone> tone = std::nullopt, QWidget *parent = nullptr);

    void setAmount(const QString &amount);
    void setLabel(const QString &label);
    AppText *labelText() const { return m_label; }
    AppText *amountText() const { return m_amount; }
    // Whether the amount stands under the label now.
    bool isStacked() const { return m_stacked; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void arrange();
    QBoxLayout *m_layout;
    AppText *m_label;
    AppText *m_amount;
    bool m_emphasised;
    std::optional<AppTone> m_tone;
    bool m_stacked = false;
};

// A list row: `leading`, 16, `body` taking the free width and, when given, 12 and `trailing`, all
// aligned at the top; under large text, or in a row narrower than `setStackBelow`'s width,
// `trailing` moves under the body (8 below, at the start).
class AppCardRow : public QWidget {
    Q_OBJECT
public:
    AppCardRow(QWidget *leading, QWidget *body, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    // The narrowest row that keeps `trailing` beside the body (0, the default: any): a body whose
    // content must not be cut asks for the room it needs.
    void setStackBelow(int width);

    QWidget *leading() const { return m_leading; }
    QWidget *body() const { return m_body; }
    QWidget *trailing() const { return m_trailing; }
    // Whether the trailing view stands under the body now.
    bool isStacked() const { return m_stacked; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    QHBoxLayout *m_row;
    QVBoxLayout *m_column;
    QWidget *m_leading;
    QWidget *m_body;
    QPointer<QWidget> m_trailing;
    bool m_stacked = false;
    bool m_arranged = false;
    int m_stackBelow = 0;
};

} // namespace velmora

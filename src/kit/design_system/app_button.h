#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_interaction.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>

namespace velmora {

enum class AppButtonVariant { primary, secondary, outline, ghost, destructive };
enum class AppButtonSize { small, medium, large };

// The colours a button is drawn in.
struct AppButtonColors {
    QColor background;
    QColor foreground;
    QColor border; // transparent: none
    friend bool operator==(const AppButtonColors &, const AppButtonColors &) = default;
};

// The one button of the program. Five variants, three sizes; an optional icon before the label.
// A press emits `clicked`. A button with nothing to do is disabled (`setEnabled(false)`): drawn in
// the disabled colours. A busy button shows a spinner in place of its content and ignores presses,
// keeping its label for assistive technology. With `expand` it fills the width it is given;
// otherwise it is as wide as its content plus its inner spacing.
class AppButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy WRITE setBusy)
public:
    explicit AppButton(const QString &label = {}, AppButtonVariant variant = AppButtonVariant::primary,
                       AppButtonSize size = AppButtonSize::medium, QWidget *parent = nullptr);

    QString label() const { return text(); }
    void setLabel(const QString &label);

    AppButtonVariant variant() const { return m_variant; }
    void setVariant(AppButtonVariant variant);
    AppButtonSize buttonSize() const { return m_size; }
    void setButtonSize(AppButtonSize size);

    const AppIcon &leadingIcon() const { return m_icon; }
    void setLeadingIcon(const AppIcon &icon);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    bool expands() const { return m_expand; }
    void setExpand(bool expand);

    // Replaces the size's height and inner spacing (for the toolkit's text-button look of the page
    // back button); a negative value keeps the size's own.
    void setMetricsOverride(int height, int padding);

    // Draws the label in another font family than the interface's (a language's own name in its
    // own script); empty: the interface family.
    void setLabelFontFamily(const QString &family);

    // Whether a press does something now (enabled and not busy).
    bool isInteractive() const { return isEnabled() && !m_busy; }

    // The colours it is drawn in now.
    AppButtonColors colors() const;
    // The colours of a variant, enabled or disabled (busy counts as disabled).
    static AppButtonColors colorsFor(AppButtonVariant variant, bool interactive, const QWidget *context);
    // The colour of the spinner a busy button shows on its disabled ground.
    static QColor busyIndicatorColor(AppButtonVariant variant, const QWidget *context);
    // The height and the inner spacing at each side of a size.
    static int heightOf(AppButtonSize size);
    static int paddingOf(AppButtonSize size);
    // The pixel size of the label's text.
    int labelPixelSize() const;
    QFont labelFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void refreshPolicy();
    void refreshCursor();

    AppButtonVariant m_variant;
    AppButtonSize m_size;
    AppIcon m_icon;
    bool m_busy = false;
    bool m_expand = false;
    QString m_labelFontFamily;
    AppTapState m_tap;
    int m_heightOverride = -1;
    int m_paddingOverride = -1;
    QTimer m_spin;
    QElapsedTimer m_clock;
};

// A round icon button (the toolkit's icon button): an icon in a 40 by 40 target by default, a
// tooltip, a hover and press halo. Emits `clicked`. A busy button shows a spinner of the icon's
// size in its place and ignores presses, so the first press tells at once that work has begun.
class AppIconButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy WRITE setBusy)
public:
    AppIconButton(const AppIcon &icon, const QString &tooltip, int iconSize = 24, QWidget *parent = nullptr);

    const AppIcon &appIcon() const { return m_icon; }
    void setAppIcon(const AppIcon &icon);
    void setIconColor(const QColor &color);
    QColor iconColor() const { return m_color; }
    int iconPixelSize() const { return m_iconSize; }
    // The side of the square the button takes (its tap target).
    void setTargetSize(int size);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QSize sizeHint() const override { return {m_target, m_target}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    AppIcon m_icon;
    QColor m_color;
    int m_iconSize;
    int m_target = 40;
    bool m_busy = false;
    AppTapState m_tap;
    QTimer m_spin;
    QElapsedTimer m_clock;
};

} // namespace velmora

#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_input_box.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppInputBox;
class AppText;
class AppOverlayRoute;

// The list a dropdown opens: one row per entry, the current one marked; arrows, Enter and Escape
// work as in a menu. Ends its route with the index chosen.
class AppMenuList : public QWidget {
    Q_OBJECT
public:
    AppMenuList(const QStringList &entries, int current, QWidget *parent = nullptr);

    // An 18-pixel icon before each entry's text, in the entry's text colour (none: text only).
    void setIcons(const QList<AppIcon> &icons);
    // Groups the entries: a thin line stands before each of these rows (the first row takes none).
    void setDividersBefore(const QList<int> &rows);
    QList<int> dividersBefore() const { return m_dividers; }

    int highlighted() const { return m_highlight; }
    // Where an entry's row stands, and where the divider before it does (empty without one).
    QRect rowRect(int index) const;
    QRect dividerRect(int index) const;
    QSize sizeHint() const override;
    static constexpr int rowHeight = 48;
    // The room a divider takes between two groups, its line in the middle.
    static constexpr int dividerSpace = 9;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int rowAt(int y) const;
    void choose(int index);

    QStringList m_entries;
    QList<AppIcon> m_icons;
    QList<int> m_dividers;
    int m_current;
    int m_highlight;
};

// A labelled choice among a few values: the box shows the chosen entry (or the hint when none is
// chosen) and opens the list of entries under it. Choosing emits `activated` with the entry's
// index.
class AppDropdownField : public AppFieldFrame {
    Q_OBJECT
public:
    explicit AppDropdownField(const QString &label, QWidget *parent = nullptr);

    void setHint(const QString &hint);

    void setEntries(const QStringList &entries);
    const QStringList &entries() const { return m_entries; }
    // -1: none chosen (the hint shows).
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QString currentText() const;

    // Typed values: the entries are `items` labelled by `itemLabel`; the current one is `value`
    // when it is among them (none otherwise); choosing calls `onChanged` with the item.
    template <typename T>
    void setItems(const QList<T> &items, const std::optional<T> &value, std::function<QString(const T &)> itemLabel,
                  std::function<void(const T &)> onChanged)
    {
        QStringList labels;
        for (const T &item : items)
            labels.append(itemLabel(item));
        setEntries(labels);
        setCurrentIndex(value ? int(items.indexOf(*value)) : -1);
        m_onIndex = [items, onChanged = std::move(onChanged)](int index) {
            if (index >= 0 && index < items.size() && onChanged)
                onChanged(items.at(index));
        };
    }

    // Opens the list (as a click does).
    AppOverlayRoute *open();
    AppInputBox *box() const { return m_box; }
    AppText *shownText() const { return m_shown; }

Q_SIGNALS:
    void activated(int index);

protected:
    void changeEvent(QEvent *event) override;
    void frameChanged() override;
    void activate() override { open(); }

private:
    void refresh();

    AppInputBox *m_box;
    AppText *m_shown;
    QStringList m_entries;
    int m_current = -1;
    QString m_hint;
    std::function<void(int)> m_onIndex;
};

} // namespace velmora

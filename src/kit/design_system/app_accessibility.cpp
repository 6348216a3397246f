/*
 * Tells assistive technology what the program's own views are, what they are called and what can
 * be done with them. Installing registers one factory with Qt; when Qt needs a node for an object,
 * the factory tests its type in a fixed order and wraps it in a matching adapter, or returns null
 * so that Qt goes on to its other factories. Adapters keep a pointer or callbacks to the view and
 * read names and states from it on request, so they hold no copies to refresh. Actions go back to
 * the view as a signal, a click or a direct call.
 */
#include "kit/design_system/app_accessibility.h"

#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_bar_chart.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_nav_tile.h"
#include "kit/design_system/app_painted_view.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace velmora {
namespace {

// A text or heading. The role is fixed when the node is made, from isHeading() at that moment,
// while the name is read on every request. An accessible name set on the widget wins over the
// displayed text.
class TextAccessible final : public QAccessibleWidget {
public:
    explicit TextAccessible(AppText *text)
        : QAccessibleWidget(text, text->isHeading() ? QAccessible::Heading : QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? static_cast<AppText *>(widget())->text() : own;
        }
        return QAccessibleWidget::text(t);
    }
};

// Several texts drawn by one view: read as one text, a line for each shown run.
class TextBlockAccessible final : public QAccessibleWidget {
public:
    explicit TextBlockAccessible(AppTextBlock *block) : QAccessibleWidget(block, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            // Joined with line breaks so that separate runs do not flow into each other: "Total"
            // and "3 items" are read as two lines. An accessible name set on the widget replaces
            // them all.
            return own.isEmpty() ? static_cast<AppTextBlock *>(widget())->shownTexts().join(QLatin1Char('\n')) : own;
        }
        return QAccessibleWidget::text(t);
    }
};

// A view that acts as one button.
class PressAccessible final : public QAccessibleWidget {
public:
    // `name` and `press` are called without a test and must be set. `busy` may be empty, which
    // means the view is never busy.
    PressAccessible(QWidget *widget, std::function<QString()> name, std::function<bool()> busy,
                    std::function<void()> press)
        : QAccessibleWidget(widget, QAccessible::Button), m_name(std::move(name)), m_busy(std::move(busy)),
          m_press(std::move(press))
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? m_name() : own;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = m_busy && m_busy();
        return s;
    }
    // This replaces the base list, so the base class's focus action is not offered here, and
    // doAction() ignores any action other than the press.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // The request can come at any time, whatever state was last reported, so enabled and busy
        // are read again at this point. A press on a busy or disabled view does nothing.
        if (action == pressAction() && widget()->isEnabled() && !(m_busy && m_busy()))
            m_press();
    }

private:
    std::function<QString()> m_name;
    std::function<bool()> m_busy;
    std::function<void()> m_press;
};

// A view tapped as a whole: a button while it can be tapped, else a text; named by its accessible
// name, else its tooltip. One that is told its selection reports it (selected or not) either way.
// Role and state are read each time: a day of a month turns pickable or not as its month loads.
class TapAreaAccessible final : public QAccessibleWidget {
public:
    explicit TapAreaAccessible(AppTapArea *area) : QAccessibleWidget(area, QAccessible::Button) {}
    AppTapArea *area() const { return static_cast<AppTapArea *>(widget()); }
    QAccessible::Role role() const override
    {
        return area()->isTapEnabled() ? QAccessible::Button : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? widget()->toolTip() : own;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A view that was not told its selection leaves both flags alone; otherwise it would be
        // read as "not selected" although selection means nothing for it.
        if (area()->isSelectable()) {
            s.selectable = true;
            s.selected = area()->isSelected();
        }
        return s;
    }
    QStringList actionNames() const override
    {
        return area()->isTapEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        // The signal is emitted directly, without a simulated mouse event, so the tap reaches the
        // same listeners wherever the view is on the screen.
        if (action == pressAction() && area()->isTapEnabled() && area()->isEnabled())
            Q_EMIT area()->tapped();
    }
};

// A switch row: one node, named by its title, checked when on.
class SwitchAccessible final : public QAccessibleWidget {
public:
    explicit SwitchAccessible(AppSwitchTile *tile) : QAccessibleWidget(tile, QAccessible::CheckBox) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<AppSwitchTile *>(widget())->value();
        return s;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &action) override
    {
        auto *tile = static_cast<AppSwitchTile *>(widget());
        // Asks for the opposite value but does not set it on the tile: with the switch on,
        // changed(false) is emitted, and state() goes on reporting checked until the tile's
        // value() itself turns false.
        if (action == toggleAction() && tile->isEnabled())
            Q_EMIT tile->changed(!tile->value());
    }
    int childCount() const override { return 0; }
};

// A view that is one node with a fixed role: its name (and value) say all, its inner views are
// not read out separately. Optionally hidden from assistive technology altogether.
class LeafAccessible final : public QAccessibleWidget {
public:
    // Each callback may be left out: without `name` or `value` that text is empty, and without
    // `hidden` the node keeps the visibility the base class reports. The widget's accessible name
    // is not consulted unless `name` reads it.
    LeafAccessible(QWidget *widget, QAccessible::Role role, std::function<QString()> name,
                   std::function<QString()> value = {}, std::function<bool()> hidden = {})
        : QAccessibleWidget(widget, role), m_name(std::move(name)), m_value(std::move(value)), m_hidden(std::move(hidden))
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_name ? m_name() : QString();
        if (t == QAccessible::Value)
            return m_value ? m_value() : QString();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The flag is only ever raised here. Assigning the callback's result instead would mark a
        // widget visible that the base class already reports as invisible.
        if (m_hidden && m_hidden())
            s.invisible = true;
        return s;
    }
    // The count and child() must agree: with the count alone changed, a lookup by index could
    // still reach an inner view that this node already speaks for.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

private:
    std::function<QString()> m_name;
    std::function<QString()> m_value;
    std::function<bool()> m_hidden;
};

// A view that is pressed to choose it and shows whether it is chosen (tabs, navigation tiles,
// filter chips).
class ChoiceAccessible final : public QAccessibleWidget {
public:
    // `name`, `chosen` and `press` are called without a test, so all three must be set.
    // `checkable` decides how the choice is reported: true as checked or unchecked (filter chips),
    // false as selected or not (tabs and navigation tiles).
    ChoiceAccessible(QWidget *widget, QAccessible::Role role, std::function<QString()> name,
                     std::function<bool()> chosen, std::function<void()> press, bool checkable)
        : QAccessibleWidget(widget, role), m_name(std::move(name)), m_chosen(std::move(chosen)),
          m_press(std::move(press)), m_checkable(checkable)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_name();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (m_checkable) {
            s.checkable = true;
            s.checked = m_chosen();
        } else {
            s.selectable = true;
            s.selected = m_chosen();
        }
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // The press only runs the callback. What is chosen is read back from the view through
        // m_chosen, so the reported state changes when the view's own state does.
        if (action == pressAction() && widget()->isEnabled())
            m_press();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }

private:
    std::function<QString()> m_name;
    std::function<bool()> m_chosen;
    std::function<void()> m_press;
    bool m_checkable;
};

// A details line: its texts are read as they are; a tappable one is a button named by them.
class DetailRowAccessible final : public QAccessibleWidget {
public:
    explicit DetailRowAccessible(AppDetailRow *row) : QAccessibleWidget(row, QAccessible::Client) {}
    AppDetailRow *row() const { return static_cast<AppDetailRow *>(widget()); }
    // Role, name, actions and children all follow isTappable() at the time of the request, so a
    // row that becomes tappable later turns into a single button without a new node.
    QAccessible::Role role() const override { return row()->isTappable() ? QAccessible::Button : QAccessible::Client; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && row()->isTappable()) {
            // isVisibleTo() asks whether the label would show if the row did, so a label hidden
            // within the row is left out while a row in a closed window keeps its full name. A
            // label "Date" with the value "12 May" gives "Date, 12 May"; with the label hidden,
            // just "12 May".
            const QString label = row()->labelText()->isVisibleTo(row()) ? row()->labelText()->text() : QString();
            const QString value = row()->valueText()->text();
            return label.isEmpty() ? value : label + QStringLiteral(", ") + value;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return row()->isTappable() ? QStringList{pressAction()} : QStringList(); }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && row()->isTappable() && row()->isEnabled())
            Q_EMIT row()->tapped();
    }
    // Same condition as in child(). A tappable row hides its inner texts because its name already
    // contains them; otherwise they would be read twice.
    int childCount() const override { return row()->isTappable() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return row()->isTappable() ? nullptr : QAccessibleWidget::child(index);
    }
};

// One item a painted view draws: no object of its own, everything read from the view by its
// index each time, so an item stays true as the view's data, language and size change.
class PaintedItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The view is held through a QPointer, which turns null when the view is destroyed, so a node
    // that outlives it becomes invalid instead of dangling. The index stays fixed: item 4 is
    // invalid while the view draws three items and valid again once it draws five.
    PaintedItemAccessible(AppPaintedView *view, int index) : m_view(view), m_index(index) {}

    bool isValid() const override { return m_view && m_index < m_view->paintedItemCount(); }
    // With no object behind it, Qt cannot find this node through a QObject; PaintedViewAccessible
    // has to register it explicitly.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const AppPaintedView::Item item = m_view->paintedItem(m_index);
        if (t == QAccessible::Name)
            return item.name;
        if (t == QAccessible::Description)
            return item.description;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect drawn = m_view->paintedItem(m_index).rect;
        // The view gives item rectangles in its own coordinates, while accessibility expects
        // screen coordinates. An item that is not drawn keeps an empty rectangle rather than a
        // position with no size.
        return drawn.isEmpty() ? QRect() : QRect(m_view->mapToGlobal(drawn.topLeft()), drawn.size());
    }
    QAccessible::Role role() const override
    {
        // Validity is tested first because m_view may be null. The action methods rely on this: a
        // Button role implies that the view exists and the index is in range.
        return isValid() && m_view->paintedItem(m_index).pressable ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QRect drawn = m_view->paintedItem(m_index).rect;
        // Two separate conditions: an item is invisible when its view is hidden or it has no drawn
        // area, and offscreen when no part of it lies in the view's visible region, for instance
        // after being scrolled away. Invisible items count as offscreen too.
        s.invisible = !m_view->isVisible() || drawn.isEmpty();
        s.offscreen = s.invisible || m_view->visibleRegion().intersected(drawn).isEmpty();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt reaches the actions of a node through this call, so without it the action methods
        // below would not be found. The cast matters: with two base classes the action part can
        // lie at another address than the object, and a void pointer cannot correct that later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return role() == QAccessible::Button ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        // The order of the tests matters: role() yields Button only for a valid item, so m_view is
        // not null when isEnabled() and the press are reached.
        if (action == pressAction() && role() == QAccessible::Button && m_view->isEnabled())
            m_view->pressPaintedItem(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<AppPaintedView> m_view;
    int m_index;
};

// A painted view: its painted items are its children. The items' nodes are made when first
// asked for and kept (registered, so assistive technology can hold their ids) until the view goes.
class PaintedViewAccessible final : public QAccessibleWidget {
public:
    explicit PaintedViewAccessible(AppPaintedView *view) : QAccessibleWidget(view, QAccessible::Grouping) {}
    // The registry owns the item nodes, so they are deleted through it by id. Deleting them
    // directly would leave ids in the registry that point to freed nodes.
    ~PaintedViewAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }
    AppPaintedView *view() const { return static_cast<AppPaintedView *>(widget()); }

    int childCount() const override { return view()->paintedItemCount(); }
    QAccessibleInterface *child(int index) const override
    {
        // The range is tested before the stored nodes, so a node kept from a time with more items
        // is not handed out while its index is beyond the current count.
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto known = m_items.constFind(index); known != m_items.cend())
            return QAccessible::accessibleInterface(*known);
        auto *item = new PaintedItemAccessible(view(), index);
        // Registering passes ownership to Qt's registry and yields the id stored here. Later
        // requests for the same index return this node, so its id stays the same for assistive
        // technology.
        m_items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            // Nodes are compared by identity through the registry, so an item that has not been
            // asked for yet has no node and cannot match. A kept node whose index is now past the
            // end gives -1, in agreement with child().
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }
    // The item drawn at a point: the smallest holding it (an entry's tile over its day), the
    // first of those alike.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = view()->mapFromGlobal(QPoint(x, y));
        int found = -1;
        qint64 foundArea = 0;
        for (int i = 0; i < childCount(); ++i) {
            const QRect drawn = view()->paintedItem(i).rect;
            // Widened before multiplying so that a large area does not overflow an int. A day of
            // 100 by 80 has area 8000 and an entry of 90 by 20 on it 1800, so a point in both
            // finds the entry.
            const qint64 area = qint64(drawn.width()) * drawn.height();
            // `found < 0` accepts the first hit, since foundArea starts at 0 and no area is
            // smaller. The strict comparison keeps the earlier of two equal items.
            if (drawn.contains(at) && (found < 0 || area < foundArea)) {
                found = i;
                foundArea = area;
            }
        }
        return found < 0 ? nullptr : child(found);
    }

private:
    // Item index to registry id. Mutable because child() is const yet creates nodes on demand;
    // entries stay when the item count shrinks and are used again when it grows.
    mutable QHash<int, QAccessible::Id> m_items;
};

// The first match wins, and qobject_cast also accepts derived classes, so a more specific type
// must be tested before a type it derives from. The lambdas capture the raw view pointer; Qt drops
// a widget's node when the widget is destroyed, which bounds their life.
QAccessibleInterface *componentFactory(QObject *object)
{
    if (auto *painted = qobject_cast<AppPaintedView *>(object))
        return new PaintedViewAccessible(painted);
    if (auto *tile = qobject_cast<AppNavTile *>(object))
        return new ChoiceAccessible(
            tile, QAccessible::Button, [tile] { return tile->accessibleLabel(); }, [tile] { return tile->isSelected(); },
            [tile] { Q_EMIT tile->tapped(); }, false);
    if (auto *tab = qobject_cast<AppTab *>(object))
        return new ChoiceAccessible(
            tab, QAccessible::PageTab, [tab] { return tab->label(); }, [tab] { return tab->isSelected(); },
            [tab] { Q_EMIT tab->tapped(); }, false);
    // Checkable, unlike the tiles and tabs: pressing a selected chip asks for it to be cleared,
    // changed(false), instead of choosing it again. The chip is not altered here.
    if (auto *chip = qobject_cast<AppChip *>(object))
        return new ChoiceAccessible(
            chip, QAccessible::CheckBox, [chip] { return chip->label(); }, [chip] { return chip->isSelected(); },
            [chip] { Q_EMIT chip->changed(!chip->isSelected()); }, true);
    // The banner's name follows its message (a name fixed when the node is made would go stale).
    if (auto *banner = qobject_cast<AppErrorBanner *>(object))
        return new LeafAccessible(banner, QAccessible::AlertMessage, [banner] { return banner->message(); });
    if (auto *badge = qobject_cast<AppBadge *>(object))
        return new LeafAccessible(badge, QAccessible::StaticText, [badge] { return badge->label(); });
    if (auto *row = qobject_cast<AppDetailRow *>(object))
        return new DetailRowAccessible(row);
    if (auto *bar = qobject_cast<AppProgressBar *>(object))
        return new LeafAccessible(
            bar, QAccessible::ProgressBar, [bar] { return bar->semanticsLabel(); },
            [bar] {
                // A spoken value set on the bar wins; otherwise the fraction is rounded to a whole
                // percentage: 0.426 gives 42.6 and is read as "43%".
                return bar->semanticsValue().isEmpty() ? QString::number(qRound(bar->value() * 100)) + QLatin1Char('%')
                                                       : bar->semanticsValue();
            });
    if (auto *loading = qobject_cast<AppLoadingView *>(object))
        return new LeafAccessible(loading, QAccessible::ProgressBar, [loading] { return loading->label(); });
    // An image without a semantic label is taken as decoration and reported invisible. The label
    // is read each time, so setting one later makes the image known.
    if (auto *image = qobject_cast<AppImage *>(object))
        return new LeafAccessible(
            image, QAccessible::Graphic, [image] { return image->semanticLabel(); }, {},
            [image] { return image->semanticLabel().isEmpty(); });
    // Reported invisible at all times and without a name, like the watermark below.
    if (auto *avatar = qobject_cast<AppAvatar *>(object))
        return new LeafAccessible(avatar, QAccessible::Graphic, {}, {}, [] { return true; });
    if (auto *watermark = qobject_cast<VelmoraEventsWatermark *>(object))
        return new LeafAccessible(watermark, QAccessible::Graphic, {}, {}, [] { return true; });
    if (qobject_cast<VelmoraEventsLogo *>(object) || qobject_cast<VelmoraEventsMark *>(object)) {
        auto *mark = static_cast<QWidget *>(object);
        return new LeafAccessible(mark, QAccessible::Graphic, [mark] { return mark->accessibleName(); });
    }
    if (auto *group = qobject_cast<AppChartGroupView *>(object))
        return new LeafAccessible(group, QAccessible::StaticText, [group] { return group->accessibleName(); });
    // A plain widget node with a grouping role: unlike the leaf nodes above, it keeps its
    // children, so the views inside remain reachable.
    if (auto *nav = qobject_cast<AppNavScrollView *>(object))
        return new QAccessibleWidget(nav, QAccessible::Grouping);
    return nullptr;
}

// The class name is ignored, since the type tests look at the object itself. componentFactory()
// goes first, which lets its views get their specific nodes before the general tap area test at
// the end could claim them.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (QAccessibleInterface *component = componentFactory(object))
        return component;
    if (auto *tile = qobject_cast<AppSwitchTile *>(object))
        return new SwitchAccessible(tile);
    if (auto *text = qobject_cast<AppText *>(object))
        return new TextAccessible(text);
    if (auto *block = qobject_cast<AppTextBlock *>(object))
        return new TextBlockAccessible(block);
    if (auto *button = qobject_cast<AppButton *>(object))
        return new PressAccessible(
            button, [button] { return button->label(); }, [button] { return button->isBusy(); },
            [button] { button->click(); });
    if (auto *icon = qobject_cast<AppIconButton *>(object))
        return new PressAccessible(
            icon, [icon] { return icon->toolTip(); }, {}, [icon] { icon->click(); });
    // Whether a card is tappable is read here, when the node is made; a card that is not goes on
    // to the tests below. The name callback is empty, so a tappable card is read by the accessible
    // name set on it.
    if (auto *card = qobject_cast<AppCard *>(object); card && card->isTappable())
        return new PressAccessible(
            card, [] { return QString(); }, {}, [card] { Q_EMIT card->tapped(); });
    // Any other view tapped as a whole (the tabs, chips, tiles and rows are matched above) is a
    // button named by its accessible name, else its tooltip.
    if (auto *area = qobject_cast<AppTapArea *>(object); area && (area->isTapEnabled() || area->isSelectable()))
        return new TapAreaAccessible(area);
    return nullptr;
}

} // namespace

void installAppAccessibility()
{
    // The static is initialised once, so repeated calls do not register the factory again. Qt
    // keeps nodes it has already made, so this belongs before the views are first asked for
    // theirs.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmora

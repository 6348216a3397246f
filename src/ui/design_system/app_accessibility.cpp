/*
 * Gives the kit's custom-drawn widgets their roles, names, states and actions for assistive
 * technology. Once installed, the factory receives an object from Qt, tests its type and returns a
 * matching interface, or null to leave the object to Qt's other factories. The interfaces keep no
 * copy of the label, busy flag or switch value; they ask the widget at each query, so the answers
 * follow its current state. Actions go back through the widget's own click or signal, so they
 * reach the same handlers as other users of those.
 */
#include "ui/design_system/app_accessibility.h"

#include "ui/design_system/app_button.h"
#include "ui/design_system/app_error_banner.h"
#include "ui/design_system/app_switch_tile.h"
#include "ui/design_system/app_surfaces.h"
#include "ui/design_system/app_text.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace velmora {
namespace {

class TextAccessible final : public QAccessibleWidget {
public:
    // The role is chosen once, when the interface is made; a later change of isHeading does not
    // alter it.
    explicit TextAccessible(AppText *text)
        : QAccessibleWidget(text, text->isHeading() ? QAccessible::Heading : QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // An accessible name set on the widget wins over the shown text.
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? static_cast<AppText *>(widget())->text() : own;
        }
        return QAccessibleWidget::text(t);
    }
};

// A view that acts as one button.
class PressAccessible final : public QAccessibleWidget {
public:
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
        // An empty m_busy means the widget has no busy state. It is tested first because calling
        // an empty std::function throws.
        s.busy = m_busy && m_busy();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // A disabled or busy widget ignores the press, even when the request comes from an
        // assistive tool rather than a click.
        if (action == pressAction() && widget()->isEnabled() && !(m_busy && m_busy()))
            m_press();
    }

private:
    std::function<QString()> m_name;
    std::function<bool()> m_busy;
    std::function<void()> m_press;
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
        // Only announces the wanted value: a tile that is off emits changed(true). Nothing here
        // writes the value, so the checked state follows once the tile's value() does.
        if (action == toggleAction() && tile->isEnabled())
            Q_EMIT tile->changed(!tile->value());
    }
    // Reports no children, so the parts inside the row are not offered as separate nodes.
    int childCount() const override { return 0; }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *tile = qobject_cast<AppSwitchTile *>(object))
        return new SwitchAccessible(tile);
    if (auto *banner = qobject_cast<AppErrorBanner *>(object))
        return new QAccessibleWidget(banner, QAccessible::AlertMessage, banner->message());
    if (auto *text = qobject_cast<AppText *>(object))
        return new TextAccessible(text);
    if (auto *button = qobject_cast<AppButton *>(object))
        return new PressAccessible(
            button, [button] { return button->label(); }, [button] { return button->isBusy(); },
            [button] { button->click(); });
    if (auto *icon = qobject_cast<AppIconButton *>(object))
        return new PressAccessible(
            icon, [icon] { return icon->toolTip(); }, {}, [icon] { icon->click(); });
    // A card becomes a button only if it is tappable when the interface is made. It supplies no
    // fallback text, so its name is its accessibleName.
    if (auto *card = qobject_cast<AppCard *>(object); card && card->isTappable())
        return new PressAccessible(
            card, [] { return QString(); }, {}, [card] { Q_EMIT card->tapped(); });
    return nullptr;
}

} // namespace

void installAppAccessibility()
{
    // The static initializer runs on the first call only, so repeated calls do not register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmora

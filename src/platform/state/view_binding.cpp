/*
 * Finds provider containers by walking up the QObject parents to the nearest one carrying a
 * dynamic property, and ties containers and subscriptions to the life of widgets through child
 * objects. `openScope` first creates a holder under the host, then publishes the holder's
 * container on that host, so lookups from below stop there. `keepWhileAlive` gathers a view's
 * subscriptions in one holder and empties it on `destroyed`.
 */
#include "platform/state/view_binding.h"

#include <QVariant>

namespace velmora {
namespace {

const char *const containerProperty = "velmora.providerContainer";

// Holds a view's subscriptions; a child of the view, destroyed with it.
class ViewSubscriptions final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::vector<ProviderSubscription> subscriptions;
};

// Owns a nested scope's container; a child of the scope's host.
class ScopeHolder final : public QObject {
    Q_OBJECT
public:
    ScopeHolder(QObject *host, std::unique_ptr<ProviderContainer> container)
        : QObject(host), container(std::move(container)) {}
    std::unique_ptr<ProviderContainer> container;
};

} // namespace

const QObject *containerHostOf(const QObject *object)
{
    for (; object; object = object->parent()) {
        // A withdrawn host still carries a valid variant that holds a null pointer, so the search
        // ends here with no container instead of going on to a scope further up.
        if (object->property(containerProperty).isValid())
            return object;
    }
    return nullptr;
}

ProviderContainer *findContainer(const QObject *object)
{
    // The property is stored as `void *`, so it must be read back as exactly that type before the
    // cast.
    if (const QObject *host = containerHostOf(object))
        return static_cast<ProviderContainer *>(host->property(containerProperty).value<void *>());
    return nullptr;
}

ProviderContainer &containerOf(const QObject *object)
{
    if (ProviderContainer *container = findContainer(object))
        return *container;
    throw std::logic_error("No provider container above this view: provide one at the window or open a scope");
}

void provideContainer(QObject *host, ProviderContainer &container)
{
    Q_ASSERT(host);
    host->setProperty(containerProperty, QVariant::fromValue(static_cast<void *>(&container)));
}

void withdrawContainer(QObject *host)
{
    Q_ASSERT(host);
    host->setProperty(containerProperty, QVariant::fromValue(static_cast<void *>(nullptr)));
}

ProviderContainer &openScope(QObject *host, std::vector<Override> overrides)
{
    Q_ASSERT(host);
    // The search starts at the host's parent, so a container already set on the host itself is
    // never taken as the parent. A host without a parent ends in the `std::logic_error`.
    return openScope(host, containerOf(host->parent()), std::move(overrides));
}

ProviderContainer &openScope(QObject *host, ProviderContainer &parent, std::vector<Override> overrides)
{
    Q_ASSERT(host);
    auto *holder = new ScopeHolder(host, std::make_unique<ProviderContainer>(parent, std::move(overrides)));
    provideContainer(host, *holder->container);
    return *holder->container;
}

namespace detail {

void keepWhileAlive(QObject *owner, ProviderSubscription subscription)
{
    Q_ASSERT(owner);
    // Only direct children count: a nested view has its own holder, and using that one would end
    // these subscriptions with the nested view.
    auto *holder = owner->findChild<ViewSubscriptions *>(QString(), Qt::FindDirectChildrenOnly);
    if (!holder) {
        holder = new ViewSubscriptions(owner);
        // `destroyed` comes when the owner's destruction starts, before its children (the widgets
        // the listeners update) are deleted.
        QObject::connect(owner, &QObject::destroyed, holder, [holder] { holder->subscriptions.clear(); });
    }
    holder->subscriptions.push_back(std::move(subscription));
}

} // namespace detail
} // namespace velmora

#include "view_binding.moc"

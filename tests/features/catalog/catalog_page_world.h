#pragma once

// What the catalog's page and form tests stand on: the shell views' world (the program's rows on
// the demo backend with the demo member signed in, a session of the demo organization) and a
// window that provides the container.

#include "shared/state/venue_scope.h"
#include "shared/widgets/widget_world.h"
#include "features/catalog/presentation/catalog_providers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace velmora::test {

// A member of the demo organization who is neither owner nor admin, with `permissions`.
inline AuthSession memberWith(QSet<PermissionKey> permissions)
{
    AuthSession session = demoSession(QStringLiteral("usr-sales"));
    session.role = UserRole::sales;
    session.permissions = std::move(permissions);
    return session;
}

struct CatalogWorld {
    WidgetWorld world;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;

    explicit CatalogWorld(const QString &language = QStringLiteral("en"), int width = 1200, int height = 900,
                          std::vector<Override> more = {})
        : world(language)
    {
        container = std::make_unique<ProviderContainer>(world.overrides(std::move(more)));
        window = windowWith(*container, language, width, height);
    }
    ~CatalogWorld()
    {
        window.reset();
        container.reset();
    }

    void signInAs(const AuthSession &session) { container->read(widgetSessionForTest.notifier()).set(session); }
    void selectVenue(const QString &venueId) { container->read(selectedVenueIdProvider.notifier()).select(venueId); }

    const QList<QJsonObject> &items() { return world.demo->backend->store().readCollection(QStringLiteral("catalog_items")); }
    // Changes the stored catalog in place, behind the routes' back.
    void changeItems(const std::function<void(QList<QJsonObject> &)> &change)
    {
        world.demo->backend->store().change(QStringLiteral("catalog_items"), change);
    }
    // The stored item whose name (in either language) is `name`.
    std::optional<QJsonObject> storedNamed(const QString &name)
    {
        for (const QJsonObject &item : items()) {
            const QJsonValue value = item.value(QStringLiteral("name"));
            if (value.toString() == name || value.toObject().value(QStringLiteral("en")).toString() == name)
                return item;
        }
        return std::nullopt;
    }
    std::optional<QJsonObject> stored(const QString &id)
    {
        return world.demo->backend->store().find(QStringLiteral("catalog_items"), id);
    }
    int writes(const QByteArray &method, const QString &path) const { return world.demo->backend->count(method, path); }
};

} // namespace velmora::test

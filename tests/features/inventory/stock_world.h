#pragma once

// What the stock pages' tests stand on: the program's rows (tests/support/app_world.h) on the demo
// backend with the demo member signed in; the demo organization's session
// (`widgetSessionForTest`); the demo server's clock and the program's stopped at the pictures'
// instant; and a window holding a router view
// with "/inventory" (a module page with its page query) and its child ":itemId", so the pages move
// between themselves as they do in the program.

#include "shared/state/page_query.h"
#include "shared/widgets/widget_world.h" // the demo organization's session
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/inventory/presentation/inventory_page.h"
#include "features/inventory/presentation/inventory_providers.h"
#include "features/inventory/presentation/stock_item_page.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace velmora::test {

// A page a location outside stock leads to (an event): a label naming its path.
inline QWidget *elsewherePage(QWidget *host, const RouteMatch &match)
{
    auto *label = new QLabel(match.uri.path(), host);
    label->setObjectName(QStringLiteral("elsewhere"));
    return label;
}

struct StockWorld {
    AppWorld app;
    Demo *demo = app.demo.get();
    std::shared_ptr<OrganizationContext> context = app.context();
    std::shared_ptr<InMemoryPreferences> preferences = app.preferences;
    // Stopped at the start, to the minute, so a movement recorded "now" is never ahead of the server.
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<Router> router;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    RouterView *view = nullptr;

    explicit StockWorld(const QString &language = QStringLiteral("en"), int width = 1000, int height = 900,
                        const QString &location = QStringLiteral("/inventory"))
        : app(language, stoppedDemo(pictureInstant()))
    {
        if (!demo->signIn().isOk())
            qFatal("the demo member could not sign in");
        context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        clock = std::make_shared<FixedClock>(pictureInstant().toLocalTime());

        std::vector<RouteDef> routes{
            RouteDef::page(
                QStringLiteral("/inventory"), [](QWidget *host, const RouteMatch &) { return new InventoryPage(host); },
                {.scope = pageQueryScope},
                {RouteDef::page(QStringLiteral(":itemId"), [](QWidget *host, const RouteMatch &match) {
                    return new StockItemPage(match.parameter(QStringLiteral("itemId")), host);
                })}),
            RouteDef::page(QStringLiteral("/events/:eventId"), &elsewherePage),
        };
        router = std::make_shared<Router>(RouterConfig{.routes = std::move(routes), .initialLocation = location});

        const std::weak_ptr<Router> going = router;
        container = std::make_unique<ProviderContainer>(app.overrides({
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(clock)),
            sessionProvider.overrideWith([](Ref ref) { return ref.watch(widgetSessionForTest); }),
            accountNavigatorProvider.overrideWithValue(AccountNavigator([going](const QString &to) {
                if (const std::shared_ptr<Router> alive = going.lock())
                    alive->go(to);
            })),
        }));

        useKitTheme(language);
        window = makeWindow(width, height, language);
        provideContainer(window.get(), *container);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new RouterView(*router, window.get());
        layout->addWidget(view);
        settle();
    }

    ~StockWorld()
    {
        window.reset();
        router.reset();
        container.reset();
    }

    template <typename Page>
    Page *page() const
    {
        return qobject_cast<Page *>(view->currentPage());
    }

    // The number of requests the backend answered for a method and path.
    int requests(const char *method, const QString &path) const { return demo->backend->count(method, path); }
};

// The content of the sheet (or dialog) on top of the window, as its type.
template <typename T>
T *topOverlay(QWidget *window)
{
    const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window);
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if ((*it)->isOpen()) {
            if (auto *content = qobject_cast<T *>((*it)->content()))
                return content;
        }
    }
    return nullptr;
}

} // namespace velmora::test

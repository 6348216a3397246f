#pragma once

// What the payments and invoice pages' tests stand on: the program's rows (tests/support/
// app_world.h) on the demo backend with the demo member signed in, the demo organization's
// session, and a window holding a router view with "/payments" (a module page with its page
// query), a booking's invoice page, and a stand-in for the booking page, so the pages move between
// themselves as they do in the program.

#include "features/accounts/providers/auth_providers.h"
#include "features/invoices/presentation/invoice_page.h"
#include "features/payments/presentation/payments_page.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"
#include "platform/routing/navigation.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "shared/state/page_query.h"
#include "shared/widgets/widget_world.h" // the demo organization's session

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace velmora::test {

// The booking page's stand-in: a label naming its path.
inline QWidget *bookingStandIn(QWidget *host, const RouteMatch &match)
{
    auto *label = new QLabel(match.uri.path(), host);
    label->setObjectName(QStringLiteral("booking"));
    return label;
}

struct PaymentsWorld {
    AppWorld app;
    Demo *demo = app.demo.get();
    std::shared_ptr<OrganizationContext> context = app.context();
    std::shared_ptr<Router> router;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    RouterView *view = nullptr;

    explicit PaymentsWorld(const QString &location, const QString &language = QStringLiteral("en"), int width = 1000,
                           int height = 1000, std::vector<Override> more = {})
        : app(language)
    {
        if (!demo->signIn().isOk())
            qFatal("the demo member could not sign in");
        context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        context->setTimeZone(QStringLiteral("Asia/Riyadh"));

        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/payments"),
                           [](QWidget *host, const RouteMatch &) { return new PaymentsPage(host); },
                           {.scope = pageQueryScope}),
            RouteDef::page(QStringLiteral("/bookings/:bookingId"), &bookingStandIn, {},
                           {RouteDef::page(QStringLiteral("invoices/:invoiceId"), [](QWidget *host, const RouteMatch &match) {
                               return new InvoicePage(match.parameter(QStringLiteral("bookingId")),
                                                      match.parameter(QStringLiteral("invoiceId")), host);
                           })}),
        };
        router = std::make_shared<Router>(RouterConfig{.routes = std::move(routes), .initialLocation = location});

        const std::weak_ptr<Router> going = router;
        more.push_back(sessionProvider.overrideWith([](Ref ref) { return ref.watch(widgetSessionForTest); }));
        more.push_back(accountNavigatorProvider.overrideWithValue(AccountNavigator([going](const QString &to) {
            if (const std::shared_ptr<Router> alive = going.lock())
                alive->go(to);
        })));
        container = std::make_unique<ProviderContainer>(app.overrides(std::move(more)));

        useKitTheme(language);
        window = makeWindow(width, height, language);
        provideContainer(window.get(), *container);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new RouterView(*router, window.get());
        layout->addWidget(view);
        settle();
    }

    ~PaymentsWorld()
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

    void go(const QString &location)
    {
        router->go(location);
        settle();
    }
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

#include "features/customers/presentation/customers_page.h"

#include "features/customers/presentation/customer_state.h"
#include "features/customers/presentation/widgets/customer_form.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_search_field.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QPointer>

namespace velmora {

namespace {

constexpr int customerTileWidth = 340;
constexpr int customerSearchMaxWidth = 420;

// Waits for the first page of the list made again; a failure shows in the list itself.
QCoro::Task<void> reloadCustomerList(WeakContainer weak)
{
    ProviderContainer *container = weak.get();
    if (!container)
        co_return;
    container->invalidate(customerListProvider);
    const auto firstPage = container->read(customerListProvider.future());
    try {
        co_await firstPage;
    } catch (...) {
    }
}

// The form with no customer; with a customer saved and the page still shown, its page.
QCoro::Task<void> createCustomerFrom(QPointer<QWidget> page)
{
    QCoro::Task<std::optional<Customer>> opening = showCustomerForm(page);
    const std::optional<Customer> created = co_await std::move(opening);
    if (created && page)
        goToLocation(page, Routes::customer(created->id));
}

} // namespace

CustomersPage::CustomersPage(QWidget *parent)
    : AppPage(QString(), parent), m_add(new AppButton), m_search(new AppSearchField(QString(), QString())),
      m_empty(new AppEmptyCard(AppIcon::groups(), QString(), QString()))
{
    ProviderContainer &container = containerOf(this);
    m_add->setLeadingIcon(AppIcon::add());
    setActions({m_add});
    m_search->setMaximumWidth(customerSearchMaxWidth);
    setHeader(m_search);

    m_list = new PagedSliverList<Customer>(PagedListStyle::grouped, m_empty);
    m_list->setTileWidth(customerTileWidth);
    m_list->setItemBuilder([this](const Customer &customer) { return tileFor(customer); });
    m_list->bind(container, customerListProvider);
    addContent(m_list);

    connect(m_search, &AppSearchField::changed, this, [this](const QString &text) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(customerSearchProvider.notifier()).set(text);
    });
    connect(m_add, &AppButton::clicked, this, &CustomersPage::create);
    setOnRefresh([weak = container.weak()] { return reloadCustomerList(weak); });
    observe(this, container, customerSearchProvider, [this](const QString &search) {
        m_searchText = search;
        refreshEmpty();
    });
    retranslate();
}

QWidget *CustomersPage::tileFor(const Customer &customer)
{
    auto *tile = new CustomerTile(customer);
    tile->setTapEnabled(true);
    connect(tile, &CustomerTile::tapped, this, [this, id = customer.id] { goToLocation(this, Routes::customer(id)); });
    return tile;
}

void CustomersPage::create()
{
    fireAndForget(createCustomerFrom(QPointer<QWidget>(this)), QStringLiteral("the customer form"));
}

void CustomersPage::refreshEmpty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    AppEmptyView *view = m_empty->view();
    if (!m_searchText.isEmpty()) {
        view->setIcon(AppIcon::search());
        view->setTitle(kit.noMatches());
        view->setMessage(kit.noMatchesHint());
        m_empty->setAction(QString(), {});
    } else {
        view->setIcon(AppIcon::groups());
        view->setTitle(texts.customersEmptyTitle());
        view->setMessage(texts.customersEmptyMessage());
        m_empty->setAction(texts.customersNew(), [this] { create(); });
    }
}

void CustomersPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleCustomers());
    setSubtitle(texts.customersSubtitle());
    m_add->setLabel(texts.customersNew());
    m_search->setHint(texts.customersSearchHint());
    m_search->setClearTooltip(VelmoraKitLocalizations::of(this).clear());
    refreshEmpty();
}

void CustomersPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

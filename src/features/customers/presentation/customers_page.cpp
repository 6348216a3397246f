/*
 * Sets up a page with an add button and a searchable, paged list of customers. A tap on a tile
 * goes to that customer's route. The button and the empty card both lead to create(), which starts
 * a detached coroutine that opens the form and then goes to the new customer's page. The title,
 * subtitle and button label are set by retranslate(), at the end of construction and on each
 * language or locale change.
 */
#include "features/customers/presentation/customers_page.h"

#include "features/customers/presentation/customer_state.h"
#include "features/customers/presentation/widgets/customer_form.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_button.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QPointer>

namespace velmora {

namespace {

// The form with no customer; with a customer saved and the page still shown, its page.
QCoro::Task<void> createCustomerFrom(QPointer<QWidget> page)
{
    // A free function with a QPointer, not a member: the page can be destroyed while the form is
    // open, and the code after the await must not rely on `this`.
    QCoro::Task<std::optional<Customer>> opening = showCustomerForm(page);
    const std::optional<Customer> created = co_await std::move(opening);
    // `created` is empty when the form closed without saving, and `page` is null when the page is
    // gone; either way there is nowhere to go.
    if (created && page)
        goToLocation(page, Routes::customer(created->id));
}

} // namespace

CustomersPage::CustomersPage(QWidget *parent) : AppPage(QString(), parent), m_add(new AppButton)
{
    m_add->setLeadingIcon(AppIcon::add());
    setActions({m_add});
    connect(m_add, &AppButton::clicked, this, &CustomersPage::create);
    m_control = ListPageControl::build<Customer>(this, customerListProvider, PagedListStyle::grouped)
                    .items([this](const Customer &customer) { return tileFor(customer); })
                    .search(customerSearchProvider, [this] { return AppLocalizations::of(this).customersSearchHint(); })
                    .empty([this] { return empty(); })
                    .create();
    retranslate();
}

QWidget *CustomersPage::tileFor(const Customer &customer)
{
    auto *tile = new CustomerTile(customer);
    tile->setTapEnabled(true);
    // The id is captured by value because `customer` is a reference that need not outlive this
    // call, while the tap comes later.
    connect(tile, &CustomerTile::tapped, this, [this, id = customer.id] { goToLocation(this, Routes::customer(id)); });
    return tile;
}

void CustomersPage::create()
{
    fireAndForget(createCustomerFrom(QPointer<QWidget>(this)), QStringLiteral("the customer form"));
}

ListEmpty CustomersPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    return {AppIcon::groups(), texts.customersEmptyTitle(), texts.customersEmptyMessage(), texts.customersNew(),
            [this] { create(); }};
}

void CustomersPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleCustomers());
    setSubtitle(texts.customersSubtitle());
    m_add->setLabel(texts.customersNew());
}

void CustomersPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

/*
 * Runs the customer field as two views of one state: a search box with match rows, and a card with
 * the chosen customer. Typing changes m_query, which replaces the match subscription; its values
 * land in m_matchesValue and the rows are rebuilt from there. The chosen customer takes a parallel
 * path, from m_customerId through a second subscription to m_selectedValue and the card. A tapped
 * tile and a newly saved customer both end in pick(), which reports the customer but leaves
 * m_customerId alone, so the owner has to answer with setCustomerId(). The subscriptions can
 * deliver at once, so the widgets they fill must exist first.
 */
#include "features/customers/presentation/widgets/customer_picker.h"

#include "features/customers/presentation/customer_state.h"
#include "features/customers/presentation/widgets/customer_form.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "i18n/app_texts/customers_texts.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "platform/async/fire_and_forget.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

// Counts phone-like characters instead of matching a pattern: "Anna 12" holds two and comes back
// as a name, while "+48 6" holds four and gives none. A blank query gives an empty string, not
// nullopt.
std::optional<QString> customerNameFromQuery(const QString &query)
{
    const QString trimmed = query.trimmed();
    int phoneCharacters = 0;
    for (const QChar c : trimmed) {
        // isDigit() accepts decimal digits of other scripts too, so a number typed in Arabic-Indic
        // digits counts the same.
        if (c.isDigit() || c == QLatin1Char('+'))
            ++phoneCharacters;
    }
    if (phoneCharacters >= 3)
        return std::nullopt;
    return trimmed;
}

namespace {

void clearPickerRows(QVBoxLayout *rows)
{
    // takeAt() hands the layout item over, so it is deleted here; the item doesn't own its widget,
    // which has to go separately.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() waits for the event loop, so the old row is hidden now or it would
            // still be drawn beside the new ones. The delay also lets a row whose own signal led
            // here finish its handler.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// A loading view of a fixed height.
QWidget *pickerLoading(int height)
{
    auto *loading = new LoadingView;
    loading->setFixedHeight(height);
    return loading;
}

} // namespace

// m_searching tests the member m_customerId, as the parameter of nearly the same name has been
// moved from by then. This relies on m_customerId being declared before m_searching.
CustomerPicker::CustomerPicker(ProviderContainer &container, std::optional<QString> customerId, OnChanged onChanged,
                               QWidget *parent)
    : QWidget(parent), m_customerId(std::move(customerId)), m_onChanged(std::move(onChanged)),
      m_searching(!m_customerId), m_search(new AppSearchField(QString(), QString())),
      m_error(new AppText(QString(), AppTextStyle::bodySmall)), m_matches(new QWidget),
      m_new(new AppButton(QString(), AppButtonVariant::ghost)), m_searchBox(new QWidget)
{
    m_error->setColor(AppColors::color(AppColors::error));
    m_error->hide();
    m_new->setLeadingIcon(AppIcon::add());
    m_matchRows = new QVBoxLayout(m_matches);
    m_matchRows->setContentsMargins(0, 0, 0, 0);
    m_matchRows->setSpacing(0);

    auto *searchColumn = new QVBoxLayout(m_searchBox);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(AppGaps::m);
    searchColumn->addWidget(m_search);
    searchColumn->addWidget(m_error);
    searchColumn->addWidget(m_matches);
    searchColumn->addWidget(m_new, 0, Qt::AlignLeading);

    m_selectedCard = new AppCard(new QWidget);
    m_selectedCard->setElevated(false);
    m_selectedCard->setInset(0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_searchBox);
    column->addWidget(m_selectedCard);

    connect(m_search, &AppSearchField::changed, this, [this](const QString &text) {
        const QString query = text.trimmed();
        // Compares trimmed text: "anna" followed by a space is still the same query and keeps its
        // subscription and tiles.
        if (query == m_query)
            return;
        m_query = query;
        if (ProviderContainer *found = findContainer(this))
            listenToMatches(*found);
    });
    connect(m_new, &AppButton::clicked, this, [this] { fireAndForget(create(), QStringLiteral("creating a customer")); });
    // Both calls can run showMatches() and showSelected() before they return, so the rows, m_new
    // and the card are built above. retranslate() then fills the labels that were created empty.
    listenToMatches(container);
    listenToSelected(container);
    retranslate();
    showMode();
}

void CustomerPicker::listenToMatches(ProviderContainer &container)
{
    // Dropped first, so that an answer to the earlier query can't pass for one to the new query.
    m_matchesValue.reset();
    // The matches of the earlier query are released as this listener goes.
    m_matchesListener = container.listen(
        customerMatchesProvider(m_query),
        [this](const AsyncValue<QList<Customer>> &value) {
            m_matchesValue = value;
            showMatches();
        },
        {.fireImmediately = true});
}

void CustomerPicker::listenToSelected(ProviderContainer &container)
{
    m_selectedValue.reset();
    // Closed by hand because, without an id, no new subscription takes its place and the old
    // customer's values would keep arriving.
    m_selectedListener.close();
    if (m_customerId) {
        m_selectedListener = container.listen(
            customerProvider(*m_customerId),
            [this](const AsyncValue<Customer> &value) {
                m_selectedValue = value;
                showSelected();
            },
            {.fireImmediately = true});
    }
    // Needed for the case without an id, where no listener calls it: the card then drops the old
    // customer's tile.
    showSelected();
}

// Leaves m_searching as it is: if the member pressed the change button on customer A and the owner
// now sets B, the card moves to B behind the search. Passing nullopt brings the search back
// whatever m_searching says.
void CustomerPicker::setCustomerId(std::optional<QString> customerId)
{
    if (customerId == m_customerId)
        return;
    m_customerId = std::move(customerId);
    if (ProviderContainer *found = findContainer(this))
        listenToSelected(*found);
    showMode();
}

void CustomerPicker::setErrorText(const QString &error)
{
    // The error label stands inside m_searchBox, so a text set in selected mode is kept but not
    // seen until the search returns.
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

bool CustomerPicker::isSearching() const
{
    // The second test keeps the search up after pick() when the owner hasn't passed an id yet; the
    // card would have nothing to show.
    return m_searching || !m_customerId;
}

void CustomerPicker::showMode()
{
    const bool searching = isSearching();
    m_searchBox->setVisible(searching);
    m_selectedCard->setVisible(!searching);
}

void CustomerPicker::showMatches()
{
    // The tiles are made anew each time the matches come (a refreshed answer too, after a loading
    // row): a match the member had reached with Tab gets the focus back on its new tile, unless
    // the focus has gone somewhere outside the picker meanwhile.
    for (CustomerTile *tile : matchTiles()) {
        if (tile->hasFocus())
            m_refocusMatch = tile->customer().id;
    }
    clearPickerRows(m_matchRows);
    if (!m_matchesValue)
        return;
    const AsyncValue<QList<Customer>> &value = *m_matchesValue;
    // An error counts only without a value: when a refresh fails but an earlier list is still
    // held, the tiles stay.
    if (!value.hasValue() && value.hasError()) {
        // Copied so that a retry reloads the query that failed, not whatever m_query holds by
        // then.
        const QString query = m_query;
        m_matchRows->addWidget(new InlineLoadError(value.error(), [this, query] {
            if (ProviderContainer *found = findContainer(this))
                found->invalidate(customerMatchesProvider(query));
        }));
        return;
    }
    if (!value.hasValue()) {
        m_matchRows->addWidget(pickerLoading(48));
        return;
    }
    // The tiles are made after the rest of the picker: Tab goes from the search to them, in the
    // order they stand, and then to "New contractor", as they are read.
    QWidget *before = m_search;
    CustomerTile *refocus = nullptr;
    for (const Customer &customer : value.value()) {
        auto *tile = new CustomerTile(customer);
        tile->setTapEnabled(true);
        // The customer is captured by value, since a tap comes long after the loop's reference has
        // ended.
        connect(tile, &CustomerTile::tapped, this, [this, customer] { pick(customer); });
        m_matchRows->addWidget(tile);
        QWidget::setTabOrder(before, tile);
        before = tile;
        if (!m_refocusMatch.isEmpty() && customer.id == m_refocusMatch)
            refocus = tile;
    }
    // With no matches `before` is still the search field, so Tab goes from it straight to m_new.
    QWidget::setTabOrder(before, m_new);
    // The loading and error returns above leave the id set, so it survives tile, loading row, new
    // tile. Once a list is laid out it is dropped even if the customer isn't in it, or a later
    // list could pull the focus back unexpectedly.
    m_refocusMatch.clear();
    QWidget *focused = QApplication::focusWidget();
    // When a focused widget is hidden, Qt moves the focus along or drops it, so no focus, or one
    // inside the picker, still counts as the picker's own.
    if (refocus && (!focused || focused == this || isAncestorOf(focused))) {
        refocus->show(); // the layout would show it only later, and a hidden widget takes no focus
        refocus->setFocus(Qt::OtherFocusReason);
    }
}

void CustomerPicker::showSelected()
{
    const Customer *customer = m_selectedValue ? m_selectedValue->valueOrNull() : nullptr;
    if (!customer) {
        m_change = nullptr;
        m_selectedCard->setChild(pickerLoading(64));
        return;
    }
    auto *change = new AppButton(CustomersTexts::of(this).customerChange(), AppButtonVariant::ghost, AppButtonSize::small);
    connect(change, &AppButton::clicked, this, [this, change] {
        // Pressed from the keyboard, the search takes the focus the button had (it goes now).
        const bool focused = change->hasFocus();
        m_searching = true;
        showMode();
        if (focused)
            m_search->setFocus(Qt::TabFocusReason);
    });
    m_change = change;
    // Passing the button as the trailing view also keeps the tile from making its booking count
    // badge.
    m_selectedCard->setChild(new CustomerTile(*customer, change));
}

QList<CustomerTile *> CustomerPicker::matchTiles() const
{
    QList<CustomerTile *> tiles;
    for (int i = 0; i < m_matchRows->count(); ++i) {
        // The cast skips the loading and error rows, so the list is empty while one of them
        // stands.
        if (auto *tile = qobject_cast<CustomerTile *>(m_matchRows->itemAt(i)->widget()))
            tiles.append(tile);
    }
    return tiles;
}

CustomerTile *CustomerPicker::selectedTile() const
{
    return qobject_cast<CustomerTile *>(m_selectedCard->child());
}

void CustomerPicker::pick(const Customer &customer)
{
    // Cleared before the callback, so an owner that calls setCustomerId() from within it gets the
    // card at once. Picking the already chosen customer makes that call return early, and then the
    // showMode() here is what closes the search.
    m_searching = false;
    showMode();
    if (m_onChanged)
        m_onChanged(customer);
}

QCoro::Task<void> CustomerPicker::create()
{
    // The picker may be destroyed while the form is open, so after the wait `picker` is tested
    // before any member is used. A form that gives no customer changes nothing.
    const QPointer<CustomerPicker> picker(this);
    QCoro::Task<std::optional<Customer>> opening = showCustomerForm(this, std::nullopt, customerNameFromQuery(m_query));
    const std::optional<Customer> created = co_await std::move(opening);
    if (!picker || !created)
        co_return;
    pick(*created);
}

void CustomerPicker::retranslate()
{
    const CustomersTexts &texts = CustomersTexts::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_search->setHint(texts.customersSearchHint());
    m_search->setClearTooltip(kit.clear());
    m_new->setLabel(texts.customersNew());
    if (m_change)
        m_change->setLabel(texts.customerChange());
}

void CustomerPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

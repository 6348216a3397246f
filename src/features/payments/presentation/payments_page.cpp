/*
 * Shows what is due, what was received and the invoices as three tabs, of which one is built at a
 * time. A tab click only writes `paymentsTabProvider`; its observer calls `showTab()`, which drops
 * the old body and runs one build function. That function binds the paged lists to their
 * providers, and for the due and received tabs it also observes providers, storing each value in a
 * member and calling a refresh function that sets texts and visibility from those members. The old
 * body is deleted later, so these observers first check that theirs is still the current one.
 */
#include "features/payments/presentation/payments_page.h"

#include "features/invoices/presentation/invoice_labels.h"
#include "features/payments/presentation/due_card.h"
#include "features/bookings/presentation/booking_money_labels.h"
#include "features/bookings/presentation/couple_card.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_tone.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/report_link_banner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace payments_page_detail {

// Without a parent the box belongs to the caller until a layout or a page takes it over.
QWidget *column(QWidget *parent = nullptr, int spacing = AppGaps::l)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

// The cast is unchecked, so this is only for boxes made by `column()`.
QVBoxLayout *columnOf(QWidget *box)
{
    return static_cast<QVBoxLayout *>(box->layout());
}

// A voided invoice's number with its status badge beside it, as one row of its text block.
QWidget *numberWithBadge(AppText *number, QWidget *badge)
{
    auto *titleRow = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(AppGaps::m);
    titleLayout->addWidget(number, 0, Qt::AlignVCenter);
    titleLayout->addWidget(badge, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width, which keeps the badge next to the number.
    titleLayout->addStretch(1);
    return titleRow;
}

// The runs of a ledger row's text block.
enum LedgerTileRun { ledgerNameRun, ledgerDetailsRun };

// Gives ledger and invoice rows the same padding. Adding the row to the layout makes it a child of
// the tile, which then deletes it.
void placeRow(QWidget *tile, AppCardRow *row)
{
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::l);
    layout->addWidget(row);
}

// The page's reload: the sources of the tab shown, awaited. The provider is held (a family
// member by value), as a coroutine must not keep a reference across its waits.
template <typename P>
QCoro::Task<void> awaitReload(WeakContainer weak, HeldProvider<P> held)
{
    // The container is looked up once and not used after the wait, during which it may go away. If
    // it is gone already, there is nothing to reload.
    ProviderContainer *container = weak.get();
    if (!container)
        co_return;
    const P &provider = held.get();
    // Invalidate before reading: the future taken next then belongs to the new load, not to the
    // one before it.
    container->invalidate(provider);
    const auto loaded = container->read(provider.future());
    try {
        // A failure ends the wait like a success. It does not reach the caller, so `reloadTab()`
        // goes on to its second source even when the first one failed.
        co_await loaded;
    } catch (...) {
    }
}

// Not a coroutine itself: the provider is put into a `HeldProvider` during the call, so the
// caller's reference is not needed once the task has been returned.
template <typename P>
QCoro::Task<void> reloadOne(WeakContainer weak, const P &provider)
{
    return awaitReload(std::move(weak), HeldProvider<P>(provider));
}

// The sources of a tab are reloaded one after the other, and the task ends after the last. The tab
// comes by value, so switching tabs during a wait does not change what is being reloaded.
QCoro::Task<void> reloadTab(WeakContainer weak, PaymentsTab tab)
{
    switch (tab) {
    case PaymentsTab::due:
        co_await reloadOne(weak, dueListProvider(true));
        co_await reloadOne(weak, dueListProvider(false));
        break;
    case PaymentsTab::received:
        co_await reloadOne(weak, ledgerProvider);
        co_await reloadOne(weak, ledgerTotalsProvider);
        break;
    case PaymentsTab::invoices: co_await reloadOne(weak, invoiceListProvider); break;
    }
}

} // namespace payments_page_detail

using namespace payments_page_detail;

// ---------------------------------------------------------------------------------------------

LedgerTile::LedgerTile(PaymentRecord record, QWidget *parent)
    : AppTapArea(parent), m_record(std::move(record)), m_icon(new AppIconView(AppIcon::receipt(), 24, QColor())),
      m_lines(new AppTextBlock(AppGaps::xxs)), m_amount(new AppText(QString(), AppTextStyle::titleSmall))
{
    // The name comes from the record and stays; the details run is added empty for `refresh()` to
    // fill.
    m_lines->addRun(AppTextStyle::titleSmall, m_record.customerName);
    m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->setMaxLines(ledgerNameRun, 2);
    m_lines->setColor(ledgerDetailsRun, AppColors::color(AppColors::mutedInk));
    // A name may wrap to two lines; aligned to the top, the amount stays level with the first.
    m_amount->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    placeRow(this, new AppCardRow(m_icon, m_lines, m_amount));
    setAccessibleName(m_record.customerName);
    connect(this, &AppTapArea::tapped, this, [this] { goToLocation(this, Routes::booking(m_record.bookingId)); });
    // The icon was made with no colour and the amount with no text, so this first call has to
    // complete both.
    refresh();
}

void LedgerTile::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const Payment &payment = m_record.payment;
    // A refund is set apart in three ways: its own icon, the error colour and a minus sign. Other
    // payment types share the plain look.
    const bool refund = payment.type == PaymentType::refund;
    m_icon->setIcon(refund ? AppIcon::exchange() : AppIcon::receipt());
    m_icon->setColor(refund ? AppTones::foregroundOf(AppTone::error, this) : AppColors::color(AppColors::primary));
    // A missing receipt number, space or couple goes in as an empty string, so the order of the
    // details stays fixed.
    m_lines->setText(ledgerDetailsRun, formatters.details({formatters.dateShort(payment.paidAt),
                                           BookingMoneyLabels::paymentType(texts, kit, payment.type, payment.unknownTypeName),
                                           payment.method.name, payment.receiptNumber.value_or(QString()),
                                           m_record.bookingReference, m_record.spaceName.value_or(QString()),
                                           coupleNames(this, m_record.couple).value_or(QString())}));
    // The sign is set here: a refund recorded as 250 is shown as -250 in its own currency, and
    // other payments as recorded.
    m_amount->setText(formatters.money(refund ? Money(-payment.amount.amount(), payment.amount.currency())
                                              : payment.amount));
    m_amount->setColor(refund ? AppTones::foregroundOf(AppTone::error, this) : AppColors::color(AppColors::ink));
}

QString LedgerTile::nameText() const
{
    return m_lines->text(ledgerNameRun);
}

QString LedgerTile::detailsText() const
{
    return m_lines->text(ledgerDetailsRun);
}

void LedgerTile::paintEvent(QPaintEvent *event)
{
    // The base paints first, so that the tap marks lie over what it draws.
    AppTapArea::paintEvent(event);
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

void LedgerTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// ---------------------------------------------------------------------------------------------

InvoiceTile::InvoiceTile(InvoiceSummary invoice, QWidget *parent)
    : AppTapArea(parent), m_invoice(std::move(invoice)), m_icon(new AppIconView(AppIcon::receiptLong(), 24, QColor())),
      m_lines(new AppTextBlock(AppGaps::xxs)), m_total(new AppText(QString(), AppTextStyle::titleSmall))
{
    const bool voided = m_invoice.status == InvoiceStatus::voided;
    // A voided invoice needs a badge beside its number, so the number becomes a widget in a
    // heading row; otherwise it is a run of the text block. `numberText()` tells the two cases
    // apart by whether `m_number` is set.
    if (voided) {
        m_number = new AppText(m_invoice.number, AppTextStyle::titleSmall);
        m_badge = new InvoiceStatusBadge(m_invoice.status);
        m_lines->addWidget(numberWithBadge(m_number, m_badge));
    } else {
        m_numberRun = m_lines->addRun(AppTextStyle::titleSmall, m_invoice.number);
    }
    // The index is kept because it depends on the branch above: 0 for a voided invoice, whose
    // heading row takes none, and 1 after a number run.
    m_detailsRun = m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->setColor(m_detailsRun, AppColors::color(AppColors::mutedInk));
    m_icon->setColor(voided ? AppColors::color(AppColors::mutedInk) : AppColors::color(AppColors::primary));
    m_total->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    m_total->setColor(voided ? AppColors::color(AppColors::mutedInk) : AppColors::color(AppColors::ink));
    // A voided total stays readable but is muted and struck out.
    m_total->setStrikeOut(voided);
    placeRow(this, new AppCardRow(m_icon, m_lines, m_total));
    setAccessibleName(m_invoice.number);
    connect(this, &AppTapArea::tapped, this,
            [this] { goToLocation(this, Routes::invoice(m_invoice.bookingId, m_invoice.id)); });
    refresh();
}

// Sets only the texts that go through the formatters. The number, the colours and the strike-out
// follow from the invoice and were settled in the constructor.
void InvoiceTile::refresh()
{
    const AppFormatters &formatters = AppFormatters::of(this);
    m_lines->setText(m_detailsRun, formatters.details(
        {m_invoice.customerName, m_invoice.bookingReference, formatters.dateShort(m_invoice.issuedAt.date())}));
    m_total->setText(formatters.money(m_invoice.total));
}

QString InvoiceTile::numberText() const
{
    return m_number ? m_number->text() : m_lines->text(m_numberRun);
}

QString InvoiceTile::detailsText() const
{
    return m_lines->text(m_detailsRun);
}

void InvoiceTile::paintEvent(QPaintEvent *event)
{
    // Same order as in a ledger row: the base first, the tap marks over it.
    AppTapArea::paintEvent(event);
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

void InvoiceTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// ---------------------------------------------------------------------------------------------

PaymentsPage::PaymentsPage(QWidget *parent)
    : AppPage(QString(), parent), m_filter(new FinanceVenueFilter(containerOf(this))), m_tabs(new AppTabBar),
      m_body(nullptr)
{
    // The header with the venue filter and the tab bar stays for the page's lifetime; only the
    // body under it is replaced.
    ProviderContainer &container = containerOf(this);
    auto *header = column(nullptr, AppGaps::l);
    columnOf(header)->addWidget(m_filter);
    columnOf(header)->addWidget(m_tabs, 0, Qt::AlignLeading);
    setHeader(header);

    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        // The index is a position in `allPaymentsTabs()`, and `at()` must not be given one outside
        // the list.
        if (index < 0 || index >= allPaymentsTabs().size())
            return;
        // Only the provider is written. The page changes through the observer below, so a tab
        // chosen elsewhere takes the same path as a click. Without a container the click is
        // dropped.
        if (ProviderContainer *scope = findContainer(this))
            scope->read(paymentsTabProvider.notifier()).set(allPaymentsTabs().at(index));
    });
    // `m_tab` is read when the refresh starts, so it reloads the tab shown at that moment, not the
    // one shown at construction.
    setOnRefresh([this, weak = container.weak()] { return reloadTab(weak, m_tab); });
    // Runs before the observer so that the tab bar has its tabs when `showTab()` selects one. No
    // body exists yet, and the refresh functions it calls return early.
    retranslate();
    // This is the page's only call of `showTab()`, so the first body comes from here as well.
    observe(this, container, paymentsTabProvider, [this](const PaymentsTab &tab) { showTab(tab); });
}

void PaymentsPage::clearBody()
{
    if (m_body) {
        // Not at once: a view inside may be delivering the event that brought us here.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    // These belong to the tab being left. They are cleared at once, although the widgets live a
    // little longer, because the refresh functions take null to mean that their tab is not built.
    // A new member that points into a body has to be cleared here too.
    m_dueBanner = nullptr;
    m_nothingToCollect = nullptr;
    m_overdueSection = nullptr;
    m_otherSection = nullptr;
    m_overdueList = nullptr;
    m_otherList = nullptr;
    m_nothingElse = nullptr;
    m_periodBanner = nullptr;
    m_monthSwitcher = nullptr;
    m_monthLabel = nullptr;
    m_previousMonth = nullptr;
    m_nextMonth = nullptr;
    m_totals = nullptr;
    m_ledgerList = nullptr;
    m_ledgerEmpty = nullptr;
    m_invoices = nullptr;
}

void PaymentsPage::showTab(PaymentsTab tab)
{
    // Being told the current tab again keeps its body and loaded lists. `m_built` is needed for
    // the first call, when `m_tab` may already equal the tab asked for although nothing was built.
    if (m_built && tab == m_tab)
        return;
    m_built = true;
    m_tab = tab;
    // The choice may not have come from the tab bar, so the bar is set to match.
    m_tabs->setSelectedIndex(int(allPaymentsTabs().indexOf(tab)));
    clearBody();
    // Has to be set before the build functions run: they add their widgets to `m_body` and
    // remember it for their observers.
    m_body = column(nullptr, AppGaps::xl);
    addContent(m_body);
    switch (tab) {
    case PaymentsTab::due: buildDue(); break;
    case PaymentsTab::received: buildReceived(); break;
    case PaymentsTab::invoices: buildInvoices(); break;
    }
}

// --- Due ---------------------------------------------------------------------------------------

void PaymentsPage::buildDue()
{
    ProviderContainer &container = containerOf(this);
    // The observers compare this copy with `m_body`. After a tab switch the two differ while the
    // old body still waits for deletion, and a late value must not touch the new tab.
    QWidget *body = m_body;
    // Clears the values of an earlier visit to this tab, so that the first refresh does not show
    // old counts.
    m_overdue = {};
    m_other = {};
    m_dueBanner = new ReportLinkBanner(QString(), [this] { goToLocation(this, Routes::payments); });
    m_nothingToCollect = new AppEmptyCard(AppIcon::checkCircleOutline(), QString(), QString());

    // The empty view is a blank widget, as `refreshDue()` hides the whole overdue section when its
    // total is 0. The other list gets a card with text, because its section can stay visible while
    // empty.
    auto *overdueList = new PagedSliverList<DueItem>(PagedListStyle::cards, new QWidget);
    overdueList->setItemBuilder([this](const DueItem &item) -> QWidget * {
        // The booking's id is copied, as `item` is a reference that need not outlive this call,
        // while the tap comes later.
        return new DueCard(item, [this, id = item.bookingId] { goToLocation(this, Routes::booking(id)); });
    });
    m_overdueList = overdueList;
    m_overdueSection = new AppSection(QString(), overdueList);

    auto *nothingElseCard = new AppCard;
    m_nothingElse = new AppText(QString(), AppTextStyle::bodyMedium);
    m_nothingElse->setColor(AppColors::color(AppColors::mutedInk));
    nothingElseCard->setChild(m_nothingElse);
    nothingElseCard->setInset(AppGaps::xl);
    auto *otherList = new PagedSliverList<DueItem>(PagedListStyle::cards, nothingElseCard);
    otherList->setItemBuilder([this](const DueItem &item) -> QWidget * {
        return new DueCard(item, [this, id = item.bookingId] { goToLocation(this, Routes::booking(id)); });
    });
    m_otherList = otherList;
    m_otherSection = new AppSection(QString(), otherList);

    columnOf(body)->addWidget(m_dueBanner);
    columnOf(body)->addWidget(m_nothingToCollect);
    columnOf(body)->addWidget(m_overdueSection);
    columnOf(body)->addWidget(m_otherSection);

    observe(body, container, dueViewProvider, [this, body](const DueView &view) {
        if (body != m_body)
            return;
        m_dueView = view;
        refreshDue();
    });
    // The list draws the rows from this provider, and the page observes the same one for the total
    // and the state that decide which sections show.
    overdueList->bind(container, dueListProvider(true));
    observe(body, container, dueListProvider(true), [this, body](const AsyncValue<PagedState<DueItem>> &value) {
        if (body != m_body)
            return;
        m_overdue = value;
        refreshDue();
    });
    // The second list is asked for only while the view shows it.
    observe(body, container, dueViewProvider, [this, body, otherList](const DueView &view) {
        // The mark sits on the list itself, so a list made on the next visit starts unbound. Going
        // from overdue to soon, back, and to soon again binds it once, the first time.
        if (body != m_body || view == DueView::overdue || otherList->property("bound").toBool())
            return;
        otherList->setProperty("bound", true);
        ProviderContainer &scope = containerOf(this);
        otherList->bind(scope, dueListProvider(false));
        // Tied to `otherList`, so this observer goes with the list it reports on.
        observe(otherList, scope, dueListProvider(false), [this, body](const AsyncValue<PagedState<DueItem>> &value) {
            if (body != m_body)
                return;
            m_other = value;
            refreshDue();
        });
    });
}

namespace {

// Shown while it has no value (loading its first page, or that page failed) or while its total
// is not zero.
bool dueListShown(const AsyncValue<PagedState<DueItem>> &value)
{
    // The order matters: `value()` is reached only when there is a value and no error. A failed
    // list counts as shown, which leaves it visible rather than passing for an empty one.
    return !value.hasValue() || value.hasError() || value.value().meta.total != 0;
}

} // namespace

void PaymentsPage::refreshDue()
{
    // `retranslate()` calls this on the other tabs and before the first one is built.
    if (!m_overdueSection)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const bool overdueOnly = m_dueView == DueView::overdue;
    const bool overdueShown = dueListShown(m_overdue);
    // In the overdue view the second list may not have been asked for, and a list without a value
    // counts as shown; the first test keeps it from holding back the nothing-to-collect card.
    const bool otherShown = !overdueOnly && dueListShown(m_other);
    const QString days = formatters.number(dueSoonDays);

    // The soon view is the plain one and has no banner; overdue and all are announced by it.
    m_dueBanner->setVisible(m_dueView != DueView::soon);
    m_dueBanner->setText(overdueOnly ? texts.paymentsOverdueOnly() : texts.paymentsEverythingToCollect());

    const bool nothing = !overdueShown && !otherShown;
    m_nothingToCollect->setVisible(nothing);
    m_nothingToCollect->view()->setTitle(texts.paymentsNothingToCollect());
    // With only the overdue instalments asked for, nothing is overdue: the coming 30 days were not
    // looked at.
    m_nothingToCollect->view()->setMessage(overdueOnly ? texts.paymentsNothingOverdue()
                                                       : texts.paymentsNothingDueSoon(days));

    m_overdueSection->setVisible(!nothing && overdueShown);
    m_overdueSection->setTitle(texts.paymentsOverdue());
    // Gives no subtitle until a total is known, rather than a count of 0.
    const auto countOf = [&](const AsyncValue<PagedState<DueItem>> &value) {
        if (!value.hasValue() || value.hasError())
            return QString();
        const int total = value.value().meta.total;
        return texts.paymentsCount(total, formatters.number(total));
    };
    m_overdueSection->setSubtitle(countOf(m_overdue));

    // Does not test `otherShown`: with 3 overdue and 0 others the section stays and its list shows
    // the nothing-else card. With 0 in both, the two sections hide and one card speaks for them.
    m_otherSection->setVisible(!nothing && !overdueOnly);
    m_otherSection->setTitle(m_dueView == DueView::all ? texts.paymentsStillToCollect() : texts.paymentsDueInNext(days));
    m_otherSection->setSubtitle(countOf(m_other));
    m_nothingElse->setText(texts.paymentsNothingElseSoon());
}

// --- Received ----------------------------------------------------------------------------------

void PaymentsPage::buildReceived()
{
    ProviderContainer &container = containerOf(this);
    QWidget *body = m_body;
    const AppLocalizations &texts = AppLocalizations::of(this);

    m_periodBanner = new ReportLinkBanner(QString(), [this] { goToLocation(this, Routes::paymentsReceived); });
    // The kit's period switcher: the month between its arrows, on one line.
    auto *switcher = new AppPeriodSwitcher(QString(), texts.paymentsPreviousMonth(), texts.paymentsNextMonth());
    m_monthSwitcher = switcher;
    m_previousMonth = switcher->previousButton();
    m_nextMonth = switcher->nextButton();
    m_monthLabel = switcher->labelText();
    // Going back is possible from whichever month is shown, so this is set once; the other arrow
    // depends on the month and is set in `refreshMonth()`.
    switcher->setOnPrevious([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(ledgerMonthProvider.notifier()).previous();
    });
    m_totals = new AppText(QString(), AppTextStyle::bodySmall);
    m_totals->setColor(AppColors::color(AppColors::mutedInk));

    // Handed to the list as its empty view, and kept in a member because its message names the
    // month or period and changes with it.
    m_ledgerEmpty = new AppEmptyCard(AppIcon::receiptLong(), QString(), QString());
    auto *list = new PagedSliverList<PaymentRecord>(PagedListStyle::grouped, m_ledgerEmpty);
    list->setItemBuilder([](const PaymentRecord &record) -> QWidget * { return new LedgerTile(record); });
    m_ledgerList = list;

    // The banner, the month and the totals form a group with narrower gaps than those between the
    // body's parts.
    auto *top = column(nullptr, AppGaps::m);
    columnOf(top)->addWidget(m_periodBanner);
    columnOf(top)->addWidget(m_monthSwitcher, 0, Qt::AlignLeading);
    columnOf(top)->addWidget(m_totals);
    columnOf(body)->addWidget(top);
    columnOf(body)->addWidget(list);

    observe(body, container, ledgerPeriodProvider, [this, body](const std::optional<QueryPeriod> &period) {
        if (body != m_body)
            return;
        m_period = period;
        refreshMonth();
    });
    observe(body, container, ledgerMonthProvider, [this, body](const CalendarMonth &month) {
        if (body != m_body)
            return;
        m_month = month;
        refreshMonth();
    });
    // The totals come from a provider of their own, apart from the rows, so either may arrive
    // first.
    observe(body, container, ledgerTotalsProvider, [this, body](const AsyncValue<LedgerTotals> &totals) {
        if (body != m_body)
            return;
        m_ledgerTotals = totals;
        refreshTotals();
    });
    list->bind(container, ledgerProvider);
}

void PaymentsPage::refreshMonth()
{
    if (!m_monthSwitcher)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // A fixed period takes the place of the month: either the banner or the switcher is visible,
    // not both.
    m_periodBanner->setVisible(bool(m_period));
    m_monthSwitcher->setVisible(!m_period);
    if (m_period)
        m_periodBanner->setText(texts.paymentsReceivedFrom(formatters.dateLong(m_period->from),
                                                           formatters.dateLong(m_period->to)));
    // The cast holds because `buildReceived()` puts nothing but an `AppPeriodSwitcher` into this
    // member.
    auto *switcher = static_cast<AppPeriodSwitcher *>(m_monthSwitcher.data());
    switcher->setLabel(formatters.monthYear(m_month.firstDay()));
    // Starts as true, so that without a container to ask the next arrow stays disabled.
    bool current = true;
    if (ProviderContainer *scope = findContainer(this))
        current = scope->read(ledgerMonthProvider.notifier()).isCurrent();
    // No month after the current one: its arrow is disabled.
    switcher->setOnNext(current ? std::function<void()>() : std::function<void()>([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(ledgerMonthProvider.notifier()).next();
    }));
    // Set again here because the texts given at construction would stay in the old language.
    switcher->setTooltips(texts.paymentsPreviousMonth(), texts.paymentsNextMonth());
    // The empty message names the same month or period, so it has to follow each change.
    refreshLedgerEmpty();
}

void PaymentsPage::refreshTotals()
{
    if (!m_totals)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // A value can still be held while a new one loads. Testing for loading as well hides the line
    // then, so the totals of the month before do not stand under the new month. A count of 0 hides
    // it too, leaving the list's empty card to speak.
    const bool shown = m_ledgerTotals.hasValue() && !m_ledgerTotals.isLoading() && !m_ledgerTotals.hasError()
        && m_ledgerTotals.value().count != 0;
    m_totals->setVisible(shown);
    if (!shown)
        return;
    const LedgerTotals &totals = m_ledgerTotals.value();
    // The net amount is shown as delivered; it is not worked out here from the other two.
    m_totals->setText(formatters.details({texts.paymentsCollected(formatters.money(totals.collected)),
                                          texts.paymentsRefunded(formatters.money(totals.refunded)),
                                          texts.paymentsNet(formatters.money(totals.net))}));
}

void PaymentsPage::refreshLedgerEmpty()
{
    if (!m_ledgerEmpty)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // A period wins over the month, as in `refreshMonth()`, so the message matches the heading
    // above the list.
    const QString period = m_period ? formatters.dateLong(m_period->from) + QStringLiteral(" – ")
                                          + formatters.dateLong(m_period->to)
                                    : formatters.monthYear(m_month.firstDay());
    m_ledgerEmpty->view()->setTitle(texts.paymentsNoPayments());
    m_ledgerEmpty->view()->setMessage(texts.paymentsNothingReceivedIn(period));
}

// --- Invoices ----------------------------------------------------------------------------------

void PaymentsPage::buildInvoices()
{
    // The search hint and the empty texts are given as functions, not strings, so each call looks
    // them up in the language then in use. `retranslate()` has no step of its own for this tab's
    // body.
    m_invoices = ListPageControl::build<InvoiceSummary>(this, invoiceListProvider, PagedListStyle::grouped)
                     .into(m_body)
                     .items([](const InvoiceSummary &invoice) -> QWidget * { return new InvoiceTile(invoice); })
                     .search(invoiceSearchProvider, [this] { return AppLocalizations::of(this).paymentsSearchInvoices(); })
                     .empty([this] {
                         const AppLocalizations &texts = AppLocalizations::of(this);
                         return ListEmpty{AppIcon::receiptLong(), texts.paymentsNoInvoices(), texts.paymentsNoInvoicesMessage()};
                     })
                     .create();
}

// ---------------------------------------------------------------------------------------------

void PaymentsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.paymentsTitle());
    setSubtitle(texts.paymentsSubtitle());
    // The labels must stand in the order of `allPaymentsTabs()`, since clicks and the selection
    // are matched by position alone.
    m_tabs->setTabs({{texts.paymentsTabDue(), AppIcon()},
                     {texts.paymentsTabReceived(), AppIcon()},
                     {texts.paymentsTabInvoices(), AppIcon()}});
    // The tabs were just replaced, so the selection is set again.
    m_tabs->setSelectedIndex(int(allPaymentsTabs().indexOf(m_tab)));
    // At most one tab's widgets exist; the calls meant for the others return at their null checks.
    refreshDue();
    refreshMonth();
    refreshTotals();
}

void PaymentsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    // Due cards, ledger rows and invoice rows answer this event themselves, so only the page's own
    // texts are renewed here.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora

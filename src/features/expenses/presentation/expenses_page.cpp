/*
 * Builds the page's widgets once and then lets providers drive them. Chips and month arrows write
 * to notifiers; observers copy the new value into a member and redraw from it, so the click
 * handlers leave the widgets alone. The widgets start with empty texts, which `retranslate` fills
 * at the end of construction and again on a language or locale change. Expenses are changed in
 * sheets opened from here, and the list and totals learn of it through their providers, not from
 * the sheets.
 */
#include "features/expenses/presentation/expenses_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/expenses/presentation/expense_labels.h"
#include "features/expenses/presentation/expense_state.h"
#include "features/expenses/presentation/widgets/expense_sheets.h"
#include "features/expenses/presentation/widgets/expense_views.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_wrap_layout.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/report_link_banner.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The page's reload: the totals asked for again, then the list's first page awaited.
QCoro::Task<void> reloadExpenses(WeakContainer weak)
{
    // The totals are not awaited, so a refresh can end while they still load. The handle is weak
    // because a refresh can outlast the container; the totals are then skipped.
    if (ProviderContainer *container = weak.get())
        container->invalidate(expenseTotalsProvider);
    co_await reloadPagedList(std::move(weak), HeldProvider(expenseListProvider));
}

} // namespace

// The filter looks up the container through `this` among the initializers, which works because the
// base, with its parent, is built before the members.
ExpensesPage::ExpensesPage(QWidget *parent)
    : AppPage(QString(), parent), m_add(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium)),
      m_filter(new FinanceVenueFilter(containerOf(this), true)),
      m_switcher(new AppPeriodSwitcher(QString(), QString(), QString())),
      m_banner(new ReportLinkBanner(QString(), [this] { goToLocation(this, AppModule(AppModule::expenses).path()); })),
      m_all(new AppChip(QString())), m_paid(new AppChip(QString())), m_toPay(new AppChip(QString())),
      m_totals(new ExpenseTotalsCard)
{
    ProviderContainer &container = containerOf(this);
    m_add->setLeadingIcon(AppIcon::add());
    setActions({m_add});
    connect(m_add, &AppButton::clicked, this, &ExpensesPage::add);

    auto *chips = new QWidget;
    auto *chipRow = new AppWrapLayout(chips, AppGaps::m, AppGaps::m);
    chipRow->setContentsMargins(0, 0, 0, 0);
    for (AppChip *chip : {m_all, m_paid, m_toPay})
        chipRow->addWidget(chip);
    // Each chip sends a whole choice instead of adding to the last one: a tap on paid after to pay
    // gives {paid}, not both.
    connect(m_all, &AppChip::changed, this, [this] { chooseStatuses({}); });
    connect(m_paid, &AppChip::changed, this, [this] { chooseStatuses({ExpenseStatus::paid}); });
    connect(m_toPay, &AppChip::changed, this, [this] { chooseStatuses({ExpenseStatus::planned}); });

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addWidget(m_filter);
    column->addWidget(m_switcher, 0, Qt::AlignLeading);
    column->addWidget(m_banner);
    column->addWidget(chips);

    // Comes after the header and the totals card because it takes both into its layout.
    m_control = ListPageControl::build<Expense>(this, expenseListProvider, PagedListStyle::grouped)
                    .items([this](const Expense &expense) { return tileFor(expense); })
                    .belowTabs(header)
                    .beside(m_totals)
                    .empty([this] {
                        // Looked up at each call, so the empty card is built in the language of
                        // that moment.
                        const AppLocalizations &texts = AppLocalizations::of(this);
                        return ListEmpty{AppIcon::receipt(), texts.expensesNoneThisMonth(), texts.expensesNoneMessage(),
                                         texts.expensesAdd(), [this] { add(); }};
                    })
                    .create();
    // A refresh asks for the totals again too.
    setOnRefresh([weak = container.weak()] { return reloadExpenses(weak); });
    m_totals->follow(container);

    // Set once, as going back has no limit; the step forward has one and is set again in
    // `refreshPeriod`. The container is looked up at the click, and without one the click does
    // nothing.
    m_switcher->setOnPrevious([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(expenseMonthProvider.notifier()).previous();
    });
    // This observer and the month's share one redraw, since `refreshPeriod` reads both members
    // whichever of them changed.
    observe(this, container, expensePeriodProvider, [this](const std::optional<QueryPeriod> &period) {
        m_period = period;
        refreshPeriod();
    });
    observe(this, container, expenseMonthProvider, [this](const CalendarMonth &month) {
        m_month = month;
        refreshPeriod();
    });
    observe(this, container, expenseStatusProvider, [this](const QList<ExpenseStatus> &statuses) {
        m_statuses = statuses;
        refreshChips();
    });
    // The sheets' writes share one controller while the page is shown.
    keepAliveWhile(this, container, expenseActionsProvider);
    // Last, because it writes to the widgets made above.
    retranslate();
}

// Unwraps the grouped rows to reach the tiles. A view that is not such a row, or a row holding
// another widget, is skipped, so the result can be shorter than the item count.
QList<ExpenseTile *> ExpensesPage::tiles() const
{
    QList<ExpenseTile *> all;
    const PagedListView *shown = m_control->list();
    for (int i = 0; i < shown->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(shown->itemView(i));
        if (auto *tile = row ? qobject_cast<ExpenseTile *>(row->child()) : nullptr)
            all.append(tile);
    }
    return all;
}

void ExpensesPage::open(const Expense &expense)
{
    if (expense.payslipId) {
        // A salary is changed through its payslip, which only members who see payroll open.
        ProviderContainer *scope = findContainer(this);
        // Without a container there is no session, which counts as not being allowed.
        const std::optional<AuthSession> session = scope ? scope->read(sessionProvider) : std::nullopt;
        if (session && session->can(PermissionKey::payroll))
            goToLocation(this, Routes::payslip(*expense.payslipId));
        // Returns whether or not the payslip opened: for a member without the permission the tap
        // does nothing, and a salary reaches neither sheet, even when it is planned.
        return;
    }
    if (expense.isPlanned())
        fireAndForget(showMarkPaidSheet(this, expense), "the mark-paid sheet");
    else
        fireAndForget(showExpenseForm(this, expense), "the expense form");
}

// The tap handler asks the tile for its expense when tapped instead of keeping a second copy. The
// booking's id is copied, since `expense` may be gone by then, and without a booking that signal
// stays unconnected.
QWidget *ExpensesPage::tileFor(const Expense &expense)
{
    auto *tile = new ExpenseTile(expense);
    connect(tile, &ExpenseTile::tapped, this, [this, tile] { open(tile->expense()); });
    if (expense.bookingId)
        connect(tile, &ExpenseTile::bookingTapped, this,
                [this, id = *expense.bookingId] { goToLocation(this, Routes::booking(id)); });
    return tile;
}

// The form's outcome is not waited for: a saved expense shows up through the revision bump.
void ExpensesPage::add()
{
    fireAndForget(showExpenseForm(this), "the expense form");
}

// Changes the notifier only; the observer of `expenseStatusProvider` then updates the chips.
void ExpensesPage::chooseStatuses(QList<ExpenseStatus> statuses)
{
    if (ProviderContainer *scope = findContainer(this))
        scope->read(expenseStatusProvider.notifier()).set(std::move(statuses));
}

// Compares whole lists, so a chip lights for exactly its own choice; a list of both paid and
// planned would light none of the three.
void ExpensesPage::refreshChips()
{
    m_all->setSelected(m_statuses.isEmpty());
    m_paid->setSelected(m_statuses == QList<ExpenseStatus>{ExpenseStatus::paid});
    m_toPay->setSelected(m_statuses == QList<ExpenseStatus>{ExpenseStatus::planned});
}

void ExpensesPage::refreshPeriod()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The banner and the switcher take turns: exactly one of them is meant to show. The switcher's
    // label is still set while it is hidden, so it is right once the period goes.
    m_banner->setVisible(m_period.has_value());
    m_switcher->setVisible(!m_period);
    if (m_period)
        m_banner->setText(texts.expensesFromTo(formatters.date(m_period->from), formatters.date(m_period->to)));
    m_switcher->setLabel(formatters.monthYear(m_month.firstDay()));
    m_switcher->setTooltips(texts.expensesPreviousMonth(), texts.expensesNextMonth());
    // No month after the current one: nothing is spent there yet.
    bool current = true;
    // Without a container the month counts as current, which leaves no step forward.
    if (ProviderContainer *scope = findContainer(this))
        current = scope->read(expenseMonthProvider.notifier()).isCurrent();
    if (current) {
        // Replaces the handler set for an earlier month. With July current, June has a handler;
        // pressing it moves to July, the month's observer comes back here and the handler is
        // removed.
        m_switcher->setOnNext({});
    } else {
        m_switcher->setOnNext([this] {
            if (ProviderContainer *scope = findContainer(this))
                scope->read(expenseMonthProvider.notifier()).next();
        });
    }
}

void ExpensesPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleExpenses());
    setSubtitle(texts.expensesSubtitle());
    m_add->setLabel(texts.expensesAdd());
    m_all->setLabel(texts.expensesAll());
    m_paid->setLabel(ExpenseLabels::expenseStatus(texts, ExpenseStatus::paid));
    m_toPay->setLabel(ExpenseLabels::expenseStatus(texts, ExpenseStatus::planned));
    // The period's texts hold formatted dates and month names, so they are made anew too; the
    // chips' selection holds no text and is left as it is.
    refreshPeriod();
}

void ExpensesPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    // A locale change counts as well as a language change, because dates are formatted by locale.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

/*
 * Builds the payroll page: a tab of pay slips with totals, filters and a paged list, and a tab
 * with the report. State lives in providers. A click or a typed search only writes to a provider;
 * the observers set up in the constructor copy the new value into a member and refresh the widgets
 * that depend on it, so changes made elsewhere take the same path. The constructor therefore
 * builds all widgets first, then attaches the observers, and finally fills in the texts. Both the
 * period and the venue feed texts in several places, which is why their observers call the broad
 * refresh methods.
 */
#include "features/payroll/presentation/payroll_page.h"

#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payroll_report_state.h"
#include "features/payroll/presentation/widgets/payroll_report.h"
#include "features/payroll/presentation/widgets/payslip_generation.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/staff/presentation/staff_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_wrap_layout.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/report_link_banner.h"

#include <QBoxLayout>
#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The order fixes the tab positions: showTab turns a tab into an index through this list, and
// retranslate() lists the labels by hand in the same order. Change both together.
const QList<PayrollTab> everyPayrollTab{PayrollTab::slips, PayrollTab::report};

constexpr int payrollMemberPickerWidth = 320;

// The page's reload: the totals and the report asked for again, then the list's first page
// awaited.
QCoro::Task<void> reloadPayroll(WeakContainer weak)
{
    // The container may be gone by the time a refresh runs, so it is looked up through the weak
    // handle. The handle is moved into the list reload afterwards and must not be used past that
    // point.
    if (ProviderContainer *container = weak.get()) {
        container->invalidate(payrollTotalsProvider);
        container->invalidate(payrollReportProvider);
    }
    co_await reloadPagedList(std::move(weak), HeldProvider(payslipListProvider));
}

} // namespace

PayrollPage::PayrollPage(QWidget *parent)
    : AppPage(QString(), parent), m_generate(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium)),
      m_filter(new FinanceVenueFilter(containerOf(this), false)),
      m_banner(new ReportLinkBanner(QString(), [this] { goToLocation(this, AppModule(AppModule::payroll).path()); })),
      m_switcher(new AppPeriodSwitcher(QString(), QString(), QString())), m_tabs(nullptr), m_slipsHeader(new QWidget),
      m_totalsHost(new QWidget), m_reportHost(new QWidget), m_member(new AsyncDropdownField(QString())),
      m_search(new AppSearchField(QString(), QString())), m_filters(new QWidget), m_filtersRow(nullptr),
      m_control(nullptr)
{
    // The constructor needs a container and takes a reference. The callbacks below look it up
    // again with findContainer and do nothing when there is none.
    ProviderContainer &container = containerOf(this);
    m_generate->setLeadingIcon(AppIcon::add());
    setActions({m_generate});
    connect(m_generate, &AppButton::clicked, this, &PayrollPage::generate);

    m_tabs = AppTabBar::of<PayrollTab>(
        everyPayrollTab, PayrollTab::slips,
        [this](const PayrollTab &tab) {
            const AppLocalizations &texts = AppLocalizations::of(this);
            return tab == PayrollTab::slips ? texts.payrollTabSlips() : texts.payrollTabReport();
        },
        [](const PayrollTab &tab) { return tab == PayrollTab::slips ? AppIcon::receipt() : AppIcon::insights(); },
        [this](const PayrollTab &tab) {
            // Only records the choice. The view changes when the observer of payrollTabProvider
            // calls showTab.
            if (ProviderContainer *scope = findContainer(this))
                scope->read(payrollTabProvider.notifier()).set(tab);
        });

    // The month switcher (hidden under a period) and the tabs share a row that wraps.
    auto *switchRow = new QWidget;
    auto *switchLayout = new AppWrapLayout(switchRow, AppGaps::xl, AppGaps::l);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setCrossAlignment(Qt::AlignVCenter);
    switchLayout->addWidget(m_switcher);
    switchLayout->addWidget(m_tabs);

    // The pay slips tab's filters: the status chips, then the member picker and the search.
    auto *chips = new QWidget;
    auto *chipRow = new AppWrapLayout(chips, AppGaps::m, AppGaps::m);
    chipRow->setContentsMargins(0, 0, 0, 0);
    // Chips are appended in the order of knownPayslipStatuses(), and statusChip, refreshChips and
    // retranslate() all match chip to status by position. Skipping a status here would shift every
    // later chip.
    for (PayslipStatus status : knownPayslipStatuses()) {
        auto *chip = new AppChip(QString(), false, PayslipStatusStyle::icon(status));
        // The status is captured by value because the loop variable ends with each round, long
        // before a chip is clicked.
        connect(chip, &AppChip::changed, this, [this, status](bool selected) { toggleStatus(status, selected); });
        m_chips.append(chip);
        chipRow->addWidget(chip);
    }
    m_search->setClearTooltip(VelmoraKitLocalizations::of(this).clear());
    connect(m_search, &AppSearchField::changed, this, [this](const QString &text) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(payrollSearchProvider.notifier()).set(text);
    });
    m_filtersRow = new QBoxLayout(QBoxLayout::LeftToRight, m_filters);
    m_filtersRow->setContentsMargins(0, 0, 0, 0);
    m_filtersRow->setSpacing(AppGaps::l);
    m_filtersRow->addWidget(m_member, 0, Qt::AlignBottom);
    m_filtersRow->addWidget(m_search, 1, Qt::AlignBottom);
    // The filters row is watched for its own resizes, so its arrangement follows the room it has
    // rather than the width of the window.
    m_filters->installEventFilter(this);

    auto *totalsLayout = new QVBoxLayout(m_totalsHost);
    totalsLayout->setContentsMargins(0, 0, 0, 0);
    auto *slipsLayout = new QVBoxLayout(m_slipsHeader);
    slipsLayout->setContentsMargins(0, 0, 0, 0);
    slipsLayout->setSpacing(0);
    slipsLayout->addWidget(m_totalsHost);
    slipsLayout->addSpacing(AppGaps::xxl);
    slipsLayout->addWidget(chips);
    slipsLayout->addSpacing(AppGaps::l);
    slipsLayout->addWidget(m_filters);
    auto *reportLayout = new QVBoxLayout(m_reportHost);
    reportLayout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addWidget(m_filter);
    column->addWidget(m_banner);
    column->addWidget(switchRow);
    column->addSpacing(AppGaps::xs);
    column->addWidget(m_slipsHeader);
    column->addWidget(m_reportHost);

    m_control = ListPageControl::build<PayslipSummary>(this, payslipListProvider, PagedListStyle::cards)
                    .items([this](const PayslipSummary &summary) {
                        // The tap handler keeps a copy of the id, as the summary is only a
                        // reference passed to this call.
                        return new PayslipTile(
                            summary, [this, id = summary.id] { goToLocation(this, Routes::payslip(id)); }, true);
                    })
                    .belowTabs(header)
                    .empty([this] {
                        // The texts are worked out when the empty state is asked for, from the
                        // period and venue held at that moment, so nothing here is captured early.
                        const AppLocalizations &texts = AppLocalizations::of(this);
                        return ListEmpty{AppIcon::named(QStringLiteral("description")),
                                         texts.payrollNoSlipsFor(periodText()), texts.payrollNoSlipsMessage(),
                                         PayrollLabels::generateLabel(texts, m_venueId.has_value()),
                                         [this] { generate(); }};
                    })
                    .create();
    // A refresh asks for the totals and the report again too.
    setOnRefresh([weak = container.weak()] { return reloadPayroll(weak); });

    // Going back has no limit on this page, so its handler is set once. The next handler depends
    // on the month and is set in refreshPeriod().
    m_switcher->setOnPrevious([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(payrollMonthProvider.notifier()).previous();
    });
    observe(this, container, payrollPeriodProvider, [this](const std::optional<QueryPeriod> &period) {
        m_period = period;
        refreshPeriod();
    });
    observe(this, container, payrollStartingProvider, [this](bool starting) {
        m_starting = starting;
        refreshPeriod();
    });
    observe(this, container, payrollMonthProvider, [this](const CalendarMonth &month) {
        m_month = month;
        refreshPeriod();
    });
    observe(this, container, payrollStatusesProvider, [this](const QSet<PayslipStatus> &statuses) {
        m_statuses = statuses;
        refreshChips();
    });
    // The venue changes the wording of the generate button as well as the empty state's action, so
    // the whole page's texts are redone.
    observe(this, container, financeVenueProvider, [this](const std::optional<QString> &venueId) {
        m_venueId = venueId;
        retranslate();
    });
    observe(this, container, payrollMemberProvider, [this](const std::optional<QString> &memberId) {
        m_memberId = memberId;
        refreshMembers();
    });
    observe(this, container, teamProvider(std::nullopt), [this](const AsyncValue<QList<StaffMember>> &team) {
        m_team = team;
        refreshMembers();
    });
    // Invalidating the team provider makes it load again; the observer above then passes the
    // result to the picker.
    m_member->setOnRetry([this] {
        if (ProviderContainer *scope = findContainer(this))
            scope->invalidate(teamProvider(std::nullopt));
    });
    observe(this, container, payrollTabProvider, [this](const PayrollTab &tab) { showTab(tab); });
    // The generation's writes share one controller while the page is shown.
    keepAliveWhile(this, container, payrollActionsProvider);
    // The widgets were made with empty labels, and this gives them their first texts. The filters
    // are arranged once here too, without waiting for a resize event.
    retranslate();
    arrangeFilters();
}

AppChip *PayrollPage::statusChip(PayslipStatus status) const
{
    // A status that knownPayslipStatuses() does not list has no chip, and the answer is null.
    const qsizetype at = knownPayslipStatuses().indexOf(status);
    return at < 0 ? nullptr : m_chips.at(at);
}

bool PayrollPage::filtersStacked() const
{
    return m_filtersRow->direction() == QBoxLayout::TopToBottom;
}

QList<PayslipTile *> PayrollPage::tiles() const
{
    QList<PayslipTile *> all;
    const PagedListView *shown = m_control->list();
    for (int i = 0; i < shown->itemCount(); ++i) {
        // An item's view may be null or a wrapper around the tile. qobject_cast accepts null, and
        // the nested search checks for it, so items without a tile are left out of the result.
        QWidget *item = shown->itemView(i);
        if (auto *tile = qobject_cast<PayslipTile *>(item))
            all.append(tile);
        else if (auto *nested = item ? item->findChild<PayslipTile *>() : nullptr)
            all.append(nested);
    }
    return all;
}

// The totals are read afresh on every visit of the pay slips tab, and the report (with its span)
// starts afresh on every visit of its tab: each view is made anew and its providers released when
// it goes. The list stays bound on both tabs, keeping its filters and pages.
void PayrollPage::showTab(PayrollTab tab)
{
    // Choosing the tab already shown must not go further, or its view would be thrown away and its
    // data loaded again.
    if (m_tab == tab)
        return;
    m_tab = tab;
    m_tabs->setSelectedIndex(int(everyPayrollTab.indexOf(tab)));
    ProviderContainer &container = containerOf(this);
    const bool slips = tab == PayrollTab::slips;
    // Both views go before the new one is made, so at most one of them exists at a time. The grid
    // sits inside the totals view, so its pointer is cleared without a delete of its own.
    delete m_totals;
    m_totals = nullptr;
    m_grid = nullptr;
    delete m_report;
    m_report = nullptr;
    if (slips) {
        m_grid = new PayrollTotalsGrid(PayrollTotals{});
        m_totals = new AsyncView(m_grid);
        m_totalsHost->layout()->addWidget(m_totals);
        // The binding captures this grid directly instead of reading m_grid, which showTab clears
        // and reassigns.
        PayrollTotalsGrid *grid = m_grid;
        m_totals->bind(container, payrollTotalsProvider, [grid](const PayrollTotals &totals) { grid->setTotals(totals); });
    } else {
        m_report = new PayrollReportView(container);
        m_reportHost->layout()->addWidget(m_report);
    }
    m_slipsHeader->setVisible(slips);
    m_reportHost->setVisible(!slips);
    m_control->list()->setVisible(slips);
}

void PayrollPage::toggleStatus(PayslipStatus status, bool selected)
{
    // Works on a copy: m_statuses changes only when the provider reports the new set back. With
    // draft chosen, selecting paid writes both; removing both writes an empty set, which in
    // PayslipFilter stands for every status.
    QSet<PayslipStatus> statuses = m_statuses;
    if (selected)
        statuses.insert(status);
    else
        statuses.remove(status);
    if (ProviderContainer *scope = findContainer(this))
        scope->read(payrollStatusesProvider.notifier()).set(statuses);
}

void PayrollPage::chooseMember(const QString &id)
{
    // The picker's entry for everyone has an empty id, stored as no member at all.
    if (ProviderContainer *scope = findContainer(this))
        scope->read(payrollMemberProvider.notifier()).set(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void PayrollPage::generate()
{
    fireAndForget(confirmPayslipGeneration(this), "the payslip generation");
}

QString PayrollPage::periodText() const
{
    const AppFormatters &formatters = AppFormatters::of(this);
    // A period given to the page takes precedence over the month of the switcher.
    if (m_period)
        return formatters.date(m_period->from) + QStringLiteral(" – ") + formatters.date(m_period->to);
    return formatters.monthYear(m_month.firstDay());
}

void PayrollPage::refreshChips()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setSelected(m_statuses.contains(knownPayslipStatuses().at(i)));
}

// Everyone, then the active team in the staff list's order; a chosen member the team does not
// hold (any more) shows with an empty label.
void PayrollPage::refreshMembers()
{
    // The empty id comes first and stands for everyone. It must stay the same value that
    // showOptions receives when no member is chosen.
    QList<QString> ids{QString()};
    QMap<QString, QString> names;
    if (const QList<StaffMember> *team = m_team.valueOrNull()) {
        for (const StaffMember &member : *team) {
            ids.append(member.id);
            names.insert(member.id, member.name());
        }
    }
    // Keeps the current choice among the options. If the team holds A and B while C is chosen, the
    // ids become empty, A, B and C, and C finds no name in the map.
    if (m_memberId && !ids.contains(*m_memberId) && m_team.hasValue())
        ids.append(*m_memberId);
    // A value is preferred over an error, so a team that is held stays on offer even if an error
    // is held with it. Loading is what remains when there is neither.
    const AsyncValue<QList<QString>> options = m_team.hasValue() ? AsyncValue<QList<QString>>::data(ids)
                                               : m_team.hasError() ? AsyncValue<QList<QString>>::error(m_team.error())
                                                                   : AsyncValue<QList<QString>>::loading();
    const QString everyone = AppLocalizations::of(this).payrollEveryone();
    m_member->showOptions<QString>(
        options, m_memberId.value_or(QString()),
        [names, everyone](const QString &id) { return id.isEmpty() ? everyone : names.value(id); },
        [this](const QString &id) { chooseMember(id); });
}

void PayrollPage::refreshPeriod()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // Exactly one of the two is visible: the banner while a period is set, the month switcher
    // otherwise.
    m_banner->setVisible(m_period.has_value());
    m_switcher->setVisible(!m_period);
    if (m_period) {
        const QString from = formatters.date(m_period->from);
        const QString to = formatters.date(m_period->to);
        m_banner->setText(m_starting ? texts.payrollLinkStarting(from, to) : texts.payrollLinkPeriod(from, to));
    }
    // Set even while the switcher is hidden, so that it reads correctly as soon as the period is
    // cleared.
    m_switcher->setLabel(formatters.monthYear(m_month.firstDay()));
    m_switcher->setTooltips(texts.payrollPreviousMonth(), texts.payrollNextMonth());
    // Slips may be made one month ahead, no further.
    bool forward = false;
    // The limit is asked of the notifier rather than observed, so it is only as fresh as the last
    // call of this method. The month observer calls it after each change of month.
    if (ProviderContainer *scope = findContainer(this))
        forward = scope->read(payrollMonthProvider.notifier()).canGoForward();
    if (forward) {
        m_switcher->setOnNext([this] {
            if (ProviderContainer *scope = findContainer(this))
                scope->read(payrollMonthProvider.notifier()).next();
        });
    } else {
        // Drops the handler left from an earlier month, which could otherwise step past the limit.
        m_switcher->setOnNext({});
    }
    // The list's empty state names the period, so it has to be redone along with the switcher.
    if (m_control)
        m_control->retranslate();
}

void PayrollPage::arrangeFilters()
{
    // The threshold itself counts as wide. Runs on every resize of the filters row, so it has to
    // give the same result when repeated at the same width.
    const bool wide = m_filters->width() >= filtersSideBySideWidth;
    const QBoxLayout::Direction direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_filtersRow->direction() != direction)
        m_filtersRow->setDirection(direction);
    // Side by side the picker is 320 wide and the search takes the rest (up to its 420); stacked,
    // the picker takes the whole width.
    if (wide) {
        m_member->setFixedWidth(payrollMemberPickerWidth);
    } else {
        // setFixedWidth pins both the minimum and the maximum, so both have to be released;
        // lifting only one would leave the picker bound to 320 on the other side.
        m_member->setMinimumWidth(0);
        m_member->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

bool PayrollPage::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the base class, and the row still handles its own
    // resize.
    if (watched == m_filters && event->type() == QEvent::Resize)
        arrangeFilters();
    return AppPage::eventFilter(watched, event);
}

void PayrollPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.modulePayroll());
    setSubtitle(texts.payrollSubtitle());
    m_generate->setLabel(PayrollLabels::generateLabel(texts, m_venueId.has_value()));
    QList<AppTabBar::Tab> tabs{{texts.payrollTabSlips(), AppIcon::receipt()}, {texts.payrollTabReport(), AppIcon::insights()}};
    // The selected index is saved and put back around setTabs, so that replacing the labels cannot
    // lose the tab in view.
    const int selected = m_tabs->selectedIndex();
    m_tabs->setTabs(tabs);
    m_tabs->setSelectedIndex(selected);
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setLabel(PayrollLabels::payslipStatus(texts, knownPayslipStatuses().at(i)));
    m_member->setLabel(texts.payrollTeamMember());
    m_search->setHint(texts.payrollSearchHint());
    m_search->setClearTooltip(VelmoraKitLocalizations::of(this).clear());
    // These two hold translated or formatted texts of their own: the entry for everyone, and the
    // month, banner and tooltips. The second also has the list redo its texts.
    refreshMembers();
    refreshPeriod();
}

void PayrollPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    // A locale change counts as well as a language change, because dates here are written through
    // the formatters.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora

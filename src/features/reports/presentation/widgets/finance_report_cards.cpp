/*
 * Builds the cards under the finance summary, along with the labels and rates they show. A shared
 * base owns the frame: rebuild sets the title and subtitle, throws the old body away and has the
 * subclass fill a new one, both on construction and on each language or locale change. Long lists
 * go through addRowsInPages, which makes the first page at once and leaves a row that loads the
 * next. Each card keeps its own copy of the data, so a rebuild needs no new report. Tapping a hall
 * writes the chosen venue and space to the shared state, and another button leads to the profit by
 * item.
 */
#include "features/reports/presentation/widgets/finance_report_cards.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/routing/navigation.h"
#include "platform/state/paged_list.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/finance_space.h"
#include "shared/state/venue_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr int reportCardInset = 16;
constexpr int reportIconBox = 44;
constexpr int reportRankColumn = 28;
constexpr int reportChartHeight = 180;

// The text comes back without a parent, so the caller has to put it in a layout that takes it
// over.
AppText *secondaryText(const QString &text, AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *view = new AppText(text, style);
    view->setColor(AppColors::color(AppColors::mutedInk));
    return view;
}

} // namespace

// Gives each month one group of three bars: booked, collected, expenses. The order has to match
// monthChartSeries, which names and colours the bars by position.
QList<AppBarGroup> monthChartGroups(const QList<MonthFigures> &months, const AppFormatters &formatters)
{
    QList<AppBarGroup> groups;
    if (months.isEmpty())
        return groups;
    // Compares only the first and last month, so it counts on the months being in date order. In
    // English, January to March 2025 gives "JAN", "FEB", "MAR", while November 2024 to January
    // 2025 gives "NOV 24", "DEC 24", "JAN 25".
    const bool oneYear = months.first().month.year() == months.last().month.year();
    for (const MonthFigures &month : months) {
        QString label = formatters.monthShort(month.month).toUpper();
        if (!oneYear)
            label += QLatin1Char(' ') + formatters.integer(month.month.year() % 100);
        groups.append({label, {month.booked.majorUnits(), month.collected.majorUnits(), month.expenses.majorUnits()}});
    }
    return groups;
}

// Name and colour of each bar, in the same order as the values in monthChartGroups; a change to
// one needs the same change in the other.
QList<AppChartSeries> monthChartSeries(const AppLocalizations &texts)
{
    const VelmoraBrand &brand = VelmoraBrand::defaults();
    return {{texts.reportsBooked(), brand.brandLight},
            {texts.reportsCollected(), brand.brandDark},
            {texts.reportsExpenses(), brand.accentDark}};
}

// The rate is in hundredths of a percent, so 10000 means every day is booked. The division drops
// the remainder: 45 of 90 days gives 5000, 1 of 3 gives 3333. With no days to book the rate is 0,
// which also avoids dividing by zero.
qint64 occupancyRate(qint64 daysBooked, qint64 days)
{
    if (days <= 0)
        return 0;
    return daysBooked * 10000 / days;
}

// Takes a rate as occupancyRate returns it and shows whole percents: 3333 becomes "33%", and 1 day
// of 8, a rate of 1250 or 12.5 percent, becomes "13%".
QString occupancyPercentText(const AppFormatters &formatters, qint64 rate)
{
    // std::llround rounds halves away from zero.
    return formatters.integer(std::llround(double(rate) / 100.0)) + QLatin1Char('%');
}

// A kind this program knows gets its catalog label; without one the label is made from kindName,
// which may itself be absent.
QString reportKindLabel(const QWidget *context, const std::optional<CatalogKind> &kind,
                        const std::optional<QString> &kindName)
{
    if (kind)
        return CatalogLabels::catalogKind(AppLocalizations::of(context), *kind);
    return UnknownValueLabels::unknownLabel(VelmoraKitLocalizations::of(context), kindName);
}

// Sets up only the empty frame. The first rebuild is left to each subclass constructor, because
// title, subtitle and fill are virtual and a call from here would not reach the overrides, nor
// would the subclass's data be there yet.
FinanceReportCard::FinanceReportCard(QWidget *parent)
    : AppCard(nullptr, parent), m_section(new AppSection(QString(), new QWidget))
{
    setInset(reportCardInset);
    auto *holder = new QVBoxLayout(m_section->child());
    holder->setContentsMargins(0, 0, 0, 0);
    setChild(m_section);
}

// Stops the build if the cards' page size and that of the paged lists drift apart.
static_assert(FinanceReportCard::rowsPageSize == PagedList<SpaceFigures>::pageSize);

// Replaces the whole body, so pointers to rows or texts taken before the call are no longer valid;
// this is why every fill resets the pointers it keeps.
void FinanceReportCard::rebuild()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_section->setTitle(title(texts));
    m_section->setSubtitle(subtitle(texts));
    // Remembers how far the list was opened, so that a language change doesn't fold it back: if 40
    // rows were shown, 40 are made again in one go.
    m_pagedWanted = std::max(m_pagedWanted, m_pagedMade);
    // The paging state is cleared before fill, so in a card that adds no paged rows appendRowsPage
    // finds no column and returns.
    m_pagedColumn = nullptr;
    m_pagedCount = 0;
    m_pagedMade = 0;
    m_makeRow = nullptr;
    delete m_body; // the loading row with it
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    fill(column, texts, AppFormatters::of(this));
    m_section->child()->layout()->addWidget(m_body);
}

// Labels, dates and amounts are turned into text when the rows are made, so a new language or
// locale needs the rows made again.
void FinanceReportCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

AppText *FinanceReportCard::nothingText(const AppLocalizations &texts)
{
    return secondaryText(texts.reportsNothingInPeriod(), AppTextStyle::bodyMedium);
}

LoadMoreRow *FinanceReportCard::moreRow() const
{
    return m_more;
}

// Starts the paging and makes the first page at once. The card has one set of paging state, so a
// fill can page only one list. makeRow is kept and called again for later pages, so whatever it
// captures must last as long as the body, and it must accept every index from 0 to count - 1.
void FinanceReportCard::addRowsInPages(QVBoxLayout *column, qsizetype count, std::function<QWidget *(qsizetype)> makeRow)
{
    m_pagedColumn = column;
    m_pagedCount = count;
    m_pagedMade = 0;
    m_makeRow = std::move(makeRow);
    appendRowsPage();
}

void FinanceReportCard::appendRowsPage()
{
    if (!m_pagedColumn)
        return;
    // Only the first page after a rebuild may be larger, to restore the rows shown before; the
    // later ones have the plain size. With a page of 20, for instance, 50 rows come as 20, 20 and
    // 10, the last cut by the count.
    const qsizetype page = std::max(m_pagedMade == 0 ? m_pagedWanted : 0, rowsPageSize);
    const qsizetype end = std::min(m_pagedCount, m_pagedMade + page);
    if (m_more) {
        // Hidden right away because deleteLater leaves it in the column until control is back in
        // the event loop, and the new rows are added after it.
        m_more->hide();
        m_more->deleteLater(); // it may be the row whose call this is
        m_more = nullptr;
    }
    for (; m_pagedMade < end; ++m_pagedMade)
        m_pagedColumn->addWidget(m_makeRow(m_pagedMade));
    // The loading row goes last and is made only while rows remain, so m_more stays null after the
    // final page.
    if (m_pagedMade < m_pagedCount) {
        m_more = new LoadMoreRow([this] { appendRowsPage(); });
        m_pagedColumn->addWidget(m_more);
    }
}

// --- Profit -------------------------------------------------------------------------------------

ProfitCard::ProfitCard(const ProfitSummary &profit, QWidget *parent) : FinanceReportCard(parent), m_profit(profit)
{
    rebuild();
}

QString ProfitCard::title(const AppLocalizations &texts) const
{
    return texts.reportsProfit();
}

QString ProfitCard::subtitle(const AppLocalizations &texts) const
{
    return texts.reportsProfitSubtitle();
}

// Lists the totals, then the button to the profit by item, then the months when there are enough
// of them.
void ProfitCard::fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters)
{
    // The profit row is coloured by its sign: a loss takes the error tone, while zero counts as
    // success.
    m_amounts = {new AppAmountRow(texts.reportsRevenue(), formatters.money(m_profit.revenue)),
                 new AppAmountRow(texts.reportsCosts(), formatters.money(m_profit.costs)),
                 new AppAmountRow(texts.reportsProfit(), formatters.money(m_profit.profit), true,
                                  m_profit.profit.isNegative() ? AppTone::error : AppTone::success)};
    // A report without a margin gets no margin row, rather than one that shows zero.
    if (m_profit.margin)
        m_amounts.append(new AppAmountRow(texts.reportsMargin(), formatters.percent(*m_profit.margin)));
    for (AppAmountRow *row : std::as_const(m_amounts))
        column->addWidget(row);

    column->addSpacing(12);
    m_itemsButton = new AppButton(texts.reportsProfitByItem(), AppButtonVariant::outline, AppButtonSize::medium);
    m_itemsButton->setLeadingIcon(AppIcon::trendingUp());
    connect(m_itemsButton, &AppButton::clicked, this, [this] { goToLocation(this, Routes::reportItems); });
    column->addWidget(m_itemsButton, 0, Qt::AlignLeading);

    // Cleared ahead of the return below, so that no pointers to rows of the old body are left when
    // no months are listed.
    m_months.clear();
    // The monthly list starts at two months; with one or none the card ends after the button.
    if (m_profit.months.size() < 2)
        return;
    column->addSpacing(16);
    column->addWidget(new AppText(texts.reportsByMonth(), AppTextStyle::titleSmall));
    column->addSpacing(4);
    for (const ProfitMonth &month : std::as_const(m_profit.months)) {
        auto *row = new AppAmountRow(formatters.monthYear(month.month), formatters.money(month.profit));
        m_months.append(row);
        column->addWidget(row);
    }
}

// --- By month -----------------------------------------------------------------------------------

MonthChartCard::MonthChartCard(const QList<MonthFigures> &months, QWidget *parent)
    : FinanceReportCard(parent), m_months(months)
{
    rebuild();
}

QString MonthChartCard::title(const AppLocalizations &texts) const
{
    return texts.reportsByMonth();
}

void MonthChartCard::fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters)
{
    m_chart = nullptr;
    // With no months there is no first month to take the currency from, so the card keeps its
    // title and m_chart stays null.
    if (m_months.isEmpty())
        return;
    // Values go back to money in the currency of the first month, as the chart's labels show them.
    const Currency currency = m_months.first().booked.currency();
    // The formatters are looked up at each call instead of being captured. The card is a valid
    // context for that, since it holds the chart and outlives it.
    const QWidget *context = this;
    m_chart = new AppBarChart(
        monthChartSeries(texts), monthChartGroups(m_months, formatters),
        [context, currency](double value) { return AppFormatters::of(context).money(Money::fromMajor(value, currency)); },
        reportChartHeight);
    column->addWidget(m_chart);
}

// --- By hall ------------------------------------------------------------------------------------

ReportSpaceRow::ReportSpaceRow(const AppIcon &icon, const QString &title, const QString &details,
                               const QString &amount, bool negative, QWidget *parent)
    : AppTapArea(parent), m_icon(icon), m_title(new AppText(title, AppTextStyle::titleSmall)),
      m_details(secondaryText(details)), m_amount(new AppText(amount, AppTextStyle::titleSmall))
{
    // Rows do not react to taps unless the maker turns it on, as ByHallCard does for halls that
    // can be opened.
    setTapEnabled(false);
    auto *box = new AppFilledBox(AppRadii::control);
    box->setColor(VelmoraBrand::defaults().brandSoft);
    box->setFixedSize(reportIconBox, reportIconBox);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(new AppIconView(icon, 22, VelmoraBrand::defaults().brand), 0, Qt::AlignCenter);
    // The amount arrives as finished text, so its sign has to come separately from the caller.
    if (negative)
        m_amount->setColor(AppColors::color(AppColors::error));

    auto *text = new QWidget;
    auto *lines = new QVBoxLayout(text);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(m_title);
    lines->addWidget(m_details);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(box, 0, Qt::AlignVCenter);
    // The stretch gives the spare width to the names, which pushes the amounts to the trailing
    // edge.
    row->addWidget(text, 1, Qt::AlignVCenter);
    row->addWidget(m_amount, 0, Qt::AlignVCenter);
}

// Draws the tap marks over the full row; the icon, texts and amount are child widgets and so paint
// on top of them.
void ReportSpaceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTapMarks(painter, QRectF(rect()), AppRadii::control);
}

// Counts the distinct venues before rebuild, because the first rows are made during it and their
// titles depend on the count.
ByHallCard::ByHallCard(const FinanceReport &report, QWidget *parent) : FinanceReportCard(parent), m_report(report)
{
    QSet<QString> venues;
    for (const SpaceFigures &space : std::as_const(m_report.spaces))
        venues.insert(space.venueId);
    m_venueCount = venues.size();
    rebuild();
}

QString ByHallCard::title(const AppLocalizations &texts) const
{
    return texts.reportsByHall();
}

QString ByHallCard::subtitle(const AppLocalizations &texts) const
{
    return texts.reportsByHallSubtitle();
}

// The texts and formatters passed in go unused: later pages are made after this call has returned,
// so makeRow looks them up itself each time.
void ByHallCard::fill(QVBoxLayout *column, const AppLocalizations &, const AppFormatters &)
{
    m_rows.clear();
    // Missing and zero expenses both add no extra row. With five halls and some unassigned
    // expenses the count is six, and index 5 is the extra row.
    const bool unassigned = m_report.unassignedExpenses && !m_report.unassignedExpenses->isZero();
    addRowsInPages(column, m_report.spaces.size() + (unassigned ? 1 : 0), [this](qsizetype i) {
        ReportSpaceRow *row = makeRow(i);
        m_rows.append(row);
        return row;
    });
}

// Row `index`: a space of the report, or after the last of them the expenses on no hall.
ReportSpaceRow *ByHallCard::makeRow(qsizetype index)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // Reading the optional here relies on fill, which counts an index past the last space only
    // when the expenses have a value.
    if (index >= m_report.spaces.size()) {
        // The sign is turned for the amount: 50 spent shows as -50 in the error colour, while a
        // negative total, such as -50, shows as 50 in the normal one.
        const Money spent = *m_report.unassignedExpenses;
        // Money spent shows below zero.
        return new ReportSpaceRow(AppIcon::business(), texts.reportsExpensesOnNoHall(),
                                  texts.reportsSpentAmount(formatters.money(spent)), formatters.money(-spent),
                                  (-spent).isNegative());
    }
    const SpaceFigures &space = m_report.spaces.at(index);
    // The venue's name is added only when the report spans two venues or more: three halls of one
    // venue show just their own names.
    const QString title = m_venueCount < 2 ? space.spaceName : formatters.details({space.venueName, space.spaceName});
    const QString details = formatters.details({texts.reportsBookedAmount(formatters.money(space.booked)),
                                                texts.reportsCollectedAmount(formatters.money(space.collected)),
                                                texts.reportsSpentAmount(formatters.money(space.expenses))});
    auto *row = new ReportSpaceRow(space.kind == SpaceKind::combined ? AppIcon::joinedRooms() : AppIcon::meetingRoom(),
                                   title, details, formatters.money(space.net), space.net.isNegative());
    // A space of unknown kind still shows its figures but can't be tapped; openSpace makes the
    // same check.
    if (space.kind != SpaceKind::unknown) {
        row->setTapEnabled(true);
        connect(row, &AppTapArea::tapped, this, [this, index] { openSpace(index); });
    }
    return row;
}

// Makes the tapped hall the chosen finance space. An index past the spaces, an unknown kind or a
// missing container leaves the choice as it is.
void ByHallCard::openSpace(qsizetype index)
{
    if (index < 0 || index >= m_report.spaces.size())
        return;
    // A copy, because the choice made below can cause this card to be taken away.
    const SpaceFigures space = m_report.spaces.at(index);
    if (space.kind == SpaceKind::unknown)
        return;
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    // The venue changes only when the organization has more than one and it is another one.
    const AsyncValue<QList<VenueSummary>> options = container->read(venueOptionsProvider);
    // The list is null while the venues have no value, which counts as not having several, so no
    // venue is passed on then.
    const QList<VenueSummary> *venues = options.valueOrNull();
    const bool severalVenues = venues && venues->size() > 1;
    // No chosen venue also differs from the hall's venue. With two venues and none chosen, a tap
    // therefore passes the hall's venue along; with that venue already chosen it passes only the
    // space.
    const bool otherVenue = container->read(financeVenueProvider) != std::optional<QString>(space.venueId);
    chooseFinanceSpace(*container, severalVenues && otherVenue ? std::optional<QString>(space.venueId) : std::nullopt,
                       space.spaceId);
}

// --- Occupancy ----------------------------------------------------------------------------------

OccupancyCard::OccupancyCard(const QList<HallOccupancy> &halls, QWidget *parent)
    : FinanceReportCard(parent), m_halls(halls)
{
    rebuild();
}

QString OccupancyCard::title(const AppLocalizations &texts) const
{
    return texts.reportsOccupancyByHall();
}

QString OccupancyCard::subtitle(const AppLocalizations &texts) const
{
    return texts.reportsOccupancySubtitle();
}

void OccupancyCard::fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &)
{
    m_rows.clear();
    m_empty = nullptr;
    if (m_halls.isEmpty()) {
        m_empty = nothingText(texts);
        column->addWidget(m_empty);
        return;
    }
    // Applies to this body only: rebuild makes a new column with no spacing each time.
    column->setSpacing(12);
    addRowsInPages(column, m_halls.size(), [this](qsizetype i) { return makeRow(m_halls.at(i)); });
}

// Makes one hall's block and records its parts in m_rows, which therefore holds only the halls of
// the pages made so far, in list order.
QWidget *OccupancyCard::makeRow(const HallOccupancy &hall)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The text and the bar share this one rate, so they agree: 1 day of 3 gives 3333, shown as
    // "33%" and as a bar filled to 0.3333.
    const qint64 rate = occupancyRate(hall.daysBooked, hall.days);
    Row row;
    row.name = new AppText(hall.hallName, AppTextStyle::bodyMedium);
    row.days = secondaryText(texts.reportsDaysOf(formatters.integer(hall.daysBooked), formatters.integer(hall.days)));
    row.days->setAlignment(Qt::AlignTrailing);
    row.percent = new AppText(occupancyPercentText(formatters, rate), AppTextStyle::titleSmall);
    row.bar = new AppProgressBar(double(rate) / 10000.0);
    row.bar->setBarHeight(8);
    // Gives the bar the hall's name and the same percent text that is shown beside it.
    row.bar->setSemantics(hall.hallName, row.percent->text());

    auto *block = new QWidget;
    auto *lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(row.name, 1);
    line->addWidget(row.days, 0, Qt::AlignVCenter);
    line->addWidget(row.percent, 0, Qt::AlignVCenter);
    lines->addLayout(line);
    lines->addWidget(row.bar);
    m_rows.append(row);
    return block;
}

// --- Top sellers --------------------------------------------------------------------------------

TopSellersCard::TopSellersCard(const QList<TopItem> &items, QWidget *parent)
    : FinanceReportCard(parent), m_items(items)
{
    rebuild();
}

QString TopSellersCard::title(const AppLocalizations &texts) const
{
    return texts.reportsTopSellers();
}

QString TopSellersCard::subtitle(const AppLocalizations &texts) const
{
    return texts.reportsTopSellersSubtitle();
}

// Makes all the rows at once, without paging. The rank is just the place in the list plus one, so
// the items must arrive already in order of rank; nothing is sorted here.
void TopSellersCard::fill(QVBoxLayout *column, const AppLocalizations &texts, const AppFormatters &formatters)
{
    m_rows.clear();
    m_empty = nullptr;
    if (m_items.isEmpty()) {
        m_empty = nothingText(texts);
        column->addWidget(m_empty);
        return;
    }
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const TopItem &item = m_items.at(i);
        Row row;
        row.rank = secondaryText(formatters.integer(i + 1), AppTextStyle::titleSmall);
        // A fixed width keeps the names aligned whether the rank has one digit or two.
        row.rank->setFixedWidth(reportRankColumn);
        row.name = new AppText(item.name, AppTextStyle::bodyMedium);
        // The number of bookings is passed twice, as a plain number and as text already formatted
        // for the language.
        row.details = secondaryText(formatters.details(
            {reportKindLabel(this, item.kind, item.kindName),
             texts.reportsBookingsCount(int(item.bookings), formatters.integer(item.bookings))}));
        row.revenue = new AppText(formatters.money(item.revenue), AppTextStyle::titleSmall);

        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->setSpacing(8);
        auto *text = new QWidget;
        auto *lines = new QVBoxLayout(text);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(row.name);
        lines->addWidget(row.details);
        layout->addWidget(row.rank, 0, Qt::AlignVCenter);
        layout->addWidget(text, 1);
        layout->addWidget(row.revenue, 0, Qt::AlignVCenter);
        m_rows.append(row);
        column->addWidget(line);
    }
}

} // namespace velmora

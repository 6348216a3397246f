/*
 * Builds the dashboard's widgets from data that is already loaded: figure cards, lists of
 * bookings, events, tasks and dues, and the grid of module shortcuts. The three overview views are
 * assembled once, in their constructors, and offer no way to replace their data, so new data needs
 * a new view. The sales and operations views hand their cards and blocks to one shared layout
 * widget, which rearranges itself when resized. The shortcut grid instead keeps its modules and
 * builds its cards again when the modules or the language change. Taps lead through goToLocation,
 * and canOpen settles at construction which figures get a link.
 */
#include "features/dashboard/presentation/widgets/dashboard_overviews.h"

#include "features/bookings/presentation/booking_card.h"
#include "features/events/presentation/event_card.h"
#include "features/payments/presentation/due_card.h"
#include "features/reports/presentation/widgets/finance_summary_grid.h"
#include "features/tasks/presentation/widgets/task_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_theme.h"
#include "kit/responsive/window_size.h"
#include "platform/routing/navigation.h"
#include "shared/navigation/module_icons.h"
#include "shared/navigation/routes.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Where the figures lead: the bookings on hold, awaiting their deposit and confirmed, and the low
// stock.
const QString dashboardHoldsPath = QStringLiteral("/bookings?tab=holds");
const QString dashboardAwaitingDepositPath = QStringLiteral("/bookings?tab=awaitingDeposit");
const QString dashboardConfirmedPath = QStringLiteral("/bookings?tab=confirmed");
const QString dashboardLowStockPath = QStringLiteral("/inventory?low=1");

constexpr int dashboardTileGap = 12;
constexpr int dashboardBlockGap = 24;
constexpr int dashboardCardGap = 12;
constexpr int dashboardShortcutGap = 12;

// A column of widgets `gap` apart, without margins.
QVBoxLayout *dashboardColumn(QWidget *host, int gap)
{
    // Passing the host installs the column as its layout, so the host must not have one yet: Qt
    // refuses a second layout on the same widget.
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    return column;
}

// A card holding `text` in the muted colour: what an empty list shows.
AppCard *dashboardEmptyCard(const QString &text, AppText **shown)
{
    // The label is handed back through `shown`, which must not be null, so that a view can expose
    // it; the card around it is what goes into the layout.
    auto *label = new AppText(text, AppTextStyle::bodyMedium);
    label->setColor(AppColors::color(AppColors::mutedInk));
    auto *card = new AppCard(label);
    card->setInset(16);
    *shown = label;
    return card;
}

DashboardStatCard *dashboardStat(const QWidget *context, const QString &label, qint64 value, const QString &icon,
                                 AppTone tone, std::optional<QString> route)
{
    // `context` only serves to find the formatters. The card is returned without a parent and gets
    // one when a layout takes it.
    auto *tile = new AppStatTile(label, AppFormatters::of(context).number(value), AppIcon::named(icon), tone);
    return new DashboardStatCard(tile, std::move(route));
}

// A small ghost button that opens `location`.
AppButton *dashboardLinkButton(const QString &label, const QString &location)
{
    auto *button = new AppButton(label, AppButtonVariant::ghost, AppButtonSize::small);
    // The button is also the connection's context, so the connection ends with it and the captured
    // pointer is not used after that.
    QObject::connect(button, &AppButton::clicked, button, [button, location] { goToLocation(button, location); });
    return button;
}

// The module's icon in a small square of the brand's soft tint.
class DashboardShortcutIcon final : public QWidget {
public:
    explicit DashboardShortcutIcon(AppModule module) : m_icon(new AppIconView(moduleIcon(module), 20, QColor(), this))
    {
        // The icon is placed by hand, without a layout: 8 + 20 + 8 fills the 36 square, so these
        // numbers have to change together.
        setFixedSize(36, 36);
        m_icon->move(8, 8);
        m_icon->setColor(AppTones::foregroundOf(AppTone::brand, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The corners outside the rounding are left unpainted, so what lies behind the widget
        // shows through there.
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, AppTones::backgroundOf(AppTone::brand, this));
    }

private:
    AppIconView *m_icon;
};

} // namespace

// --- Figures -----------------------------------------------------------------------------------

DashboardStatCard::DashboardStatCard(AppStatTile *tile, std::optional<QString> route, QWidget *parent)
    : AppCard(tile, parent), m_tile(tile), m_route(std::move(route))
{
    // One condition decides the chevron, the tappable state and the connection, so the card shows
    // a link mark exactly when a tap leads somewhere.
    m_tile->setShowsChevron(m_route.has_value());
    setTappable(m_route.has_value());
    // The lambda dereferences m_route without a check: it is connected only when a route is
    // present, and m_route is not changed after construction.
    if (m_route)
        connect(this, &AppCard::tapped, this, [this] { goToLocation(this, *m_route); });
}

DashboardBookingList::DashboardBookingList(const QString &title, const QList<BookingSummary> &bookings,
                                           const QString &emptyText, QWidget *parent)
    : AppSection(title, new QWidget, parent)
{
    // The section starts around a bare widget, and child() gives it back here so that the column
    // can be installed on it.
    QVBoxLayout *column = dashboardColumn(child(), dashboardCardGap);
    if (bookings.isEmpty()) {
        column->addWidget(dashboardEmptyCard(emptyText, &m_empty));
        return;
    }
    for (const BookingSummary &booking : bookings) {
        // The id is copied into the callback, because the list passed in need not live as long as
        // the card.
        auto *card = new BookingCard(booking, [this, id = booking.id] { goToLocation(this, Routes::booking(id)); });
        m_cards.append(card);
        column->addWidget(card);
    }
}

// Both inner layouts start without a parent and are taken over by the column in the body. The pair
// begins stacked, and arrange() turns it once the width allows.
DashboardFiguresAndPair::DashboardFiguresAndPair(QWidget *parent)
    : QWidget(parent), m_tiles(new QBoxLayout(QBoxLayout::LeftToRight)), m_pair(new QBoxLayout(QBoxLayout::TopToBottom))
{
    QVBoxLayout *column = dashboardColumn(this, 0);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(dashboardTileGap);
    // The gap between figures and blocks is this top margin, since the column's own spacing is 0.
    // It stays in place when the pair changes direction.
    m_pair->setContentsMargins(0, dashboardBlockGap, 0, 0);
    m_pair->setSpacing(dashboardBlockGap);
    column->addLayout(m_tiles);
    column->addLayout(m_pair);
}

void DashboardFiguresAndPair::addStat(DashboardStatCard *card)
{
    m_stats.append(card);
    // Equal widths; the row's height is its tallest card's, which every card then takes.
    m_tiles->addWidget(card, 1);
    // Gives the new card its inset at once instead of at the next resize.
    arrange();
}

void DashboardFiguresAndPair::setPair(QWidget *first, QWidget *second)
{
    // Blocks set earlier are not taken out of the layout, so this is to be called once per
    // instance, as both overviews do.
    m_first = first;
    m_second = second;
    m_pair->addWidget(first, 1);
    if (second)
        m_pair->addWidget(second, 1);
    arrange();
}

bool DashboardFiguresAndPair::sideBySide() const
{
    // Reads the direction arrange() set last. A single block takes the whole width, so it does not
    // count as side by side.
    return m_second && m_pair->direction() == QBoxLayout::LeftToRight;
}

void DashboardFiguresAndPair::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DashboardFiguresAndPair::arrange()
{
    // Insets, direction and alignment follow from the present width and blocks alone, so
    // resizeEvent(), addStat() and setPair() can call this in any order and as often as needed. At
    // 899 the cards get 12 and the blocks are stacked; at 900 they get 16 and two blocks share a
    // row.
    const bool wide = width() >= dashboardWideWidth;
    for (DashboardStatCard *card : std::as_const(m_stats))
        card->setInset(wide ? 16 : 12);
    // The figures are added before the blocks, so the insets above must be set even while there is
    // no pair to arrange.
    if (!m_first)
        return;
    const bool side = wide && m_second;
    m_pair->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the top alignment keeps the shorter block from stretching to the height of the
    // taller one. When stacked it has to be cleared again, because an alignment set earlier would
    // otherwise remain.
    const Qt::Alignment alignment = side ? Qt::AlignTop : Qt::Alignment();
    m_pair->setAlignment(m_first, alignment);
    if (m_second)
        m_pair->setAlignment(m_second, alignment);
}

// --- Sales -------------------------------------------------------------------------------------

SalesOverviewView::SalesOverviewView(const SalesOverview &sales, const DashboardModuleTest &canOpen, QWidget *parent)
    : QWidget(parent), m_body(new DashboardFiguresAndPair), m_today(nullptr), m_holds(nullptr)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // An empty test counts as no access. Checking it first matters, since calling an empty
    // std::function throws.
    const bool bookings = canOpen && canOpen(AppModule::bookings);
    // The three figures all lead into bookings, so one answer decides their links together.
    const auto route = [bookings](const QString &location) {
        return bookings ? std::optional<QString>(location) : std::nullopt;
    };
    m_body->addStat(dashboardStat(this, texts.dashboardOnHold(), sales.holdCount, QStringLiteral("hourglass_top"),
                                  AppTone::warning, route(dashboardHoldsPath)));
    m_body->addStat(dashboardStat(this, texts.dashboardAwaitingDeposit(), sales.awaitingDepositCount,
                                  QStringLiteral("savings"), AppTone::accent, route(dashboardAwaitingDepositPath)));
    m_body->addStat(dashboardStat(this, texts.dashboardConfirmedUpcoming(), sales.upcomingConfirmedCount,
                                  QStringLiteral("verified"), AppTone::success, route(dashboardConfirmedPath)));
    m_today = new DashboardBookingList(texts.dashboardToday(), sales.today, texts.dashboardNoEventsToday());
    m_holds = new DashboardBookingList(texts.dashboardHoldsEndingSoon(), sales.expiringHolds, texts.dashboardNoHolds());
    m_body->setPair(m_today, m_holds);
    // m_body has no parent until this line; adding it to the layout installed on the view gives it
    // one.
    dashboardColumn(this, 0)->addWidget(m_body);
}

// --- Operations --------------------------------------------------------------------------------

OperationsOverviewView::OperationsOverviewView(const OperationsOverview &operations,
                                               const std::optional<QString> &venueName,
                                               const DashboardModuleTest &canOpen, QWidget *parent)
    : AppSection(QString(), new DashboardFiguresAndPair, parent),
      m_body(static_cast<DashboardFiguresAndPair *>(child())), m_nextEvents(nullptr), m_allEvents(nullptr)
{
    // m_body is the very widget handed to the base as its child, so the cast in the initializer
    // list holds only while the base is given a DashboardFiguresAndPair.
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The texts are looked up through the widget itself, so the base starts with an empty title
    // and gets the real one here.
    setTitle(texts.dashboardOperations());
    setSubtitle(venueName ? texts.dashboardNextSevenDaysAt(*venueName) : texts.dashboardNextSevenDays());
    // Each figure asks about its own module. The test is captured by reference because routeIf is
    // used only inside this constructor; a callback kept for later would need a copy.
    const auto routeIf = [&canOpen](AppModule module, const QString &location) {
        return canOpen && canOpen(module) ? std::optional<QString>(location) : std::nullopt;
    };
    m_body->addStat(dashboardStat(this, texts.dashboardEventsThisWeek(), operations.eventCount,
                                  QStringLiteral("celebration"), AppTone::brand,
                                  routeIf(AppModule::events, AppModule(AppModule::events).path())));
    // The check is on the optional, not on the number: an absent count leaves the figure out,
    // while a count of 0 still shows.
    if (operations.myTaskCount)
        m_body->addStat(dashboardStat(this, texts.dashboardMyOpenTasks(), *operations.myTaskCount,
                                      QStringLiteral("task_alt"), AppTone::info,
                                      routeIf(AppModule::tasks, AppModule(AppModule::tasks).path())));
    if (operations.lowStockCount) {
        // The count picks the tone: 0 is neutral, 1 or more a warning. An absent count, again,
        // shows no figure.
        const qint64 low = *operations.lowStockCount;
        m_body->addStat(dashboardStat(this, texts.dashboardLowStock(), low, QStringLiteral("production_quantity_limits"),
                                      low >= 1 ? AppTone::warning : AppTone::neutral,
                                      routeIf(AppModule::inventory, dashboardLowStockPath)));
    }

    auto *events = new QWidget;
    QVBoxLayout *eventColumn = dashboardColumn(events, dashboardCardGap);
    // With no events the loop below adds nothing, so this card stands alone in the column.
    if (operations.nextEvents.isEmpty())
        eventColumn->addWidget(dashboardEmptyCard(texts.dashboardNoEventsSoon(), &m_noEvents));
    for (const EventSummary &event : operations.nextEvents) {
        auto *card = new EventCard(event, [this, id = event.id] { goToLocation(this, Routes::event(id)); });
        m_events.append(card);
        eventColumn->addWidget(card);
    }
    m_nextEvents = new AppSection(texts.dashboardNextEvents(), events);
    m_allEvents = dashboardLinkButton(texts.dashboardAllEvents(), AppModule(AppModule::events).path());
    m_nextEvents->setTrailing(m_allEvents);

    // Tested apart from myTaskCount, so the figure and the list can appear independently. Without
    // a list m_myTasks stays null, and setPair() below gives the next events the full width; a
    // list that is present but empty still gets its section.
    if (operations.myTasks) {
        m_taskList = new TaskListCard(*operations.myTasks, texts.dashboardNothingOnList(), true);
        m_myTasks = new AppSection(texts.dashboardMyTasks(), m_taskList);
        m_allTasks = dashboardLinkButton(texts.dashboardAllTasks(), AppModule(AppModule::tasks).path());
        m_myTasks->setTrailing(m_allTasks);
    }
    m_body->setPair(m_nextEvents, m_myTasks);
}

// --- Finance -----------------------------------------------------------------------------------

FinanceOverviewView::FinanceOverviewView(const FinanceOverview &finance, const DashboardModuleTest &canOpen,
                                         QWidget *parent)
    : AppSection(QString(), new QWidget, parent), m_grid(new FinanceSummaryGrid(true)), m_reports(nullptr)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.dashboardCollections());
    setSubtitle(texts.dashboardThisMonth());
    m_reports = dashboardLinkButton(texts.moduleReports(), AppModule(AppModule::reports).path());
    setTrailing(m_reports);

    // The column's spacing is 0 and each distance is added by hand: 16 above the profit, 24 above
    // the overdue block and 8 under its heading.
    QVBoxLayout *column = dashboardColumn(child(), 0);
    const bool payments = canOpen && canOpen(AppModule::payments);
    // The callback holds a copy of the answer for payments, so it does not depend on canOpen
    // afterwards.
    m_grid->setSummary(finance.summary, [payments](FinanceFigure figure) -> std::optional<QString> {
        if (!payments)
            return std::nullopt;
        switch (figure) {
        case FinanceFigure::collected: return Routes::paymentsReceived;
        case FinanceFigure::outstanding: return Routes::paymentsDueAll;
        case FinanceFigure::overdue: return Routes::paymentsOverdue;
        // Figures not named above stay without a link even when payments is open.
        default: return std::nullopt;
        }
    });
    column->addWidget(m_grid);

    if (finance.profit) {
        const Money &profit = finance.profit->profit;
        // The tone is also kept as a member. It stays unset without a profit, so profitTone()
        // tells a missing profit from a coloured one.
        m_profitTone = profit.isNegative() ? AppTone::error : AppTone::success;
        m_profit = new AppAmountRow(texts.dashboardProfitThisMonth(), AppFormatters::of(this).money(profit), true,
                                    m_profitTone);
        column->addSpacing(16);
        column->addWidget(m_profit);
    }

    // An empty list drops the whole block, heading and button included, where the bookings and
    // events lists show an empty card.
    if (!finance.overdue.isEmpty()) {
        column->addSpacing(dashboardBlockGap);
        auto *heading = new QWidget;
        auto *row = new QHBoxLayout(heading);
        row->setContentsMargins(0, 0, 0, 0);
        auto *title = new AppText(texts.dashboardOverdue(), AppTextStyle::titleMedium);
        title->setHeading(true);
        m_allDues = dashboardLinkButton(texts.dashboardAllDues(), Routes::payments);
        // The stretch gives the title all the spare width and so pushes the button to the far end
        // of the row.
        row->addWidget(title, 1);
        row->addWidget(m_allDues);
        column->addWidget(heading);
        column->addSpacing(8);
        auto *dues = new QWidget;
        QVBoxLayout *dueColumn = dashboardColumn(dues, dashboardCardGap);
        for (const DueItem &due : finance.overdue) {
            // A tap opens the booking the due belongs to, hence bookingId.
            auto *card = new DueCard(due, [this, id = due.bookingId] { goToLocation(this, Routes::booking(id)); });
            m_dues.append(card);
            dueColumn->addWidget(card);
        }
        column->addWidget(dues);
    }
}

// --- Shortcuts ---------------------------------------------------------------------------------

DashboardShortcutGrid::DashboardShortcutGrid(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(dashboardShortcutGap);
    // The columns follow the window's size class and not this widget's own width, so the watcher
    // drives arrange() in place of a resizeEvent.
    WindowSizeWatcher::watch(this, [this](WindowSize) { arrange(); });
}

void DashboardShortcutGrid::setModules(const QList<AppModule> &modules)
{
    // Setting the same modules again keeps the existing cards. A first call with an empty list
    // also ends here, as there is nothing to build.
    if (modules == m_modules && m_cards.size() == modules.size())
        return;
    m_modules = modules;
    rebuild();
}

void DashboardShortcutGrid::rebuild()
{
    // Deleting a card also takes it out of the grid layout, so the layout is empty before the new
    // cards arrive. The list is cleared right after, because its pointers are no longer valid.
    qDeleteAll(m_cards);
    m_cards.clear();
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Worked out once so that the cards of one build share it: a text scale of 1 gives 84 + 20 =
    // 104, a scale of 1.5 gives 84 + 30 = 114.
    const int height = 84 + qRound(20 * AppTheme::current().textScale);
    for (const AppModule module : std::as_const(m_modules)) {
        auto *body = new QWidget;
        QVBoxLayout *column = dashboardColumn(body, 8);
        // The icon has a fixed size and would be centred in the wider column; the leading
        // alignment holds it at the start, which is the right side in right-to-left languages.
        column->addWidget(new DashboardShortcutIcon(module), 0, Qt::AlignLeading);
        auto *label = new AppText(module.label(texts), AppTextStyle::labelLarge);
        label->setMaxLines(1);
        column->addWidget(label);
        // Takes up the height left in the fixed-height card, so icon and label stay together at
        // the top.
        column->addStretch(1);
        auto *card = new AppCard(body);
        card->setInset(14);
        card->setTappable(true);
        card->setFixedHeight(height);
        // The label is a widget of its own inside the card, so the card that takes the tap needs
        // the name itself for screen readers.
        card->setAccessibleName(module.label(texts));
        connect(card, &AppCard::tapped, card, [card, path = module.path()] { goToLocation(card, path); });
        m_cards.append(card);
    }
    // arrange() computes 2, 3 or 4 columns, so 0 keeps it from returning early. The new cards have
    // no parent or cell until it adds them.
    m_columns = 0;
    arrange();
}

void DashboardShortcutGrid::arrange()
{
    const WindowSize size = WindowSizeContext::windowSize(this);
    const int columns = size == WindowSize::compact ? 2 : size == WindowSize::medium ? 3 : 4;
    // Nothing moves while the column count is the same and every card is already in the layout.
    if (columns == m_columns && m_grid->count() == m_cards.size())
        return;
    m_columns = columns;
    // removeWidget() only frees the cell and does not delete the card. For cards just built it has
    // nothing to remove.
    for (AppCard *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    // All four possible columns are set, not just those in use. Going from 4 columns to 2 resets
    // columns 2 and 3 to 0; with their old stretch they would keep taking width while empty.
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    // Fills row by row: with 3 columns, the card at index 4 goes to row 4 / 3 = 1 and column 4 % 3
    // = 1.
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i), int(i / columns), int(i % columns));
}

void DashboardShortcutGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Labels and accessible names are fixed when a card is built, so a new language needs new
    // cards, made from the modules kept in m_modules.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

} // namespace velmora

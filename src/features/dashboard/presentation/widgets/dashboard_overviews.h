#pragma once

// The dashboard's overviews, each made from one overview of the answer and the test of which
// modules the member may open (only the figures of an open module carry a link): the sales
// overview (three figures, today's bookings and the holds ending soon), the operations overview
// (the week's events, the member's open tasks, the low stock, the next events and the member's
// tasks) and the finance overview (this month's collections, the profit, the overdue dues); and the
// workspace's shortcut grid. Every tap replaces the current location.

#include "features/dashboard/domain/dashboard.h"
#include "features/dashboard/presentation/dashboard_state.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tone.h"

#include <QList>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QGridLayout;

namespace velmora {

class AppAmountRow;
class AppButton;
class AppStatTile;
class AppText;
class BookingCard;
class DueCard;
class EventCard;
class FinanceSummaryGrid;
class TaskListCard;

// From this available width on, an overview's lists stand side by side and its cards' inner
// spacing is 16 (else 12).
inline constexpr int dashboardWideWidth = 900;

// A figure tile in a card: with a route it shows the link mark and opens the route when tapped;
// without one it does nothing.
class DashboardStatCard final : public AppCard {
    Q_OBJECT
public:
    DashboardStatCard(AppStatTile *tile, std::optional<QString> route, QWidget *parent = nullptr);

    AppStatTile *tile() const { return m_tile; }
    const std::optional<QString> &route() const { return m_route; }

private:
    AppStatTile *m_tile;
    std::optional<QString> m_route;
};

// A titled list of booking cards 12 apart (a tap opens the booking), or a card with the empty text
// in the muted colour.
class DashboardBookingList final : public AppSection {
    Q_OBJECT
public:
    DashboardBookingList(const QString &title, const QList<BookingSummary> &bookings, const QString &emptyText,
                         QWidget *parent = nullptr);

    const QList<BookingCard *> &cards() const { return m_cards; }
    // Null unless the list is empty.
    AppText *emptyText() const { return m_empty; }

private:
    QList<BookingCard *> m_cards;
    AppText *m_empty = nullptr;
};

// What the sales and operations overviews share: the row of figure cards (equal widths, 12 apart,
// the height of the tallest), 24, then two blocks side by side from `dashboardWideWidth` (equal
// widths, 24 apart, aligned at the top) or one above the other.
class DashboardFiguresAndPair final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardFiguresAndPair(QWidget *parent = nullptr);

    void addStat(DashboardStatCard *card);
    // The blocks under the figures; `second` may be null (the first alone takes the width).
    void setPair(QWidget *first, QWidget *second);

    const QList<DashboardStatCard *> &stats() const { return m_stats; }
    DashboardStatCard *stat(int index) const { return m_stats.value(index); }
    // Whether the two blocks stand side by side now.
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    QBoxLayout *m_tiles;
    QBoxLayout *m_pair;
    QList<DashboardStatCard *> m_stats;
    QWidget *m_first = nullptr;
    QWidget *m_second = nullptr;
};

class SalesOverviewView final : public QWidget {
    Q_OBJECT
public:
    SalesOverviewView(const SalesOverview &sales, const DashboardModuleTest &canOpen, QWidget *parent = nullptr);

    DashboardFiguresAndPair *body() const { return m_body; }
    DashboardBookingList *todayList() const { return m_today; }
    DashboardBookingList *holdsList() const { return m_holds; }

private:
    DashboardFiguresAndPair *m_body;
    DashboardBookingList *m_today;
    DashboardBookingList *m_holds;
};

class OperationsOverviewView final : public AppSection {
    Q_OBJECT
public:
    OperationsOverviewView(const OperationsOverview &operations, const std::optional<QString> &venueName,
                           const DashboardModuleTest &canOpen, QWidget *parent = nullptr);

    DashboardFiguresAndPair *body() const { return m_body; }
    const QList<EventCard *> &eventCards() const { return m_events; }
    // Null unless there are no events.
    AppText *noEventsText() const { return m_noEvents; }
    AppSection *nextEventsSection() const { return m_nextEvents; }
    AppButton *allEventsButton() const { return m_allEvents; }
    // Null when the answer has no task list.
    AppSection *myTasksSection() const { return m_myTasks; }
    TaskListCard *taskList() const { return m_taskList; }
    AppButton *allTasksButton() const { return m_allTasks; }

private:
    DashboardFiguresAndPair *m_body;
    QList<EventCard *> m_events;
    AppText *m_noEvents = nullptr;
    AppSection *m_nextEvents;
    AppButton *m_allEvents;
    AppSection *m_myTasks = nullptr;
    TaskListCard *m_taskList = nullptr;
    AppButton *m_allTasks = nullptr;
};

class FinanceOverviewView final : public AppSection {
    Q_OBJECT
public:
    FinanceOverviewView(const FinanceOverview &finance, const DashboardModuleTest &canOpen, QWidget *parent = nullptr);

    FinanceSummaryGrid *grid() const { return m_grid; }
    AppButton *reportsButton() const { return m_reports; }
    // Null without a profit block.
    AppAmountRow *profitRow() const { return m_profit; }
    std::optional<AppTone> profitTone() const { return m_profitTone; }
    // Null without overdue dues.
    AppButton *allDuesButton() const { return m_allDues; }
    const QList<DueCard *> &dueCards() const { return m_dues; }

private:
    FinanceSummaryGrid *m_grid;
    AppButton *m_reports;
    AppAmountRow *m_profit = nullptr;
    std::optional<AppTone> m_profitTone;
    AppButton *m_allDues = nullptr;
    QList<DueCard *> m_dues;
};

// The workspace's shortcuts as cards of equal height (84 plus 20 scaled by the text size), 2
// columns in a compact window, 3 in a medium one and 4 in an expanded one, 12 apart; each shows the
// module's icon in a small tinted square over its label on one line, and opens the module.
class DashboardShortcutGrid final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardShortcutGrid(QWidget *parent = nullptr);

    void setModules(const QList<AppModule> &modules);
    const QList<AppModule> &modules() const { return m_modules; }
    const QList<AppCard *> &cards() const { return m_cards; }
    int columns() const { return m_columns; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void arrange();

    QGridLayout *m_grid;
    QList<AppModule> m_modules;
    QList<AppCard *> m_cards;
    int m_columns = 0;
};

} // namespace velmora

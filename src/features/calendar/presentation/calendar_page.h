#pragma once

// The calendar module's page: the bookings and blocked time of the venue selected in the shell by
// month, week or day. The toolbar moves the focus (kept for the whole run, so the page comes back
// as it was left) and switches the view; members with the venues permission block time, members
// with the bookings permission start a new booking, from the page or from a free session.

#include "features/calendar/presentation/calendar_state.h"
#include "features/venues/domain/venue.h"
#include "kit/design_system/app_page.h"
#include "platform/state/async_value.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>

#include <optional>

namespace velmora {

class AppButton;
class AppEmptyCard;
class AppIconButton;
class AppTabBar;
class AppText;
class AsyncView;
class DayView;
class MonthView;
class VenueSwitcher;
class WeekView;

class CalendarPage final : public AppPage {
    Q_OBJECT
public:
    explicit CalendarPage(QWidget *parent = nullptr);

    CalendarFocus focus() const { return m_focus; }
    CalendarRange range() const { return m_range; }
    std::optional<QString> venueId() const;

    AppIconButton *previousButton() const { return m_previous; }
    AppButton *todayButton() const { return m_todayButton; }
    AppIconButton *nextButton() const { return m_next; }
    AppText *periodTitle() const { return m_period; }
    AppTabBar *viewTabs() const { return m_tabs; }
    AsyncView *entriesView() const { return m_entriesView; }
    AppEmptyCard *noVenueCard() const { return m_noVenue; }
    MonthView *monthView() const { return m_month; }
    WeekView *weekView() const { return m_week; }
    DayView *dayView() const { return m_day; }
    // Null while not offered.
    AppButton *blockButton() const { return m_blockButton; }
    AppButton *newBookingButton() const { return m_newBooking; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showVenue(const AsyncValue<std::optional<VenueSummary>> &venue);
    void showSession(bool mayBook, bool mayBlock);
    void showFocus(const CalendarFocus &focus);
    void bindEntries();
    void bindSpaces();
    void showEntries(const QList<CalendarEntry> &entries);
    void showView();
    void refreshActions();
    void retranslate();
    void openBlockForm();
    void newBooking();
    CalendarFocusController &focusController() const;

    CalendarFocus m_focus;
    CalendarRange m_range;
    std::optional<VenueSummary> m_venue;
    bool m_mayBook = false;
    bool m_mayBlock = false;
    bool m_expanded = false;
    QList<CalendarEntry> m_entries;
    QList<BookableSpace> m_spaces;

    AsyncView *m_venueView;
    AppEmptyCard *m_noVenue;
    QWidget *m_toolbar;
    AppIconButton *m_previous;
    AppButton *m_todayButton;
    AppIconButton *m_next;
    AppText *m_period;
    AppTabBar *m_tabs;
    AsyncView *m_entriesView;
    QStackedWidget *m_views;
    MonthView *m_month;
    WeekView *m_week;
    DayView *m_day;
    QPointer<AppButton> m_blockButton;
    QPointer<AppButton> m_newBooking;
    // Hold the observers of the present range and venue: replaced (and so ended) when they change.
    QPointer<QObject> m_entriesBinding;
    QPointer<QObject> m_spacesBinding;
};

} // namespace velmora

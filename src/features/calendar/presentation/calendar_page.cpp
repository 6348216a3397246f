/*
 * Shows the selected venue's entries by month, week or day, with a toolbar to move through time
 * and actions to book or block. The session, the venue and the focus live in providers, and the
 * page observes each and keeps a copy. The toolbar writes to the focus controller and changes
 * nothing itself; the new focus comes back through `showFocus`. A change of venue or focus binds
 * the entries anew for that venue and range, and what loads passes through `showEntries` to
 * `showView`, which fills the view in front.
 */
#include "features/calendar/presentation/calendar_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_state.h"
#include "features/calendar/presentation/block_time_form.h"
#include "features/calendar/presentation/day_view.h"
#include "features/calendar/presentation/month_view.h"
#include "features/calendar/presentation/week_view.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/venue_switcher.h"

#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int toolbarGap = 12;

// The position in this list is the tab's index, both when a tab is pressed and when one is
// selected, so `retranslate` must list its tabs in the same order.
const QList<CalendarView> calendarViews{CalendarView::month, CalendarView::week, CalendarView::day};

AppIcon viewIcon(CalendarView view)
{
    switch (view) {
    case CalendarView::month: return AppIcon::named(QStringLiteral("calendar_today"));
    case CalendarView::week: return AppIcon::named(QStringLiteral("event_note"));
    case CalendarView::day: return AppIcon::event();
    }
    return {};
}

// A stack page sized by its own content only, so a short view does not stretch to the tallest.
class CalendarViewStack final : public QStackedWidget {
public:
    using QStackedWidget::QStackedWidget;
    // The hints and the height follow the current page, so whoever switches pages must also call
    // `updateGeometry`, as `showView` does.
    QSize sizeHint() const override { return currentWidget() ? currentWidget()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override
    {
        return currentWidget() ? currentWidget()->minimumSizeHint() : QSize();
    }
    bool hasHeightForWidth() const override { return currentWidget() && currentWidget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        if (!currentWidget())
            return 0;
        // A page whose height does not depend on its width answers with its hinted height.
        return currentWidget()->hasHeightForWidth() ? currentWidget()->heightForWidth(width)
                                                    : currentWidget()->sizeHint().height();
    }
};

} // namespace

CalendarPage::CalendarPage(QWidget *parent)
    : AppPage(QString(), parent), m_noVenue(new AppEmptyCard(AppIcon::business(), QString(), QString())),
      m_toolbar(new QWidget), m_previous(new AppIconButton(AppIcon::chevronLeft(), QString())),
      m_todayButton(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_next(new AppIconButton(AppIcon::chevronRight(), QString())),
      m_period(new AppText(QString(), AppTextStyle::titleMedium)), m_tabs(new AppTabBar),
      m_views(new CalendarViewStack), m_month(new MonthView), m_week(new WeekView), m_day(new DayView)
{
    ProviderContainer &container = containerOf(this);

    auto *toolbar = new AppWrapLayout(m_toolbar, toolbarGap, toolbarGap);
    toolbar->setCrossAlignment(Qt::AlignVCenter);
    toolbar->addWidget(m_previous);
    toolbar->addWidget(m_todayButton);
    toolbar->addWidget(m_next);
    m_period->setMaxLines(1);
    toolbar->addWidget(m_period);
    toolbar->addWidget(m_tabs);
    connect(m_previous, &AppIconButton::clicked, this, [this] { focusController().move(-1); });
    connect(m_next, &AppIconButton::clicked, this, [this] { focusController().move(1); });
    connect(m_todayButton, &AppButton::clicked, this, [this] { focusController().today(); });
    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        // An index outside the list, such as -1 for no tab, is ignored.
        if (index >= 0 && index < calendarViews.size())
            focusController().show(calendarViews.at(index));
    });

    auto *venueContent = new QWidget;
    auto *venueColumn = new QVBoxLayout(venueContent);
    venueColumn->setContentsMargins(0, 0, 0, 0);
    venueColumn->addWidget(m_noVenue);
    venueColumn->addWidget(m_toolbar);
    // The toolbar and the card for having no venue share this view, so the loading and error
    // states replace both. A retry loads the venue options again.
    m_venueView = new AsyncView(venueContent, invalidating(container, venueOptionsProvider));
    setHeader(m_venueView);

    m_views->addWidget(m_month);
    m_views->addWidget(m_week);
    m_views->addWidget(m_day);
    m_entriesView = new AsyncView(m_views);
    addContent(m_entriesView);
    connect(m_month, &MonthView::dayOpened, this, [this](QDate day) { focusController().openDay(day); });
    connect(m_week, &WeekView::dayOpened, this, [this](QDate day) { focusController().openDay(day); });

    m_expanded = WindowSizeContext::windowSize(this) == WindowSize::expanded;
    WindowSizeWatcher::watch(this, [this](WindowSize size) {
        const bool expanded = size == WindowSize::expanded;
        // The actions are rebuilt only when the window crosses the border of the expanded size,
        // since other changes of size leave them the same.
        if (expanded != m_expanded) {
            m_expanded = expanded;
            refreshActions();
        }
    });
    // The tabs are made here, before the focus is observed, so that `showFocus` has one to select.
    retranslate();

    // Without a session both permissions are off.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        showSession(session && session->can(PermissionKey::bookings), session && session->can(PermissionKey::venues));
    });
    // The venue and the focus may become known in either order, because `bindEntries` waits until
    // it has a venue and a valid date.
    observe(this, container, selectedVenueProvider, &CalendarPage::showVenue);
    observe(this, container, calendarFocusProvider, &CalendarPage::showFocus);
    refreshActions();
}

CalendarFocusController &CalendarPage::focusController() const
{
    return containerOf(this).read(calendarFocusProvider.notifier());
}

std::optional<QString> CalendarPage::venueId() const
{
    if (!m_venue)
        return std::nullopt;
    return m_venue->id;
}

void CalendarPage::showSession(bool mayBook, bool mayBlock)
{
    const bool bookingChanged = mayBook != m_mayBook;
    m_mayBook = mayBook;
    m_mayBlock = mayBlock;
    refreshActions();
    // Just the day view takes the booking permission. The permission to block affects the action
    // button alone, so it needs no new view.
    if (bookingChanged)
        showView();
}

void CalendarPage::showVenue(const AsyncValue<std::optional<VenueSummary>> &venue)
{
    // An error counts only while there is no value. A venue already loaded stays on screen when a
    // later reload fails or is under way.
    if (venue.hasError() && !venue.hasValue()) {
        m_venueView->showError(venue.error());
        m_venue.reset();
    } else if (!venue.hasValue()) {
        m_venueView->showLoading();
        m_venue.reset();
    } else {
        // A loaded value may itself be empty, which means there is no venue to show.
        m_venue = venue.value();
        m_venueView->showContent();
    }
    setSubtitle(m_venue ? m_venue->name : QString());
    // The card needs a finished load without a venue. While loading or after an error `m_venue` is
    // empty too, but nothing is known yet.
    m_noVenue->setVisible(venue.hasValue() && !m_venue);
    m_toolbar->setVisible(bool(m_venue));
    m_entriesView->setVisible(bool(m_venue));
    refreshActions();
    // Both are bound again even when the venue is gone, since that is what ends the observers of
    // the previous one.
    bindSpaces();
    bindEntries();
}

void CalendarPage::showFocus(const CalendarFocus &focus)
{
    m_focus = focus;
    // The range has to be set before the week's label and `bindEntries`, which both read it.
    m_range = visibleRange(focus, firstWeekdayOf(locale()));
    m_tabs->setSelectedIndex(int(calendarViews.indexOf(focus.view)));
    const AppFormatters &formatters = AppFormatters::of(this);
    switch (focus.view) {
    case CalendarView::day: m_period->setText(formatters.dateLong(focus.date)); break;
    case CalendarView::week:
        // Six days after the first makes seven in all: a week from the 3rd is shown as the 3rd to
        // the 9th.
        m_period->setText(formatters.dateShort(m_range.from) + QStringLiteral(" – ")
                          + formatters.dateShort(m_range.from.addDays(6)));
        break;
    case CalendarView::month: m_period->setText(formatters.monthYear(focus.date)); break;
    }
    bindEntries();
}

void CalendarPage::bindEntries()
{
    // The observer lives as long as its binding object, so deleting that stops the old range or
    // venue from reporting. This comes before the check below, so losing the venue ends it too.
    delete m_entriesBinding.data();
    if (!m_venue || !m_focus.date.isValid())
        return;
    auto *binding = new QObject(this);
    m_entriesBinding = binding;
    ProviderContainer &container = containerOf(this);
    const auto entries = calendarEntriesProvider(CalendarEntriesKey{m_range.from, m_range.to, m_venue->id});
    // The retry names the whole provider rather than this key, so entries kept for other ranges
    // are also loaded again.
    m_entriesView->setOnRetry(invalidating(container, calendarEntriesProvider));
    observe(binding, container, entries, [this](const AsyncValue<QList<CalendarEntry>> &value) {
        m_entriesView->showValue(value, [this](const QList<CalendarEntry> &loaded) { showEntries(loaded); });
    });
}

void CalendarPage::bindSpaces()
{
    delete m_spacesBinding.data();
    // Cleared at once, so the halls of the previous venue are not offered while the new ones load.
    m_spaces.clear();
    if (!m_venue)
        return;
    auto *binding = new QObject(this);
    m_spacesBinding = binding;
    const auto spaces = bookableSpacesProvider(BookableSpacesKey{std::nullopt, m_venue->id});
    // Spaces that load or failed leave the day without cards and the form without halls.
    observe(binding, containerOf(this), spaces, [this](const AsyncValue<QList<BookableSpace>> &value) {
        m_spaces = value.hasValue() ? value.value() : QList<BookableSpace>();
        // The month and the week do not use the spaces, so they are not filled again.
        if (m_focus.view == CalendarView::day)
            showView();
    });
}

void CalendarPage::showEntries(const QList<CalendarEntry> &entries)
{
    m_entries = entries;
    showView();
}

void CalendarPage::showView()
{
    // Observers may call this before the focus is known, when there is no period to show yet.
    if (!m_focus.date.isValid())
        return;
    // Today is read at each showing and not kept, so the mark moves to the new day the next time a
    // view is filled.
    const QDate today = containerOf(this).read(clockProvider)->today();
    switch (m_focus.view) {
    case CalendarView::month:
        m_month->showMonth(m_focus.date, m_range.from, today, m_entries);
        // The view is filled before it comes to the front, so it does not appear with its earlier
        // content.
        m_views->setCurrentWidget(m_month);
        break;
    case CalendarView::week:
        m_week->showWeek(m_range.from, today, m_entries);
        m_views->setCurrentWidget(m_week);
        break;
    case CalendarView::day:
        m_day->showDay(m_focus.date, m_spaces, m_entries, m_mayBook);
        m_views->setCurrentWidget(m_day);
        break;
    }
    m_views->updateGeometry();
}

void CalendarPage::refreshActions()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    QList<QWidget *> actions;
    if (!m_expanded)
        actions.append(new VenueSwitcher(containerOf(this)));
    // Both pointers are cleared first, so that `retranslate` finds null for a button this session
    // or venue does not offer.
    m_blockButton = nullptr;
    m_newBooking = nullptr;
    if (m_venue && m_mayBlock) {
        auto *block = new AppButton(texts.calendarBlockTime(), AppButtonVariant::outline);
        block->setLeadingIcon(AppIcon::named(QStringLiteral("event_busy")));
        connect(block, &AppButton::clicked, this, &CalendarPage::openBlockForm);
        m_blockButton = block;
        actions.append(block);
    }
    if (m_venue && m_mayBook) {
        auto *add = new AppButton(texts.calendarNewBooking());
        add->setLeadingIcon(AppIcon::add());
        connect(add, &AppButton::clicked, this, &CalendarPage::newBooking);
        m_newBooking = add;
        actions.append(add);
    }
    setActions(actions);
}

void CalendarPage::newBooking()
{
    NewBookingPrefill prefill;
    // In the month and the week the focused date just tells which period is shown, so it is not
    // passed on as a choice of day.
    if (m_focus.view == CalendarView::day)
        prefill.date = m_focus.date;
    goToLocation(this, Routes::newBooking(prefill));
}

void CalendarPage::openBlockForm()
{
    if (!m_venue)
        return;
    QList<BookableSpace> halls;
    for (const BookableSpace &space : std::as_const(m_spaces)) {
        // A combined space is left out, as the form expects single halls.
        if (space.ref.kind != SpaceKind::combined)
            halls.append(space);
    }
    const QPointer<CalendarPage> self(this);
    // The page and the form's task are parameters, not captures: the coroutine keeps its
    // parameters while it waits, whereas captures would be lost with the lambda when
    // `openBlockForm` returns.
    auto blocking = [](QPointer<CalendarPage> page, QCoro::Task<std::optional<BlockEntry>> form) -> QCoro::Task<void> {
        const std::optional<BlockEntry> blocked = co_await std::move(form);
        // There is no block when the form was closed without one, and no page when it was
        // destroyed while the form was open.
        if (blocked && page)
            showAppSnackBar(page, AppLocalizations::of(page).calendarTimeBlocked());
    };
    fireAndForget(blocking(self, showBlockTimeForm(this, m_focus.date, halls, m_venue->id)), "the block-time form");
}

void CalendarPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleCalendar());
    m_noVenue->view()->setTitle(texts.catalogNoVenueTitle());
    m_noVenue->view()->setMessage(texts.catalogNoVenueMessage());
    m_previous->setToolTip(texts.calendarPrevious());
    m_previous->setAccessibleName(texts.calendarPrevious());
    m_next->setToolTip(texts.calendarNext());
    m_next->setAccessibleName(texts.calendarNext());
    m_todayButton->setLabel(texts.calendarToday());
    const QList<AppTabBar::Tab> tabs{{texts.calendarMonth(), viewIcon(CalendarView::month)},
                                     {texts.calendarWeek(), viewIcon(CalendarView::week)},
                                     {texts.calendarDay(), viewIcon(CalendarView::day)}};
    m_tabs->setTabs(tabs);
    // The selection is set again because the tabs have just been replaced.
    m_tabs->setSelectedIndex(int(calendarViews.indexOf(m_focus.view)));
    // The action buttons exist only with a venue and the permission, and new ones get their label
    // when `refreshActions` makes them.
    if (m_blockButton)
        m_blockButton->setLabel(texts.calendarBlockTime());
    if (m_newBooking)
        m_newBooking->setLabel(texts.calendarNewBooking());
}

void CalendarPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The texts come first, then `showFocus` works out the range again, words the period in
        // the new language and binds the entries to the new range.
        retranslate();
        // The first weekday follows the language, and with it the days the month and week show.
        if (m_focus.date.isValid())
            showFocus(m_focus);
    }
}

} // namespace velmora

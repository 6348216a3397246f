/*
 * Shows one event as a header with actions and a set of cards, built from a stored copy of its
 * details. The async view bound to the event's provider hands loaded details to showDetails(),
 * which stores them and calls build(); a session or language change calls build() again on the
 * stored copy. Press handlers either open a form or start a write through eventActionsProvider,
 * and they don't patch the cards themselves: a changed event comes back through the provider and
 * leads to a new build. Widgets therefore last just until the next build, which is why handlers
 * capture copies of the data they need.
 */
#include "features/events/presentation/event_details_page.h"

#include "core/access_keys.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/couple_card.h"
#include "features/events/presentation/event_labels.h"
#include "features/staff/presentation/widgets/crew_warning_badges.h"
#include "features/events/presentation/event_state.h"
#include "features/events/presentation/widgets/event_forms.h"
#include "features/events/presentation/widgets/run_sheet_editor.h"
#include "features/tasks/presentation/task_state.h"
#include "features/tasks/presentation/widgets/task_form.h"
#include "features/tasks/presentation/widgets/task_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/di/kit_providers.h"
#include "kit/browser/link_service.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int eventSideWidth = 380;
// A fixed width, so the titles of the run sheet start at the same edge however wide a time is.
constexpr int eventTimeColumn = 88;
constexpr int eventAvatarSize = 36;


// The label is made without a parent; the layout it is added to gives it one.
AppText *eventMuted(const QString &text, AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *view = new AppText(text, style);
    view->setColor(AppColors::color(AppColors::mutedInk));
    return view;
}

// A card of rows under a section heading; `rows` receives the rows.
AppSection *eventSection(const QString &name, const QString &title, QVBoxLayout **rows)
{
    // The layout belongs to this body widget, so the pointer handed out through rows must not be
    // kept longer than the section.
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *card = new AppCard(body);
    card->setInset(16);
    auto *section = new AppSection(title, card);
    section->setObjectName(name);
    *rows = layout;
    return section;
}

AppButton *eventSmallAction(const QString &label, const AppIcon &icon)
{
    auto *button = new AppButton(label, AppButtonVariant::ghost, AppButtonSize::small);
    // A null icon gives a button with words alone, as the notes action asks for by passing
    // AppIcon().
    if (!icon.isNull())
        button->setLeadingIcon(icon);
    return button;
}

// Call this before adding a row, not after. An empty layout gets nothing, so dividers stand
// between rows and not at the ends: three rows give two dividers.
void addEventDivider(QVBoxLayout *rows)
{
    if (rows->count() > 0)
        rows->addWidget(new AppDivider);
}

// A direct write of the page, its failure said in a snack bar; a press while another write runs
// is ignored and says nothing.
QCoro::Task<void> runEventWrite(QPointer<QWidget> page, QCoro::Task<Outcome<EventDetails>> writing)
{
    // The page travels as a guarded pointer because it can be deleted while the write is
    // suspended; it then reads as null instead of dangling.
    QCoro::Task<void> report = reportResult<EventDetails>(page, std::move(writing), {});
    co_await std::move(report);
}

// Both counts are formatted before they go into the sentence, so their digits follow the page's
// locale.
QString eventReadyText(const QWidget *context, int done, int total)
{
    const AppFormatters &formatters = AppFormatters::of(context);
    return AppLocalizations::of(context).eventReady(formatters.number(done), formatters.number(total));
}

} // namespace

// The item is moved into m_item before the title is made, and this holds because m_item is
// declared ahead of m_title. The body has to read m_item too, as the parameter is moved from by
// then.
EventChecklistRow::EventChecklistRow(EventDetails details, ChecklistItem item, bool canChange, QWidget *parent)
    : QWidget(parent), m_details(std::move(details)), m_item(std::move(item)), m_check(new QCheckBox),
      m_title(new AppText(BidiText::isolated(this, m_item.title), AppTextStyle::bodyMedium))
{
    const AppFormatters &formatters = AppFormatters::of(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_check->setChecked(m_item.isDone);
    // A disabled box emits no clicks, so without the right to change, the handler below is not
    // reached by the user.
    m_check->setEnabled(canChange);
    // The box has no label of its own; the title beside it is a separate widget, so its words are
    // repeated here for screen readers.
    m_check->setAccessibleName(m_item.title);
    row->addWidget(m_check, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(AppGaps::xxs);
    m_title->setStrikeOut(m_item.isDone);
    if (m_item.isDone)
        m_title->setColor(AppColors::color(AppColors::mutedInk));
    lines->addWidget(m_title);
    // Both parts are needed: a line that is done but carries no time gets no second row, and
    // m_done stays null.
    if (m_item.isDone && m_item.doneAt) {
        // A missing name counts as empty: the separator stays before the time.
        m_done = eventMuted(BidiText::piece(formatters.direction(), m_item.doneByName.value_or(QString())) +
                            formatters.detailSeparator() +
                            formatters.dateTime(m_item.doneAt->toLocalTime()));
        lines->addWidget(m_done);
    }
    row->addLayout(lines, 1);
    // Without the right to change, the button is not made at all and removeButton() returns null.
    if (canChange) {
        const QString remove = VelmoraKitLocalizations::of(this).remove();
        m_remove = new AppIconButton(AppIcon::close(), remove, 18);
        m_remove->setAccessibleName(remove);
        row->addWidget(m_remove, 0, Qt::AlignTop);
        connect(m_remove, &AppIconButton::clicked, this, [this] {
            ProviderContainer &container = containerOf(this);
            // The report is tied to the snack bar's host and not to this row, because a rebuild of
            // the page deletes the row, possibly while the write is still running.
            fireAndForget(runEventWrite(QPointer<QWidget>(AppSnackBar::hostFor(this)),
                                        container.read(eventActionsProvider.notifier()).removeChecklistItem(m_details, m_item)),
                          "removing a checklist line");
        });
    }
    // The signal is clicked and not toggled: setChecked() in the handler emits toggled but not
    // clicked, so putting the box back doesn't start a second write. Pressing an open line gives
    // checked = true, the box returns to false, and the write goes out with true.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        ProviderContainer &container = containerOf(this);
        // The box shows the stored state until the event comes back.
        m_check->setChecked(m_item.isDone);
        fireAndForget(runEventWrite(QPointer<QWidget>(AppSnackBar::hostFor(this)),
                                    container.read(eventActionsProvider.notifier()).setChecklistDone(m_details, m_item, checked)),
                      "ticking a checklist line");
    });
}

// The title stays empty until the first details arrive. m_body has to be declared before
// m_bodyLayout, since the layout is created on it in the initializer list.
EventDetailsPage::EventDetailsPage(QString eventId, QWidget *parent)
    : AppPage(QString(), parent), m_id(std::move(eventId)), m_body(new QWidget), m_bodyLayout(new QVBoxLayout(m_body))
{
    ProviderContainer &container = containerOf(this);
    // The one controller (and its busy state) lives as long as the page.
    keepAliveWhile(this, container, eventActionsProvider);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_async = new AsyncView(m_body);
    addContent(m_async, 0);
    m_async->bind(container, eventProvider(m_id), [this](const EventDetails &details) { showDetails(details); });
    // The session decides on some buttons and on the tasks card, yet it is no part of the event's
    // details. Equal details would be dropped by showDetails(), so this calls build() directly,
    // once there is something to build.
    observeChanges(this, container, sessionProvider, [this](const std::optional<AuthSession> &) {
        if (m_details)
            build();
    });
    // Set here as well as in build(), so the way back works while the event is loading or when
    // loading fails.
    setBack(AppLocalizations::of(this).moduleEvents(), [this] { goToLocation(this, Routes::module(AppModule::events)); });
}

// The key arrives as an int and is cast back to PermissionKey. The session is read at the moment
// of the call and not watched; the observer in the constructor brings the page up to date. Without
// a session the answer is false.
bool EventDetailsPage::holds(int permission) const
{
    const std::optional<AuthSession> session = containerOf(this).read(sessionProvider);
    return session && session->can(PermissionKey(permission));
}

// A reload that brings equal details changes nothing, so the cards and their state stay in place.
// Anything else replaces the stored copy before build(), which reads its data from there.
void EventDetailsPage::showDetails(const EventDetails &details)
{
    if (m_details && *m_details == details)
        return;
    m_details = details;
    build();
}

// Searches the cards of the latest build by object name. The pointer is good until the next build,
// which schedules the old cards for deletion, so look it up again instead of keeping it.
QWidget *EventDetailsPage::card(const QString &name) const
{
    for (QWidget *card : m_cards) {
        if (card->objectName() == name)
            return card;
    }
    return nullptr;
}

// The names come in the order given to setNarrowOrder() at the end of build(), because m_cards is
// that same list.
QStringList EventDetailsPage::cardOrder() const
{
    QStringList names;
    for (QWidget *card : m_cards)
        names.append(card->objectName());
    return names;
}

// Makes the header and the cards from scratch and swaps the old layout out at the very end.
// Nothing is carried over from earlier widgets, so a new card needs no update path, but any state
// held just in a widget is lost.
void EventDetailsPage::build()
{
    if (!m_details)
        return;
    // A local copy, so the references taken from it below stay valid even if m_details is
    // replaced. The handlers capture it by value because they run long after this method has
    // returned.
    const EventDetails details = *m_details;
    const EventSummary &summary = details.summary;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QPointer<EventDetailsPage> self(this);

    setTitle(summary.title);
    setSubtitle(formatters.details({summary.reference, summary.eventTypeName}));
    setBack(texts.moduleEvents(), [this] { goToLocation(this, Routes::module(AppModule::events)); });

    // The header's actions.
    QList<QWidget *> actions;
    // Cleared first, so an action that is no longer offered reads as null and not as a button of
    // the previous build.
    m_newTask = m_stock = m_booking = nullptr;
    // Two sources decide what is offered: details.can() answers for this event, holds() for the
    // signed-in member.
    if (details.can(EventAction::addTask)) {
        m_newTask = new AppButton(texts.eventNewTask(), AppButtonVariant::primary, AppButtonSize::medium);
        m_newTask->setLeadingIcon(AppIcon::add());
        connect(m_newTask, &AppButton::clicked, this,
                [this] { fireAndForget(showTaskForm(this, m_id), "the task form"); });
        actions.append(m_newTask);
    }
    // Both must agree here: the event has to accept stock use and the member has to hold the
    // inventory permission.
    if (details.can(EventAction::recordUsage) && holds(int(PermissionKey::inventory))) {
        m_stock = new AppButton(texts.eventRecordStock(), AppButtonVariant::outline, AppButtonSize::medium);
        m_stock->setLeadingIcon(AppIcon::named(QStringLiteral("production_quantity_limits")));
        connect(m_stock, &AppButton::clicked, this,
                [this, details] { fireAndForget(showStockUseForm(this, details), "the stock-use sheet"); });
        actions.append(m_stock);
    }
    // This depends on the member's permission alone. The booking is opened with the event's own
    // id, so the two share one id.
    if (holds(int(PermissionKey::bookings))) {
        m_booking = new AppButton(texts.eventOpenBooking(), AppButtonVariant::ghost, AppButtonSize::medium);
        m_booking->setLeadingIcon(AppIcon::named(QStringLiteral("event_note")));
        connect(m_booking, &AppButton::clicked, this, [this] { goToLocation(this, Routes::booking(m_id)); });
        actions.append(m_booking);
    }
    setActions(actions);

    // Overview.
    auto *overviewBody = new QWidget;
    auto *overview = new QVBoxLayout(overviewBody);
    overview->setContentsMargins(0, 0, 0, 0);
    overview->setSpacing(AppGaps::m);
    // The alignment keeps the badge at its natural width; without it the column would stretch it
    // from edge to edge.
    overview->addWidget(new EventStageBadge(summary.stage, summary.stageName), 0, Qt::AlignLeading);
    overview->addWidget(new AppDetailRow(AppIcon::calendar(), QString(), whenText(this, summary.window)));
    overview->addWidget(new AppDetailRow(AppIcon::meetingRoom(), QString(),
                                         formatters.details({summary.spaceName, summary.venueName})));
    overview->addWidget(
        new AppDetailRow(AppIcon::groups(), QString(), texts.eventGuests(formatters.number(summary.guests))));
    overview->addWidget(new AppDetailRow(AppIcon::named(QStringLiteral("person")), QString(), summary.customerName));
    if (!details.customerPhone.isEmpty()) {
        auto *phone = new AppDetailRow(AppIcon::phone(), QString(), details.customerPhone, true);
        phone->setTappable(true);
        // The number is copied into the handler, so a press dials the one this row shows.
        connect(phone, &AppDetailRow::tapped, this, [this, number = details.customerPhone] {
            containerOf(this).read(linkServiceProvider)->dial(number);
        });
        overview->addWidget(phone);
    }
    // No couple and an empty text are treated alike: the row is left out.
    const std::optional<QString> couple = coupleNames(this, summary.couple);
    if (couple && !couple->isEmpty())
        overview->addWidget(new AppDetailRow(AppIcon::favoriteBorder(), QString(), *couple));
    overview->addWidget(new AppDivider);
    auto *notesHead = new QHBoxLayout;
    notesHead->addWidget(new AppText(texts.eventTeamNotes(), AppTextStyle::titleSmall), 1);
    if (details.can(EventAction::editNotes)) {
        auto *edit = eventSmallAction(details.notes ? kit.edit() : texts.eventAdd(), AppIcon());
        edit->setObjectName(QStringLiteral("notesAction"));
        connect(edit, &AppButton::clicked, this,
                [this, details] { fireAndForget(showEventNotesForm(this, details), "the notes sheet"); });
        notesHead->addWidget(edit);
    }
    overview->addLayout(notesHead);
    // Notes made of blanks alone count as none, so the card shows the placeholder and not an empty
    // gap.
    if (details.notes && !details.notes->trimmed().isEmpty())
        overview->addWidget(new AppText(BidiText::isolated(this, *details.notes), AppTextStyle::bodyMedium));
    else
        overview->addWidget(eventMuted(texts.eventNoNotes(), AppTextStyle::bodyMedium));
    auto *overviewCard = new AppCard(overviewBody);
    overviewCard->setInset(16);
    // This card is not made by eventSection(), so it has to be given the name that card() looks
    // for here.
    overviewCard->setObjectName(QStringLiteral("overview"));

    // Crew.
    QVBoxLayout *crewRows = nullptr;
    AppSection *crew = eventSection(QStringLiteral("crew"), texts.eventCrew(), &crewRows);
    const int crewCount = int(details.crew.size());
    crew->setSubtitle(texts.eventCrewCount(crewCount, formatters.number(crewCount)));
    // Decided once for the whole section: it governs the add button as well as the edit and remove
    // buttons of the rows.
    const bool manageCrew = details.can(EventAction::manageCrew);
    if (manageCrew) {
        auto *add = eventSmallAction(texts.eventAddToCrew(), AppIcon::add());
        connect(add, &AppButton::clicked, this,
                [this, details] { fireAndForget(showCrewForm(this, details), "the crew sheet"); });
        crew->setTrailing(add);
    }
    for (const CrewAssignment &line : details.crew) {
        addEventDivider(crewRows);
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(new AppAvatar(line.staffName, QString(), eventAvatarSize), 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(AppGaps::xxs);
        lines->addWidget(new AppText(line.staffName, AppTextStyle::titleSmall));
        lines->addWidget(eventMuted(formatters.details(
            {line.position.name, texts.eventCallAt(formatters.time(line.callAt.time()))})));
        if (!line.phone.isEmpty()) {
            AppText *phone = eventMuted(line.phone);
            // A phone number reads from left to right even on a right-to-left page; otherwise a
            // leading plus could be drawn at the wrong end.
            phone->setTextDirection(Qt::LeftToRight);
            lines->addWidget(phone);
        }
        if (!line.warnings.isEmpty())
            lines->addWidget(new CrewWarningBadges(line.warnings));
        layout->addLayout(lines, 1);
        if (manageCrew) {
            auto *edit = new AppIconButton(AppIcon::named(QStringLiteral("edit")), kit.edit(), 20);
            edit->setObjectName(QStringLiteral("crewEdit"));
            // The line is captured by value: it is a reference into the local copy of the details,
            // which is gone by the time of the press.
            connect(edit, &AppIconButton::clicked, this,
                    [this, details, line] { fireAndForget(showCrewForm(this, details, line), "the crew sheet"); });
            auto *remove = new AppIconButton(AppIcon::deleteOutline(), texts.eventTakeOff(line.staffName), 20);
            remove->setObjectName(QStringLiteral("crewRemove"));
            connect(remove, &AppIconButton::clicked, this, [this, details, line] {
                // The texts are looked up again at the press, since the references held by build()
                // are not captured.
                const AppLocalizations &words = AppLocalizations::of(this);
                const ConfirmTexts question{.title = words.eventTakeOffTitle(),
                                            .message = words.eventTakeOffMessage(line.staffName),
                                            .confirmLabel = VelmoraKitLocalizations::of(this).remove(),
                                            .destructive = true};
                // Just a callable is handed over, so the removal is not started by building the
                // question; it begins when confirmAndRun() calls it.
                auto action = [this, details, line] {
                    return containerOf(this).read(eventActionsProvider.notifier()).removeCrew(details, line);
                };
                fireAndForget(confirmAndRun(this, std::move(action), question, ActionReport<EventDetails>{}),
                              "taking a member off the crew");
            });
            layout->addWidget(edit, 0, Qt::AlignTop);
            layout->addWidget(remove, 0, Qt::AlignTop);
        }
        crewRows->addWidget(row);
    }
    // Without crew the card stays, with a placeholder in place of rows.
    if (details.crew.isEmpty())
        crewRows->addWidget(eventMuted(texts.eventNoCrew(), AppTextStyle::bodyMedium));

    // Run sheet.
    QVBoxLayout *runRows = nullptr;
    AppSection *runSheet = eventSection(QStringLiteral("runSheet"), texts.eventRunSheet(), &runRows);
    runSheet->setSubtitle(texts.eventRunSheetSubtitle());
    if (details.can(EventAction::editRunSheet)) {
        auto *edit = eventSmallAction(kit.edit(), AppIcon::named(QStringLiteral("edit")));
        connect(edit, &AppButton::clicked, this,
                [this, details] { fireAndForget(showRunSheetEditor(this, details), "the run-sheet sheet"); });
        runSheet->setTrailing(edit);
    }
    // Lines are shown in the order they come in; nothing is sorted here.
    for (const RunSheetItem &item : details.runSheet) {
        addEventDivider(runRows);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("runSheetLine"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto *timeColumn = new QWidget;
        timeColumn->setFixedWidth(eventTimeColumn);
        auto *times = new QVBoxLayout(timeColumn);
        times->setContentsMargins(0, 0, 0, 0);
        times->setSpacing(AppGaps::xxs);
        auto *time = new AppText(formatters.time(item.scheduledAt.time()), AppTextStyle::labelLarge);
        time->setColor(AppColors::color(AppColors::primary));
        times->addWidget(time);
        // The time alone can't tell that a line falls past midnight. With an event on 14 June, a
        // line at 23:00 that day has no mark, while one at 00:30 on 15 June gets it.
        if (item.scheduledAt.date() != summary.window.date) {
            AppText *next = eventMuted(texts.eventNextDay());
            next->setObjectName(QStringLiteral("nextDay"));
            times->addWidget(next);
        }
        layout->addWidget(timeColumn, 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(AppGaps::xxs);
        lines->addWidget(new AppText(BidiText::isolated(this, item.title), AppTextStyle::bodyMedium));
        // The owner and the notes are both optional and share one muted line. When neither has
        // text the list stays empty and the line is not added, which avoids a blank row.
        QStringList more;
        if (item.ownerName && !item.ownerName->isEmpty())
            more.append(*item.ownerName);
        if (item.notes && !item.notes->isEmpty())
            more.append(BidiText::isolated(this, *item.notes));
        if (!more.isEmpty())
            lines->addWidget(eventMuted(formatters.details(more)));
        layout->addLayout(lines, 1);
        runRows->addWidget(row);
    }
    if (details.runSheet.isEmpty())
        runRows->addWidget(eventMuted(texts.eventNothingPlanned(), AppTextStyle::bodyMedium));

    // Checklist.
    QVBoxLayout *checkRows = nullptr;
    AppSection *checklist = eventSection(QStringLiteral("checklist"), texts.eventChecklist(), &checkRows);
    // The count is taken from the lines themselves, so the subtitle, the bar and the ticks below
    // can't disagree.
    int done = 0;
    for (const ChecklistItem &item : details.checklist)
        done += item.isDone ? 1 : 0;
    const int total = int(details.checklist.size());
    checklist->setSubtitle(eventReadyText(this, done, total));
    const bool canChange = details.can(EventAction::updateChecklist);
    if (canChange) {
        auto *add = eventSmallAction(texts.eventAdd(), AppIcon::add());
        connect(add, &AppButton::clicked, this,
                [this, details] { fireAndForget(showChecklistItemForm(this, details), "the checklist sheet"); });
        checklist->setTrailing(add);
    }
    // The cast comes before the division: 3 of 8 gives 0.375, where whole numbers would give 0. An
    // empty checklist skips the division and shows 0.
    auto *bar = new AppProgressBar(total > 0 ? double(done) / total : 0);
    // An empty checklist has done equal to total as well, 0 and 0, so the total is tested first to
    // keep it from showing as a success.
    bar->setTone(total > 0 && done == total ? AppTone::success : AppTone::brand);
    checkRows->addWidget(bar);
    // One pass over the checklist for each phase groups the lines in this fixed order and keeps
    // their own order inside a phase. The unknown phase is in the list so that such lines still
    // appear, at the end; a phase missing from this list would hide its lines.
    for (ChecklistPhase phase :
         {ChecklistPhase::before, ChecklistPhase::dayOf, ChecklistPhase::after, ChecklistPhase::unknown}) {
        bool headed = false;
        for (const ChecklistItem &item : details.checklist) {
            if (item.phase != phase)
                continue;
            // The heading is added with the first matching line, so a phase without lines has
            // none. For the unknown phase it is made from the name that first line carries.
            if (!headed) {
                checkRows->addWidget(eventMuted(EventLabels::checklistPhase(texts, kit, phase, item.phaseName),
                                                AppTextStyle::labelLarge));
                headed = true;
            }
            checkRows->addWidget(new EventChecklistRow(details, item, canChange));
        }
    }

    // Tasks, for a member who may see them.
    QWidget *tasks = nullptr;
    // Without the permission the tasks provider is not even bound, and the null pointer keeps the
    // card out of both column lists below.
    if (holds(int(PermissionKey::tasks))) {
        auto *holder = new QWidget;
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        // The holder and its layout stay while the tasks change; the callback below just refills
        // them. Tasks thus arrive on their own, without a rebuild of the page.
        auto *async = new AsyncView(holder);
        auto *section = new AppSection(texts.eventTasks(), async);
        section->setObjectName(QStringLiteral("tasks"));
        async->bind(containerOf(this), eventTasksProvider(m_id), [holderLayout, self](const QList<Task> &list) {
            // The callback needs the page for its texts, so it stops when the page is gone.
            if (!self)
                return;
            // takeAt() returns null once the layout is empty, which ends the loop. A layout item
            // doesn't own its widget, so the two are freed separately; the widget goes through
            // deleteLater() in case one of its own signals led here.
            while (QLayoutItem *item = holderLayout->takeAt(0)) {
                if (QWidget *widget = item->widget())
                    widget->deleteLater();
                delete item;
            }
            holderLayout->addWidget(new TaskListCard(list, AppLocalizations::of(self).eventNoTasks(), false));
        });
        tasks = section;
    }

    // Equipment, when there is some.
    QWidget *equipment = nullptr;
    // Unlike crew or stock used, this card has no placeholder: with no equipment it is left out
    // altogether.
    if (!details.equipment.isEmpty()) {
        QVBoxLayout *rows = nullptr;
        AppSection *section = eventSection(QStringLiteral("equipment"), texts.eventEquipment(), &rows);
        section->setSubtitle(texts.eventEquipmentSubtitle());
        for (const EquipmentUse &use : details.equipment) {
            addEventDivider(rows);
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *icon = new AppIconView(AppIcon::named(QStringLiteral("chair")), 18,
                                         AppColors::color(AppColors::mutedInk));
            row->addWidget(icon);
            row->addWidget(new AppText(use.name, AppTextStyle::bodyMedium), 1);
            // The multiplication sign reads the same in both languages: not a text of either.
            row->addWidget(new AppText(QStringLiteral("× ") + formatters.number(use.quantity), AppTextStyle::labelLarge));
            row->addWidget(new AppBadge(EventLabels::equipmentState(texts, kit, use.state, use.stateName),
                                        EventLabels::equipmentTone(use.state)));
            auto *line = new QWidget;
            // The row was made without a parent; setting it on the line gives the widgets already
            // added to it their parent.
            line->setLayout(row);
            row->setContentsMargins(0, 0, 0, 0);
            rows->addWidget(line);
        }
        equipment = section;
    }

    // Stock used.
    QVBoxLayout *usageRows = nullptr;
    // This card is made even when nothing was recorded and then shows a placeholder.
    AppSection *usage = eventSection(QStringLiteral("usage"), texts.eventStockUsed(), &usageRows);
    for (const StockUse &use : details.stockUsed) {
        addEventDivider(usageRows);
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(AppGaps::xxs);
        lines->addWidget(new AppText(use.itemName, AppTextStyle::bodyMedium));
        QStringList more;
        if (use.recordedByName && !use.recordedByName->isEmpty())
            more.append(*use.recordedByName);
        // Converted once, so that the date and the time below belong to the same local moment,
        // even when the conversion crosses midnight.
        const QDateTime at = use.recordedAt.toLocalTime();
        // The time is added without a condition, so this list is not empty and needs no check
        // before it is shown, unlike the one in the run sheet.
        more.append(formatters.dateShort(at.date()) + formatters.comma() + QLatin1Char(' ') + formatters.time(at.time()));
        if (use.note && !use.note->isEmpty())
            more.append(BidiText::isolated(this, *use.note));
        lines->addWidget(eventMuted(formatters.details(more)));
        row->addLayout(lines, 1);
        row->addWidget(new AppText(formatters.number(use.quantity) + QLatin1Char(' ') + use.unitName,
                                   AppTextStyle::labelLarge),
                       0, Qt::AlignTop);
        usageRows->addWidget(line);
    }
    if (details.stockUsed.isEmpty())
        usageRows->addWidget(eventMuted(texts.eventNothingRecorded(), AppTextStyle::bodyMedium));

    // The same cards are arranged twice: main and side for two columns, narrow as a single order.
    // A new card has to go into both arrangements, and an optional one has to be tested for null
    // in both.
    QList<QWidget *> main{runSheet, checklist};
    if (tasks)
        main.append(tasks);
    QList<QWidget *> side{overviewCard, crew};
    if (equipment)
        side.append(equipment);
    side.append(usage);
    // Here the overview and the crew come ahead of the run sheet, though they sit in the side
    // column of the wide form.
    QList<QWidget *> narrow{overviewCard, crew, runSheet, checklist};
    if (tasks)
        narrow.append(tasks);
    if (equipment)
        narrow.append(equipment);
    narrow.append(usage);

    // Null on the first build. Deletion waits for the event loop, since a widget inside the old
    // layout may have led to this build; hiding and removing it now keeps it from showing beside
    // the new one until then.
    if (m_layout) {
        m_layout->hide();
        m_bodyLayout->removeWidget(m_layout);
        m_layout->deleteLater();
    }
    m_layout = new AppDetailLayout(main, side, eventSideWidth);
    m_layout->setNarrowOrder(narrow);
    m_bodyLayout->addWidget(m_layout);
    // Replaced together with the layout, so card() and cardOrder() don't reach into the one just
    // discarded.
    m_cards = narrow;
}

void EventDetailsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    // The cards hold finished strings in the old language or number format, so they are built anew
    // instead of being translated in place.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) {
        // build() returns early while no event has loaded, so the back label is renewed here for
        // that case.
        setBack(AppLocalizations::of(this).moduleEvents(), [this] { goToLocation(this, Routes::module(AppModule::events)); });
        build();
    }
}

} // namespace velmora

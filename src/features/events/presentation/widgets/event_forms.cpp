/*
 * Holds the four sheets that change an event: a crew place, a checklist line, stock used and the
 * team notes. Each keeps its own copy of the event's details, builds and labels its fields in the
 * constructor, and attaches to the providers in `opened`. In the crew and stock sheets, arriving
 * data and choices are stored in members, from which `refresh` redraws the options. A submit
 * gathers the input, sends it through `EventActions` and hands the task to the report helper. The
 * functions at the end open a sheet and finish when it has closed.
 */
#include "features/events/presentation/widgets/event_forms.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/events/presentation/event_labels.h"
#include "features/staff/presentation/widgets/crew_warning_badges.h"
#include "features/events/presentation/event_state.h"
#include "features/inventory/presentation/inventory_state.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/staff/presentation/staff_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// The paired fields of the crew and the stock sheet are given this same width, so their rows
// behave alike.
constexpr int eventFormRowWidth = 420;
// The order is also the tab order: `indexOf` turns a phase into its tab index, so `dayOf` is tab
// 1. The tab bar's first filling and its relabelling both walk this list, which keeps index and
// phase together.
const QList<ChecklistPhase> eventFormPhases{ChecklistPhase::before, ChecklistPhase::dayOf, ChecklistPhase::after};

// Drops the sheet's answer, so callers learn that it closed but not how. The task is a by-value
// parameter and so lives in this coroutine's frame until the sheet is done.
QCoro::Task<void> untilEventFormClosed(QCoro::Task<std::optional<bool>> closing)
{
    co_await std::move(closing);
}

AppText *eventFormMuted()
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(AppColors::color(AppColors::mutedInk));
    return text;
}

// Carries the load state of one list over to the ids derived from it. The value is tested first,
// so a state that holds both a value and an error still offers its options. `ids` counts only when
// there is a value.
template <typename T>
AsyncValue<QList<QString>> eventOptionIds(const AsyncValue<T> &loaded, const QStringList &ids)
{
    if (loaded.hasValue())
        return AsyncValue<QList<QString>>::data(ids);
    if (loaded.hasError())
        return AsyncValue<QList<QString>>::error(loaded.error());
    return AsyncValue<QList<QString>>::loading();
}

} // namespace

// For an event starting at 18:00, two hours before is 16:00. A plan starting at 15:00 gives 16:00,
// one starting at 17:00 gives 17:00, and without a valid plan start it is 16:00.
LocalTime defaultCallTime(const EventDetails &details)
{
    const WallClock twoHoursBefore = details.summary.window.start().addMinutes(-120);
    const WallClock call = details.plan.start.isValid() ? std::max(details.plan.start, twoHoursBefore) : twoHoursBefore;
    // The date is dropped here; `CrewForm` gets one back from `placeInPlan` when it needs a full
    // moment.
    return call.localTime();
}

// ---------------------------------------------------------------------------------------------

CrewForm::CrewForm(EventDetails details, std::optional<CrewAssignment> crew, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_details(std::move(details)), m_crew(std::move(crew)),
      m_staff(m_crew ? std::optional<QString>(m_crew->staffId) : std::nullopt),
      m_positionId(m_crew && !m_crew->position.id.isEmpty() ? std::optional<QString>(m_crew->position.id)
                                                             : std::nullopt),
      m_callTime(m_crew ? m_crew->callAt.localTime() : defaultCallTime(m_details)),
      m_team(AsyncValue<QList<StaffMember>>::loading()), m_positions(AsyncValue<QList<Lookup>>::loading()),
      m_badges(new CrewWarningBadges), m_stillAllowed(eventFormMuted()), m_position(new AsyncDropdownField(QString())),
      m_call(new AppTimeField(QString(), m_callTime)), m_notes(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    // Members are initialised in the order the class declares them, so `m_details` and `m_crew`
    // must stay declared ahead of the members computed from them, and `m_callTime` ahead of
    // `m_call`.
    setSubmitVariant(AppButtonVariant::primary);
    // An existing place shows its member as a fixed heading and creates no `m_member` field, so
    // the later tests of `m_member` tell adding from editing.
    if (m_crew) {
        m_heading = new AppText(m_crew->staffName, AppTextStyle::titleMedium);
        addField(m_heading);
    } else {
        m_member = new AsyncDropdownField(QString());
        addField(m_member);
    }
    addField(m_badges);
    addField(m_stillAllowed);
    addField(new AppFieldRow({m_position, m_call}, eventFormRowWidth));
    addField(m_notes);

    using T = AppLocalizations;
    if (m_member)
        m_fields->bind(EventFields::staffId, m_member, &T::eventCrewMember);
    // The notes alone are bound to a field of `CrewInput`, which lets the binder load and read
    // them. The member, the job and the call time are held in this form's members and are added by
    // `input`.
    m_fields->bind(EventFields::position, m_position, &T::eventCrewJob);
    m_fields->bind(EventFields::callAt, m_call, &T::eventCrewCallTime);
    m_fields->bind(EventFields::notes, m_notes, &T::eventNotesOptional, &CrewInput::notes);
    if (m_crew) {
        // A scratch input is enough, because the notes are the one value the binder can take from
        // it; the other saved values were set in the initialiser list.
        CrewInput saved;
        saved.notes = m_crew->notes;
        m_fields->load(saved);
    }
    connect(m_call, &AppTimeField::changed, this, &CrewForm::chooseCall);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a crew place"); });
    // Runs last, because it labels the widgets made above and ends in `refresh`, which uses them.
    retranslate();
}

// `m_callTime` is a time of day without a date, so `placeInPlan` has to place it by the event's
// plan before it can begin a span. The end is that of the event's window.
WallClockSpan CrewForm::shift() const
{
    return {placeInPlan(m_details.plan, m_callTime), m_details.summary.window.end()};
}

CrewInput CrewForm::input() const
{
    CrewInput input;
    m_fields->read(input); // a text: it reads
    // A member or job not chosen goes on as an empty optional, so the form itself refuses nothing
    // and leaves that to the rules of the write.
    input.staffId = m_staff;
    input.position = m_positionId;
    input.callAt = placeInPlan(m_details.plan, m_callTime);
    return input;
}

void CrewForm::chooseMember(const QString &id)
{
    // Marking the field as edited lets a reason left on it by a failed write go away.
    m_fields->edited({EventFields::staffId});
    m_staff = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    // The member's own job is proposed until a job is picked.
    if (!m_positionId && m_staff) {
        // Until the team has loaded there is nothing to look the job up in, and none is proposed.
        if (const QList<StaffMember> *team = m_team.valueOrNull()) {
            for (const StaffMember &member : *team) {
                if (member.id == *m_staff && member.details.positionId)
                    m_positionId = member.details.positionId;
            }
        }
    }
    setEdited(true);
    // Comes before `refresh`, so that the previous member's schedule is dropped before the
    // warnings are worked out again.
    watchTeamTime();
    refresh();
}

// The job changes neither the member nor the shift, so the time off and the schedule are not asked
// for again. An empty id clears the job, after which the next choice of a member can propose one.
void CrewForm::choosePosition(const QString &id)
{
    m_fields->edited({EventFields::position});
    m_positionId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    setEdited(true);
    refresh();
}

void CrewForm::chooseCall(LocalTime time)
{
    m_fields->edited({EventFields::callAt});
    m_callTime = time;
    m_call->setValue(time);
    setEdited(true);
    // A new call time can move the shift's first day and so the range of time off to ask for. Even
    // on the same days the warnings need working out again, since the schedule is compared with
    // the shift's hours.
    watchTeamTime();
    refresh();
}

// Without a container or a session the answer is no, so a form not yet attached gives no warnings.
// The session is read and not watched: a changed permission takes effect at the next call.
bool CrewForm::seesTeamTime() const
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return false;
    const std::optional<AuthSession> session = container->read(sessionProvider);
    return session && session->can(PermissionKey::staff);
}

// The time off of the shift's days and the chosen member's week, asked for only with the staff
// permission, and again when the shift's days or the member change.
void CrewForm::watchTeamTime()
{
    ProviderContainer *container = findContainer(this);
    if (!container || !seesTeamTime())
        return;
    const std::tuple<QDate, QDate> days = shiftLeaveDays(shift());
    if (m_leaveKey != days) {
        // The key and the emptied set come before `listen`, because `fireImmediately` can run the
        // callback inside that call. Clearing afterwards would wipe the value just delivered.
        m_leaveKey = days;
        m_onLeave.clear();
        m_leaveListener = container->listen(
            membersOnLeaveProvider(days),
            [this](const AsyncValue<QSet<QString>> &value) {
                // While loading or after a failure the set is empty, so unknown time off shows as
                // no warning.
                m_onLeave = value.hasValue() ? value.value() : QSet<QString>();
                refresh();
            },
            {.fireImmediately = true});
    }
    // Clearing the member keeps the last schedule and its listener; `refresh` ignores them while
    // `m_staff` is empty. Choosing the same member again matches the key and uses what is already
    // held.
    if (m_staff && m_scheduleKey != m_staff) {
        m_scheduleKey = m_staff;
        m_schedule.reset();
        m_scheduleListener = container->listen(
            memberScheduleProvider(*m_staff),
            [this](const AsyncValue<WorkSchedule> &value) {
                m_schedule = value.hasValue() ? std::optional<WorkSchedule>(value.value()) : std::nullopt;
                refresh();
            },
            {.fireImmediately = true});
    }
}

// Gives the name and the job, with a mark when the member is in `m_onLeave`; that is why a change
// of the set has to be followed by `refresh`. A member not in the team, or a team not loaded,
// reads as the bare id.
QString CrewForm::memberLabel(const QString &id) const
{
    const AppFormatters &formatters = AppFormatters::of(this);
    if (const QList<StaffMember> *team = m_team.valueOrNull()) {
        for (const StaffMember &member : *team) {
            if (member.id != id)
                continue;
            QStringList parts{member.name(), member.position.name};
            if (m_onLeave.contains(id))
                parts.append(AppLocalizations::of(this).staffWarningOnLeave());
            return formatters.details(parts);
        }
    }
    return id;
}

// Works out all it shows from the members and can be run as often as needed. Whoever changes the
// team, the positions, the time off, the schedule or a choice must store the change first and then
// call this.
void CrewForm::refresh()
{
    // Warnings of the chosen member, only with the staff permission.
    m_warnings.clear();
    if (m_staff && seesTeamTime()) {
        if (m_onLeave.contains(*m_staff))
            m_warnings.insert(CrewWarning::onLeave);
        // Three things are needed for this warning: a schedule that has loaded, one that is marked
        // as set, and a shift it does not cover. A member without a set schedule gives none.
        if (m_schedule && m_schedule->set && !m_schedule->covers(shift()))
            m_warnings.insert(CrewWarning::offSchedule);
    }
    m_badges->setWarnings(m_warnings);
    m_stillAllowed->setVisible(!m_warnings.isEmpty());

    if (m_member) {
        // Members who already have a place are left out of the options. The crew is the one in the
        // details the form was opened with, so a place added elsewhere since then is not taken
        // into account.
        QSet<QString> onCrew;
        for (const CrewAssignment &line : m_details.crew)
            onCrew.insert(line.staffId);
        m_memberIds.clear();
        if (const QList<StaffMember> *team = m_team.valueOrNull()) {
            for (const StaffMember &member : *team) {
                if (!onCrew.contains(member.id))
                    m_memberIds.append(member.id);
            }
        }
        // The team's load state goes along with the ids, so the field can tell a team still
        // loading or failed from one with nobody left to add.
        m_member->showOptions<QString>(
            eventOptionIds(m_team, m_memberIds), m_staff, [this](const QString &id) { return memberLabel(id); },
            [this](const QString &id) { chooseMember(id); });
    }
    QStringList positionIds;
    if (const QList<Lookup> *positions = m_positions.valueOrNull()) {
        for (const Lookup &position : *positions)
            positionIds.append(position.id);
    }
    // A crew place's job no longer offered still reads by its name.
    if (m_crew && m_positionId && !positionIds.contains(*m_positionId) && m_positions.hasValue())
        positionIds.append(*m_positionId);
    m_position->showOptions<QString>(
        eventOptionIds(m_positions, positionIds), m_positionId,
        [this](const QString &id) {
            if (const QList<Lookup> *positions = m_positions.valueOrNull()) {
                for (const Lookup &position : *positions) {
                    if (position.id == id)
                        return position.name;
                }
            }
            // The last resort of the lookup: the name saved with the crew place, if the id is that
            // of its job, and otherwise the bare id.
            return m_crew && m_crew->position.id == id ? m_crew->position.name : id;
        },
        [this](const QString &id) { choosePosition(id); });
}

void CrewForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_crew ? texts.eventCrewPlace() : texts.eventCrewAdd());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_stillAllowed->setText(texts.eventCrewStillAllowed());
    m_notes->setHint(texts.eventCrewNotesHint());
    m_fields->retranslate();
    // The options carry translated text too, such as the mark for time off, so they are rebuilt
    // with the new language.
    refresh();
}

void CrewForm::changeEvent(QEvent *event)
{
    // The base class goes first, so whatever it does on the event is done before this form sets
    // its texts again.
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void CrewForm::opened(ProviderContainer &container)
{
    // Ties the fields to the state of the write controller, where a failed save leaves its
    // reasons. Listening also keeps that auto-disposed controller alive while the sheet is open.
    m_fields->follow(this, container, eventActionsProvider);
    if (m_member) {
        // The team is loaded only for adding; when editing, the heading already has the name from
        // `m_crew`.
        observe(this, container, teamProvider(m_details.summary.venueId),
                [this](const AsyncValue<QList<StaffMember>> &team) {
                    m_team = team;
                    refresh();
                });
        // The retry must name the same provider and venue id as the observer above, or it would
        // reload something this form does not listen to.
        m_member->setOnRetry(invalidating(container, teamProvider(m_details.summary.venueId)));
    }
    observe(this, container, staffPositionsProvider, [this](const AsyncValue<QList<Lookup>> &positions) {
        m_positions = positions;
        refresh();
    });
    m_position->setOnRetry(invalidating(container, staffPositionsProvider));
    // The call time, and when editing the member too, are set before any choice is made, so their
    // time off and schedule are asked for as soon as the container is at hand.
    watchTeamTime();
    refresh();
}

QCoro::Task<void> CrewForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // `input` is evaluated before the first suspension and passed by value, so edits made while
    // the write runs do not change what is sent.
    QCoro::Task<Outcome<EventDetails>> saving =
        container->read(eventActionsProvider.notifier()).saveCrew(m_details, input(), m_crew.has_value());
    // The text is looked up when the lambda runs, so it follows the language in use at that
    // moment.
    auto done = [this](const EventDetails &) { return AppLocalizations::of(this).eventCrewUpdated(); };
    ActionReport<EventDetails> closing = closingForm<EventDetails>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

ChecklistPhase ChecklistItemForm::initialPhase(EventStage stage)
{
    // Proposes the phase that fits the event's progress: an upcoming event gets `before`, a live
    // one `dayOf`. Done, cancelled and unknown stages leave the switch and get `after`.
    switch (stage) {
    case EventStage::upcoming:
        return ChecklistPhase::before;
    case EventStage::live:
        return ChecklistPhase::dayOf;
    case EventStage::done:
    case EventStage::cancelled:
    case EventStage::unknown:
        break;
    }
    return ChecklistPhase::after;
}

ChecklistItemForm::ChecklistItemForm(EventDetails details, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_details(std::move(details)),
      m_phase(initialPhase(m_details.summary.stage)), m_title(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_title->setAutofocus(true);
    m_phaseBar = AppTabBar::of<ChecklistPhase>(
        eventFormPhases, m_phase,
        [this](const ChecklistPhase &phase) {
            return EventLabels::checklistPhase(AppLocalizations::of(this), VelmoraKitLocalizations::of(this), phase);
        },
        {}, [this](const ChecklistPhase &phase) { choosePhase(phase); });
    addField(m_title);
    addField(m_phaseBar);
    m_fields->bind(EventFields::title, m_title, &AppLocalizations::eventChecklistToCheck);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "adding a checklist line"); });
    retranslate();
}

void ChecklistItemForm::choosePhase(ChecklistPhase phase)
{
    // The phase has no binding in `m_fields`, so unlike the choices in the other sheets it marks
    // no field as edited and sets just the sheet's own mark.
    m_phase = phase;
    m_phaseBar->setSelectedIndex(int(eventFormPhases.indexOf(phase)));
    setEdited(true);
}

void ChecklistItemForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.eventChecklistAdd());
    setSubmitLabel(texts.eventAdd());
    setCancelLabel(kit.cancel());
    m_title->setHint(texts.eventChecklistHint());
    QList<AppTabBar::Tab> tabs;
    for (ChecklistPhase phase : eventFormPhases)
        tabs.append({EventLabels::checklistPhase(texts, kit, phase), AppIcon()});
    m_phaseBar->setTabs(tabs);
    // The selection is set again from `m_phase` after the tabs are replaced, so it does not depend
    // on what the bar keeps across `setTabs`.
    m_phaseBar->setSelectedIndex(int(eventFormPhases.indexOf(m_phase)));
    m_fields->retranslate();
}

void ChecklistItemForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void ChecklistItemForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, eventActionsProvider);
}

QCoro::Task<void> ChecklistItemForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The title goes on exactly as typed; trimming or refusing it is not done in this form.
    QCoro::Task<Outcome<EventDetails>> adding =
        container->read(eventActionsProvider.notifier()).addChecklistItem(m_details, m_phase, m_title->text());
    // The report is given no success text here, unlike those of the crew and stock sheets.
    ActionReport<EventDetails> closing = closingForm<EventDetails>(this, {}, FormCloses::withTrue);
    co_await reportResult(this, std::move(adding), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

StockUseForm::StockUseForm(EventDetails details, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_details(std::move(details)),
      m_stock(AsyncValue<QList<StockItem>>::loading()), m_from(eventFormMuted()), m_item(new AsyncDropdownField(QString())),
      m_quantity(new AppNumberField(QString(), 2)), m_note(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    addField(m_from);
    addField(m_item);
    addField(new AppFieldRow({m_quantity, m_note}, eventFormRowWidth));
    using T = AppLocalizations;
    // The item and the quantity are bound without a `StockUseInput` field: one is an id kept in
    // `m_itemId`, the other is text that has to be parsed. `input` therefore fills in both, and
    // the binder reads just the note.
    m_fields->bind(EventFields::itemId, m_item, &T::eventStockItem);
    m_fields->bind(EventFields::quantity, m_quantity, &T::eventStockQuantity);
    m_fields->bind(EventFields::note, m_note, &T::eventStockNote, &StockUseInput::note);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "recording stock used"); });
    retranslate();
}

// A quantity text such as "abc" comes out as 0, so the write is still asked for and its rules give
// the answer.
StockUseInput StockUseForm::input() const
{
    StockUseInput input;
    m_fields->read(input); // the note: it reads
    input.itemId = m_itemId;
    // Text that is no number counts as none used, which the rules refuse.
    input.quantity = NumberReader::readDecimal(m_quantity->text()).value_or(0);
    return input;
}

QStringList StockUseForm::itemOptions() const
{
    QStringList ids;
    if (const QList<StockItem> *items = m_stock.valueOrNull()) {
        for (const StockItem &item : *items)
            ids.append(item.id);
    }
    return ids;
}

void StockUseForm::chooseItem(const QString &id)
{
    m_fields->edited({EventFields::itemId});
    m_itemId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    setEdited(true);
    // Needed because the unit beside the quantity belongs to the chosen item.
    refresh();
}

// Adds the quantity on hand with its unit to the item's name, so the choice shows what is left. An
// id not found in the stock reads as itself.
QString StockUseForm::itemLabel(const QString &id) const
{
    const AppFormatters &formatters = AppFormatters::of(this);
    if (const QList<StockItem> *items = m_stock.valueOrNull()) {
        for (const StockItem &item : *items) {
            if (item.id == id)
                return formatters.details(
                    {item.name(), AppLocalizations::of(this).eventStockOnHand(formatters.number(item.onHand), item.unit.name)});
        }
    }
    return id;
}

void StockUseForm::refresh()
{
    // While the stock loads or after it failed there is nothing to choose.
    const QStringList ids = itemOptions();
    // The ids are wrapped as loaded data whatever the state of `m_stock`, so this field gets an
    // empty list where the crew sheet's fields would get a loading or failed state.
    m_item->showOptions<QString>(
        AsyncValue<QList<QString>>::data(ids), m_itemId, [this](const QString &id) { return itemLabel(id); },
        [this](const QString &id) { chooseItem(id); });
    // Starts empty, so a unit from an earlier choice disappears when no item is chosen or the
    // chosen one is not in the stock.
    QString unit;
    if (const QList<StockItem> *items = m_stock.valueOrNull()) {
        for (const StockItem &item : *items) {
            if (m_itemId && item.id == *m_itemId)
                unit = item.unit.name;
        }
    }
    m_quantity->setUnit(unit);
}

void StockUseForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.eventStockUsed());
    setSubmitLabel(texts.eventRecordStock());
    setCancelLabel(kit.cancel());
    m_from->setText(texts.eventStockFrom(m_details.summary.venueName));
    m_fields->retranslate();
    // The item labels hold translated text and formatted numbers, so they are rebuilt along with
    // the other texts.
    refresh();
}

void StockUseForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void StockUseForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, eventActionsProvider);
    observe(this, container, venueStockProvider(m_details.summary.venueId),
            [this](const AsyncValue<QList<StockItem>> &stock) {
                // A reload replaces the stock but leaves `m_itemId` alone, so the choice survives
                // while its label and unit follow the new data.
                m_stock = stock;
                refresh();
            });
}

QCoro::Task<void> StockUseForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // As in the crew sheet, the input is taken before the first suspension and stays fixed while
    // the write runs.
    QCoro::Task<Outcome<EventDetails>> recording =
        container->read(eventActionsProvider.notifier()).recordUsage(m_details, input());
    auto done = [this](const EventDetails &) { return AppLocalizations::of(this).eventStockRecorded(); };
    ActionReport<EventDetails> closing = closingForm<EventDetails>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(recording), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

EventNotesForm::EventNotesForm(EventDetails details, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_details(std::move(details)),
      m_notes(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    // Equal minimum and maximum hold the field at six lines, however long the notes are.
    m_notes->setMinLines(6);
    m_notes->setMaxLines(6);
    m_notes->setAutofocus(true);
    addField(m_notes);
    // The binding goes straight to `EventDetails::notes`, so the binder can load from a whole
    // event and read back into one. It has to come before `load`, which fills the fields bound so
    // far.
    m_fields->bind(EventFields::notes, m_notes, &AppLocalizations::eventTeamNotes, &EventDetails::notes);
    m_fields->load(m_details);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving team notes"); });
    retranslate();
}

void EventNotesForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.eventTeamNotes());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_notes->setHint(texts.eventNotesHint());
    m_fields->retranslate();
}

void EventNotesForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void EventNotesForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, eventActionsProvider);
}

QCoro::Task<void> EventNotesForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The edit is read into a copy, so `m_details` keeps the notes as they were when the sheet
    // opened. Of that copy just the notes are sent, with an absent value turned into an empty
    // string because `saveNotes` takes a plain one.
    EventDetails edited = m_details;
    m_fields->read(edited); // a text: it reads
    QCoro::Task<Outcome<EventDetails>> saving =
        container->read(eventActionsProvider.notifier()).saveNotes(m_details, edited.notes.value_or(QString()));
    ActionReport<EventDetails> closing = closingForm<EventDetails>(this, {}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<void> showCrewForm(QWidget *context, EventDetails details, std::optional<CrewAssignment> crew)
{
    // Without a crew place the sheet adds a member, with one it edits that place. This function is
    // no coroutine, so the form is built during the call and takes over the moved arguments before
    // the task is returned.
    return untilEventFormClosed(showAppSheet<bool>(context, new CrewForm(std::move(details), std::move(crew))));
}

QCoro::Task<void> showChecklistItemForm(QWidget *context, EventDetails details)
{
    return untilEventFormClosed(showAppSheet<bool>(context, new ChecklistItemForm(std::move(details))));
}

QCoro::Task<void> showStockUseForm(QWidget *context, EventDetails details)
{
    return untilEventFormClosed(showAppSheet<bool>(context, new StockUseForm(std::move(details))));
}

QCoro::Task<void> showEventNotesForm(QWidget *context, EventDetails details)
{
    return untilEventFormClosed(showAppSheet<bool>(context, new EventNotesForm(std::move(details))));
}

} // namespace velmora

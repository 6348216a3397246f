/*
 * Lets someone edit an event's run sheet as a column of rows and sends the rows together in one
 * save. Rows are built from the stored lines, and after an add or remove rebind() ties their
 * fields to keys made from the row's index, so a message about a line reaches the right field.
 * Opening the sheet starts watching the venue's team, which fills the owner pickers through
 * refreshOwners(). The order of m_rows is shared state: the layout, the field keys and entries()
 * all have to agree with it.
 */
#include "features/events/presentation/widgets/run_sheet_editor.h"

#include "features/events/presentation/event_state.h"
#include "features/staff/presentation/staff_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int runSheetPairWidth = 420;

// Drops the sheet's optional result so that callers get a plain task. The task is taken by value,
// so the coroutine keeps it alive while it waits.
QCoro::Task<void> untilRunSheetClosed(QCoro::Task<std::optional<bool>> closing)
{
    co_await std::move(closing);
}


} // namespace

// The row is built without texts: the editor sets the button's tooltip and the owner hint in
// retranslate() and the owner's choices in refreshOwners(). The widgets are made without a parent
// and get one when they are placed in the layouts.
RunSheetRow::RunSheetRow(LocalTime time, const QString &title, const QString &notes, std::optional<QString> ownerId,
                         QWidget *parent)
    : QWidget(parent), m_time(time), m_ownerId(std::move(ownerId)), m_timeField(new AppTimeField(QString(), time)),
      m_remove(new AppIconButton(AppIcon::deleteOutline(), QString())), m_title(new AppTextField(QString())),
      m_owner(new AsyncDropdownField(QString())), m_notes(new AppTextField(QString()))
{
    m_title->setText(title);
    m_notes->setText(notes);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    auto *top = new QHBoxLayout;
    top->setSpacing(AppGaps::m);
    top->addWidget(m_timeField, 1);
    top->addWidget(m_remove, 0, Qt::AlignBottom);
    column->addLayout(top);
    column->addWidget(m_title);
    column->addWidget(new AppFieldRow({m_owner, m_notes}, runSheetPairWidth));
    column->addWidget(new AppDivider);
}

// Keeps the stored time, which entries() reads, and the picker on the same value.
void RunSheetRow::setTime(LocalTime time)
{
    m_time = time;
    m_timeField->setValue(time);
}

// Changes the stored id only; the picker shows the new owner once the editor runs refreshOwners().
void RunSheetRow::setOwner(std::optional<QString> ownerId)
{
    m_ownerId = std::move(ownerId);
}

RunSheetEditor::RunSheetEditor(EventDetails details, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_details(std::move(details)),
      m_team(AsyncValue<QList<StaffMember>>::loading()), m_note(new AppText(QString(), AppTextStyle::bodySmall)),
      m_list(new QWidget), m_listLayout(new QVBoxLayout(m_list)),
      m_add(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_note->setColor(AppColors::color(AppColors::mutedInk));
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(AppGaps::xl);
    m_add->setLeadingIcon(AppIcon::add());
    addField(m_note);
    addField(m_list);
    addField(m_add);
    // Only the time of day goes into a row; entries() works out the date again from the plan.
    for (const RunSheetItem &item : m_details.runSheet)
        appendRow(item.scheduledAt.localTime(), item.title, item.notes.value_or(QString()), item.ownerStaffId);
    // "items" itself (too many lines) is no field's: the banner says it in full.
    connect(m_add, &AppButton::clicked, this, [this] { addLine(); });
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a run sheet"); });
    // Both calls are needed after the rows are in place: rebind() gives the fields their keys, and
    // retranslate() sets the texts and fills the owner pickers.
    rebind();
    retranslate();
}

// Neither binds the row nor marks the sheet as edited, so the constructor can load the stored
// lines without them counting as changes. Callers must run rebind() and retranslate() afterwards.
RunSheetRow *RunSheetEditor::appendRow(LocalTime time, const QString &title, const QString &notes,
                                       std::optional<QString> ownerId)
{
    auto *row = new RunSheetRow(time, title, notes, std::move(ownerId));
    m_rows.append(row);
    m_listLayout->addWidget(row);
    // The handlers hold the row and not its index, because an index changes when an earlier line
    // is removed.
    connect(row->m_timeField, &AppTimeField::changed, this, [this, row](LocalTime picked) { chooseTime(row, picked); });
    connect(row->m_remove, &AppIconButton::clicked, this, [this, row] { removeLine(row); });
    return row;
}

RunSheetRow *RunSheetEditor::addLine()
{
    // The same limit disables the button in rebind(); this check also covers direct calls, which
    // get null at the limit.
    if (m_rows.size() >= EventLimits::runSheetEntries)
        return nullptr;
    // A new line starts at the time of the last row on screen, so after a line at 18:30 it
    // proposes 18:30 again. With no rows it takes the start of the event.
    const LocalTime time = m_rows.isEmpty() ? m_details.summary.window.start().localTime() : m_rows.last()->time();
    RunSheetRow *row = appendRow(time, QString(), QString(), std::nullopt);
    setEdited(true);
    rebind();
    retranslate();
    row->titleField()->setFocus();
    return row;
}

void RunSheetEditor::removeLine(RunSheetRow *row)
{
    // A removed row lives on until its deferred deletion, so a second call for it finds no index
    // and does nothing.
    const qsizetype index = m_rows.indexOf(row);
    if (index < 0)
        return;
    m_rows.removeAt(index);
    // Hidden at once, since leaving the layout does not hide a widget and it stays a child of the
    // list until it is deleted.
    row->hide();
    m_listLayout->removeWidget(row);
    // Deletion has to wait: this runs from a click on the row's own button, and the binder still
    // holds the row's fields until rebind() below.
    row->deleteLater();
    // The indices move: no message of any line stays where it was.
    m_fields->edited({EventFields::items});
    setEdited(true);
    rebind();
    retranslate();
}

void RunSheetEditor::chooseTime(RunSheetRow *row, LocalTime time)
{
    row->setTime(time);
    // The key is made from the row's index at this moment, matching what rebind() last bound.
    m_fields->edited({EventFields::runSheetItem(m_rows.indexOf(row), EventFields::scheduledAt)});
    setEdited(true);
}

void RunSheetEditor::chooseOwner(RunSheetRow *row, const QString &id)
{
    // The picker's empty id means no one and is stored as no value, so entries() sends no owner.
    row->setOwner(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    m_fields->edited({EventFields::runSheetItem(m_rows.indexOf(row), EventFields::ownerStaffId)});
    setEdited(true);
    // The choices depend on the current owner: someone outside the team is offered only while they
    // own the line, and drops out of its list here.
    refreshOwners();
}

// The keys follow each row's place on screen.
void RunSheetEditor::rebind()
{
    // The old keys go first, because after a removal they belong to other rows. With three rows,
    // removing the one at index 1 moves the last from 2 to 1, and the keys of index 2 are not
    // bound again.
    for (const QString &key : m_boundKeys)
        m_fields->unbind(key);
    m_boundKeys.clear();
    using T = AppLocalizations;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        RunSheetRow *row = m_rows.at(i);
        const QString time = EventFields::runSheetItem(i, EventFields::scheduledAt);
        const QString title = EventFields::runSheetItem(i, EventFields::title);
        const QString owner = EventFields::runSheetItem(i, EventFields::ownerStaffId);
        const QString notes = EventFields::runSheetItem(i, EventFields::notes);
        m_fields->bind(time, row->m_timeField, &T::eventRunSheetTime);
        m_fields->bind(title, row->m_title, &T::eventRunSheetWhat);
        m_fields->bind(owner, row->m_owner, &T::eventRunSheetInCharge);
        m_fields->bind(notes, row->m_notes, &T::eventNotesOptional);
        m_boundKeys << time << title << owner << notes;
    }
    m_add->setEnabled(m_rows.size() < EventLimits::runSheetEntries);
    m_fields->refresh();
}

QList<RunSheetEntry> RunSheetEditor::entries() const
{
    QList<RunSheetEntry> entries;
    // Rows go out as they stand, blank ones included; nothing is checked or sorted here.
    for (const RunSheetRow *row : m_rows) {
        RunSheetEntry entry;
        entry.scheduledAt = placeInPlan(m_details.plan, row->time());
        entry.title = row->titleField()->text();
        entry.notes = row->notesField()->text();
        entry.ownerStaffId = row->ownerId();
        entries.append(entry);
    }
    return entries;
}

// Puts no one first, then the team, then the row's owner if the team lacks them. With a team of a
// and b and owner c the ids are "", a, b, c; before the team has loaded they are "" and c.
QStringList RunSheetEditor::ownerOptions(const RunSheetRow *row) const
{
    QStringList ids{QString()};
    if (const QList<StaffMember> *team = m_team.valueOrNull()) {
        for (const StaffMember &member : *team)
            ids.append(member.id);
    }
    if (row->ownerId() && !ids.contains(*row->ownerId()))
        ids.append(*row->ownerId());
    return ids;
}

// Looks in the team first, then in the names stored with the run sheet, and falls back to the id
// itself so that an owner is not shown as blank.
QString RunSheetEditor::ownerLabel(const QString &id) const
{
    if (id.isEmpty())
        return AppLocalizations::of(this).eventRunSheetNoOne();
    if (const QList<StaffMember> *team = m_team.valueOrNull()) {
        for (const StaffMember &member : *team) {
            if (member.id == id)
                return member.name();
        }
    }
    // No longer in the venue's team: the name the run sheet holds for them.
    for (const RunSheetItem &item : m_details.runSheet) {
        if (item.ownerStaffId == id && item.ownerName && !item.ownerName->isEmpty())
            return *item.ownerName;
    }
    return id;
}

void RunSheetEditor::refreshOwners()
{
    for (RunSheetRow *row : m_rows) {
        const QStringList ids = ownerOptions(row);
        // A team that has a value is shown before an error is considered; the error or loading
        // state reaches the pickers only without one.
        const AsyncValue<QList<QString>> options = m_team.hasValue()   ? AsyncValue<QList<QString>>::data(ids)
                                                   : m_team.hasError() ? AsyncValue<QList<QString>>::error(m_team.error())
                                                                       : AsyncValue<QList<QString>>::loading();
        row->m_owner->showOptions<QString>(
            options, row->ownerId().value_or(QString()), [this](const QString &id) { return ownerLabel(id); },
            [this, row](const QString &id) { chooseOwner(row, id); });
        // Retrying invalidates the shared team provider, which opened() observes, so one retry
        // serves the pickers of all rows.
        row->m_owner->setOnRetry([this] {
            if (ProviderContainer *scope = findContainer(this))
                scope->invalidate(teamProvider(m_details.summary.venueId));
        });
    }
}

void RunSheetEditor::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.eventRunSheetEdit());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_note->setText(texts.eventRunSheetMidnight());
    m_add->setLabel(texts.eventRunSheetAddLine());
    // These texts are not part of the binding made in rebind(), so they are set row by row. That
    // is also why addLine() has to call this for its new row.
    for (RunSheetRow *row : m_rows) {
        row->m_remove->setToolTip(kit.remove());
        row->m_remove->setAccessibleName(kit.remove());
        row->m_owner->setHint(texts.eventRunSheetNoOne());
    }
    m_fields->retranslate();
    // The owner choices include the translated text for no one, so they are rebuilt after a
    // language change.
    refreshOwners();
}

void RunSheetEditor::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// Team data arrives only from here on. Until then m_team stays in its loading state, while the
// rows already hold their owner ids.
void RunSheetEditor::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, eventActionsProvider);
    observe(this, container, teamProvider(m_details.summary.venueId),
            [this](const AsyncValue<QList<StaffMember>> &team) {
                m_team = team;
                refreshOwners();
            });
}

QCoro::Task<void> RunSheetEditor::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // entries() is evaluated before the first suspension, so the save carries the rows as they
    // were when it was submitted.
    QCoro::Task<Outcome<EventDetails>> saving =
        container->read(eventActionsProvider.notifier()).saveRunSheet(m_details, entries());
    auto done = [this](const EventDetails &) { return AppLocalizations::of(this).eventRunSheetSaved(); };
    // The sheet closes with true, which matches the bool that showRunSheetEditor() opens it with.
    ActionReport<EventDetails> closing = closingForm<EventDetails>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

QCoro::Task<void> showRunSheetEditor(QWidget *context, EventDetails details)
{
    return untilRunSheetClosed(showAppSheet<bool>(context, new RunSheetEditor(std::move(details))));
}

} // namespace velmora

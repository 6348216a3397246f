/*
 * Shows the sheet that blocks time for a venue's halls and hands the new block back to whoever
 * opened it. Chips and pickers write to m_selected, m_start and m_end, and request() joins these
 * with the bound reason field. Saving goes through the notifier of calendarEditorProvider, whose
 * state, observed from opened() on, comes back as busy flag, field errors and banner. A successful
 * save closes the overlay with the block; a failed one leaves the form open for another try.
 */
#include "features/calendar/presentation/block_time_form.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/calendar/presentation/calendar_state.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int momentRowMinWidth = 360;
constexpr int blockStartHour = 9;
constexpr int blockEndHour = 17;

QDateTime momentShown(const WallClock &value)
{
    return QDateTime(value.date(), value.time());
}

AppText *errorLine()
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(AppColors::color(AppColors::error));
    text->hide();
    return text;
}

// A label above a control, as the kit's fields write theirs.
AppText *fieldLabel()
{
    auto *text = new AppText(QString(), AppTextStyle::labelMedium);
    text->setColor(AppColors::color(AppColors::mutedInk));
    return text;
}

// An empty error hides the line, so the layout keeps no gap for it.
void showErrorLine(AppText *line, const QString &error)
{
    line->setText(error);
    line->setVisible(!error.isEmpty());
}

} // namespace

QCoro::Task<std::optional<BlockEntry>> showBlockTimeForm(QWidget *context, QDate date, QList<BookableSpace> halls,
                                                          QString venueId)
{
    auto *form = new BlockTimeForm(std::move(venueId), std::move(halls), date);
    // The result is what save() passes to the route's close(), so both must agree on BlockEntry as
    // the type held in the std::any.
    std::optional<BlockEntry> blocked = co_await showAppSheet<BlockEntry>(context, form);
    co_return blocked;
}

// Widens the range until it holds `value`, so that first <= value <= last. With today 10 June and
// value 3 June it starts on 3 June; with value 20 August and a last bookable day of 31 July it
// ends on 20 August. Without a last bookable day it ends on value itself.
std::pair<QDate, QDate> BlockTimeForm::pickerRange(QDate value, QDate today, std::optional<QDate> lastBookable)
{
    const QDate first = value < today ? value : today;
    const QDate last = !lastBookable || *lastBookable < value ? value : *lastBookable;
    return {first, last};
}

// Texts start empty and the closing retranslate() fills them. The times start at 9:00 and 17:00 of
// the given day, an eight-hour span that passes the range checks of BlockTimeRequest::validate.
BlockTimeForm::BlockTimeForm(QString venueId, QList<BookableSpace> halls, QDate date, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_venueId(std::move(venueId)), m_halls(std::move(halls)),
      m_start(date, QTime(blockStartHour, 0)), m_end(date, QTime(blockEndHour, 0)),
      m_closeLabel(fieldLabel()),
      m_wholeVenue(new AppChip(QString(), true, AppIcon::business())), m_hallsError(errorLine()),
      m_fromLabel(fieldLabel()),
      m_untilLabel(fieldLabel()),
      m_from(new AppButton(QString(), AppButtonVariant::outline)), m_until(new AppButton(QString(), AppButtonVariant::outline)),
      m_timesError(errorLine()), m_reason(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    auto *hallsBox = new QWidget;
    auto *hallsColumn = new QVBoxLayout(hallsBox);
    hallsColumn->setContentsMargins(0, 0, 0, 0);
    hallsColumn->setSpacing(AppGaps::m);
    hallsColumn->addWidget(m_closeLabel);
    auto *chips = new QWidget;
    auto *wrap = new AppWrapLayout(chips, AppGaps::m, AppGaps::m);
    wrap->addWidget(m_wholeVenue);
    connect(m_wholeVenue, &AppChip::changed, this, [this](bool) { chooseWholeVenue(); });
    for (const BookableSpace &hall : std::as_const(m_halls)) {
        auto *chip = new AppChip(hall.name, false, AppIcon::meetingRoom());
        connect(chip, &AppChip::changed, this, [this, id = hall.ref.id](bool selected) { toggleHall(id, selected); });
        // Appended in the order of m_halls, because refreshChips pairs chips and halls by index.
        m_hallChips.append(chip);
        wrap->addWidget(chip);
    }
    hallsColumn->addWidget(chips);
    hallsColumn->addWidget(m_hallsError);
    addField(hallsBox);

    const auto moment = [](AppText *label, AppButton *button) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppGaps::s);
        column->addWidget(label);
        button->setLeadingIcon(AppIcon::schedule());
        button->setExpand(true);
        column->addWidget(button);
        return box;
    };
    auto *moments = new QWidget;
    auto *momentsColumn = new QVBoxLayout(moments);
    momentsColumn->setContentsMargins(0, 0, 0, 0);
    momentsColumn->setSpacing(AppGaps::s);
    momentsColumn->addWidget(new AppFieldRow({moment(m_fromLabel, m_from), moment(m_untilLabel, m_until)},
                                             momentRowMinWidth));
    momentsColumn->addWidget(m_timesError);
    addField(moments);
    connect(m_from, &AppButton::clicked, this, [this] { fireAndForget(pickMoment(true), "choosing a block's start"); });
    connect(m_until, &AppButton::clicked, this, [this] { fireAndForget(pickMoment(false), "choosing a block's end"); });

    addField(m_reason);

    m_fields->bindError(BlockTimeFields::hallIds, [this](const QString &error) { showErrorLine(m_hallsError, error); });
    // Under the times: the start's error when there is one, else the end's.
    m_fields->bindError(BlockTimeFields::startAt, [this](const QString &error) {
        // Each error is kept in its own member, so when one clears, the shared line can fall back
        // to the other.
        m_startError = error;
        showErrorLine(m_timesError, timesErrorText());
    }, m_from);
    m_fields->bindError(BlockTimeFields::endAt, [this](const QString &error) {
        m_endError = error;
        showErrorLine(m_timesError, timesErrorText());
    }, m_until);
    m_fields->bind(BlockTimeFields::reason, m_reason, &AppLocalizations::calendarReason,
                   trimmedText(&BlockTimeRequest::reason));
    m_fields->setMessages([this](const QString &key) {
        ReasonMessages messages;
        // validate() reports a bad span under "endAt" alone, so that is the key given wording of
        // its own here.
        if (key == BlockTimeFields::endAt) {
            const AppLocalizations &texts = AppLocalizations::of(this);
            messages.insert(ValidationReason::invalidRange, texts.calendarEndAfterStart());
            messages.insert(ValidationReason::outOfRange,
                            texts.calendarBlockMaxDays(AppFormatters::of(this).integer(BlockTimeLimits::maxDays)));
        }
        return messages;
    });
    m_fields->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(calendarEditorProvider.notifier()).edited(keys);
    });
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "blocking time"); });
    // Comes last because it writes to the labels, chips and bound fields created above.
    retranslate();
}

QString BlockTimeForm::timesErrorText() const
{
    return m_startError.isEmpty() ? m_endError : m_startError;
}

void BlockTimeForm::opened(ProviderContainer &container)
{
    // The settings are watched so that the booking horizon is there when a picker opens.
    observe(this, container, organizationSettingsProvider, [](const AsyncValue<OrganizationSettings> &) {});
    observe(this, container, calendarEditorProvider, [this](const SubmitState &state) { showState(state); });
}

void BlockTimeForm::showState(const SubmitState &state)
{
    // Kept so that retranslate() can build the banner again in the new language.
    m_failure = state.failure;
    showSubmitState(state.busy, banner(state));
    m_fields->show(state.failure, state.busy);
}

// Starts from the binder's form-level text and adds one bullet line per affected booking when the
// failure is a conflict carrying a list of them. Two such bookings after a one-line text give
// three lines.
std::optional<QString> BlockTimeForm::banner(const SubmitState &state) const
{
    std::optional<QString> text = m_fields->formError(state.failure);
    const auto *conflict = dynamic_cast<const ConflictFailure *>(state.failure.get());
    // A refusal without a readable list carries an invalid QVariant, which cannot convert, so the
    // plain text stands alone.
    if (!text || !conflict || !conflict->details().canConvert<QList<SlotConflict>>())
        return text;
    const AppLocalizations &texts = AppLocalizations::of(this);
    QStringList lines{*text};
    for (const SlotConflict &affected : conflict->details().value<QList<SlotConflict>>())
        lines.append(QStringLiteral("• ") + BookingLabels::conflictText(texts, affected));
    return lines.join(QChar(QChar::LineSeparator));
}

BlockTimeRequest BlockTimeForm::request() const
{
    // An empty m_selected stands for the whole venue; the reason is left blank for readInto to
    // fill from its bound field.
    BlockTimeRequest blocking{m_venueId, m_selected, WallClockSpan{m_start, m_end}, QString()};
    m_fields->readInto(blocking);
    return blocking;
}

void BlockTimeForm::toggleHall(const QString &hallId, bool selected)
{
    if (ProviderContainer *scope = findContainer(this))
        scope->read(calendarEditorProvider.notifier()).edited({BlockTimeFields::hallIds}, true);
    // Removing first keeps a hall from being listed twice. Halls stay in the order they were
    // chosen: A and B, then A off and on again, gives B, A.
    m_selected.removeAll(hallId);
    if (selected)
        m_selected.append(hallId);
    setEdited(true);
    // When the last hall goes, the empty list turns the whole-venue chip back on.
    refreshChips();
}

void BlockTimeForm::chooseWholeVenue()
{
    if (ProviderContainer *scope = findContainer(this))
        scope->read(calendarEditorProvider.notifier()).edited({BlockTimeFields::hallIds}, true);
    // Tested before clear(), since choosing the whole venue when it already applies changes
    // nothing and must not mark the form as edited.
    if (!m_selected.isEmpty())
        setEdited(true);
    m_selected.clear();
    // Runs even without a change, so that a click on the whole-venue chip while no hall is chosen
    // leaves it selected.
    refreshChips();
}

void BlockTimeForm::refreshChips()
{
    m_wholeVenue->setSelected(m_selected.isEmpty());
    for (qsizetype i = 0; i < m_hallChips.size(); ++i)
        m_hallChips.at(i)->setSelected(m_selected.contains(m_halls.at(i).ref.id));
}

void BlockTimeForm::timesEdited()
{
    // Both keys go together because the length depends on both times: moving the start can cure an
    // error filed under "endAt".
    if (ProviderContainer *scope = findContainer(this))
        scope->read(calendarEditorProvider.notifier()).edited({BlockTimeFields::startAt, BlockTimeFields::endAt}, true);
    setEdited(true);
}

// The end stays where it is; a start moved past it is left for validate() to refuse.
void BlockTimeForm::setStart(const WallClock &start)
{
    timesEdited();
    m_start = start;
    refreshTimes();
}

void BlockTimeForm::setEnd(const WallClock &end)
{
    timesEdited();
    m_end = end;
    refreshTimes();
}

void BlockTimeForm::refreshTimes()
{
    const AppFormatters &formatters = AppFormatters::of(this);
    m_from->setLabel(formatters.dateTime(momentShown(m_start)));
    m_until->setLabel(formatters.dateTime(momentShown(m_end)));
    // Built from the labels' current texts, so retranslate() has to set those before it calls
    // refreshTimes.
    m_from->setAccessibleName(m_fromLabel->text() + QStringLiteral(", ") + m_from->label());
    m_until->setAccessibleName(m_untilLabel->text() + QStringLiteral(", ") + m_until->label());
}

// Asks for a day, then a time, and writes the moment only once both are answered; dismissing
// either picker leaves the old value.
QCoro::Task<void> BlockTimeForm::pickMoment(bool start)
{
    // The form can be destroyed while a picker is open, so self is tested after each co_await
    // before any member is touched.
    const QPointer<BlockTimeForm> self(this);
    ProviderContainer *scope = findContainer(this);
    if (!scope)
        co_return;
    const WallClock value = start ? m_start : m_end;
    const QDate today = scope->read(clockProvider)->today();
    std::optional<QDate> lastBookable;
    const AsyncValue<OrganizationSettings> settings = scope->read(organizationSettingsProvider);
    if (settings.hasValue())
        lastBookable = settings.value().policies.lastBookableDay(today);
    const auto [first, last] = pickerRange(value.date(), today, lastBookable);
    const AppOverlayResult pickedDay = openAppDatePicker(this, value.date(), first, last)->result();
    const std::any day = co_await pickedDay;
    if (!self || !day.has_value())
        co_return;
    const AppOverlayResult pickedTime = openAppTimePicker(this, value.localTime())->result();
    const std::any time = co_await pickedTime;
    if (!self || !time.has_value())
        co_return;
    const WallClock picked(std::any_cast<QDate>(day), std::any_cast<LocalTime>(time));
    if (start)
        setStart(picked);
    else
        setEnd(picked);
}

QCoro::Task<void> BlockTimeForm::save()
{
    const QPointer<BlockTimeForm> self(this);
    ProviderContainer *scope = findContainer(this);
    if (!scope)
        co_return;
    // Built before the co_await, so edits made while the write runs do not change what is sent.
    const BlockTimeRequest blocking = request();
    Outcome<BlockEntry> blocked = co_await scope->read(calendarEditorProvider.notifier()).block(blocking);
    // Nothing is shown here on failure: the notifier's state reaches showState through the
    // observer set up in opened().
    if (!self || !blocked.isOk())
        co_return;
    if (AppOverlayRoute *route = AppOverlayRoute::of(this))
        route->close(std::any(std::move(blocked).value()));
}

void BlockTimeForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.calendarBlockTime());
    setSubmitLabel(texts.calendarBlockTimeSubmit());
    setCancelLabel(kit.cancel());
    m_closeLabel->setText(texts.calendarCloseHalls());
    m_wholeVenue->setLabel(texts.calendarWholeVenue());
    m_fromLabel->setText(texts.calendarFrom());
    m_untilLabel->setText(texts.calendarUntil());
    m_reason->setHint(texts.calendarReasonHint());
    m_fields->retranslate();
    refreshTimes();
    refreshChips();
    // The banner is finished text, so it must be composed again; isBusy() passes the current busy
    // flag back unchanged.
    if (m_failure)
        showSubmitState(isBusy(), banner(SubmitState{isBusy(), m_failure}));
}

void BlockTimeForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora

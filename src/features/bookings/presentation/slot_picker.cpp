/*
 * Lets the user choose space, day and session or hours for a booking draft and shows what already
 * takes the slot. The picker never edits its draft itself: a choice copies `m_draft`, changes the
 * copy and emits it with `changed`, and the screen follows only once the owner hands a draft back
 * through `showDraft`. Spaces, clashes and drafts arrive through separate setters, in any order,
 * and each ends in `refresh`, which derives the whole view from the stored state. The date range
 * only enables the date button and bounds the date picker.
 */
#include "features/bookings/presentation/slot_picker.h"

#include "features/halls/presentation/hall_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int slotHoursMinWidth = 280;
constexpr int slotErrorGap = 4;

AppText *slotHeading()
{
    return new AppText(QString(), AppTextStyle::labelLarge);
}

AppText *slotSmallLine(QRgb color)
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(QColor::fromRgba(color));
    return text;
}

// An error that is present but empty hides the line like a missing one, so no blank gap appears.
void showSlotError(AppText *line, const std::optional<QString> &error)
{
    line->setVisible(error.has_value() && !error->isEmpty());
    line->setText(error.value_or(QString()));
}

// The first error among `keys`, in their order.
std::optional<QString> firstSlotError(const SlotPicker::FieldError &fieldError, std::initializer_list<const char *> keys)
{
    if (!fieldError)
        return std::nullopt;
    for (const char *key : keys)
        if (std::optional<QString> error = fieldError(QString::fromLatin1(key)))
            return error;
    return std::nullopt;
}

AppIcon spaceIcon(SpaceKind kind)
{
    return kind == SpaceKind::combined ? AppIcon::joinedRooms() : AppIcon::meetingRoom();
}

AppIcon freeIcon()
{
    return AppIcon::named(QStringLiteral("event_available"));
}

AppIcon busyIcon()
{
    return AppIcon::named(QStringLiteral("event_busy"));
}

QString slotClashLine(const AppLocalizations &texts, const SlotClash &clash)
{
    return clash.blocked ? texts.bookingConflictBlocked(clash.reference)
                         : texts.bookingConflictBooking(clash.reference, clash.spaceName);
}

} // namespace

// No value means that clashes can't be told yet, because space, day or calendar entries are
// missing; an empty list means that none were found. Callers must keep the two apart, since only
// the empty list is shown as free.
std::optional<QList<SlotClash>> slotClashes(const std::optional<BookableSpace> &space, const BookingRequest &draft,
                                            const DailyTimeRange &range,
                                            const std::optional<QList<CalendarEntry>> &entries,
                                            const std::optional<QString> &ignoreBookingId)
{
    if (!space || !draft.date || !entries)
        return std::nullopt;
    QList<SlotClash> clashes;
    for (const CalendarEntry &entry : clashesWith(*space, EventWindow{*draft.date, range}, *entries, ignoreBookingId)) {
        // For a block, `reference` carries the reason and the space name stays empty;
        // `slotClashLine` reads the fields accordingly. An entry that is neither booking nor block
        // adds nothing.
        if (const BookingEntry *booking = entry.booking())
            clashes << SlotClash{false, booking->reference, booking->spaceName};
        else if (const BlockEntry *block = entry.block())
            clashes << SlotClash{true, block->reason, QString()};
    }
    return clashes;
}

// The range starts as today up to the last bookable day, or five years ahead without one, and is
// then widened to include the draft's day. A booking from three days ago moves `first` back three
// days and leaves `last` alone, so its own day can still be picked.
SlotDateRange SlotDateRange::of(QDate today, std::optional<QDate> lastBookable, std::optional<QDate> draftDay)
{
    SlotDateRange range{today, lastBookable.value_or(today.addYears(5))};
    if (draftDay && draftDay->isValid()) {
        range.first = std::min(range.first, *draftDay);
        range.last = std::max(range.last, *draftDay);
    }
    return range;
}

// `m_sessionChipRow` is null at first because the widget it lays out is made in the body.
// `m_hourly` has no parent yet; `rebuildSessionChips` gives it one with the first selected space.
SlotPicker::SlotPicker(QWidget *parent)
    : QWidget(parent), m_spaceLabel(slotHeading()), m_spaceChipBox(new QWidget),
      m_spaceChipRow(new AppWrapLayout(m_spaceChipBox)), m_spaceError(slotSmallLine(AppColors::error)),
      m_guestRange(slotSmallLine(AppColors::mutedInk)), m_dateLabel(slotHeading()),
      m_dateButton(new AppButton(QString(), AppButtonVariant::outline)), m_dateError(slotSmallLine(AppColors::error)),
      m_sessionBox(new QWidget), m_sessionLabel(slotHeading()), m_sessionChipRow(nullptr), m_hourly(new AppChip(QString())),
      m_hoursBox(new QWidget), m_start(new AppTimeField(QString(), LocalTime(18, 0))),
      m_end(new AppTimeField(QString(), LocalTime(21, 0))), m_hoursRule(slotSmallLine(AppColors::mutedInk)),
      m_slotError(slotSmallLine(AppColors::error)), m_availabilityBox(new QWidget),
      m_availabilityRow(new AppWrapLayout(m_availabilityBox))
{
    m_dateButton->setLeadingIcon(AppIcon::calendar());
    m_hourly->setIcon(AppIcon::named(QStringLiteral("timer")));

    auto *sessionChips = new QWidget;
    m_sessionChipRow = new AppWrapLayout(sessionChips);
    auto *hoursRow = new AppFieldRow({m_start, m_end}, slotHoursMinWidth);
    auto *hoursColumn = new QVBoxLayout(m_hoursBox);
    hoursColumn->setContentsMargins(0, 0, 0, 0);
    hoursColumn->setSpacing(slotErrorGap);
    hoursColumn->addWidget(hoursRow);
    hoursColumn->addWidget(m_hoursRule);

    auto *sessionColumn = new QVBoxLayout(m_sessionBox);
    sessionColumn->setContentsMargins(0, 0, 0, 0);
    sessionColumn->setSpacing(AppGaps::m);
    sessionColumn->addWidget(m_sessionLabel);
    sessionColumn->addWidget(sessionChips);
    sessionColumn->addWidget(m_hoursBox);
    sessionColumn->addWidget(m_slotError);
    sessionColumn->addWidget(m_availabilityBox);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    column->addWidget(m_spaceLabel);
    column->addWidget(m_spaceChipBox);
    column->addWidget(m_spaceError);
    column->addWidget(m_guestRange);
    column->addSpacing(AppGaps::m);
    column->addWidget(m_dateLabel);
    column->addWidget(m_dateButton, 0, Qt::AlignLeading);
    column->addWidget(m_dateError);
    column->addSpacing(AppGaps::m);
    column->addWidget(m_sessionBox);

    connect(m_dateButton, &AppButton::clicked, this, &SlotPicker::pickDate);
    // The chip's own flag is ignored: whether it is selected follows from the draft's slot. A
    // space without hourly pricing has no default hours, so nothing is emitted for it.
    connect(m_hourly, &AppChip::changed, this, [this](bool) {
        const std::optional<BookableSpace> space = selectedSpace();
        if (space && space->hourly)
            emitSlot(HourlySlot::defaultFor(*space->hourly));
    });
    // The other end comes from the draft, not from its field. `refresh` sets the two fields one
    // after the other, so reading the field could pair a new start with an old end.
    connect(m_start, &AppTimeField::changed, this, [this](LocalTime start) {
        if (m_draft.slot && std::holds_alternative<HourlySlot>(*m_draft.slot))
            emitSlot(HourlySlot{DailyTimeRange{start, std::get<HourlySlot>(*m_draft.slot).range.end}});
    });
    connect(m_end, &AppTimeField::changed, this, [this](LocalTime end) {
        if (m_draft.slot && std::holds_alternative<HourlySlot>(*m_draft.slot))
            emitSlot(HourlySlot{DailyTimeRange{std::get<HourlySlot>(*m_draft.slot).range.start, end}});
    });
    // Stays off until `setDateRange` brings a range, which `pickDate` needs.
    m_dateButton->setEnabled(false);
    refresh();
}

void SlotPicker::setSpaces(const QList<BookableSpace> &spaces)
{
    // Equal spaces keep their chips, and with them the keyboard focus.
    if (spaces == m_spaces && !m_spaceChips.isEmpty())
        return;
    m_spaces = spaces;
    qDeleteAll(m_spaceChips);
    m_spaceChips.clear();
    for (const BookableSpace &space : spaces) {
        auto *chip = new AppChip(space.name, false, spaceIcon(space.ref.kind));
        // Copied so that the handler does not refer to the loop's element, which may be gone when
        // the chip is clicked.
        const SpaceRef ref = space.ref;
        connect(chip, &AppChip::changed, this, [this, ref](bool) {
            if (m_draft.space == ref)
                return;
            BookingRequest next = m_draft;
            next.space = ref;
            next.slot.reset(); // another space has other sessions; the day stays
            Q_EMIT changed(next);
        });
        m_spaceChipRow->addWidget(chip);
        chip->show();
        m_spaceChips.insert(ref, chip);
    }
    // Forces new session chips even if the selected space is the same. `rebuildSessionChips`
    // compares only the space and the number of sessions, so a changed name or time would
    // otherwise stay in the old chips' handlers.
    m_sessionsOf.reset();
    refresh();
}

void SlotPicker::setDateRange(std::optional<SlotDateRange> range)
{
    m_range = range;
    m_dateButton->setEnabled(range.has_value());
}

// The function is kept and called in later refreshes, so whatever it captures must live as long as
// it is set. Calling this again is also how changed calendar entries reach the chips and badges.
void SlotPicker::setClashes(Clashes clashes)
{
    m_clashes = std::move(clashes);
    refresh();
}

// The one place where `m_draft` is replaced. `fieldError` is kept as well and asked again at later
// refreshes, such as a language change, so its captures must stay valid until the next call.
void SlotPicker::showDraft(const BookingRequest &draft, const FieldError &fieldError)
{
    m_draft = draft;
    m_fieldError = fieldError;
    refresh();
}

// Gives no value both when the draft names no space and when the named one is not in the current
// list, for instance before the spaces have arrived.
std::optional<BookableSpace> SlotPicker::selectedSpace() const
{
    if (!m_draft.space)
        return std::nullopt;
    for (const BookableSpace &space : m_spaces)
        if (space.ref == *m_draft.space)
            return space;
    return std::nullopt;
}

SlotPicker::~SlotPicker()
{
    // The "by the hour" chip joins the session row with the first space's sessions; a picker
    // closed before any space arrived still holds it alone.
    if (!m_hourly->parent())
        delete m_hourly;
}

void SlotPicker::rebuildSessionChips(const std::optional<BookableSpace> &space)
{
    const std::optional<SpaceRef> ref = space ? std::optional<SpaceRef>(space->ref) : std::nullopt;
    // `refresh` runs for every draft, so chips are kept while they still fit; deleting them each
    // time would lose the focus. Their labels and tones are updated by `refresh` itself.
    if (ref == m_sessionsOf && (!space || m_sessionOrder.size() == space->sessions.size()))
        return;
    m_sessionsOf = ref;
    // Taken out first and added again at the end, so that "by the hour" stays behind the new
    // sessions. It is not among `m_sessionChips` and so survives the deletion.
    m_sessionChipRow->removeWidget(m_hourly);
    qDeleteAll(m_sessionChips);
    m_sessionChips.clear();
    m_sessionOrder.clear();
    if (space) {
        for (const SpaceSession &session : space->sessions) {
            auto *chip = new AppChip(session.name);
            // The handler works on its own copy of the session, with the id, name and hours that
            // go into the emitted slot.
            const SpaceSession chosen = session;
            connect(chip, &AppChip::changed, this, [this, chosen](bool) {
                emitSlot(SessionSlot{chosen.id, chosen.name, chosen.range});
            });
            m_sessionChipRow->addWidget(chip);
            chip->show(); // at once, not from the event loop: the form may move the focus to it now
            m_sessionChips.insert(session.id, chip);
            m_sessionOrder << session.id;
        }
    }
    m_sessionChipRow->addWidget(m_hourly);
}

void SlotPicker::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const std::optional<BookableSpace> space = selectedSpace();

    m_spaceLabel->setText(texts.slotSpace());
    for (auto it = m_spaceChips.cbegin(); it != m_spaceChips.cend(); ++it)
        it.value()->setSelected(m_draft.space == it.key());
    showSlotError(m_spaceError, firstSlotError(m_fieldError, {"spaceId", "spaceType"}));
    m_guestRange->setVisible(space.has_value());
    if (space)
        m_guestRange->setText(HallLabels::guestRange(texts, this, space->guests));

    m_dateLabel->setText(texts.slotDate());
    m_dateButton->setLabel(m_draft.date ? formatters.date(*m_draft.date) : texts.slotChooseDate());
    showSlotError(m_dateError, firstSlotError(m_fieldError, {"eventDate"}));

    const bool sessions = space.has_value() && m_draft.date.has_value();
    m_sessionBox->setVisible(sessions);
    // Must come before the chips are labelled below and before `m_hourly` is made visible: a
    // widget shown without a parent would open as a window of its own.
    rebuildSessionChips(space);
    m_sessionLabel->setText(texts.slotSession());
    const auto clashesOf = [this](const DailyTimeRange &range) -> std::optional<QList<SlotClash>> {
        if (!m_clashes)
            return std::nullopt;
        return m_clashes(m_draft, range);
    };
    if (space) {
        for (const SpaceSession &session : space->sessions) {
            AppChip *chip = m_sessionChips.value(session.id);
            if (!chip)
                continue;
            chip->setLabel(formatters.details({session.name, timeRangePlain(formatters, session.range)}));
            // Without a day there is nothing to compare with, so no clashes are asked for. An
            // unknown result leaves the chip with the same icon and tone as a free session; only
            // the badges tell the two apart.
            const std::optional<QList<SlotClash>> clashes = sessions ? clashesOf(session.range) : std::nullopt;
            // A taken session stands out in the error tone, not by its icon alone, and says who
            // takes it when pointed at.
            const bool taken = clashes && !clashes->isEmpty();
            chip->setIcon(taken ? busyIcon() : freeIcon());
            chip->setTone(taken ? AppTone::error : AppTone::neutral);
            QStringList takenBy;
            if (taken) {
                for (const SlotClash &clash : *clashes)
                    takenBy.append(slotClashLine(texts, clash));
            }
            chip->setToolTip(takenBy.join(QLatin1Char('\n')));
            // Only the id counts, so a draft whose stored name or hours differ from the space's
            // current session still marks its chip. The `holds_alternative` check must come first,
            // because `std::get` throws for the other kind of slot.
            const bool selected = m_draft.slot && std::holds_alternative<SessionSlot>(*m_draft.slot)
                                  && std::get<SessionSlot>(*m_draft.slot).sessionId == session.id;
            chip->setSelected(selected);
        }
    }
    const bool hourlyOffered = space && space->hourly.has_value();
    const bool hourlySlot = m_draft.slot && std::holds_alternative<HourlySlot>(*m_draft.slot);
    m_hourly->setVisible(hourlyOffered);
    m_hourly->setLabel(texts.slotByTheHour());
    m_hourly->setSelected(hourlySlot);

    // Follows the draft's slot, not the space's offer, so stored hours stay visible even where
    // hourly letting is no longer offered.
    m_hoursBox->setVisible(hourlySlot);
    m_start->setLabel(texts.slotStarts());
    m_end->setLabel(texts.slotEnds());
    if (hourlySlot) {
        const DailyTimeRange range = std::get<HourlySlot>(*m_draft.slot).range;
        m_start->setValue(range.start);
        m_end->setValue(range.end);
    }
    // A stored hourly booking on a space that no longer lets by the hour keeps its times and shows
    // no rule: the rule needs the pricing.
    m_hoursRule->setVisible(hourlySlot && hourlyOffered);
    // The minimum and maximum go in as arguments; the text returned still has a placeholder, which
    // `arg` fills with the rate.
    if (hourlySlot && hourlyOffered)
        m_hoursRule->setText(texts.slotHourlyRule(formatters.number(space->hourly->minHours),
                                                  formatters.number(space->hourly->maxHours))
                                 .arg(formatters.money(space->hourly->rate)));
    showSlotError(m_slotError, firstSlotError(m_fieldError, {"sessionId", "startsAt", "endsAt"}));

    // Judges the hours held by the chosen slot, whether session or hourly. Without space, day or
    // slot it passes no value, which clears the badges.
    showAvailability(sessions && m_draft.slot ? clashesOf(slotRange(*m_draft.slot)) : std::nullopt);
}

void SlotPicker::showAvailability(const std::optional<QList<SlotClash>> &clashes)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // No value leaves the list empty and hides the box, an empty result gives a single success
    // badge, and two clashes give two error badges.
    QList<std::tuple<QString, AppTone, AppIcon>> shown;
    if (clashes && clashes->isEmpty())
        shown.append({texts.slotLooksFree(), AppTone::success, freeIcon()});
    else if (clashes)
        for (const SlotClash &clash : *clashes)
            shown.append({slotClashLine(texts, clash), AppTone::error, busyIcon()});
    // Badges are reused in place; only a changed count adds or removes one.
    while (m_badges.size() > shown.size())
        delete m_badges.takeLast();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const auto &[label, tone, icon] = shown[i];
        if (i < m_badges.size()) {
            m_badges[i]->setLabel(label);
            m_badges[i]->setTone(tone);
            m_badges[i]->setIcon(icon);
        } else {
            auto *badge = new AppBadge(label, tone, icon);
            m_availabilityRow->addWidget(badge);
            badge->show();
            m_badges << badge;
        }
    }
    m_availabilityBox->setVisible(!shown.isEmpty());
}

void SlotPicker::pickDate()
{
    if (!m_range)
        return;
    // Opens on the draft's day, or on the first day of the range when none is chosen.
    const QDate initial = m_draft.date.value_or(m_range->first);
    AppOverlayRoute *route = openAppDatePicker(this, initial, m_range->first, m_range->last);
    if (!route)
        return;
    QPointer<SlotPicker> self(this);
    connect(route, &AppOverlayRoute::finished, this, [self, route] {
        if (!self)
            return;
        const std::any &value = route->value();
        // The pointer form of `any_cast` gives null when the route ends without a `QDate`, so
        // closing without a choice changes nothing; neither does picking the same day again.
        if (const QDate *day = std::any_cast<QDate>(&value); day && day->isValid() && self->m_draft.date != *day) {
            // Copies the draft as it is now, not as it was when the date picker opened, so a draft
            // shown in the meantime is not undone.
            BookingRequest next = self->m_draft;
            next.date = *day; // the slot stays
            Q_EMIT self->changed(next);
        }
    });
}

void SlotPicker::emitSlot(const BookingSlot &slot)
{
    // Stops a loop: if a time field reports a value that `refresh` has just set from the draft,
    // the slot is equal and nothing is emitted.
    if (m_draft.slot == slot)
        return;
    BookingRequest next = m_draft;
    next.slot = slot;
    Q_EMIT changed(next);
}

QList<AppChip *> SlotPicker::spaceChips() const
{
    QList<AppChip *> chips;
    // Goes by the list of spaces because the chips are stored by key, whose order need not be the
    // order on screen. `sessionChips` uses `m_sessionOrder` for the same reason.
    for (const BookableSpace &space : m_spaces)
        chips << m_spaceChips.value(space.ref);
    return chips;
}

QList<AppChip *> SlotPicker::sessionChips() const
{
    QList<AppChip *> chips;
    for (const QString &id : m_sessionOrder)
        chips << m_sessionChips.value(id);
    return chips;
}

// Follows the layout from top to bottom and includes hidden controls. The pointers are valid only
// until the chips are next rebuilt, so the order has to be fetched again after new spaces or
// another selected space.
QList<QWidget *> SlotPicker::tabOrder() const
{
    QList<QWidget *> order;
    for (AppChip *chip : spaceChips())
        order << chip;
    order << m_dateButton;
    for (AppChip *chip : sessionChips())
        order << chip;
    order << m_hourly << m_start << m_end;
    return order;
}

QList<AppBadge *> SlotPicker::availabilityBadges() const
{
    return m_badges;
}

void SlotPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

} // namespace velmora

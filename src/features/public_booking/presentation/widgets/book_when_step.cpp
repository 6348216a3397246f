/*
 * Builds the step where the visitor picks a day, a time on it, the number of guests and the kind
 * of event. Everything picked goes to `BookFlowState`, while two observed providers bring in the
 * hall's month and the event types. When the month reports, its result reaches the calendar, the
 * failure banner and the time section together. The time section alone is rebuilt then, so the
 * guests field below keeps its text and caret. Callbacks hold the state through guarded pointers
 * because they may fire after it is gone.
 */
#include "features/public_booking/presentation/widgets/book_when_step.h"

#include "features/booking_links/presentation/booking_link_labels.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/presentation/widgets/book_step_column.h"
#include "features/public_booking/presentation/widgets/month_calendar.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/widgets/async_views.h"
#include "platform/state/view_binding.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Null when no slot is chosen or when the slot is a session. The pointer reaches into `choice`, so
// it must not be kept past a change of that choice.
const HourlySlot *whenHourlySlot(const ClientChoice &choice)
{
    return choice.slot ? std::get_if<HourlySlot>(&*choice.slot) : nullptr;
}

// The time on the chosen day: the session chips with the day's states, "By the hour" with its
// start and length, the day's taken periods and the errors of the slot. It is drawn again when
// the month's calendar arrives; the rest of the step stays.
class BookWhenTime final : public QWidget {
public:
    BookWhenTime(BookStepColumn &column, BookFlowState &state)
        : m_column(&column), m_state(&state), m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(AppGaps::l);
    }

    // Empties the layout and builds the section again from the state's current choice. An empty
    // `calendar` means the month is loading or has failed; the heading and chips are still drawn
    // then, with no day to take the session states from.
    void show(const std::optional<HallCalendar> &calendar)
    {
        // Taking index 0 moves the remaining items up, so the loop ends when the layout is empty.
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            // Out of the step at once (it is no longer found among the step's views), deleted
            // once the event that redraws it is over.
            if (QWidget *view = item->widget()) {
                view->hide();
                view->setParent(nullptr);
                view->deleteLater();
            }
            // `takeAt` hands the item over to the caller, and deleting the item does not delete
            // the widget it wraps.
            delete item;
        }
        const auto chosen = m_state ? m_state->hall() : std::nullopt;
        const ClientChoice &choice = m_state->choice();
        // Times belong to a day, so without one the section is hidden instead of leaving a bare
        // heading.
        if (!chosen || !choice.date) {
            setVisible(false);
            return;
        }
        setVisible(true);
        const OfferedHall &hall = chosen->second;
        const AppLocalizations &texts = AppLocalizations::of(this);
        const AppFormatters &formatters = AppFormatters::of(this);
        const QPointer<BookFlowState> flow(m_state);

        auto *heading = new AppText(texts.bookTimeOn() + formatters.date(*choice.date), AppTextStyle::titleSmall);
        heading->setHeading(true);
        m_layout->addWidget(heading);

        const std::optional<CalendarDay> day = calendar ? calendar->day(*choice.date) : std::nullopt;
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("slots"));
        auto *wrap = new AppWrapLayout(chips, AppGaps::m, AppGaps::m);
        for (const SpaceSession &session : hall.space.sessions) {
            const DayState state = bookSessionState(day, session.id);
            const bool open = MonthCalendar::isPickable(state);
            // A session that can be booked shows its price; otherwise the state takes that place
            // and says why the chip is disabled.
            const QString status =
                open ? formatters.money(session.price) : BookingLinkLabels::dayState(texts, state);
            // Matched by id, so the chip stays selected after a rebuild made from a new calendar.
            const auto *picked = choice.slot ? std::get_if<SessionSlot>(&*choice.slot) : nullptr;
            auto *chip = new AppChip(formatters.details({BidiText::isolated(this, session.name),
                                                         timeRangePlain(formatters, session.range), status}),
                                     picked && picked->sessionId == session.id);
            chip->setObjectName(QStringLiteral("session:") + session.id);
            chip->setEnabled(open);
            // `session` is captured by value because the loop's reference points into `chosen`,
            // which is gone once `show` returns.
            QObject::connect(chip, &AppChip::changed, chip, [flow, session, open] {
                if (flow && open)
                    flow->update(flow->choice().copyWith({.slot = BookingSlot(SessionSlot{session.id, session.name, session.range})}));
            });
            wrap->addWidget(chip);
        }
        // Empty bounds mean that the hall offers no hourly booking here: neither the chip nor the
        // fields below are made.
        const std::optional<std::pair<int, int>> bounds = bookHourBounds(hall.space.hourly);
        const HourlySlot *hourly = whenHourlySlot(choice);
        if (bounds) {
            auto *chip = new AppChip(texts.bookByTheHour(), hourly != nullptr, AppIcon::schedule());
            chip->setObjectName(QStringLiteral("byTheHour"));
            QObject::connect(chip, &AppChip::changed, chip, [flow, first = bounds->first] {
                // A tap while an hourly slot is already chosen changes nothing, so the start and
                // length set by the visitor survive. Otherwise the slot begins at hour 18 with the
                // shortest length: with bounds of 2 to 6 hours it is `bookHourlySlot(18, 2)`.
                if (flow && !whenHourlySlot(flow->choice()))
                    flow->update(flow->choice().copyWith({.slot = BookingSlot(bookHourlySlot(18, first))}));
            });
            wrap->addWidget(chip);
        }
        m_layout->addWidget(chips);
        m_layout->addWidget(m_column->errorText(PublicBookingFields::sessionId));

        // The start, the length, the taken periods and the range error concern only an hourly
        // slot, so a session choice ends here.
        if (!bounds || !hourly)
            return;
        const int start = hourly->range.start.hour();
        // Keeps the stepper's first value within its own limits: with bounds 2 to 4, a slot of 5
        // hours is shown as 4. The choice itself is not changed by this.
        const int hours = std::clamp(hourly->hours(), bounds->first, bounds->second);
        auto *startsAt = new AppTimeField(texts.bookStartsAt(), hourly->range.start);
        startsAt->setObjectName(QStringLiteral("startsAt"));
        QObject::connect(startsAt, &AppTimeField::changed, startsAt, [flow](LocalTime picked) {
            // The slot is read again when the event fires, so the new start is joined to the
            // length chosen by then. Only the hour of the picked time is used; its minutes are
            // dropped.
            const HourlySlot *now = flow ? whenHourlySlot(flow->choice()) : nullptr;
            if (now)
                flow->update(flow->choice().copyWith({.slot = BookingSlot(bookHourlySlot(picked.hour(), now->hours()))}));
        });
        auto *stepper = new AppQuantityStepper(hours, bounds->first, bounds->second);
        stepper->setObjectName(QStringLiteral("hours"));
        const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
        stepper->setTooltips(kit.pickerDecrease(), kit.pickerIncrease());
        const QPointer<QWidget> context(this);
        // The format needs a live widget to find the locale; once the section is gone it falls
        // back to plain digits.
        stepper->setFormat([context](int value) {
            return context ? AppLocalizations::of(context).hoursCount(value, AppFormatters::of(context).number(value))
                           : QString::number(value);
        });
        // `start` is the hour the section was drawn with, so a new length leaves the start where
        // it is shown.
        QObject::connect(stepper, &AppQuantityStepper::changed, stepper, [flow, start](int value) {
            if (flow)
                flow->update(flow->choice().copyWith({.slot = BookingSlot(bookHourlySlot(start, value))}));
        });
        auto *row = new AppFieldRow({startsAt, stepper});
        m_layout->addWidget(row);
        if (day && !day->busy.isEmpty()) {
            QStringList spans;
            // Only the local times of each span are kept, since the heading already names the day.
            for (const WallClockSpan &span : day->busy)
                spans.append(timeRangePlain(formatters, DailyTimeRange{span.start.localTime(), span.end.localTime()}));
            auto *busy = new AppText(texts.bookAlreadyTaken() + formatters.details(spans), AppTextStyle::bodySmall);
            busy->setObjectName(QStringLiteral("busy"));
            busy->setColor(AppTones::foregroundOf(AppTone::warning, this));
            m_layout->addWidget(busy);
        }
        // An invalid range gets a sentence about the empty span in place of the usual one for that
        // reason.
        m_layout->addWidget(
            m_column->errorText(PublicBookingFields::endsAt, {{ValidationReason::invalidRange, texts.bookSpanEmpty()}}));
    }

private:
    QPointer<BookStepColumn> m_column;
    QPointer<BookFlowState> m_state;
    QVBoxLayout *m_layout;
};

} // namespace

// Adds the views from top to bottom: title, hint, banner, calendar, time, then guests and event
// type. Initial values are set before the signals are connected, so building the step does not
// write to the state.
QWidget *makeBookWhenStep(BookFlowState &state)
{
    auto *column = new BookStepColumn(state);
    column->setObjectName(QStringLiteral("whenStep"));
    const AppLocalizations &texts = AppLocalizations::of(column);
    const AppFormatters &formatters = AppFormatters::of(column);
    const QPointer<BookFlowState> flow(&state);
    const auto chosen = state.hall();
    // Month, sessions and guest limits all come from the hall, so without one the column stays
    // empty.
    if (!chosen)
        return column;
    const OfferedHall hall = chosen->second;

    auto *title = new AppText(formatters.details({BidiText::isolated(column, hall.name()),
                                                  BidiText::isolated(column, chosen->first.name)}),
                              AppTextStyle::titleMedium);
    title->setHeading(true);
    column->add(title);
    auto *hint = new AppText(texts.bookWhenHint(), AppTextStyle::bodyMedium);
    hint->setColor(AppColors::color(AppColors::mutedInk));
    column->add(hint);

    auto *banner = new AppErrorBanner;
    banner->setObjectName(QStringLiteral("calendarFailure"));
    banner->hide();
    column->add(banner);
    auto *calendar = new MonthCalendar;
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setMonth(state.month());
    calendar->setSelected(state.choice().date);
    // Dimmed from the start, until the observed month reports whether it is still loading.
    calendar->setLoading(true);
    column->add(calendar);
    // A day picked, even the same one again, drops the slot chosen for it.
    QObject::connect(calendar, &MonthCalendar::picked, column, [flow](QDate date) {
        if (flow)
            flow->update(flow->choice().copyWith({.clearSlot = true, .date = date}));
    });
    // The calendar only asks for a month; the state decides. The observation below stays on the
    // month that was current when this view was built.
    QObject::connect(calendar, &MonthCalendar::monthRequested, column, [flow](QDate first) {
        if (flow)
            flow->setMonth(first);
    });
    column->add(column->errorText(PublicBookingFields::eventDate));

    auto *time = new BookWhenTime(*column, state);
    time->setObjectName(QStringLiteral("time"));
    column->add(time);
    // Drawn once without day states, so a day chosen earlier has its time section before the month
    // arrives.
    time->show(std::nullopt);
    observe(column, containerOf(&state),
            hallCalendarProvider(HallMonthKey::of(state.link().code, hall.id(), state.month())),
            [column, calendar, banner, time](const AsyncValue<HallCalendar> &month) {
                // A value that comes with an error is dropped, so after a failed load the days
                // turn unknown instead of showing old states.
                const std::optional<HallCalendar> loaded =
                    month.hasValue() && !month.hasError() ? std::optional(month.value()) : std::nullopt;
                calendar->setCalendar(loaded);
                calendar->setLoading(month.isLoading());
                // The error is held back while the month is loading again, so the banner does not
                // stand beside a running retry.
                banner->setMessage(month.hasError() && !month.isLoading()
                                       ? FailureText::failureMessage(VelmoraKitLocalizations::of(column), month.error())
                                       : QString());
                banner->setVisible(month.hasError() && !month.isLoading());
                time->show(loaded);
            });
    // The column already puts `l` between its views, so adding the difference brings this gap to
    // `xxl`.
    column->addSpacing(AppGaps::xxl - AppGaps::l);

    auto *guests = new AppTextField(texts.bookGuests());
    guests->setObjectName(PublicBookingFields::guests);
    guests->setText(state.texts().guests);
    guests->setTextDirection(Qt::LeftToRight);
    guests->setKeyboard(AppKeyboard::number);
    guests->setInputFormatters({numberInputFormatter()});
    // Limits of 20 and 150 read as "20–150" followed by the unit, each number in the visitor's own
    // format.
    guests->setHelpText(formatters.number(hall.space.guests.minGuests) + QStringLiteral("–") +
                        formatters.number(hall.space.guests.maxGuests) + texts.bookGuestsUnit());
    // Goes through `editGuests` and not `update`, which would draw the step again and take the
    // caret from the field being typed in.
    QObject::connect(guests, &AppTextField::changed, column, [flow](const QString &text) {
        if (flow)
            flow->editGuests(text);
    });
    column->watch(guests, PublicBookingFields::guests);

    auto *type = new AsyncDropdownField(texts.bookEvent());
    type->setObjectName(PublicBookingFields::eventType);
    ProviderContainer &container = containerOf(&state);
    type->setOnRetry(invalidating(container, eventTypesProvider));
    observe(type, container, eventTypesProvider, [type, flow](const AsyncValue<QList<Lookup>> &types) {
        if (!flow)
            return;
        // The state keeps only the id, so the entry is looked up in each list that arrives. While
        // there is no list, or the id is not in it, the field shows nothing as chosen.
        std::optional<Lookup> chosen;
        if (types.hasValue()) {
            for (const Lookup &each : types.value()) {
                if (each.id == flow->details().eventTypeId)
                    chosen = each;
            }
        }
        type->showOptions<Lookup>(types, chosen, [](const Lookup &each) { return each.name; },
                                  [flow](const Lookup &each) {
                                      if (flow)
                                          flow->chooseEventType(each.id);
                                  });
    });
    column->watch(type, PublicBookingFields::eventType);
    // The two fields share a row, which is why they were not added to the column one by one.
    column->add(new AppFieldRow({guests, type}));
    return column;
}

} // namespace velmora

/*
 * Holds what the visitor picks and types through the booking steps and decides when they may move
 * on. Edits land in the choice, the details or the raw texts; `next` reads the texts, checks the
 * step on screen and either records a local failure or calls `go`. Each change of the choice asks
 * the shared quote notifier for an estimate, while `send` hands the link, choice and details to
 * the shared sender. The sender's progress and failure are not copied here but read from its
 * provider when asked for.
 */
#include "features/public_booking/presentation/book_flow_state.h"

#include "features/public_booking/presentation/book_state.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"

#include <algorithm>
#include <limits>

namespace velmora {

std::optional<std::pair<int, int>> bookHourBounds(const std::optional<HourlyPricing> &pricing)
{
    constexpr int longest = 23;
    if (!pricing)
        return std::nullopt;
    // Limits of 0 and 30 become 1 and 23. Limits of 24 and 48 become 24 and 23, an empty range, so
    // no hours are offered.
    const int lowest = std::max(1, pricing->minHours);
    const int highest = std::min(longest, pricing->maxHours);
    if (lowest > highest)
        return std::nullopt;
    return std::pair(lowest, highest);
}

HourlySlot bookHourlySlot(int startHour, int hours)
{
    // C++ keeps the sign of the dividend in a remainder, so 24 is added and the remainder taken
    // again: a start of -1 becomes 23. A start of 22 lasting 5 hours ends at 27 % 24, which is
    // 03:00.
    const int start = ((startHour % 24) + 24) % 24;
    return HourlySlot{DailyTimeRange{LocalTime(start, 0), LocalTime((start + hours) % 24, 0)}};
}

DayState bookSessionState(const std::optional<CalendarDay> &day, const QString &sessionId)
{
    return day ? day->sessions.value(sessionId, DayState::unknown) : DayState::unknown;
}

ClientChoice bookChoiceForHall(const ClientChoice &choice, const QString &hallId)
{
    if (choice.hallId == hallId)
        return choice;
    // Built from an empty choice instead of a cleared copy, so a field added to `ClientChoice` is
    // dropped on a change of hall unless it is carried over here.
    ClientChoice next;
    next.hallId = hallId;
    next.guests = choice.guests;
    return next;
}

BookFlowState::BookFlowState(PublicBookingLink link, QObject *context)
    : QObject(context), m_link(std::move(link)), m_context(context)
{
    ProviderContainer &container = containerOf(context);
    // The estimate and the sender are released when nothing listens: the flow holds them for as
    // long as it lives, also on steps that show no estimate.
    keepAliveWhile(this, container, linkQuoteProvider);
    keepAliveWhile(this, container, clientRequestSenderProvider);
    observeChanges(this, container, clientRequestSenderProvider, [this](const SubmitState &) { Q_EMIT changed(); });

    // With a single hall `steps()` leaves out the place step, so the flow has to start at the next
    // one with that hall already chosen; no later step would set it.
    const std::optional<QString> only = onlyHall();
    m_step = only ? BookStep::when : BookStep::place;
    m_choice.hallId = only;
    // A single venue is preselected even when it has several halls and the place step is still
    // shown.
    if (m_link.venues.size() == 1)
        m_venueId = m_link.venues.constFirst().id;
    if (m_link.contact) {
        m_details.firstName = m_link.contact->firstName;
        m_details.lastName = m_link.contact->lastName;
        m_details.phone = m_link.contact->phone;
        m_details.email = m_link.contact->email.value_or(QString());
    }
    // `readDetails` overwrites these four fields with the texts, so the texts must start from the
    // contact's values; left empty, they would wipe out what the link already knows.
    m_texts.firstName = m_details.firstName;
    m_texts.lastName = m_details.lastName;
    m_texts.phone = m_details.phone;
    m_texts.email = m_details.email;
    const QDate today = container.read(clockProvider)->today();
    m_month = QDate(today.year(), today.month(), 1);
}

void BookFlowState::setLink(PublicBookingLink link)
{
    // An equal link raises no signal, so a reload that brings nothing new does not redraw the
    // views.
    if (link == m_link)
        return;
    m_link = std::move(link);
    Q_EMIT changed();
}

std::optional<QString> BookFlowState::onlyHall() const
{
    std::optional<QString> only;
    int halls = 0;
    for (const OfferedVenue &venue : m_link.venues) {
        for (const OfferedHall &hall : venue.halls) {
            // Only the first id is kept while the counting goes on: one hall gives its id, none or
            // two give nothing.
            if (++halls == 1)
                only = hall.id();
        }
    }
    return halls == 1 ? only : std::nullopt;
}

QList<BookStep> BookFlowState::steps() const
{
    QList<BookStep> steps;
    if (!onlyHall())
        steps.append(BookStep::place);
    steps.append({BookStep::when, BookStep::menu, BookStep::details, BookStep::review});
    return steps;
}

void BookFlowState::setVenueId(std::optional<QString> venueId)
{
    m_venueId = std::move(venueId);
    Q_EMIT changed();
}

void BookFlowState::setMonth(QDate month)
{
    m_month = QDate(month.year(), month.month(), 1);
    Q_EMIT changed();
}

FailurePtr BookFlowState::shownFailure() const
{
    // The local failure hides the sender's, which shows again once the local one is cleared, for
    // as long as the sender still holds it.
    if (m_local)
        return m_local;
    const ProviderContainer *container = m_context ? findContainer(m_context) : nullptr;
    if (!container)
        return nullptr;
    return const_cast<ProviderContainer *>(container)->read(clientRequestSenderProvider).failure;
}

bool BookFlowState::sending() const
{
    const ProviderContainer *container = m_context ? findContainer(m_context) : nullptr;
    return container && const_cast<ProviderContainer *>(container)->read(clientRequestSenderProvider).busy;
}

void BookFlowState::askEstimate()
{
    ProviderContainer *container = m_context ? findContainer(m_context) : nullptr;
    if (!container)
        return;
    fireAndForget(container->read(linkQuoteProvider.notifier()).estimate(m_link, m_choice), "the link's estimate");
}

void BookFlowState::update(ClientChoice choice)
{
    m_choice = std::move(choice);
    // Cleared before the signal, so a view reading the failures while it handles `changed` no
    // longer finds the old one.
    m_local.reset();
    Q_EMIT changed();
    askEstimate();
}

void BookFlowState::go(BookStep step)
{
    m_step = step;
    m_local.reset();
    Q_EMIT changed();
    // The notifier ignores a choice it is already loading or has a quote for, so this makes a new
    // request only when the choice has no quote, as after a failed estimate.
    if (step == BookStep::review)
        askEstimate();
}

void BookFlowState::fail(ValidationFailurePtr failure)
{
    m_local = std::move(failure);
    Q_EMIT changed();
}

void BookFlowState::next()
{
    m_reader.reset();
    switch (m_step) {
    case BookStep::place:
        if (!m_choice.hallId) {
            fail(ValidationFailure::of({{PublicBookingFields::hallId, ValidationReason::required}}));
            return;
        }
        break;
    case BookStep::when: {
        int guests = 0;
        if (!m_texts.guests.trimmed().isEmpty()) {
            const std::optional<qint64> read = m_reader.integer(m_texts.guests, PublicBookingFields::guests);
            // A number past what a count holds is as unreadable as letters.
            if (!read || *read < std::numeric_limits<int>::min() || *read > std::numeric_limits<int>::max()) {
                m_reader.integer(QString(), PublicBookingFields::guests);
                Q_EMIT changed();
                return;
            }
            guests = int(*read);
        }
        // `editGuests` has normally stored the same number already, and then nothing is asked
        // again. A negative number, which it stores as 0, differs here and goes into the choice
        // for `validate` to judge.
        if (guests != m_choice.guests)
            update(m_choice.copyWith({.guests = guests}));
        const std::optional<std::pair<OfferedVenue, OfferedHall>> chosen = hall();
        if (ValidationFailurePtr failure = m_choice.validate(chosen ? std::optional(chosen->second) : std::nullopt)) {
            fail(std::move(failure));
            return;
        }
        // Looked at only once the choice itself passes, so a missing event type is reported after
        // any failure of the choice.
        if (!m_details.eventTypeId) {
            fail(ValidationFailure::of({{PublicBookingFields::eventType, ValidationReason::required}}));
            return;
        }
        break;
    }
    case BookStep::menu:
        break;
    case BookStep::details:
        // Stored before the check, so `details()` holds what was typed even when the step is
        // refused.
        m_details = readDetails();
        if (ValidationFailurePtr failure = m_details.validate()) {
            fail(std::move(failure));
            return;
        }
        break;
    case BookStep::review:
        // The last step is left by `send`, not by Next.
        return;
    }
    const QList<BookStep> all = steps();
    const qsizetype at = all.indexOf(m_step);
    if (at >= 0 && at + 1 < all.size())
        go(all.at(at + 1));
}

void BookFlowState::back()
{
    const QList<BookStep> all = steps();
    const qsizetype at = all.indexOf(m_step);
    // Nothing moves on the first step (0) or when the step is not in the list (-1).
    if (at > 0)
        go(all.at(at - 1));
}

QCoro::Task<void> BookFlowState::send()
{
    ProviderContainer *container = m_context ? findContainer(m_context) : nullptr;
    if (!container || m_sent)
        co_return;
    // The flow can be destroyed while the request is awaited, for instance with its page. After
    // the await no member may be touched until this pointer is found to be set.
    const QPointer<BookFlowState> self(this);
    QCoro::Task<Outcome<SentRequest>> sending =
        container->read(clientRequestSenderProvider.notifier()).send(m_link, m_choice, readDetails());
    const Outcome<SentRequest> outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // A failure is not kept here: it stays in the sender's state, where `shownFailure` reads it.
    if (outcome.isOk()) {
        m_sent = outcome.value();
        Q_EMIT changed();
    }
}

void BookFlowState::clearLocal()
{
    if (!m_local)
        return;
    m_local.reset();
    Q_EMIT errorsChanged();
}

void BookFlowState::edit(QString BookFlowTexts::*field, const QString &text)
{
    m_texts.*field = text;
    // The guests are the only text here that goes through the number reader, so only they have an
    // entry in it to update.
    if (field == &BookFlowTexts::guests)
        m_reader.edited(PublicBookingFields::guests);
    clearLocal();
}

void BookFlowState::editGuests(const QString &text)
{
    m_texts.guests = text;
    m_reader.edited(PublicBookingFields::guests);
    const std::optional<qint64> read = NumberReader::readInteger(text);
    // A count past what the choice holds reads as none, as Next reads it.
    const int now = read && *read > 0 && *read <= std::numeric_limits<int>::max() ? int(*read) : 0;
    // Typing "012" after "12" changes the text but not the count, so no estimate is asked. A count
    // of 0 is passed on too, and makes the notifier drop its quote.
    if (now != m_choice.guests) {
        m_choice.guests = now;
        askEstimate();
    }
    // Unlike `clearLocal`, this signals even without a local failure, because the reader was told
    // of the edit as well and its error may have changed.
    m_local.reset();
    Q_EMIT errorsChanged();
    Q_EMIT choiceEdited();
}

void BookFlowState::editItems(QList<ItemSelection> items)
{
    if (items == m_choice.items)
        return;
    m_choice.items = std::move(items);
    askEstimate();
    clearLocal();
    Q_EMIT choiceEdited();
}

void BookFlowState::chooseEventType(const QString &eventTypeId)
{
    m_details = m_details.copyWith({.eventTypeId = eventTypeId});
    m_local.reset();
    Q_EMIT changed();
}

ClientDetails BookFlowState::readDetails() const
{
    // Starts from the stored details to keep what has no text of its own, such as the event type.
    ClientDetails read = m_details;
    read.firstName = m_texts.firstName;
    read.lastName = m_texts.lastName;
    read.phone = m_texts.phone;
    read.email = m_texts.email;
    read.title = m_texts.title;
    read.message = m_texts.message;
    read.couple = EventCouple{m_texts.groomName.trimmed(), m_texts.groomPhone.trimmed(), m_texts.brideName.trimmed(),
                              m_texts.bridePhone.trimmed()};
    return read;
}

} // namespace velmora

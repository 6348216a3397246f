#pragma once

// The state of the booking editor that is not a widget: the save controller (`BookingEditor`),
// which validation errors an edit makes stale, which error a field shows, where a save lands
// and with which message, and the discount amount that follows the quote.

#include "core/failure.h"
#include "features/bookings/domain/booking.h"
#include "features/bookings/domain/booking_request.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QStringList>

#include <optional>

namespace velmora {

// The one save of the editor: one at a time, busy while it runs, its failure kept until an edit
// makes it stale or the next save. A success bumps the bookings revision before the busy flag
// falls, so lists, the calendar's day entries and the booking page reload.
class BookingEditor final : public SubmitController {
public:
    // Creates (a hold, or with `commit` a booking awaiting its deposit) without `bookingId`, else
    // updates; validated against `space` when given.
    QCoro::Task<Outcome<Booking>> save(BookingRequest draft, bool commit, std::optional<QString> bookingId,
                                       std::optional<BookableSpace> space);
};

// Released as soon as no view listens (the editor closes).
extern const NotifierProvider<BookingEditor> bookingEditorProvider;

// What an edit from `before` to `after` makes stale, read from the draft's field table: the field
// keys whose errors go, whether a conflict goes too (the space, day or slot changed, or the items
// did), and whether the price does (the edit asks for a new quote).
struct StaleKeys {
    QStringList keys;
    bool conflict = false;
    bool priced = false;

    friend bool operator==(const StaleKeys &, const StaleKeys &) = default;
};
StaleKeys staleKeys(const BookingRequest &before, const BookingRequest &after);

// The error under the field `key`: the save's error first, else the quote's; none when neither
// has one. `messages` word the reasons the form says in its own way.
std::optional<QString> bookingFieldError(const VelmoraKitLocalizations &kit, const FailurePtr &saveFailure,
                                         const FailurePtr &quoteFailure, const QString &key,
                                         const ReasonMessages &messages = {});

// Where a save lands and what the snack bar says there: the booking's page, with "Booking
// updated" after an edit, else "Hold placed: <ref>" for a hold, else "Booked <ref> — awaiting the
// deposit".
struct BookingLanding {
    QString location;
    QString message;

    friend bool operator==(const BookingLanding &, const BookingLanding &) = default;
};
BookingLanding bookingLanding(const AppLocalizations &texts, const Booking &saved, bool editing);

// The discount as the form holds it beside the draft: the amount's text follows each new quote
// until the member types an amount; typing a percent lets it follow again.
struct DiscountAmount {
    QString text;
    bool typedAsAmount = false;

    // A new quote (not none) arrived.
    void quoteArrived(const Quote &quote);
    void amountTyped(const QString &typed);
    void percentTyped();
};

} // namespace velmora

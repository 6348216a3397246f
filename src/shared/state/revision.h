#pragma once

// The revision counters that writes bump so that the lists and details watching them reload. Only
// the change counts; the value means nothing. Counters start at 0, only grow, and are never
// released or reset while the program runs (not on sign-out either). A writer bumps a counter only
// after its write succeeded:
//
//     ref.read(bookingsRevisionProvider.notifier()).bump();

#include "platform/state/providers.h"
#include "platform/state/submit_controller.h"

#include <QList>

namespace velmora {

// Operations: event writes (crew, checklist, stock use, notes, run sheet), task save, status and
// delete, stock item and movement writes, resource maintenance start and end, staff members and
// their access, and staff pay writes (with the payroll counter). Watched by the events, tasks,
// stock, resources and staff lists and details, the salespeople, and the dashboard.
extern const NotifierProvider<Revision> operationsRevisionProvider;

// Booking requests: accepted (after the current frame is drawn, with the bookings counter) or
// declined, and an accept or decline the server refuses with a conflict. Watched by the request
// inbox, one request, the pending-requests count and the booking-links list.
extern const NotifierProvider<Revision> requestsRevisionProvider;

// Booking links: created, switched on or off, deleted. Watched by the booking-links list.
extern const NotifierProvider<Revision> bookingLinksRevisionProvider;

// Bookings: the booking actions (extend hold, commit, deposit, payment, refund, payment plan,
// cancel), the editor's save, calendar block and unblock, contract writes, a contract created from
// a booking (after the current frame is drawn), invoice void, a request accepted. Watched by the
// booking, calendar, contract, invoice, payment, event, resource, expense and report views and the
// dashboard.
extern const NotifierProvider<Revision> bookingsRevisionProvider;

// Payroll: generate, approve, note, cancel; payslip payments recorded or voided (with the expenses
// counter); staff pay writes (with the operations counter). Watched by payslips, the payroll report,
// a member's pay and time off, schedules, the staff list and profile, and one event.
extern const NotifierProvider<Revision> payrollRevisionProvider;

// Expenses: save, delete, mark paid; payslip payments recorded or voided. Watched by the expenses
// list and totals, a booking's expenses, the finance and item-profit reports and the dashboard.
extern const NotifierProvider<Revision> expensesRevisionProvider;

// Venues and halls: bumped after a venue save, delete, gallery or facilities write and after a
// hall save, delete or gallery write (combined-space writes do not bump it). Watched by the venues
// list, one venue, the finance filter's venue spaces, the carried venue list (which it clears) and
// the dashboard.
extern const NotifierProvider<Revision> venuesRevisionProvider;

// The organization's currency: bumped, through `organizationCurrencyChanged`, after a successful
// change of the currency. Every provider that keeps amounts read in the old currency watches it
// (the halls, a hall and the combined spaces of a venue), so that no cached amount ever meets an
// amount of the new currency.
extern const NotifierProvider<Revision> currencyRevisionProvider;

// Some revision counters, in the order they are bumped.
using RevisionCounters = QList<const NotifierProvider<Revision> *>;

// Every counter of what is read from the server, the currency's first: caches of amounts are
// dropped before any list reads again.
const RevisionCounters &everyRevision();

// Bumps each counter once, in order, through `owner`: a provider's `Ref` or a container.
template <typename Owner>
void bumpRevisions(Owner &&owner, const RevisionCounters &counters)
{
    for (const NotifierProvider<Revision> *counter : counters)
        owner.read(counter->notifier()).bump();
}

// What the organization settings save runs once a new currency is in the organization context:
// bumps the currency revision (every cache of amounts reloads) and every other revision counter,
// so that every list reads afresh in the new currency.
void organizationCurrencyChanged(const Ref &ref);

// The server words names, titles, occasions and sources in the language a request asks for. While
// the subscription lives, every switch of the interface language (`localeProvider`) bumps every
// revision counter, so that every list and record shown is read again in the new language and no
// page mixes the two. The application root holds one for the whole run.
[[nodiscard]] ProviderSubscription rereadOnLanguageChange(ProviderContainer &container);

} // namespace velmora

#pragma once

// What the customer screens share: one customer by id, the customers page's list with its search,
// the picker's matches of a query, one customer's bookings, and the two write controllers. A
// customer write bumps no revision: the list and the shown customer are invalidated, and views
// that show a customer inside a booking keep what they loaded.

#include "core/picked_image.h"
#include "features/bookings/domain/booking.h"
#include "features/customers/domain/customer_repository.h"
#include "platform/state/paged_list.h"
#include "platform/state/submit_controller.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The picker shows at most this many matches: the first page of a search of this size.
inline constexpr int customerMatchesLimit = 6;

// Every customer, 30 a page, narrowed by the customers page's search (an empty search asks for
// every customer, without a search key); rebuilt from page 1 when the search changes.
class CustomerList final : public PagedList<Customer> {
protected:
    QCoro::Task<Result<Paged<Customer>>> fetch(Ref ref, PageRequest request) override;
};

// The bookings of one customer, every status, by event start, 30 a page; rebuilt on every bump of
// the bookings revision.
class CustomerBookings final : public PagedList<BookingSummary> {
public:
    explicit CustomerBookings(QString customerId) : m_customerId(std::move(customerId)) {}
    const QString &customerId() const { return m_customerId; }

protected:
    QCoro::Task<Result<Paged<BookingSummary>>> fetch(Ref ref, PageRequest request) override;

private:
    QString m_customerId;
};

// Saves and deletes customers, one write at a time. A save invalidates the list and the saved
// customer; a delete invalidates the list.
class CustomerEditor final : public SubmitController {
public:
    // Creates (no id) or updates the customer.
    QCoro::Task<Outcome<Customer>> save(CustomerDetails details, std::optional<QString> id);
    QCoro::Task<Outcome<Unit>> remove(QString id);
};

// Sets and removes a customer's ID picture, one write at a time; after each, the list and the
// customer the server answered are invalidated.
class CustomerIdPhotoEditor final : public SubmitController {
public:
    QCoro::Task<Outcome<Customer>> set(QString id, PickedImage picture);
    QCoro::Task<Outcome<Customer>> remove(QString id);
};

// One customer, by id; a failure is the provider's error. Released when no view listens.
extern const FutureProviderFamily<Customer, QString> customerProvider;
// The trimmed search text of the customers page, "" at first.
extern const NotifierProvider<SearchText> customerSearchProvider;
extern const AsyncNotifierProvider<CustomerList> customerListProvider;
// The server's first `customerMatchesLimit` customers for a query (trimmed by the picker; "" for
// none), in its order. Reloaded only by an invalidation (the picker's retry).
extern const FutureProviderFamily<QList<Customer>, QString> customerMatchesProvider;
extern const AsyncNotifierProviderFamily<CustomerBookings, QString> customerBookingsProvider;
extern const NotifierProvider<CustomerEditor> customerEditorProvider;
extern const NotifierProvider<CustomerIdPhotoEditor> customerIdPhotoEditorProvider;

} // namespace velmora

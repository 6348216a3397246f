/*
 * Connects the customer screens to the use cases that read and write customers. Reads go through
 * providers that watch their inputs, so a changed search or a bumped bookings revision loads the
 * list again. Writes go through the two editors, which hand `execute` an action and a follow-up
 * that invalidates the providers the write made stale. In the two providers written as coroutines,
 * a failed result is raised as an error, while the list fetches pass the result on as it is.
 */
#include "features/customers/presentation/customer_state.h"

#include "features/bookings/providers/booking_providers.h"
#include "features/customers/providers/customer_providers.h"
#include "shared/state/revision.h"

namespace velmora {

QCoro::Task<Result<Paged<Customer>>> CustomerList::fetch(Ref ref, PageRequest request)
{
    // Watched rather than read, so a new search text rebuilds the list. An empty text becomes
    // nullopt, which asks for customers with no search at all.
    const QString search = ref.watch(customerSearchProvider);
    const ListCustomers list = ref.watch(listCustomersProvider);
    return list.call(request, search.isEmpty() ? std::nullopt : std::optional<QString>(search));
}

QCoro::Task<Result<Paged<BookingSummary>>> CustomerBookings::fetch(Ref ref, PageRequest request)
{
    // The value is dropped on purpose: the watch alone ties this list to the revision. Without
    // this line a booking changed elsewhere would leave the old rows on show.
    ref.watch(bookingsRevisionProvider);
    const ListBookings list = ref.watch(listBookingsProvider);
    BookingFilter filter;
    // No status is set on the filter, just the customer and the order.
    filter.customerId = m_customerId;
    filter.order = BookingOrder::eventStart;
    return list.call(std::move(filter), request);
}

namespace {

// After a save or a picture write: the list and the customer the server answered load again.
struct CustomerWritten {
    Ref ref;
    void operator()(const Customer &customer) const
    {
        ref.invalidate(customerListProvider);
        // Uses the id in the server's answer, which also covers a newly created customer whose id
        // the caller did not have.
        ref.invalidate(customerProvider(customer.id));
    }
};

// A delete answers with Unit, which carries no id, so the list is what gets invalidated and the
// deleted customer's own provider is left alone.
struct CustomerRemoved {
    Ref ref;
    void operator()(const Unit &) const { ref.invalidate(customerListProvider); }
};

} // namespace

// Each write hands `execute` an action that holds its inputs by value and returns its task without
// awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<Outcome<Customer>> CustomerEditor::save(CustomerDetails details, std::optional<QString> id)
{
    // Read at the moment of the write, so the editor keeps no use case between calls.
    const SaveCustomer saveCustomer = ref().read(saveCustomerProvider);
    return execute([saveCustomer, details = std::move(details), id = std::move(id)] { return saveCustomer.call(details, id); },
                   CustomerWritten{ref()});
}

QCoro::Task<Outcome<Unit>> CustomerEditor::remove(QString id)
{
    const DeleteCustomer deleteCustomer = ref().read(deleteCustomerProvider);
    return execute([deleteCustomer, id = std::move(id)] { return deleteCustomer.call(id); }, CustomerRemoved{ref()});
}

QCoro::Task<Outcome<Customer>> CustomerIdPhotoEditor::set(QString id, PickedImage picture)
{
    const SetCustomerIdPhoto setPicture = ref().read(setCustomerIdPhotoProvider);
    // `picture` is this method's own copy, so its bytes and names can be moved into the upload
    // without touching what the caller still holds.
    MediaUpload upload{std::move(picture.bytes), std::move(picture.fileName), std::move(picture.contentType)};
    return execute([setPicture, id = std::move(id), upload = std::move(upload)] { return setPicture.call(id, upload); },
                   CustomerWritten{ref()});
}

QCoro::Task<Outcome<Customer>> CustomerIdPhotoEditor::remove(QString id)
{
    const DeleteCustomerIdPhoto removePicture = ref().read(deleteCustomerIdPhotoProvider);
    return execute([removePicture, id = std::move(id)] { return removePicture.call(id); }, CustomerWritten{ref()});
}

const FutureProviderFamily<Customer, QString> customerProvider{
    [](Ref ref, QString id) -> QCoro::Task<Customer> {
        const GetCustomer get = ref.watch(getCustomerProvider);
        // The task gets a name before it is awaited, for the reason given above the editors: no
        // temporary is made inside the `co_await` expression.
        QCoro::Task<Result<Customer>> reading = get.call(id);
        Result<Customer> customer = co_await std::move(reading);
        co_return valueOrRaise(std::move(customer));
    },
    {.name = "customerProvider", .autoDispose = true}};

const NotifierProvider<SearchText> customerSearchProvider{{.name = "customerSearchProvider", .autoDispose = true}};

const AsyncNotifierProvider<CustomerList> customerListProvider{{.name = "customerListProvider", .autoDispose = true}};

const FutureProviderFamily<QList<Customer>, QString> customerMatchesProvider{
    [](Ref ref, QString query) -> QCoro::Task<QList<Customer>> {
        const ListCustomers list = ref.watch(listCustomersProvider);
        const std::optional<QString> search = query.isEmpty() ? std::nullopt : std::optional<QString>(query);
        // Asks for page 1 with the limit as page size: with 40 matches the picker gets the first
        // 6, and no second page is requested.
        QCoro::Task<Result<Paged<Customer>>> reading = list.call(PageRequest{1, customerMatchesLimit}, search);
        Result<Paged<Customer>> page = co_await std::move(reading);
        // The failure is raised before the page's value is touched, since a failed result holds no
        // page.
        if (page.isErr())
            page.failure()->raise();
        QList<Customer> items = page.value().items;
        co_return items;
    },
    {.name = "customerMatchesProvider", .autoDispose = true}};

const AsyncNotifierProviderFamily<CustomerBookings, QString> customerBookingsProvider{
    {.name = "customerBookingsProvider", .autoDispose = true}};

const NotifierProvider<CustomerEditor> customerEditorProvider{{.name = "customerEditorProvider", .autoDispose = true}};

const NotifierProvider<CustomerIdPhotoEditor> customerIdPhotoEditorProvider{
    {.name = "customerIdPhotoEditorProvider", .autoDispose = true}};

} // namespace velmora

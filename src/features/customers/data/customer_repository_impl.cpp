/*
 * Carries out the repository's operations by pairing a data source call with a small coroutine
 * that awaits it, maps models to domain records where needed and keeps the data source alive. The
 * public methods are not coroutines themselves: they start that work and hand its task to guard,
 * whose result the caller awaits. The coroutines take copies of the shared pointer and the mapper,
 * never a pointer to the repository.
 */
#include "features/customers/data/customer_repository_impl.h"

#include "network/guard.h"

namespace velmora {

namespace {

using CustomerRemote = std::shared_ptr<const RestCustomerRemoteDataSource>;

// Each request is a free coroutine holding what it uses by value, so it outlives the repository
// object that started it. Every awaited task is a named local first.

// `remote` is held until the request ends: the data source's coroutine runs on it.
QCoro::Task<Customer> mappedCustomer(CustomerRemote remote, CustomerMapper mapper, QCoro::Task<CustomerModel> reading)
{
    Q_UNUSED(remote);
    // An exception from the request is rethrown by this await, so the mapper only sees a fully
    // read model.
    const CustomerModel model = co_await std::move(reading);
    co_return mapper.toDomain(model);
}

QCoro::Task<Paged<Customer>> customerPage(CustomerRemote remote, CustomerMapper mapper, PageRequest page,
                                          std::optional<QString> search)
{
    // The data source is called inside this coroutine, so the remote copy in its frame already
    // covers the call.
    QCoro::Task<Paged<CustomerModel>> reading = remote->list(page, std::move(search));
    const Paged<CustomerModel> models = co_await std::move(reading);
    Paged<Customer> paged;
    // Page data passes through unchanged, and each model gives one customer in the same order.
    paged.meta = models.meta;
    paged.items.reserve(models.items.size());
    for (const CustomerModel &model : models.items)
        paged.items.append(mapper.toDomain(model));
    co_return paged;
}

// IdPhoto is already a domain type, so nothing is mapped; the coroutine is there to hold the data
// source while the bytes arrive.
QCoro::Task<IdPhoto> pictureBytes(CustomerRemote remote, QString id)
{
    QCoro::Task<IdPhoto> reading = remote->idPhoto(std::move(id));
    IdPhoto photo = co_await std::move(reading);
    co_return photo;
}

// Has no value to give; its completion alone becomes the Unit result of deleteCustomer.
QCoro::Task<void> removal(CustomerRemote remote, QString id)
{
    QCoro::Task<void> removing = remote->remove(std::move(id));
    co_await std::move(removing);
}

} // namespace

QCoro::Task<Result<Customer>> CustomerRepositoryImpl::getCustomer(QString id)
{
    // QCoro tasks start when they are created, so the request may be under way before
    // mappedCustomer first awaits it.
    return guard(mappedCustomer(m_remote, m_mapper, m_remote->get(std::move(id))));
}

QCoro::Task<Result<Paged<Customer>>> CustomerRepositoryImpl::listCustomers(PageRequest page,
                                                                           std::optional<QString> search)
{
    return guard(customerPage(m_remote, m_mapper, page, std::move(search)));
}

QCoro::Task<Result<Customer>> CustomerRepositoryImpl::createCustomer(CustomerDetails details)
{
    // Blank e-mail and notes are left out here, since the mapper's update flag stays false.
    return guard(mappedCustomer(m_remote, m_mapper, m_remote->create(m_mapper.detailsToJson(details))));
}

QCoro::Task<Result<Customer>> CustomerRepositoryImpl::updateCustomer(QString id, CustomerDetails details)
{
    // The flag true makes a blanked e-mail or note travel as "", so an edit can clear what was
    // stored. The customer returned is the one the server answers with, not the typed details.
    return guard(mappedCustomer(m_remote, m_mapper, m_remote->update(std::move(id), m_mapper.detailsToJson(details, true))));
}

QCoro::Task<Result<Unit>> CustomerRepositoryImpl::deleteCustomer(QString id)
{
    return guard(removal(m_remote, std::move(id)));
}

QCoro::Task<Result<IdPhoto>> CustomerRepositoryImpl::idPhoto(QString id)
{
    return guard(pictureBytes(m_remote, std::move(id)));
}

QCoro::Task<Result<Customer>> CustomerRepositoryImpl::setIdPhoto(QString id, MediaUpload upload)
{
    return guard(mappedCustomer(m_remote, m_mapper, m_remote->setIdPhoto(std::move(id), std::move(upload))));
}

QCoro::Task<Result<Customer>> CustomerRepositoryImpl::deleteIdPhoto(QString id)
{
    return guard(mappedCustomer(m_remote, m_mapper, m_remote->deleteIdPhoto(std::move(id))));
}

} // namespace velmora

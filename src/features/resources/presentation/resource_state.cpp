#include "features/resources/presentation/resource_state.h"

#include "app/state/revision.h"
#include "app/state/venue_scope.h"
#include "features/resources/presentation/resource_providers.h"

namespace velmora {

namespace {

// The step after every successful write: the resource views reload.
struct BumpOperationsAfterResourceWrite {
    Ref ref;
    template <typename T>
    void operator()(const T &) const
    {
        ref.read(operationsRevisionProvider.notifier()).bump();
    }
};

} // namespace

// Each write hands `run`/`execute` an action that holds its inputs by value and returns its task
// without awaiting it: GCC 12 destroys twice a temporary made inside a `co_await` expression.
QCoro::Task<std::optional<ResourceDetails>> ResourceActions::startMaintenance(Resource resource, MaintenanceInput input)
{
    const StartMaintenance start = ref().read(startMaintenanceProvider);
    return run([start, resource = std::move(resource), input = std::move(input)] { return start(resource, input); },
               BumpOperationsAfterResourceWrite{ref()});
}

QCoro::Task<std::optional<Result<ResourceDetails>>> ResourceActions::endMaintenance(Resource resource,
                                                                                     MaintenanceRecord record)
{
    const EndMaintenance end = ref().read(endMaintenanceProvider);
    return execute([end, id = resource.id, recordId = record.id] { return end(id, recordId); },
                   BumpOperationsAfterResourceWrite{ref()});
}

void ResourceActions::formOpened()
{
    const SubmitState current = state();
    if (current.failure)
        setState({current.busy, nullptr});
}

const FutureProvider<QList<Resource>> resourcesProvider{
    [](Ref ref) -> QCoro::Task<QList<Resource>> {
        ref.watch(operationsRevisionProvider);
        ref.watch(bookingsRevisionProvider);
        const std::optional<QString> venueId = ref.watch(shownVenueIdProvider);
        const ListResources list = ref.watch(listResourcesProvider);
        QCoro::Task<Result<QList<Resource>>> reading = list(venueId);
        Result<QList<Resource>> resources = co_await std::move(reading);
        co_return valueOrRaise(std::move(resources));
    },
    {.name = "resourcesProvider", .autoDispose = true}};

const FutureProviderFamily<ResourceDetails, QString> resourceProvider{
    [](Ref ref, QString id) -> QCoro::Task<ResourceDetails> {
        ref.watch(operationsRevisionProvider);
        ref.watch(bookingsRevisionProvider);
        const GetResource get = ref.watch(getResourceProvider);
        QCoro::Task<Result<ResourceDetails>> reading = get(id);
        Result<ResourceDetails> details = co_await std::move(reading);
        co_return valueOrRaise(std::move(details));
    },
    {.name = "resourceProvider"}};

const NotifierProvider<ResourceActions> resourceActionsProvider{{.name = "resourceActionsProvider", .autoDispose = true}};

} // namespace velmora

#include "features/booking_requests/presentation/request_actions.h"

#include "features/booking_requests/providers/market_request_providers.h"
#include "platform/async/event_loop.h"
#include "shared/state/revision.h"

#include <QCoreApplication>

#include <memory>

namespace velmora {

namespace {

const QString bookingClashCode = QStringLiteral("BOOKING_CONFLICT");

// Runs an answer; a conflict refusal reloads the request behind the sheet.
template <typename T>
QCoro::Task<Result<T>> answerReloadingOnConflict(QCoro::Task<Result<T>> answering, Ref ref)
{
    Result<T> answered = co_await std::move(answering);
    if (answered.isErr() && answered.failure() && answered.failure()->kind() == FailureKind::conflict && ref.mounted())
        ref.read(requestsRevisionProvider.notifier()).bump();
    co_return answered;
}

// After an accept: the bumps wait for the events already queued, among them the repaint of the
// page the caller goes to. The controller is held until then, so they happen even when nothing
// listens any more.
struct RequestAcceptedAfterFrame {
    Ref ref;
    std::shared_ptr<KeepAlive> alive;
    void operator()(const AcceptedRequest &) const
    {
        const Ref later = ref;
        std::shared_ptr<KeepAlive> held = alive;
        runAfterCurrentStep(QCoreApplication::instance(), [later, held] {
            if (!later.mounted())
                return;
            later.read(requestsRevisionProvider.notifier()).bump();
            later.read(bookingsRevisionProvider.notifier()).bump();
        });
    }
};

struct RequestDeclinedNow {
    Ref ref;
    void operator()(const MarketRequest &) const { ref.read(requestsRevisionProvider.notifier()).bump(); }
};

} // namespace

// Each answer reads its use case at the call and hands `execute` an action holding its inputs by
// value that returns a task without awaiting it (GCC 12 destroys a temporary made inside a
// `co_await` expression twice).
QCoro::Task<Outcome<AcceptedRequest>> RequestActions::accept(MarketRequest request, AcceptRequestInput input)
{
    const AcceptMarketRequest acceptRequest = ref().read(acceptMarketRequestProvider);
    const Ref here = ref();
    return execute(
        [acceptRequest, here, id = request.id, input = std::move(input)] {
            return answerReloadingOnConflict(acceptRequest.call(id, input), here);
        },
        RequestAcceptedAfterFrame{ref(), std::make_shared<KeepAlive>(keepAlive())});
}

QCoro::Task<Outcome<MarketRequest>> RequestActions::decline(MarketRequest request, DeclineRequestInput input)
{
    const DeclineMarketRequest declineRequest = ref().read(declineMarketRequestProvider);
    const Ref here = ref();
    return execute(
        [declineRequest, here, id = request.id, input = std::move(input)] {
            return answerReloadingOnConflict(declineRequest.call(id, input), here);
        },
        RequestDeclinedNow{ref()});
}

const NotifierProvider<RequestActions> requestActionsProvider{{.name = "requestActionsProvider", .autoDispose = true}};

bool isBookingClash(const FailurePtr &failure)
{
    return failure && failure->kind() == FailureKind::conflict && failure->code() == bookingClashCode;
}

QList<SlotConflict> shownConflicts(const MarketRequest &request, const FailurePtr &failure)
{
    if (!isBookingClash(failure))
        return request.conflicts;
    const auto *conflict = static_cast<const ConflictFailure *>(failure.get());
    if (conflict->details().canConvert<QList<SlotConflict>>())
        return conflict->details().value<QList<SlotConflict>>();
    return {};
}

} // namespace velmora

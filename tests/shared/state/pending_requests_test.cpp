// The number of booking requests waiting, as the shell reads it: asked of the server only for a
// member who holds the bookings permission in an organization, asked again when the requests
// revision is bumped or the organization changes (not for the same member's refreshed session),
// and failing with the server's failure.

#include "features/booking_requests/providers/market_request_providers.h"
#include "shared/state/revision.h"
#include "shared/state/shell_counts.h"
#include "state_fakes.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Answers the count it holds (or the failure) and counts the questions.
class CountingRequests final : public MarketRequestRepository {
public:
    int asked = 0;
    int count = 4;
    FailurePtr failure;

    QCoro::Task<Result<Paged<MarketRequest>>> listRequests(MarketRequestFilter, PageRequest) override
    {
        co_return Err{UnknownFailure::make()};
    }
    QCoro::Task<Result<MarketRequest>> getRequest(QString) override { co_return Err{UnknownFailure::make()}; }
    QCoro::Task<Result<AcceptedRequest>> accept(QString, AcceptRequestInput) override
    {
        co_return Err{UnknownFailure::make()};
    }
    QCoro::Task<Result<MarketRequest>> decline(QString, DeclineRequestInput) override
    {
        co_return Err{UnknownFailure::make()};
    }
    QCoro::Task<Result<int>> pendingCount() override
    {
        ++asked;
        if (failure)
            co_return Err{failure};
        co_return Ok<int>{count};
    }
};

AuthSession memberWith(QSet<PermissionKey> permissions, const QString &organizationId = QStringLiteral("org-alnoor"))
{
    AuthSession session = sessionOf(QStringLiteral("usr-khalid"), organizationId);
    session.role = UserRole::sales;
    session.permissions = std::move(permissions);
    return session;
}

} // namespace

class PendingRequestsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_world = StateWorld();
        m_requests = std::make_shared<CountingRequests>();
        m_container = std::make_unique<ProviderContainer>(m_world.overrides(
            {marketRequestRepositoryProvider.overrideWithValue(std::shared_ptr<MarketRequestRepository>(m_requests))}));
    }
    void cleanup()
    {
        m_subscriptions.clear();
        m_container.reset();
    }

    // No count is asked without the permission or without an organization: 0.
    void zeroWithoutAsking_data()
    {
        QTest::addColumn<std::optional<AuthSession>>("session");
        QTest::newRow("signed out") << std::optional<AuthSession>();
        QTest::newRow("no organization")
            << std::optional<AuthSession>(sessionOf(QStringLiteral("usr-staff"), std::nullopt));
        QTest::newRow("no bookings permission")
            << std::optional<AuthSession>(memberWith({PermissionKey::calendar, PermissionKey::customers}));
    }
    void zeroWithoutAsking()
    {
        QFETCH(std::optional<AuthSession>, session);
        m_container->read(sessionForTest.notifier()).set(session);
        QCOMPARE(count(), 0);
        QCOMPARE(m_requests->asked, 0);
    }

    void asksAndFollows()
    {
        m_container->read(sessionForTest.notifier()).set(memberWith({PermissionKey::bookings}));
        QCOMPARE(count(), 4);
        QCOMPARE(m_requests->asked, 1);

        // A write bumps the requests revision: asked again.
        m_requests->count = 3;
        m_container->read(requestsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_requests->asked, 2);
        QTRY_COMPARE(m_container->read(pendingRequestsProvider).value(), 3);

        // The same member and organization again (a refreshed session): nothing asked.
        AuthSession same = memberWith({PermissionKey::bookings, PermissionKey::calendar});
        m_container->read(sessionForTest.notifier()).set(same);
        QTest::qWait(50);
        QCOMPARE(m_requests->asked, 2);

        // Another organization: asked again; the permission lost: 0 without asking.
        m_container->read(sessionForTest.notifier()).set(memberWith({PermissionKey::bookings}, QStringLiteral("org-other")));
        QTRY_COMPARE(m_requests->asked, 3);
        m_container->read(sessionForTest.notifier()).set(memberWith({}, QStringLiteral("org-other")));
        QTRY_COMPARE(m_container->read(pendingRequestsProvider).value(), 0);
        QCOMPARE(m_requests->asked, 3);
    }

    void failureFailsTheCount()
    {
        m_requests->failure = ForbiddenFailure::make();
        m_container->read(sessionForTest.notifier()).set(memberWith({PermissionKey::bookings}));
        m_subscriptions.push_back(m_container->listen(pendingRequestsProvider, [](const auto &) {}));
        QTRY_VERIFY(!m_container->read(pendingRequestsProvider).isLoading());
        QVERIFY(m_container->read(pendingRequestsProvider).hasError());
        QCOMPARE(m_container->read(pendingRequestsProvider).error()->kind(), FailureKind::forbidden);
    }

private:
    int count()
    {
        if (m_subscriptions.empty())
            m_subscriptions.push_back(m_container->listen(pendingRequestsProvider, [](const auto &) {}));
        [&] { QTRY_VERIFY(m_container->read(pendingRequestsProvider).hasValue() && !m_container->read(pendingRequestsProvider).isLoading()); }();
        return m_container->read(pendingRequestsProvider).value();
    }

    StateWorld m_world;
    std::shared_ptr<CountingRequests> m_requests;
    std::unique_ptr<ProviderContainer> m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

VELMORA_TEST_CLASS(PendingRequestsTest)
#include "pending_requests_test.moc"

// What the booking screens share: the booking read again on every bookings revision, the bookable
// spaces kept for later readers and dropped with the session.

#include "booking_samples.h"
#include "unused_bookings.h"
#include "features/bookings/presentation/booking_state.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/staff/providers/staff_providers.h"
#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Answers at once and counts the reads; a booking "missing" is not found.
class FakeBookings final : public UnusedBookings {
public:
    // Counts by what was asked: "booking <id>" for a booking, "spaces <venue> <booking id>" for
    // spaces, with "new" where no booking is given.
    QHash<QString, int> reads;

    QCoro::Task<Result<Booking>> getBooking(QString id) override
    {
        // Counted before the check for "missing", so a read that fails is counted as well.
        ++reads["booking " + id];
        if (id == QStringLiteral("missing"))
            co_return Err{NotFoundFailure::make(QStringLiteral("NOT_FOUND"))};
        Booking booking;
        booking.id = id;
        // The balance tells which read a value came from: the first answers sr(100), the second
        // sr(200). A stale booking can therefore be told from one read again.
        booking.balance = sr(100 * reads.value("booking " + id));
        co_return Ok{std::move(booking)};
    }
    QCoro::Task<Result<QList<BookableSpace>>> bookableSpaces(QString venueId, std::optional<QString> bookingId) override
    {
        // The booking id is part of the key, so spaces asked for a new booking and for one being
        // edited are counted apart.
        ++reads["spaces " + venueId + " " + bookingId.value_or("new")];
        BookableSpace space;
        space.ref = SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")};
        co_return Ok{QList<BookableSpace>{space}};
    }
};

// Three pages of two members each; records every filter it is asked with.
class FakeStaff final : public StaffRepository {
public:
    // Both lists grow by one entry for each page asked for, in the order of the calls.
    QList<StaffFilter> filters;
    QList<int> pages;

    QCoro::Task<Result<Paged<StaffMember>>> listStaff(StaffFilter filter, PageRequest page) override
    {
        filters.append(filter);
        pages.append(page.page);
        QList<StaffMember> members(2);
        members[0].id = QStringLiteral("stf-%1a").arg(page.page);
        members[1].id = QStringLiteral("stf-%1b").arg(page.page);
        // The meta reports six members on three pages whatever page is asked for, so a reader that
        // goes by it stops after page 3. The ids run from stf-1a to stf-3b, so no member appears
        // twice.
        co_return Ok{Paged<StaffMember>{members, PageMeta{page.page, 6, 3}}};
    }
    // The remaining operations answer with a NOT_USED failure, since these tests need just the
    // list.
    QCoro::Task<Result<StaffMember>> createStaff(StaffDetails) override { co_return unused(); }
    QCoro::Task<Result<StaffMember>> updateStaff(QString, StaffDetails) override { co_return unused(); }
    QCoro::Task<Result<StaffMember>> setActive(QString, bool) override { co_return unused(); }
    QCoro::Task<Result<StaffProfile>> getStaff(QString) override { co_return Err{notUsed()}; }
    QCoro::Task<Result<QList<RolePreset>>> rolePresets() override { co_return Err{notUsed()}; }
    QCoro::Task<Result<AccessGranted>> grantAccess(QString, AccessInput) override { co_return Err{notUsed()}; }
    QCoro::Task<Result<StaffAccess>> changeAccess(QString, AccessInput) override { co_return Err{notUsed()}; }
    QCoro::Task<Result<Unit>> revokeAccess(QString) override { co_return Err{notUsed()}; }
    QCoro::Task<Result<AccessGranted>> resetPassword(QString) override { co_return Err{notUsed()}; }

private:
    static FailurePtr notUsed() { return UnknownFailure::make(QStringLiteral("NOT_USED")); }
    static Result<StaffMember> unused() { return Err{notUsed()}; }
};

// The signed-in user as the test moves it.
const StateProvider<std::optional<QString>> testUserProvider{std::optional<QString>(QStringLiteral("usr-1"))};

} // namespace

// Each test runs against a new container in which the repositories and the session are replaced by
// fakes. Tests move the state through providers (a revision bumped, a user set) and then wait with
// the QTRY macros, because the providers answer asynchronously.
class BookingStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function, so read counts start from zero and no provider
    // value carries over from the test before.
    void init()
    {
        m_bookings = std::make_shared<FakeBookings>();
        m_staff = std::make_shared<FakeStaff>();
        // The signed-in user is derived from testUserProvider by watching it, so a test signs out
        // or changes user by setting that provider. The organization stays the same throughout.
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            bookingRepositoryProvider.overrideWithValue(m_bookings),
            staffRepositoryProvider.overrideWithValue(m_staff),
            signedInUserIdProvider.overrideWith([](Ref ref) { return ref.watch(testUserProvider); }),
            sessionOrganizationIdProvider.overrideWithValue(std::optional<QString>(QStringLiteral("org-demo"))),
        });
    }
    // Runs after the test function has returned, when its local listeners are already gone.
    void cleanup() { m_container.reset(); }

    void anUnboundRepositoryNamesItself()
    {
        // This container has no overrides, so the repository behind the provider has nothing bound
        // to it and the read throws.
        ProviderContainer bare;
        try {
            bare.read(getBookingProvider);
            QFAIL("read an unbound repository");
        } catch (const UnboundProviderError &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("BookingRepository is not bound.")));
        }
    }

    // Every bump of the bookings revision reads the booking again; a failure is the provider's
    // error.
    void theBookingFollowsTheBookingsRevision()
    {
        // The handle keeps the provider listened to for the whole test, so that the bump has a
        // live reader to refresh.
        auto shown = m_container->listen(bookingProvider("bkg-1"), [](const AsyncValue<Booking> &) {});
        QTRY_VERIFY(m_container->read(bookingProvider("bkg-1")).hasValue());
        QCOMPARE(m_bookings->reads.value("booking bkg-1"), 1);
        m_container->read(bookingsRevisionProvider.notifier()).bump();
        QTRY_COMPARE(m_bookings->reads.value("booking bkg-1"), 2);
        // The count goes up when the second read starts, not when its answer has arrived. Loading
        // is waited out first, or the balance could still be that of the first read.
        QTRY_VERIFY(!m_container->read(bookingProvider("bkg-1")).isLoading());
        QCOMPARE(m_container->read(bookingProvider("bkg-1")).value().balance, sr(200));

        auto missing = m_container->listen(bookingProvider("missing"), [](const AsyncValue<Booking> &) {});
        QTRY_VERIFY(m_container->read(bookingProvider("missing")).hasError());
        QCOMPARE(m_container->read(bookingProvider("missing")).error()->kind(), FailureKind::notFound);
    }

    // A venue's spaces are read once for every later reader of the same key, and not kept past
    // the session: after sign-out they are empty, and the next session reads them anew.
    void spacesAreKeptForOneSession()
    {
        // The first field is the booking being edited and the second the venue; nullopt stands for
        // a new booking and is counted under "new".
        const BookableSpacesKey forNew{std::nullopt, QStringLiteral("ven-palace")};
        const BookableSpacesKey forEdit{QStringLiteral("bkg-1"), QStringLiteral("ven-palace")};
        {
            // The listener lives in this inner block alone. When it goes, nobody listens any more,
            // and the count of 1 checked further down shows that the value outlived it.
            auto editor = m_container->listen(bookableSpacesProvider(forNew), [](const AsyncValue<QList<BookableSpace>> &) {});
            QTRY_VERIFY(m_container->read(bookableSpacesProvider(forNew)).hasValue());
        }
        auto calendar = m_container->listen(bookableSpacesProvider(forNew), [](const AsyncValue<QList<BookableSpace>> &) {});
        auto edit = m_container->listen(bookableSpacesProvider(forEdit), [](const AsyncValue<QList<BookableSpace>> &) {});
        QTRY_VERIFY(m_container->read(bookableSpacesProvider(forEdit)).hasValue());
        QCOMPARE(m_container->read(bookableSpacesProvider(forNew)).value().size(), 1);
        // Two readers of the same key made one read, while the key with a booking id made its own.
        QCOMPARE(m_bookings->reads.value("spaces ven-palace new"), 1);
        QCOMPARE(m_bookings->reads.value("spaces ven-palace bkg-1"), 1);

        m_container->read(testUserProvider.notifier()).set(std::nullopt);
        // hasValue() is asked first because the provider may be loading again after the user
        // changed.
        QTRY_VERIFY(m_container->read(bookableSpacesProvider(forNew)).hasValue()
                    && m_container->read(bookableSpacesProvider(forNew)).value().isEmpty());
        // Nothing reads the provider explicitly here: the calendar listener from above is still
        // held, and the new user alone has to bring on the second read.
        m_container->read(testUserProvider.notifier()).set(QStringLiteral("usr-2"));
        QTRY_COMPARE(m_bookings->reads.value("spaces ven-palace new"), 2);
    }

    // Every page of the active members with an account; read again on the operations revision.
    void salespeopleAreEveryActiveMemberWithAnAccount()
    {
        auto shown = m_container->listen(salespeopleProvider, [](const AsyncValue<QList<StaffMember>> &) {});
        QTRY_VERIFY(m_container->read(salespeopleProvider).hasValue());
        // Three pages of two members, joined into one list.
        QCOMPARE(m_container->read(salespeopleProvider).value().size(), 6);
        QCOMPARE(m_staff->pages, (QList<int>{1, 2, 3}));
        for (const StaffFilter &filter : m_staff->filters) {
            QCOMPARE(filter.hasAccount, std::optional<bool>(true));
            QVERIFY(!filter.includeInactive);
        }
        m_container->read(operationsRevisionProvider.notifier()).bump();
        // One more round of three pages after the bump makes six requests in all.
        QTRY_COMPARE(m_staff->pages.size(), 6);
    }

private:
    // Shared with the container's overrides, so a test can look at the counts of the very objects
    // the providers call.
    std::shared_ptr<FakeBookings> m_bookings;
    std::shared_ptr<FakeStaff> m_staff;
    std::unique_ptr<ProviderContainer> m_container;
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code has to be included here,
// after the class definition it refers to.
VELMORA_TEST_CLASS(BookingStateTest)
#include "booking_state_test.moc"

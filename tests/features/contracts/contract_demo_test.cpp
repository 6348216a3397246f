// The contract repository and use cases against the demo server, through the program's request
// pipeline: the seeded contracts by status and search, a draft's life from terms to void, the
// server's refusals on the signature's day, and a new version drafted from the booking again.

#include "demo_backend/demo_fixture.h"
#include "features/bookings/data/booking_repository_impl.h"
#include "features/contracts/data/contract_repository_impl.h"
#include "features/contracts/domain/contract_use_cases.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "i18n/localization/app_formatters.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QRegularExpression>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo clock of these tests: Tuesday 10 March 2026, 01:30 in Riyadh (22:30 UTC the day before):
// the organization's day is not the UTC day.
const QDate contractsToday(2026, 3, 10);
const QDateTime contractsNow(QDate(2026, 3, 9), QTime(22, 30), Qt::UTC);

QSet<ContractStatus> onlyStatus(ContractStatus status)
{
    return QSet<ContractStatus>{status};
}

} // namespace

class ContractDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = contractsToday, .now = [] { return contractsNow; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2});
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        m_repository = std::make_shared<ContractRepositoryImpl>(
            std::make_shared<RestContractRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        m_repository.reset();
        m_demo.reset();
    }

    // Most confirmed bookings have a contract; some are signed, one is void; each status filter
    // and the search give only their rows.
    void seededContracts()
    {
        const ListContracts list(m_repository);
        const Paged<ContractSummary> all = valueOf(list.call(ContractFilter{}, PageRequest{1, 100}));
        QVERIFY2(all.meta.total >= 10, qPrintable(QString::number(all.meta.total)));
        QMap<ContractStatus, int> counts;
        for (const ContractSummary &row : all.items)
            ++counts[row.status];
        QCOMPARE(counts.value(ContractStatus::voided), 1);
        QVERIFY(counts.value(ContractStatus::signed_) >= 2);
        QVERIFY(counts.value(ContractStatus::draft) >= 2);
        QVERIFY(counts.value(ContractStatus::sent) >= 1);
        QCOMPARE(counts.value(ContractStatus::unknown), 0);

        for (ContractStatus status : {ContractStatus::draft, ContractStatus::sent, ContractStatus::signed_,
                                      ContractStatus::voided}) {
            const Paged<ContractSummary> page =
                valueOf(list.call(ContractFilter{onlyStatus(status), {}, {}}, PageRequest{1, 100}));
            QCOMPARE(page.items.size(), counts.value(status));
            for (const ContractSummary &row : page.items) {
                QCOMPARE(row.status, status);
                QCOMPARE(row.signedOn.has_value(), status == ContractStatus::signed_);
            }
        }

        const ContractSummary &first = all.items.first();
        const Paged<ContractSummary> found =
            valueOf(list.call(ContractFilter{{}, first.number.toLower(), {}}, PageRequest{1, 100}));
        QCOMPARE(found.items.size(), 1);
        QCOMPARE(found.items.first().id, first.id);

        // The void one's booking has its second version in force.
        const ContractSummary voided =
            valueOf(list.call(ContractFilter{onlyStatus(ContractStatus::voided), {}, {}}, PageRequest{})).items.first();
        const Paged<ContractSummary> sameBooking =
            valueOf(list.call(ContractFilter{{}, voided.bookingReference, {}}, PageRequest{}));
        QCOMPARE(sameBooking.items.size(), 2);
        QSet<int> versions;
        for (const ContractSummary &row : sameBooking.items)
            versions.insert(row.version);
        QCOMPARE(versions, (QSet<int>{1, 2}));
    }

    // Terms in both languages, as the request's language reads them.
    void termsInTheRequestsLanguage()
    {
        const Paged<ContractSummary> drafts = valueOf(ListContracts(m_repository).call(
            ContractFilter{onlyStatus(ContractStatus::draft), {}, {}}, PageRequest{}));
        const Contract english = valueOf(GetContract(m_repository).call(drafts.items.first().id));
        QVERIFY2(english.terms.contains(QStringLiteral("This agreement is made between Al Noor Event Halls")),
                 qPrintable(english.terms));
        QVERIFY2(english.terms.contains(english.bookingReference), qPrintable(english.terms));
        QVERIFY(!english.terms.contains(QLatin1Char('{')));
        QCOMPARE(english.allowedActions,
                 (QSet<ContractAction>{ContractAction::edit, ContractAction::send, ContractAction::voidContract}));
    }

    // A draft edited, sent, refused a signing day outside its life, signed, voided, and drafted again
    // from its booking as the next version.
    void aDraftsLife()
    {
        const Paged<ContractSummary> drafts = valueOf(ListContracts(m_repository).call(
            ContractFilter{onlyStatus(ContractStatus::draft), {}, {}}, PageRequest{}));
        const QString id = drafts.items.first().id;
        const QString terms = QStringLiteral("\n\nThe hall is booked.\n\nالعربون يؤكد الحجز.");
        const Contract edited = valueOf(UpdateContractTerms(m_repository).call(id, terms));
        QCOMPARE(edited.terms, terms);

        const Contract sent = valueOf(SendContract(m_repository).call(id));
        QCOMPARE(sent.status, ContractStatus::sent);
        QVERIFY(sent.sentAt.has_value());
        QCOMPARE(sent.allowedActions, (QSet<ContractAction>{ContractAction::sign, ContractAction::voidContract}));
        // Sent terms stay as they were sent.
        QCOMPARE(failureOf(UpdateContractTerms(m_repository).call(id, QStringLiteral("Late change")))->kind(),
                 FailureKind::conflict);

        // Tomorrow in Riyadh is refused; today in Riyadh (the UTC day before) is taken.
        const auto future = std::dynamic_pointer_cast<const ValidationFailure>(
            failureOf(SignContract(m_repository).call(id, QStringLiteral("Faisal"), contractsToday.addDays(1))));
        QVERIFY(future);
        QCOMPARE(future->field(), std::optional<QString>(QStringLiteral("signedAt")));
        const QDate drafted = sent.createdAt.toTimeZone(QTimeZone("Asia/Riyadh")).date();
        const auto early = std::dynamic_pointer_cast<const ValidationFailure>(
            failureOf(SignContract(m_repository).call(id, QStringLiteral("Faisal"), drafted.addDays(-1))));
        QVERIFY(early);
        QCOMPARE(early->field(), std::optional<QString>(QStringLiteral("signedAt")));

        const Contract signedContract =
            valueOf(SignContract(m_repository).call(id, QStringLiteral("  Faisal Al-Qahtani "), contractsToday));
        QCOMPARE(signedContract.status, ContractStatus::signed_);
        QCOMPARE(signedContract.signedOn, contractsToday);
        QCOMPARE(signedContract.signedBy, std::optional<QString>(QStringLiteral("Faisal Al-Qahtani")));

        const Contract voided = valueOf(VoidContract(m_repository).call(id, QStringLiteral(" New terms agreed ")));
        QCOMPARE(voided.status, ContractStatus::voided);
        QCOMPARE(voided.voidReason, std::optional<QString>(QStringLiteral("New terms agreed")));
        QVERIFY(voided.allowedActions.isEmpty());

        const Contract again = valueOf(CreateContract(m_repository).call(voided.bookingId));
        QCOMPARE(again.status, ContractStatus::draft);
        QCOMPARE(again.bookingId, voided.bookingId);
        QCOMPARE(again.version, voided.version + 1);
        QVERIFY(again.number != voided.number);
        // One in force at a time.
        QCOMPARE(failureOf(CreateContract(m_repository).call(voided.bookingId))->kind(), FailureKind::conflict);
    }

    // A confirmed booking without a contract gets its first draft, filled from its booking.
    void draftFromABooking()
    {
        const std::optional<BookingSummary> free = confirmedWithoutContract();
        QVERIFY(free.has_value());
        const Contract drafted = valueOf(CreateContract(m_repository).call(free->id));
        QCOMPARE(drafted.version, 1);
        QCOMPARE(drafted.status, ContractStatus::draft);
        QCOMPARE(drafted.bookingReference, free->reference);
        QCOMPARE(drafted.customerName, free->customerName);
        QVERIFY(drafted.terms.contains(free->reference));
        QCOMPARE(valueOf(GetContract(m_repository).call(drafted.id)), drafted);

        QCOMPARE(failureOf(CreateContract(m_repository).call(QStringLiteral("bkg-none")))->kind(),
                 FailureKind::notFound);
    }

    // The Arabic terms are written as the program writes Arabic: the event's day, time, guests and
    // amounts in its Arabic formats, the guests counted grammatically for any number, and no Western
    // digit left in the sentence beyond the phone number and the booking reference.
    void arabicTermsInTheProgramsFormats()
    {
        const std::optional<BookingSummary> free = confirmedWithoutContract();
        QVERIFY(free.has_value());
        const QString id = valueOf(CreateContract(m_repository).call(free->id)).id;
        m_demo->net->language = QStringLiteral("ar");
        const Contract arabic = valueOf(GetContract(m_repository).call(id));

        // Amounts in the organization's currency as its settings write it (the summary's total
        // carries the symbol it was read with).
        const AppFormatters &formats = AppFormatters::forLanguage(QStringLiteral("ar"));
        for (const QString &expected :
             {QStringLiteral("بتاريخ ") + formats.date(free->window.date),
              QStringLiteral("الساعة ") + formats.timeOfDay(free->window.range.start),
              QStringLiteral("لعدد ") + formats.integer(free->guests) + QStringLiteral(" من الضيوف"),
              QStringLiteral("الإجمالي: ")
                  + formats.money(Money(free->total.amount(), Currency{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2}))})
            QVERIFY2(arabic.terms.contains(expected), qPrintable(expected + QStringLiteral("\n") + arabic.terms));
        QVERIFY2(!arabic.terms.contains(free->window.date.toString(Qt::ISODate)), qPrintable(arabic.terms));

        QString rest = arabic.terms;
        rest.remove(arabic.bookingReference);
        if (arabic.customerPhone)
            rest.remove(*arabic.customerPhone);
        static const QRegularExpression westernDigit(QStringLiteral("[0-9]"));
        QVERIFY2(!rest.contains(westernDigit), qPrintable(rest));
    }

private:
    // The first confirmed booking that has no contract yet.
    std::optional<BookingSummary> confirmedWithoutContract()
    {
        BookingRepositoryImpl bookings(std::make_shared<RestBookingRemoteDataSource>(m_demo->net->pipeline->api()),
                                       m_context);
        BookingFilter confirmed;
        confirmed.statuses = {BookingStatus::confirmed};
        const Paged<BookingSummary> rows = valueOf(bookings.listBookings(confirmed, PageRequest{1, 100}));
        const Paged<ContractSummary> contracts =
            valueOf(ListContracts(m_repository).call(ContractFilter{}, PageRequest{1, 100}));
        QSet<QString> withContract;
        for (const ContractSummary &row : contracts.items)
            withContract.insert(row.bookingReference);
        for (const BookingSummary &row : rows.items) {
            if (!withContract.contains(row.reference))
                return row;
        }
        return std::nullopt;
    }

    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<ContractRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(ContractDemoTest)
#include "contract_demo_test.moc"

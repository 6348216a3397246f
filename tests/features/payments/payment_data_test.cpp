// Dues, the ledger, its totals and receipts over the program's request pipeline and a scripted
// server: the queries each filter sends, the totals request, the rows' keys and readers, the zones
// a receipt is read in and the failure without an organization currency.

#include "features/payments/data/payment_repository_impl.h"
#include "features/payments/domain/payment_use_cases.h"
#include "network/data_exception.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// The last field is the number of decimal places, so the expected amounts count hundredths: 600
// riyals in JSON is Money(60000, riyals) here.
const Currency riyals{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// The readers go by the id, and its meaning depends on the field: 3 is overdue as an instalment's
// status but a refund as a payment's type.
QJsonObject nameId(int id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A partly paid, overdue deposit-free instalment: 1000 with 400 paid leaves 600. Only the bride is
// named, so the same sample also shows what a missing groom_name reads as.
QJsonObject dueJson()
{
    return QJsonObject{{"booking_id", "bkg-1"},
                       {"booking_reference", "BK-2001"},
                       {"customer_name", "Noura"},
                       {"customer_phone", "+966 50 123 4567"},
                       {"event_date", "2026-03-14"},
                       {"space_name", "Crystal Hall"},
                       {"installment",
                        QJsonObject{{"id", "bkg-1-i2"},
                                    {"due_date", "2026-02-28"},
                                    {"amount", 1000},
                                    {"paid", 400},
                                    {"status", nameId(3, "Overdue")},
                                    {"is_deposit", false}}},
                       {"bride_name", "Sara"}};
}

// The payment is made at 22:30 UTC, late enough for its day to differ between UTC and the
// organization's zone. The null keys stand for values the server sends but leaves empty;
// space_name is the one the ledger test checks.
QJsonObject ledgerRowJson()
{
    return QJsonObject{{"id", "pay-1"},
                       {"type", nameId(3, "Refund")},
                       {"amount", 250},
                       {"payment_method", nameId(1, "Cash")},
                       {"paid_at", "2026-03-09T22:30:00Z"},
                       {"reference", QJsonValue()},
                       {"note", QJsonValue()},
                       {"recorded_by_name", "Huda"},
                       {"receipt_number", "RC-5001"},
                       {"booking_id", "bkg-1"},
                       {"booking_reference", "BK-2001"},
                       {"customer_name", "Noura"},
                       {"event_date", "2026-03-14"},
                       {"space_name", QJsonValue()}};
}

// Built from the ledger row, so both samples share one payment with the same id, time and receipt
// number. The sums agree: 17250 in total less 5000 paid leaves 12250.
QJsonObject receiptJson()
{
    QJsonObject payment = ledgerRowJson();
    // On a receipt these keys stand beside the payment, not inside it, so they are taken out of
    // the copy. The venue, space and booking values are then set on the receipt itself.
    for (const char *key : {"booking_id", "booking_reference", "customer_name", "event_date", "space_name"})
        payment.remove(key);
    // A type other than the ledger row's refund, so the receipt test sees the type read from this
    // payment.
    payment["type"] = nameId(0, "Deposit");
    return QJsonObject{{"receipt_number", "RC-5001"},
                       {"payment", payment},
                       {"organization_name", "Velmora Halls"},
                       {"tax_number", QJsonValue()},
                       {"booking_reference", "BK-2001"},
                       {"event_date", "2026-03-14"},
                       {"starts_at", "2026-03-14T15:00:00Z"},
                       {"ends_at", "2026-03-14T20:00:00Z"},
                       {"space_name", "Crystal Hall"},
                       {"venue_id", "ven-seaside"},
                       {"venue_name", "Seaside"},
                       {"customer_id", "cus-1"},
                       {"customer_name", "Noura"},
                       {"customer_phone", "+966 50 123 4567"},
                       {"customer_email", "noura@example.com"},
                       {"total", 17250},
                       {"paid_to_date", 5000},
                       {"balance", 12250}};
}

// A venue zone loader that answers the seaside venue's zone and counts its loads.
class SeasideZones final : public VenueZoneLoader {
public:
    // Counts the call before answering, so a test can tell whether the context asked for the zones
    // and how often.
    QCoro::Task<VenueZoneNames> zones() override
    {
        ++loads;
        co_return VenueZoneNames{{QStringLiteral("ven-seaside"), QStringLiteral("Asia/Riyadh")}};
    }
    int loads = 0;
};

// Both days are sent, as date_from and date_to. The empty list of types means every type, and then
// the request carries no type key at all.
const LedgerFilter march{std::nullopt, std::nullopt, QDate(2026, 3, 1), QDate(2026, 3, 31), {}, std::nullopt};

} // namespace

// Declared before the class: its data-driven tests read these types.
Q_DECLARE_METATYPE(DuesFilter)
Q_DECLARE_METATYPE(LedgerFilter)

class PaymentDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test and before every row of a data-driven one, so scripted
    // answers, recorded requests and the context never carry over from one row to the next.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // Only a refresh token is stored below, with no access token, so the script also holds an
        // answer for a refresh.
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(riyals);
        // The organization's zone is deliberately not the seaside venue's: in March 2026 Cairo is
        // two hours ahead of UTC and Riyadh three, so a time read in the wrong zone comes out an
        // hour off.
        m_context->setTimeZone(QStringLiteral("Africa/Cairo"));
        // The repository shares this context instead of taking a snapshot of it. Tests rely on
        // that when they clear the context or give it a zone loader after this point.
        m_repository = std::make_shared<PaymentRepositoryImpl>(
            std::make_shared<RestPaymentRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    // Runs after each row, also after a failed one.
    void cleanup()
    {
        // A request the script had no answer for fails the test here, even when the test's own
        // checks passed. On failure the macro returns at once, and the next init replaces the
        // members instead.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes before the pipeline, because its data source was built on that
        // pipeline's api.
        m_repository.reset();
        m_net.reset();
    }

    // The overdue flag chooses the status ids: 3 alone when set, 0 and 1 when not. Days and places
    // that are not given leave their keys out, and a default PageRequest asks for page 1 with 30
    // rows.
    void duesQuery_data()
    {
        QTest::addColumn<DuesFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        QTest::newRow("overdue, no last day") << DuesFilter{std::nullopt, std::nullopt, std::nullopt, true}
                                              << QueryItems{{"status", "3"}, {"page", "1"}, {"per_page", "30"}};
        QTest::newRow("due soon in a space")
            << DuesFilter{QStringLiteral("ven-1"), QStringLiteral("hall-1"), QDate(2025, 3, 5), false}
            << QueryItems{{"venue_id", "ven-1"}, {"space_id", "hall-1"}, {"date_to", "2025-03-05"},
                          {"status", "0,1"}, {"page", "1"}, {"per_page", "30"}};
    }
    void duesQuery()
    {
        QFETCH(DuesFilter, filter);
        QFETCH(QueryItems, query);
        m_net->transport->reply("GET", "/payments/dues", 200,
                                envelope(QJsonObject{{"dues", QJsonArray{dueJson()}}}, pageMetaJson(1, 1, 1)));
        const Paged<DueItem> page = valueOf(m_repository->dues(filter, PageRequest{}));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/payments/dues").first()), query);
        QCOMPARE(page.meta.total, 1);
        const DueItem &due = page.items.first();
        QCOMPARE(due.eventDay, QDate(2026, 3, 14));
        // 1000 less 400 is 600 riyals, which is 60000 in hundredths.
        QCOMPARE(due.installment.remaining(), Money(60000, riyals));
        QCOMPARE(due.installment.status, InstallmentStatus::overdue);
        QCOMPARE(due.couple.brideName, QStringLiteral("Sara"));
        // A missing name is read as an empty string, not as a failure.
        QCOMPARE(due.couple.groomName, QString());
    }

    // The instalment's own readers: an unknown status keeps its name; only JSON true is a deposit.
    void installmentReaders_data()
    {
        // The name column is empty for a status the program knows: the server's "Partly paid" is
        // dropped there, since id 1 already says it.
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QJsonValue>("isDeposit");
        QTest::addColumn<InstallmentStatus>("read");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<bool>("deposit");
        QTest::newRow("unknown 7") << QJsonValue(nameId(7, "Written off")) << QJsonValue(true)
                                   << InstallmentStatus::unknown << std::optional<QString>("Written off") << true;
        QTest::newRow("deposit as text") << QJsonValue(nameId(1, "Partly paid")) << QJsonValue("true")
                                         << InstallmentStatus::partiallyPaid << std::optional<QString>() << false;
    }
    void installmentReaders()
    {
        QFETCH(QJsonValue, status);
        QFETCH(QJsonValue, isDeposit);
        QFETCH(InstallmentStatus, read);
        QFETCH(std::optional<QString>, name);
        QFETCH(bool, deposit);
        // Only these two keys differ from the sample due, so each outcome comes from them.
        replyDueWith({{"status", status}, {"is_deposit", isDeposit}});
        const DueItem item = valueOf(m_repository->dues(DuesFilter{}, PageRequest{})).items.first();
        QCOMPARE(item.installment.status, read);
        QCOMPARE(item.installment.unknownStatusName, name);
        QCOMPARE(item.installment.isDeposit, deposit);
    }

    // An instalment's amount and what was paid of it are zero or more and within the largest
    // amount the program adds: an instalment of 92233720368547750 with -1000 paid once overflowed
    // what is left to pay, on the dues list and the payment sheet.
    void brokenInstallmentFails_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("message");
        // Times 100 this amount is just under the 64-bit limit of 9223372036854775807, and taking
        // away -100000 would pass it. Both values are wrong here, and the message expected is the
        // one about the amount.
        QTest::newRow("near 64 bits, paid below zero")
            << 92233720368547750.0 << -1000.0 << "Expected \"amount\" to be an amount within range.";
        QTest::newRow("paid below zero") << 1000.0 << -1000.0 << "Expected \"paid\" to be an amount of zero or more.";
        QTest::newRow("amount below zero") << -1.0 << 0.0 << "Expected \"amount\" to be an amount of zero or more.";
    }
    void brokenInstallmentFails()
    {
        QFETCH(double, amount);
        QFETCH(double, paid);
        QFETCH(QString, message);
        replyDueWith({{"amount", amount}, {"paid", paid}});
        const FailurePtr failure = failureOf(m_repository->dues(DuesFilter{}, PageRequest{}));
        // The failure is an UnknownFailure in every row, so its kind tells the rows nothing apart.
        // The message of its cause names the key that was refused.
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(), message);
    }

    // The ledger's totals are zero or more but the net, which refunds can take below zero.
    void ledgerTotalsSigns_data()
    {
        QTest::addColumn<double>("collected");
        QTest::addColumn<double>("refunded");
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("message");
        // 100 collected less 250 refunded gives -150, which must be accepted. In the other rows
        // the net also adds up, 100 less -250 being 350, so only the sign of one total is wrong.
        // An empty message marks the row that succeeds.
        QTest::newRow("net below zero") << 100.0 << 250.0 << -150.0 << QString();
        QTest::newRow("refunded below zero") << 100.0 << -250.0 << 350.0
                                             << "Expected \"total_refunded\" to be an amount of zero or more.";
        QTest::newRow("collected below zero") << -100.0 << 0.0 << -100.0
                                              << "Expected \"total_collected\" to be an amount of zero or more.";
    }
    void ledgerTotalsSigns()
    {
        QFETCH(double, collected);
        QFETCH(double, refunded);
        QFETCH(double, net);
        QFETCH(QString, message);
        m_net->transport->reply(
            "GET", "/payments", 200,
            envelope(QJsonObject{{"payments", QJsonArray{}},
                                 {"summary", QJsonObject{{"total_collected", collected}, {"total_refunded", refunded},
                                                         {"net_collected", net}, {"total_count", 1}}}},
                     pageMetaJson(1, 1, 1, 1)));
        const auto result = settle(m_repository->ledgerTotals(march));
        // The outer result must be checked first: the repository's own result is reached through
        // its value, which the lines below dereference.
        QVERIFY(result.ok());
        if (message.isEmpty()) {
            QVERIFY(result.value->isOk());
            QCOMPARE(result.value->value().net, Money::fromMajor(net, riyals));
        } else {
            QVERIFY(result.value->isErr());
            QCOMPARE(result.value->failure()->as<UnknownFailure>()->cause()->message(), message);
        }
    }

    // Whatever value a hostile server puts in place of any of a due's, a ledger row's or a
    // receipt's, the repository gives its value or a typed failure.
    void hostileDueAnswer_data() { addHostileAnswerRows(dueJson()); }
    // Each row swaps in one altered answer. The test does not say which outcome is right for it,
    // only that the repository ends with a value or a typed failure.
    void hostileDueAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/payments/dues", 200,
                                envelope(QJsonObject{{"dues", QJsonArray{answer}}}, pageMetaJson(1, 1, 1)));
        QVERIFY(isTypedOutcome(settle(m_repository->dues(DuesFilter{}, PageRequest{}))));
    }
    void hostileLedgerAnswer_data() { addHostileAnswerRows(ledgerRowJson()); }
    void hostileLedgerAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/payments", 200,
                                envelope(QJsonObject{{"payments", QJsonArray{answer}}}, pageMetaJson(1, 1, 1)));
        QVERIFY(isTypedOutcome(settle(m_repository->ledger(march, PageRequest{}))));
    }
    void hostileReceiptAnswer_data() { addHostileAnswerRows(receiptJson()); }
    void hostileReceiptAnswer()
    {
        QFETCH(QJsonObject, answer);
        // No zone loader is set in this test, so the context is given the venue's zone name before
        // the receipt is read.
        m_context->venueZone(QStringLiteral("ven-seaside"), QStringLiteral("Asia/Riyadh"));
        m_net->transport->reply("GET", "/payments/pay-1/receipt", 200, envelope(QJsonObject{{"receipt", answer}}));
        QVERIFY(isTypedOutcome(settle(m_repository->receipt(QStringLiteral("pay-1")))));
    }

    void ledgerQuery_data()
    {
        QTest::addColumn<LedgerFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        QTest::newRow("every type") << march
                                    << QueryItems{{"date_from", "2026-03-01"}, {"date_to", "2026-03-31"},
                                                  {"page", "3"}, {"per_page", "30"}};
        LedgerFilter some = march;
        some.venueId = QStringLiteral("ven-1");
        // Given as refund, then deposit, yet the query expected below has "0,3": the ids go out in
        // ascending order.
        some.types = {PaymentType::refund, PaymentType::deposit};
        QTest::newRow("refunds and deposits")
            << some << QueryItems{{"venue_id", "ven-1"}, {"date_from", "2026-03-01"}, {"date_to", "2026-03-31"},
                                  {"type", "0,3"}, {"page", "3"}, {"per_page", "30"}};
    }
    void ledgerQuery()
    {
        QFETCH(LedgerFilter, filter);
        QFETCH(QueryItems, query);
        // The metadata fits the page asked for: 61 rows at 30 a page make three pages, and the
        // third holds the single row sent here.
        m_net->transport->reply("GET", "/payments", 200,
                                envelope(QJsonObject{{"payments", QJsonArray{ledgerRowJson()}}}, pageMetaJson(3, 61, 3)));
        const Paged<PaymentRecord> page = valueOf(m_repository->ledger(filter, PageRequest{3, 30}));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/payments").first()), query);
        const PaymentRecord &row = page.items.first();
        QCOMPARE(row.payment.type, PaymentType::refund);
        // A refund's amount stays positive; the type alone says that the money went back.
        QCOMPARE(row.payment.amount, Money(25000, riyals));
        // 22:30 UTC on the 9th is 00:30 on the 10th in Cairo.
        QCOMPARE(row.payment.paidAt, QDate(2026, 3, 10));
        QCOMPARE(row.spaceName, std::nullopt);
        QCOMPARE(row.bookingReference, QStringLiteral("BK-2001"));
    }

    // A ledger row must carry its event day although the record drops it.
    void ledgerRowWithoutEventDayFails()
    {
        // One row without the key fails the whole page; it is not skipped.
        QJsonObject row = ledgerRowJson();
        row.remove("event_date");
        m_net->transport->reply("GET", "/payments", 200,
                                envelope(QJsonObject{{"payments", QJsonArray{row}}}, pageMetaJson(1, 1, 1)));
        const FailurePtr failure = failureOf(m_repository->ledger(march, PageRequest{}));
        QCOMPARE(failure->kind(), FailureKind::unknown);
    }

    // The totals ask for one row a page and never a page number, whatever page the list is on.
    void totalsRequest()
    {
        // The list is empty while the summary counts 12, so the expected count can come only from
        // the summary. Halves such as 1000.5 check the step to hundredths, 100050.
        m_net->transport->reply(
            "GET", "/payments", 200,
            envelope(QJsonObject{{"payments", QJsonArray{}},
                                 {"summary", QJsonObject{{"total_collected", 1000.5}, {"total_refunded", 250},
                                                         {"net_collected", 750.5}, {"total_count", 12.0}}}},
                     pageMetaJson(1, 12, 12, 1)));
        const LedgerTotals totals = valueOf(m_repository->ledgerTotals(march));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/payments").first()),
                 (QueryItems{{"date_from", "2026-03-01"}, {"date_to", "2026-03-31"}, {"per_page", "1"}}));
        QCOMPARE(totals, (LedgerTotals{Money(100050, riyals), Money(25000, riyals), Money(75050, riyals), 12}));
    }

    // Here "data" is an array where the totals expect an object, and the answer must fail instead
    // of reading as zero totals.
    void totalsOfAnswerWithoutObjectFail()
    {
        m_net->transport->reply("GET", "/payments", 200, envelope(QJsonArray{}));
        const FailurePtr failure = failureOf(m_repository->ledgerTotals(march));
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("Expected \"data\" to be an object."));
    }

    // A receipt whose venue's zone is not known yet makes the context load the zones first; the
    // event is read in the venue's zone, the paid day in the organization's.
    void receiptLoadsItsVenueZone()
    {
        auto loader = std::make_shared<SeasideZones>();
        // Set on the context after the repository was made, which works because the two share it.
        m_context->setVenueZoneLoader(loader);
        m_net->transport->reply("GET", "/payments/pay-1/receipt", 200,
                                envelope(QJsonObject{{"receipt", receiptJson()}}));
        const Receipt receipt = valueOf(LoadReceipt(m_repository).call(QStringLiteral("pay-1")));
        QCOMPARE(loader->loads, 1);
        // 15:00 to 20:00 UTC is 18:00 to 23:00 in Riyadh; the organization's zone would give 17:00
        // to 22:00.
        QCOMPARE(receipt.window, (EventWindow{QDate(2026, 3, 14), DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}}));
        QCOMPARE(receipt.payment.paidAt, QDate(2026, 3, 10));
        QCOMPARE(receipt.payment.type, PaymentType::deposit);
        QCOMPARE(receipt.customer.email, std::optional<QString>(QStringLiteral("noura@example.com")));
        // The sample receipt has no key about an ID photo, and that reads as false.
        QVERIFY(!receipt.customer.hasIdPhoto);
        QCOMPARE(receipt.balance, Money(1225000, riyals));
        QCOMPARE(receipt.taxNumber, std::nullopt);
    }

    void noCurrency()
    {
        // Drops the currency that init set. The totals in the answer are valid zeros, so the
        // message checked below shows that the missing currency is what fails, and that no amount
        // is made without one.
        m_context->clear();
        m_net->transport->reply("GET", "/payments", 200,
                                envelope(QJsonObject{{"summary", QJsonObject{{"total_collected", 0}, {"total_refunded", 0},
                                                                             {"net_collected", 0}, {"total_count", 0}}}}));
        const FailurePtr failure = failureOf(m_repository->ledgerTotals(march));
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("No organization currency: not signed in."));
    }

private:
    // Answers the dues list with one due whose instalment has `changes` in place of its keys.
    void replyDueWith(const QJsonObject &changes)
    {
        // The nested instalment is read out as a copy, so it has to be put back into the due after
        // the changes. A key the sample lacks would be added.
        QJsonObject due = dueJson();
        QJsonObject installment = due["installment"].toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            installment[it.key()] = it.value();
        due["installment"] = installment;
        m_net->transport->reply("GET", "/payments/dues", 200,
                                envelope(QJsonObject{{"dues", QJsonArray{due}}}, pageMetaJson(1, 1, 1)));
    }

    // Members are destroyed in reverse order, so the repository still goes before the context and
    // the pipeline it was built on when cleanup has not reset them.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<PaymentRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(PaymentDataTest)
#include "payment_data_test.moc"

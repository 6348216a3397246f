// Invoices over the program's request pipeline and a scripted server: the wire keys, the zones an
// invoice is read in, rounding to the currency, the list query, the refused void reasons, and the
// failure without an organization currency.

#include "features/invoices/data/invoice_repository_impl.h"
#include "features/invoices/domain/invoice_use_cases.h"
#include "network/data_exception.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// Two minor digits: an amount of 12.5 is held as 1250.
const Currency sarCurrency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
// No minor digits, so a fraction has to be rounded away: the 12.5 of summaryJson becomes 13.
const Currency wholeUnits{QStringLiteral("XAF"), QStringLiteral("XAF"), 0};

// The shape shared by statuses, line types, price units and actions. The id decides the meaning;
// the name is kept for a status the client does not know.
QJsonObject statusJson(int id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A full answer that reads without failure although it holds odd parts: an unknown line type (42),
// an unknown unit (9), a fractional quantity, an unknown action (5) and an action whose id is
// text. Tests take a fresh copy and change single keys.
QJsonObject invoiceJson()
{
    return QJsonObject{
        {"id", "inv-1"},
        {"invoice_number", "INV-2026-0007"},
        {"status", statusJson(0, "Issued")},
        {"issued_at", "2026-03-09T22:30:00Z"},
        {"booking_id", "bkg-1"},
        {"booking_reference", "BK-2001"},
        {"event_date", "2026-03-14"},
        {"starts_at", "2026-03-14T15:00:00Z"},
        {"ends_at", "2026-03-14T20:00:00Z"},
        {"space_name", "Crystal Hall"},
        {"venue_id", "ven-seaside"},
        {"venue_name", "Seaside"},
        {"organization_name", "Velmora Halls"},
        {"tax_number", "300012345600003"},
        {"customer_id", "cus-1"},
        {"customer_name", "Noura Al-Harbi"},
        {"customer_phone", "+966 50 123 4567"},
        {"customer_email", QJsonValue()},
        {"groom_name", "Faisal"},
        {"lines",
         QJsonArray{QJsonObject{{"type", statusJson(0, "Space")}, {"description", "Crystal Hall"}, {"quantity", 1},
                                {"unit_price", 15000}, {"amount", 15000}},
                    QJsonObject{{"type", statusJson(42, "Tip")}, {"description", "Buffet"}, {"quantity", 3.9},
                                {"price_unit", statusJson(1, "Per guest")}, {"unit_price", 19.995},
                                {"amount", 59.98}},
                    QJsonObject{{"type", statusJson(6, "Extra")}, {"description", "Candles"}, {"quantity", 2},
                                {"price_unit", statusJson(9, "Per table")}, {"unit_price", 1}, {"amount", 2}}}},
        {"subtotal", 15061.98},
        {"discount_pct", 7.5},
        {"discount_amount", 0},
        {"tax_pct", 15},
        {"tax_amount", 2259.3},
        {"total", 17321.28},
        {"paid", 5000},
        {"balance", 12321.28},
        {"void_reason", QJsonValue()},
        {"allowed_actions", QJsonArray{statusJson(0, "Void"), statusJson(5, "Email"), QJsonObject{{"id", "x"}}}},
    };
}

// Issuing, reading and voiding an invoice share this shape, with the invoice under its own key
// inside the envelope.
QByteArray invoiceAnswer(const QJsonObject &invoice)
{
    return envelope(QJsonObject{{"invoice", invoice}});
}

// One row of the list. The total of 12.5 lies exactly between two whole units, so a currency
// without minor digits shows which way it is rounded.
QJsonObject summaryJson(const char *id, const char *issuedAt)
{
    return QJsonObject{{"id", id},
                       {"invoice_number", "INV-1"},
                       {"status", statusJson(1, "Void")},
                       {"issued_at", issuedAt},
                       {"booking_id", "bkg-1"},
                       {"booking_reference", "BK-2001"},
                       {"customer_name", "Noura"},
                       {"total", 12.5}};
}

} // namespace

// Declared before the class: its data-driven tests read these types.
Q_DECLARE_METATYPE(InvoiceFilter)
Q_DECLARE_METATYPE(std::optional<ValidationReason>)

class InvoiceDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The pipeline starts with nothing but a refresh token, so the exchange for an access
        // token needs a scripted answer too; without it that request would be reported in
        // cleanup().
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_context = std::make_shared<OrganizationContext>();
        // The repository shares this context, so a currency or zone that a test sets later applies
        // to the answers read from then on.
        m_context->setCurrency(sarCurrency);
        m_repository = std::make_shared<InvoiceRepositoryImpl>(
            std::make_shared<RestInvoiceRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request that met no scripted answer fails the test here, even where the test itself
        // did not look at its requests.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes first because its data source works on the pipeline's api.
        m_repository.reset();
        m_net.reset();
    }

    // The issue time in the organization's zone, the event's times in the venue's zone (the
    // organization's when the venue has none of its own).
    void zones_data()
    {
        QTest::addColumn<QString>("organizationZone");
        QTest::addColumn<QString>("venueZone"); // empty: the venue has no zone of its own
        QTest::addColumn<WallClock>("issuedAt");
        QTest::addColumn<DailyTimeRange>("range");
        // Riyadh is three hours ahead of UTC: 22:30 on the 9th becomes 01:30 on the 10th, so the
        // date of issue moves as well. The event from 15:00 to 20:00 UTC is shown as 18:00 to
        // 23:00.
        QTest::newRow("Riyadh organization and venue")
            << "Asia/Riyadh" << "Asia/Riyadh" << WallClock::of(2026, 3, 10, 1, 30)
            << DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)};
        // The two zones differ here, so mixing them up would show: the issue time stays at 22:30
        // on the 9th while the event still moves by three hours.
        QTest::newRow("UTC organization, Riyadh venue")
            << "UTC" << "Asia/Riyadh" << WallClock::of(2026, 3, 9, 22, 30)
            << DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)};
        // Cairo is two hours ahead of UTC in March, which puts the event at 17:00 to 22:00, while
        // the issue time follows Riyadh.
        QTest::newRow("Riyadh organization, Cairo venue")
            << "Asia/Riyadh" << "Africa/Cairo" << WallClock::of(2026, 3, 10, 1, 30)
            << DailyTimeRange{LocalTime(17, 0), LocalTime(22, 0)};
        // With no zone for the venue the event falls back to the organization's: both values are
        // then read in Cairo time, 00:30 on the 10th and 17:00 to 22:00.
        QTest::newRow("Cairo organization, venue without zone")
            << "Africa/Cairo" << "" << WallClock::of(2026, 3, 10, 0, 30)
            << DailyTimeRange{LocalTime(17, 0), LocalTime(22, 0)};
    }
    void zones()
    {
        QFETCH(QString, organizationZone);
        QFETCH(QString, venueZone);
        QFETCH(WallClock, issuedAt);
        QFETCH(DailyTimeRange, range);
        // Both zones have to be known before the request, because the times are turned into local
        // ones while the answer is read.
        m_context->setTimeZone(organizationZone);
        // The empty text of the data row becomes no value, which tells the context that this venue
        // has no zone of its own.
        m_context->venueZone(QStringLiteral("ven-seaside"),
                             venueZone.isEmpty() ? std::nullopt : std::optional<QString>(venueZone));
        m_net->transport->reply("GET", "/invoices/inv-1", 200, invoiceAnswer(invoiceJson()));

        const Invoice invoice = valueOf(m_repository->getInvoice(QStringLiteral("inv-1")));

        QCOMPARE(invoice.issuedAt, issuedAt);
        QCOMPARE(invoice.window, (EventWindow{QDate(2026, 3, 14), range}));
    }

    // Every key where the record keeps it: lines and totals as a booking's quote reads them, no
    // deposit, unknown kinds and units kept unknown, unknown actions dropped.
    void readsEveryKey()
    {
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        // Read through issuing, where the other tests of a single invoice mostly use GET, so the
        // answer to the POST is shown to be read in full too.
        m_net->transport->reply("POST", "/invoices", 200, invoiceAnswer(invoiceJson()));

        const Invoice invoice = valueOf(m_repository->issueForBooking(QStringLiteral("bkg-1")));

        const QJsonObject sent = m_net->transport->requests("POST", "/invoices").first().body.json()->toObject();
        // The booking's id is the whole body; number, lines and amounts come from the server.
        QCOMPARE(sent, (QJsonObject{{"booking_id", "bkg-1"}}));
        QCOMPARE(invoice.id, QStringLiteral("inv-1"));
        QCOMPARE(invoice.number, QStringLiteral("INV-2026-0007"));
        QCOMPARE(invoice.status, InvoiceStatus::issued);
        // A status the client knows carries no name from the server. The name is kept for the
        // unknown ones, as unknownStatusAllowsNothing shows.
        QCOMPARE(invoice.statusName, std::nullopt);
        QCOMPARE(invoice.bookingReference, QStringLiteral("BK-2001"));
        QCOMPARE(invoice.organizationName, QStringLiteral("Velmora Halls"));
        QCOMPARE(invoice.taxNumber, std::optional<QString>(QStringLiteral("300012345600003")));
        QCOMPARE(invoice.customer, (CustomerSummary{QStringLiteral("cus-1"), QStringLiteral("Noura Al-Harbi"),
                                                    QStringLiteral("+966 50 123 4567"), std::nullopt, false}));
        QCOMPARE(invoice.couple.groomName, QStringLiteral("Faisal"));
        // The answer has no "bride_name" at all. That reads as an empty string and does not fail
        // the invoice.
        QCOMPARE(invoice.couple.brideName, QString());
        QCOMPARE(invoice.lines.size(), 3);
        QCOMPARE(invoice.lines.at(0).unit, std::nullopt);
        // The line with the unknown type 42 stays in the list, so the lines shown still add up to
        // the subtotal: 15000 + 59.98 + 2 = 15061.98.
        QCOMPARE(invoice.lines.at(1).kind, QuoteLineKind::unknown);
        // The quantity 3.9 is cut to 3, not rounded to 4.
        QCOMPARE(invoice.lines.at(1).quantity, 3);
        QCOMPARE(invoice.lines.at(1).unit, std::optional<PricingUnit>(PricingUnit::perGuest));
        QCOMPARE(invoice.lines.at(1).unitPrice, Money(2000, sarCurrency)); // halves away from zero
        QCOMPARE(invoice.lines.at(2).kind, QuoteLineKind::extra);
        // Unit 9 is not known and ends as no value, the same as for the first line, which has no
        // unit key.
        QCOMPARE(invoice.lines.at(2).unit, std::nullopt);
        // Rates are whole hundredths of a percent: 7.5 % is held as 750 and 15 % as 1500.
        QCOMPARE(invoice.totals.discount, Rate{750});
        QCOMPARE(invoice.totals.discountAmount, Money(0, sarCurrency));
        QCOMPARE(invoice.totals.tax, Rate{1500});
        // Amounts are whole minor units: 17321.28 with two digits is 1732128.
        QCOMPARE(invoice.totals.total, Money(1732128, sarCurrency));
        QCOMPARE(invoice.totals.deposit, Rate{});
        // The answer has no deposit keys, yet the amount is a zero in the invoice's currency and
        // not an empty value.
        QCOMPARE(invoice.totals.depositAmount, Money(0, sarCurrency));
        QCOMPARE(invoice.paid, Money(500000, sarCurrency));
        QCOMPARE(invoice.balance, Money(1232128, sarCurrency));
        // Three actions were listed. Id 0 is kept, the unknown id 5 and the text id "x" are
        // dropped, and neither of these fails the invoice.
        QCOMPARE(invoice.allowedActions, (QSet<InvoiceAction>{InvoiceAction::voidInvoice}));
        QVERIFY(invoice.can(InvoiceAction::voidInvoice));
    }

    // A status this client does not know keeps the server's name and allows nothing, whatever the
    // server lists.
    void unknownStatusAllowsNothing()
    {
        QJsonObject answer = invoiceJson();
        // An id outside those the client knows, while the list of allowed actions still holds
        // Void.
        answer["status"] = statusJson(7, "Disputed");
        m_net->transport->reply("GET", "/invoices/inv-1", 200, invoiceAnswer(answer));
        const Invoice invoice = valueOf(m_repository->getInvoice(QStringLiteral("inv-1")));
        QCOMPARE(invoice.status, InvoiceStatus::unknown);
        QCOMPARE(invoice.statusName, std::optional<QString>(QStringLiteral("Disputed")));
        // The set keeps what the server listed; the status is weighed in can(). Code that decides
        // whether to offer an action therefore has to ask can() and not look into the set.
        QVERIFY(invoice.allowedActions.contains(InvoiceAction::voidInvoice));
        QVERIFY(!invoice.can(InvoiceAction::voidInvoice));
    }

    // Whatever value a hostile server puts in place of any of an invoice's, the repository gives
    // the invoice or a typed failure.
    void hostileInvoiceAnswer_data() { addHostileAnswerRows(invoiceJson()); }
    void hostileInvoiceAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/invoices/inv-1", 200, invoiceAnswer(answer));
        // A value and a failure are both fine here, so settle() is used and not valueOf(), which
        // expects a success. What must not happen is an outcome of neither kind.
        QVERIFY(isTypedOutcome(settle(m_repository->getInvoice(QStringLiteral("inv-1")))));
    }

    // A missing required key or one of the wrong type fails the whole answer with the reader's
    // message.
    void badAnswersFail_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key left out
        QTest::addColumn<QString>("message");
        // A key left out is reported as "got null", so the message does not tell a missing key
        // from a null one.
        QTest::newRow("no number") << "invoice_number" << QJsonValue(QJsonValue::Undefined)
                                   << "Expected \"invoice_number\" to be a string, got null.";
        // Text that looks like a number is not converted: "5000" is refused.
        QTest::newRow("paid as text") << "paid" << QJsonValue("5000") << "Expected \"paid\" to be a number, got string.";
        QTest::newRow("no venue") << "venue_id" << QJsonValue(QJsonValue::Undefined)
                                  << "Expected \"venue_id\" to be a string, got null.";
        // The invoice's figures come through the booking's readers: a percentage past a rate
        // once escaped as a raw std::out_of_range.
        QTest::newRow("discount 1e12 %") << "discount_pct" << QJsonValue(1e12)
                                         << "Expected \"discount_pct\" to be a percentage within range.";
        // Percentages and amounts below zero are refused as well, each with its own wording,
        // although they are valid JSON numbers.
        QTest::newRow("tax below zero") << "tax_pct" << QJsonValue(-15) << "Expected \"tax_pct\" to be a percentage within range.";
        QTest::newRow("paid below zero") << "paid" << QJsonValue(-1) << "Expected \"paid\" to be an amount of zero or more.";
        QTest::newRow("total below zero") << "total" << QJsonValue(-17250) << "Expected \"total\" to be an amount of zero or more.";
    }
    void badAnswersFail()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject answer = invoiceJson();
        // Undefined is the mark for a missing key, so the key is removed and not set.
        if (value.isUndefined())
            answer.remove(key);
        else
            answer[key] = value;
        m_net->transport->reply("GET", "/invoices/inv-1", 200, invoiceAnswer(answer));
        const FailurePtr failure = failureOf(m_repository->getInvoice(QStringLiteral("inv-1")));
        // The failure's kind says nothing about the key. The reader's message sits in the cause,
        // which is why the next line looks there.
        QCOMPARE(failure->kind(), FailureKind::unknown);
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(), message);
    }

    // The list sends only what the filter holds, reads each row's issue time in the organization's
    // zone and rounds to the currency's minor units, halves away from zero.
    void listQueryAndRows_data()
    {
        QTest::addColumn<InvoiceFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        // With an empty filter just the paging goes out; the unset venue and search are left out
        // and not sent as empty values.
        QTest::newRow("nothing") << InvoiceFilter{} << QueryItems{{"page", "2"}, {"per_page", "30"}};
        QTest::newRow("venue and search")
            << InvoiceFilter{QStringLiteral("ven-1"), QStringLiteral("BK-2001")}
            << QueryItems{{"venue_id", "ven-1"}, {"search", "BK-2001"}, {"page", "2"}, {"per_page", "30"}};
    }
    void listQueryAndRows()
    {
        QFETCH(InvoiceFilter, filter);
        QFETCH(QueryItems, query);
        // Replaces the currency from init(), which would give 1250 for the row's total and show no
        // rounding.
        m_context->setCurrency(wholeUnits);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        // The paging fits the request: 31 invoices at 30 a page make two pages, and the second
        // holds the single row.
        m_net->transport->reply("GET", "/invoices", 200,
                                envelope(QJsonObject{{"invoices", QJsonArray{summaryJson("inv-1", "2026-03-09T22:30:00Z")}}},
                                         pageMetaJson(2, 31, 2)));

        const Paged<InvoiceSummary> page = valueOf(m_repository->listInvoices(filter, PageRequest{2, 30}));

        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/invoices").first()), query);
        QCOMPARE(page.meta.total, 31);
        QCOMPARE(page.items.size(), 1);
        const InvoiceSummary &row = page.items.first();
        QCOMPARE(row.status, InvoiceStatus::voided);
        // The row's 22:30 UTC is read in the organization's zone, three hours ahead, and so falls
        // on the next day.
        QCOMPARE(row.issuedAt, WallClock::of(2026, 3, 10, 1, 30));
        QCOMPARE(row.total, Money(13, wholeUnits));
        QCOMPARE(row.bookingId, QStringLiteral("bkg-1"));
    }

    // Without a currency a single invoice and a list with rows fail; an empty list still reads.
    void noCurrency()
    {
        // Takes away the currency that init() has set. The request still goes out and is answered;
        // the reading of the amounts is what fails.
        m_context->clear();
        m_net->transport->reply("GET", "/invoices/inv-1", 200, invoiceAnswer(invoiceJson()));
        // This path is given two answers, used in the order they are scripted: the list with a row
        // first, then the empty one.
        m_net->transport->reply("GET", "/invoices", 200,
                                envelope(QJsonObject{{"invoices", QJsonArray{summaryJson("inv-1", "2026-03-09T22:30:00Z")}}},
                                         pageMetaJson(1, 1, 1)));
        m_net->transport->reply("GET", "/invoices", 200, envelope(QJsonObject{{"invoices", QJsonArray{}}},
                                                                  pageMetaJson(1, 0, 0)));
        const QString message = QStringLiteral("No organization currency: not signed in.");
        const FailurePtr one = failureOf(m_repository->getInvoice(QStringLiteral("inv-1")));
        QCOMPARE(one->as<UnknownFailure>()->cause()->message(), message);
        const FailurePtr rows = failureOf(m_repository->listInvoices(InvoiceFilter{}, PageRequest{}));
        QCOMPARE(rows->as<UnknownFailure>()->cause()->message(), message);
        // An empty list holds no amount, so no currency is needed to read it.
        QVERIFY(valueOf(m_repository->listInvoices(InvoiceFilter{}, PageRequest{})).items.isEmpty());
    }

    // The void reason: required after trimming, at most 500 code units as typed, sent trimmed.
    void voidReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<std::optional<ValidationReason>>("refused");
        // Three spaces are nothing once trimmed, so this counts as missing and not as a short
        // reason.
        QTest::newRow("spaces") << QStringLiteral("   ") << std::optional(ValidationReason::required);
        // One past the limit of 500.
        QTest::newRow("501 units") << QString(501, QLatin1Char('a')) << std::optional(ValidationReason::tooLong);
        // 498 letters between two spaces: 500 as typed.
        QTest::newRow("500 units with spaces")
            << (QStringLiteral(" ") + QString(498, QLatin1Char('a')) + QStringLiteral(" "))
            << std::optional<ValidationReason>();
        // The line break at the end is trimmed along with the spaces, leaving "Wrong total".
        QTest::newRow("wrong total") << QStringLiteral("  Wrong total\n") << std::optional<ValidationReason>();
    }
    void voidReason()
    {
        QFETCH(QString, reason);
        QFETCH(std::optional<ValidationReason>, refused);
        // The use case runs over the real repository, so one test covers both the check and the
        // request that follows it.
        const VoidInvoice voidInvoice(m_repository);
        if (refused) {
            const FailurePtr failure = failureOf(voidInvoice.call(QStringLiteral("inv-1"), reason));
            QCOMPARE(failure->as<ValidationFailure>()->reasonFor(InvoiceFields::reason), refused);
            // The check comes before the network: a refused reason leaves no request behind. No
            // answer is scripted in this branch for that reason.
            QCOMPARE(m_net->transport->count("POST", "/invoices/inv-1/void"), 0);
            return;
        }
        // The server's answer after voiding: the new status, the reason as it was sent, and no
        // actions left.
        QJsonObject answer = invoiceJson();
        answer["status"] = statusJson(1, "Void");
        answer["void_reason"] = reason.trimmed();
        answer["allowed_actions"] = QJsonArray{};
        m_net->transport->reply("POST", "/invoices/inv-1/void", 200, invoiceAnswer(answer));
        const Invoice invoice = valueOf(voidInvoice.call(QStringLiteral("inv-1"), reason));
        const QJsonObject sent =
            m_net->transport->requests("POST", "/invoices/inv-1/void").first().body.json()->toObject();
        // The body holds the reason alone, in its trimmed form. The invoice is named by the path.
        QCOMPARE(sent, (QJsonObject{{"reason", reason.trimmed()}}));
        QCOMPARE(invoice.status, InvoiceStatus::voided);
        QCOMPARE(invoice.voidReason, std::optional<QString>(reason.trimmed()));
        QVERIFY(!invoice.can(InvoiceAction::voidInvoice));
    }

private:
    // Made anew for each data row as well, so scripted answers and counted requests do not carry
    // over from one row to the next.
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<InvoiceRepositoryImpl> m_repository;
};

// The moc code has to be included after the class, since Q_OBJECT is used in a source file and not
// in a header.
VELMORA_TEST_CLASS(InvoiceDataTest)
#include "invoice_data_test.moc"

// The settings wire format and repository over the program's request pipeline and a scripted
// server: reading and writing the record, the currency resolution and the organization context.

#include "features/settings/data/settings_repository_impl.h"
#include "network/network_test_support.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency riyal{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};

// A complete, valid record that tests copy and alter one key at a time. Its refund tiers stand in
// ascending order of days, 14 before 60, so a reader that sorted them the other way would be
// noticed, and its business-type id is the number 0, which must not be taken for a missing one.
QJsonObject organizationJson()
{
    return json(R"({"name":"Al Noor Event Halls","organization_type":{"id":0,"name":"Wedding hall"},
        "country_code":"SA","currency_code":"SAR","timezone":"Asia/Riyadh","tax_pct":15,"deposit_pct":30,
        "hold_hours":72,"minimum_notice_hours":48,"booking_horizon_months":18,
        "refund_tiers":[{"days_before":14,"refund_pct":25},{"days_before":60,"refund_pct":100}],
        "outside_vendors_allowed":true,"outside_vendor_fee":500.5,"balance_due_days":14,
        "tax_number":"310245678900003","contract_template":"Terms","map_center_latitude":24.7,
        "map_center_longitude":46.6})");
}

// The record sits under an "organization" key inside the envelope, for the answer to a GET and to
// a PATCH alike.
QByteArray answerOf(const QJsonObject &organization)
{
    return envelope(QJsonObject{{"organization", organization}});
}

// The list holds a bare number between its two entries, so finding USD behind it shows that an
// entry which is no object is passed over. SAR is left out: a lookup of the riyal here would find
// nothing.
QByteArray currencyList()
{
    return envelope(QJsonArray{json(R"({"id":"KWD","name":"Kuwaiti dinar","symbol":"KD","decimal_places":3})"),
                               QJsonValue(7),
                               json(R"({"id":"USD","name":"US dollar","symbol":"$","decimal_places":2})")});
}

// Reads the wire record without the mapper. Shape and range errors appear at this step, which is
// why strictRead needs nothing more than this call.
SettingsModel readModel(const QJsonObject &organization)
{
    return SettingsModel::fromJson(organization);
}

} // namespace

// The tests work at two levels. Some call SettingsModel and SettingsMapper directly, with no
// request; the others script the server's replies first, then call the repository and let settle
// run the call to its end. The repository shares m_context with the test, so looking at the
// context afterwards shows what a save or a read did to it. init builds new objects for each test
// function and each data row, so nothing carries over.
class SettingsDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // At the start the pipeline has a refresh token and no access token, so a call made in the
        // member's name may first have to exchange it. The reply is scripted here for all tests;
        // without it that exchange would count as an unscripted request and fail cleanup.
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_context = std::make_shared<OrganizationContext>();
        // The starting values that the tests of a failed save compare with afterwards: SAR and
        // Asia/Riyadh must still be there.
        m_context->setCurrency(riyal);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        // The repository receives the same context object the test holds, not a copy, and a data
        // source that talks through the pipeline's API object.
        m_repository = std::make_shared<SettingsRepositoryImpl>(
            std::make_shared<RestSettingsRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request nobody scripted fails the test and is named in the message. A test that leaves
        // out the reply for the currency list therefore also checks that the list is not asked
        // for.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes before the pipeline, because its data source was built on the
        // pipeline's API object.
        m_repository.reset();
        m_net.reset();
    }

    // Percentages read as hundredths (halves away from zero) and write back as plain numbers.
    void percentages_data()
    {
        // One percent is 100 hundredths. The written column is separate from the input because
        // rounding can make them differ.
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<double>("written");
        QTest::newRow("15") << 15.0 << 1500 << 15.0;
        QTest::newRow("2.5") << 2.5 << 250 << 2.5;
        // 7.125 percent is 712.5 hundredths; the half rounds away from zero to 713, which writes
        // back as 7.13. The third decimal is lost on reading, so a record read and saved unchanged
        // can come back slightly different.
        QTest::newRow("7.125") << 7.125 << 713 << 7.13;
        QTest::newRow("15.5") << 15.5 << 1550 << 15.5;
        QTest::newRow("0") << 0.0 << 0 << 0.0;
    }
    void percentages()
    {
        QFETCH(double, percent);
        QFETCH(int, hundredths);
        QFETCH(double, written);
        QJsonObject organization = organizationJson();
        // The same percentage goes into the tax, the deposit and a refund tier, so that all three
        // are held to the same rounding in both directions.
        organization.insert("tax_pct", percent);
        organization.insert("deposit_pct", percent);
        organization.insert("refund_tiers", QJsonArray{QJsonObject{{"days_before", 3}, {"refund_pct", percent}}});
        const OrganizationSettings settings = SettingsMapper().toDomain(readModel(organization), riyal);
        QCOMPARE(settings.policies.tax, Rate{hundredths});
        QCOMPARE(settings.policies.deposit, Rate{hundredths});
        QCOMPARE(settings.policies.refundTiers.first().refund, Rate{hundredths});
        // The body is built from the rounded rates, not from the model, so it shows what a save
        // would really send.
        const QJsonObject body = SettingsMapper().toJson(settings);
        QCOMPARE(body.value("tax_pct").toDouble(), written);
        QCOMPARE(body.value("deposit_pct").toDouble(), written);
        QCOMPARE(body.value("refund_tiers").toArray().first().toObject().value("refund_pct").toDouble(), written);
    }

    // The whole record read: tiers in the answer's order, the fee in the currency, the map centre.
    void readsTheRecord()
    {
        // The record names its currency by code alone; the decimals needed to read the fee come
        // from the currency passed as the second argument.
        const OrganizationSettings settings = SettingsMapper().toDomain(readModel(organizationJson()), riyal);
        QCOMPARE(settings.name, QStringLiteral("Al Noor Event Halls"));
        // The id is a number on the wire and text in the domain. businessTypeIds covers the way
        // back.
        QCOMPARE(settings.organizationType.id, QStringLiteral("0"));
        QCOMPARE(settings.organizationType.name, QStringLiteral("Wedding hall"));
        QCOMPARE(settings.policies.holdHours, 72);
        QCOMPARE(settings.policies.minimumNoticeHours, 48);
        QCOMPARE(settings.policies.bookingHorizonMonths, 18);
        QCOMPARE(settings.policies.balanceDueDays, 14);
        QCOMPARE(settings.policies.refundTiers, (QList<RefundTier>{RefundTier{14, Rate{2500}}, RefundTier{60, Rate{10000}}}));
        // With two decimals 500.5 becomes 500.5 × 100 = 50050 minor units.
        QCOMPARE(settings.policies.outsideVendorFee, std::optional<Money>(Money(50050, riyal)));
        QCOMPARE(settings.taxNumber, std::optional<QString>(QStringLiteral("310245678900003")));
        QCOMPARE(settings.mapCenter, std::optional<GeoPoint>(GeoPoint{24.7, 46.6}));
    }

    // Absent and null values: no tiers, no fee, no tax number, an empty template, no map centre
    // with one coordinate; and what such a record writes back.
    void absentValues()
    {
        QJsonObject organization = organizationJson();
        // Both forms of absence are covered: this key is removed, the ones below are present with
        // null.
        organization.remove("refund_tiers");
        organization.insert("outside_vendor_fee", QJsonValue());
        organization.insert("tax_number", QJsonValue());
        organization.insert("contract_template", QJsonValue());
        organization.remove("map_center_longitude");
        OrganizationSettings settings = SettingsMapper().toDomain(readModel(organization), riyal);
        QVERIFY(settings.policies.refundTiers.isEmpty());
        QVERIFY(!settings.policies.outsideVendorFee);
        QVERIFY(!settings.taxNumber);
        QCOMPARE(settings.contractTemplate, QString());
        QVERIFY(!settings.mapCenter);
        // The tiers were missing above; here the key is present with null, and the model must read
        // an empty list again.
        organization.insert("refund_tiers", QJsonValue());
        QVERIFY(readModel(organization).refundTiers.isEmpty());

        // A map centre is set on purpose, so that the check for the two missing keys below shows
        // that it is never written, not merely that there was none.
        settings.mapCenter = GeoPoint{1, 2};
        const QJsonObject body = SettingsMapper().toJson(settings);
        // A missing tax number or fee is sent as an empty string, not as null and not by leaving
        // the key out. Removed tiers go as an empty list.
        QCOMPARE(body.value("tax_number"), QJsonValue(QString()));
        QCOMPARE(body.value("outside_vendor_fee"), QJsonValue(QString()));
        QCOMPARE(body.value("refund_tiers"), QJsonValue(QJsonArray{}));
        QVERIFY(!body.contains("map_center_latitude") && !body.contains("map_center_longitude"));
    }

    // The whole PATCH body of a record.
    void writesTheRecord()
    {
        OrganizationSettings settings = SettingsMapper().toDomain(readModel(organizationJson()), riyal);
        // The three texts get spaces or line breaks at both ends, which must be gone in the body.
        settings.name = QStringLiteral(" Al Noor ");
        settings.contractTemplate = QStringLiteral("\n Terms \n");
        settings.taxNumber = QStringLiteral(" 3102 ");
        // The business type goes out as its bare id although it arrives as an object with a name,
        // and the map coordinates of the record do not appear.
        const QJsonObject expected = json(R"({"name":"Al Noor","organization_type":0,"country_code":"SA",
            "currency_code":"SAR","timezone":"Asia/Riyadh","tax_number":"3102","contract_template":"Terms",
            "tax_pct":15.0,"deposit_pct":30.0,"hold_hours":72,"minimum_notice_hours":48,"booking_horizon_months":18,
            "balance_due_days":14,"outside_vendors_allowed":true,"outside_vendor_fee":500.5,
            "refund_tiers":[{"days_before":14,"refund_pct":25.0},{"days_before":60,"refund_pct":100.0}]})");
        // Whole objects are compared, so a key too many fails as surely as a missing or changed
        // one.
        QCOMPARE(SettingsMapper().toJson(settings), expected);
    }

    // A business-type id of decimal digits travels as a number, any other as text.
    void businessTypeIds_data()
    {
        // The expected value is a QJsonValue rather than text, because the number 12 and the
        // string "12" must count as different.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QJsonValue>("wire");
        QTest::newRow("digits") << "12" << QJsonValue(12);
        QTest::newRow("text") << "hall" << QJsonValue("hall");
        // Starts with digits but is not all digits, so a conversion that stops at the first letter
        // and sends 12 would fail here.
        QTest::newRow("digits and text") << "12a" << QJsonValue("12a");
    }
    void businessTypeIds()
    {
        QFETCH(QString, id);
        QFETCH(QJsonValue, wire);
        OrganizationSettings settings = SettingsMapper().toDomain(readModel(organizationJson()), riyal);
        settings.organizationType.id = id;
        QCOMPARE(SettingsMapper().toJson(settings).value("organization_type"), wire);
    }

    // A value of the wrong shape fails the whole read, naming the key.
    void strictRead_data()
    {
        // An undefined value in the second column stands for a key that is removed from the
        // record.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // A missing key is reported in the same words as a null one: "got null".
        QTest::newRow("name missing") << "name" << QJsonValue(QJsonValue::Undefined)
                                      << R"(Expected "name" to be a string, got null.)";
        QTest::newRow("hold as text") << "hold_hours" << QJsonValue("72") << R"(Expected "hold_hours" to be a count, got string.)";
        QTest::newRow("hold -1") << "hold_hours" << QJsonValue(-1) << R"(Expected "hold_hours" to be a count, got number.)";
        // 2^31 is one more than the largest 32-bit int, 2147483647. It has to be refused rather
        // than wrapped to a negative count, and it is written as a double because an int cannot
        // hold it.
        QTest::newRow("notice 2^31") << "minimum_notice_hours" << QJsonValue(2147483648.0)
                                     << R"(Expected "minimum_notice_hours" to be a count, got number.)";
        QTest::newRow("tax -1") << "tax_pct" << QJsonValue(-1) << R"(Expected "tax_pct" to be a percentage within range.)";
        // The message names the key inside the tier, not the list that holds it.
        QTest::newRow("refund -5") << "refund_tiers" << QJsonValue(QJsonArray{QJsonObject{{"days_before", 30}, {"refund_pct", -5}}})
                                   << R"(Expected "refund_pct" to be a percentage within range.)";
        QTest::newRow("tier days -1") << "refund_tiers" << QJsonValue(QJsonArray{QJsonObject{{"days_before", -1}, {"refund_pct", 50}}})
                                      << R"(Expected "days_before" to be a count, got number.)";
        // An absent or null list reads as no tiers, as absentValues shows, but a value of another
        // kind is an error.
        QTest::newRow("tiers as object") << "refund_tiers" << QJsonValue(QJsonObject{}) << R"(Expected "refund_tiers" to be a list, got object.)";
        QTest::newRow("vendors as number") << "outside_vendors_allowed" << QJsonValue(1)
                                           << R"(Expected "outside_vendors_allowed" to be a boolean, got number.)";
    }
    void strictRead()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject organization = organizationJson();
        // Inserting null would test a different case from a key that is not there, so the
        // undefined value leads to a removal.
        if (value.isUndefined())
            organization.remove(key);
        else
            organization.insert(key, value);
        QCOMPARE(contractMessage([&] { readModel(organization); }), message);
    }

    // The context's own currency needs no request; the record is read as the answer gives it.
    void readsWithTheContextsCurrency()
    {
        m_net->transport->reply("GET", "/settings/organization", 200, answerOf(organizationJson()));
        const Result<OrganizationSettings> read = *settle(m_repository->getSettings()).value;
        QVERIFY(read.isOk());
        // The answer holds just the code SAR, so this symbol proves that the context's currency
        // was used.
        QCOMPARE(read.value().currency.symbol, riyal.symbol);
        QCOMPARE(m_net->transport->count("GET", "/currencies"), 0);
    }

    // A saved change of currency and zone: the currency is looked up in the public list (without
    // the member's token), and the context holds the saved currency and zone afterwards.
    void savedCurrencyAndZoneReachTheContext()
    {
        // The answer carries the new currency and zone. The repository takes its result and the
        // context's new values from the answer.
        QJsonObject saved = organizationJson();
        saved.insert("currency_code", "KWD");
        saved.insert("timezone", "Asia/Kuwait");
        m_net->transport->reply("PATCH", "/settings/organization", 200, answerOf(saved));
        m_net->transport->reply("GET", "/currencies", 200, currencyList());
        // The domain value is mapped from the same record with a three-decimal currency, so the
        // fee it sends is 500.5 again.
        OrganizationSettings settings = SettingsMapper().toDomain(readModel(saved), Currency{"KWD", "KD", 3});
        const Result<OrganizationSettings> result = *settle(m_repository->updateSettings(settings)).value;
        QVERIFY(result.isOk());
        QCOMPARE(result.value().currency.decimals, 3);
        // In a currency of three decimals 500.5 is 500.5 × 1000 = 500500 minor units, against
        // 50050 for the riyal.
        QCOMPARE(result.value().policies.outsideVendorFee, std::optional<Money>(Money(500500, Currency{"KWD", "KD", 3})));
        QCOMPARE(m_context->currency()->currencyCode, QStringLiteral("KWD"));
        QCOMPARE(m_context->currency()->symbol, QStringLiteral("KD"));
        QCOMPARE(m_context->zone().name(), std::optional<QString>(QStringLiteral("Asia/Kuwait")));
        const HttpRequest currencies = m_net->transport->requests("GET", "/currencies").first();
        QVERIFY(!currencies.headers.contains(QStringLiteral("Authorization")));
        const HttpRequest patch = m_net->transport->requests("PATCH", "/settings/organization").first();
        // The change has to be in the request as well, since the scripted answer would report KWD
        // whatever was sent.
        QCOMPARE(patch.body.json()->toObject().value("currency_code"), QJsonValue("KWD"));
    }

    // A code missing from the list fails the save as an unknown failure and changes nothing.
    void unknownCurrencyLeavesTheContext()
    {
        // The settings sent below keep SAR; only the answer names XYZ. The failure thus arises
        // while the answer is being read, after the server has accepted the save.
        QJsonObject saved = organizationJson();
        saved.insert("currency_code", "XYZ");
        saved.insert("timezone", "Asia/Kuwait");
        m_net->transport->reply("PATCH", "/settings/organization", 200, answerOf(saved));
        m_net->transport->reply("GET", "/currencies", 200, currencyList());
        const OrganizationSettings settings = SettingsMapper().toDomain(readModel(organizationJson()), riyal);
        const Result<OrganizationSettings> result = *settle(m_repository->updateSettings(settings)).value;
        QCOMPARE(result.failure()->kind(), FailureKind::unknown);
        // The unknown failure keeps the original error as its cause, and that is where the code
        // that could not be found is named.
        QCOMPARE(result.failure()->as<UnknownFailure>()->cause()->message(), QStringLiteral("Unknown currency \"XYZ\"."));
        QCOMPARE(m_context->currency()->currencyCode, QStringLiteral("SAR"));
        // The zone in the answer was valid, yet it must not be taken over either: currency and
        // zone change together or not at all.
        QCOMPARE(m_context->zone().name(), std::optional<QString>(QStringLiteral("Asia/Riyadh")));
    }

    // A refused save is a validation failure on the camelCase field; the context stays.
    void refusedSaveLeavesTheContext()
    {
        m_net->transport->reply("PATCH", "/settings/organization", 422,
                                errorBody("VALIDATION_ERROR", "This currency is not supported.", "currency_code"));
        OrganizationSettings settings = SettingsMapper().toDomain(readModel(organizationJson()), riyal);
        // The refused request asks for another currency, so a context filled from the request
        // instead of from a successful answer would show KWD below.
        settings.currency = Currency{"KWD", "KD", 3};
        const Result<OrganizationSettings> result = *settle(m_repository->updateSettings(settings)).value;
        QCOMPARE(result.failure()->kind(), FailureKind::validation);
        // The server names the field currency_code; the failure carries the name in the form the
        // settings form can match to its own fields.
        QCOMPARE(result.failure()->as<ValidationFailure>()->field(), std::optional<QString>(QStringLiteral("currencyCode")));
        QCOMPARE(m_context->currency()->currencyCode, QStringLiteral("SAR"));
    }

    // Before sign-in the context holds no currency: the list answers, the read still works.
    void readsBeforeTheContextHasACurrency()
    {
        m_context->clear();
        QJsonObject organization = organizationJson();
        organization.insert("currency_code", "USD");
        m_net->transport->reply("GET", "/settings/organization", 200, answerOf(organization));
        m_net->transport->reply("GET", "/currencies", 200, currencyList());
        const Result<OrganizationSettings> read = *settle(m_repository->getSettings()).value;
        QVERIFY(read.isOk());
        QCOMPARE(read.value().currency.symbol, QStringLiteral("$"));
        // Reading resolves the currency for its own result and leaves the context empty.
        QVERIFY(!m_context->currency());
    }

private:
    // Must outlive m_repository, whose data source uses its API object; cleanup keeps that order.
    std::unique_ptr<TestPipeline> m_net;
    // Shared with the repository, so its writes can be seen here.
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<SettingsRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(SettingsDataTest)
#include "settings_data_test.moc"

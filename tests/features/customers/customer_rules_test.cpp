// The customer record's rules: its name, the phone rule every form shares, and the validation.

#include "features/customers/domain/customer.h"
#include "support/test_support.h"

#include <functional>

using namespace velmora;

namespace {

using DetailsChange = std::function<void(CustomerDetails &)>;

// The baseline that passes validation. Each validation row edits a new copy, so a reported reason
// comes from that row's change alone.
CustomerDetails valid()
{
    return CustomerDetails{QStringLiteral("Noura"), QStringLiteral("Al-Qahtani"), QStringLiteral("+966 55 123 4567"),
                           QStringLiteral("noura@example.com"), QStringLiteral("Prefers evening calls")};
}

} // namespace

// Both types are QTest columns and need this to pass through QVariant. The macro must follow the
// alias it names.
Q_DECLARE_METATYPE(DetailsChange)
Q_DECLARE_METATYPE(velmora::FieldReasons)

class CustomerRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void name_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("name");
        QTest::newRow("both") << "Noura" << "Al-Qahtani" << "Noura Al-Qahtani";
        QTest::newRow("no last name") << "Noura" << "" << "Noura";
        // The parts are joined first and only the result is trimmed: two blanks after "Noura", the
        // joining one and two before "Saad" leave five in the middle.
        QTest::newRow("blanks at the two ends only") << "  Noura  " << "  Saad " << "Noura     Saad";
    }
    void name()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, name);
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QCOMPARE((CustomerDetails{first, last, QString(), std::nullopt, std::nullopt}.name()), name);
    }

    // The rows sit on both sides of each limit: seven digits pass and six fail, twenty after the
    // plus pass and twenty-one fail. Blanks around the number are ignored, but a plus needs a
    // digit right after it.
    void phoneRule_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ten digits") << "0551234567" << true;
        QTest::newRow("seven digits") << "1234567" << true;
        QTest::newRow("plus and blanks") << "+966 55 123 4567" << true;
        QTest::newRow("plus and hyphens") << "+1-555-123-4567" << true;
        QTest::newRow("blanks around") << "  0551234567  " << true;
        QTest::newRow("twenty after the plus") << "+12345678901234567890" << true;
        QTest::newRow("six digits") << "123456" << false;
        QTest::newRow("brackets") << "(055) 1234567" << false;
        QTest::newRow("dots") << "055.123.4567" << false;
        QTest::newRow("plus then a blank") << "+ 966551234567" << false;
        // Nine digits would be enough, so it is the hyphen at the end that is refused.
        QTest::newRow("trailing hyphen") << "055123456-" << false;
        QTest::newRow("twenty-one after the plus") << "+123456789012345678901" << false;
        QTest::newRow("letters") << "05512345ab" << false;
    }
    void phoneRule()
    {
        QFETCH(QString, phone);
        QFETCH(bool, valid);
        QCOMPARE(CustomerDetails::isPhone(phone), valid);
    }

    void validation_data()
    {
        QTest::addColumn<DetailsChange>("change");
        QTest::addColumn<FieldReasons>("reasons"); // empty: valid
        // Converts each lambda to DetailsChange before it is streamed, since QTest requires the
        // value's type to match the column's exactly.
        const auto row = [](const char *name, DetailsChange change, FieldReasons reasons) {
            QTest::newRow(name) << change << reasons;
        };
        using R = ValidationReason;
        row("valid", [](CustomerDetails &) {}, {});
        // Only three fields are required; e-mail and notes may be absent. The reasons are listed
        // in field order, which the comparison relies on.
        row("every field empty", [](CustomerDetails &d) { d = CustomerDetails{}; },
            {{"firstName", R::required}, {"lastName", R::required}, {"phone", R::required}});
        row("first name of 100", [](CustomerDetails &d) { d.firstName = QString(100, 'a'); }, {});
        row("first name of 101", [](CustomerDetails &d) { d.firstName = QString(101, 'a'); }, {{"firstName", R::tooLong}});
        // Blanks count as empty for a required field, so the reason is required; the phone of
        // blanks below likewise is not called a wrong format.
        row("blank last name", [](CustomerDetails &d) { d.lastName = QStringLiteral("   "); }, {{"lastName", R::required}});
        row("last name of 101", [](CustomerDetails &d) { d.lastName = QString(101, 'a'); }, {{"lastName", R::tooLong}});
        row("phone of six digits", [](CustomerDetails &d) { d.phone = QStringLiteral("123456"); },
            {{"phone", R::invalidFormat}});
        row("phone of blanks", [](CustomerDetails &d) { d.phone = QStringLiteral("   "); }, {{"phone", R::required}});
        row("no e-mail", [](CustomerDetails &d) { d.email = std::nullopt; }, {});
        row("empty e-mail", [](CustomerDetails &d) { d.email = QString(); }, {});
        // Unlike an empty e-mail, which passes, one of blanks is judged as an address and fails.
        row("e-mail of blanks", [](CustomerDetails &d) { d.email = QStringLiteral("   "); }, {{"email", R::invalidEmail}});
        // At 206 characters this is also over the limit, yet only the format is reported: one
        // reason per field, format before length.
        row("malformed e-mail", [](CustomerDetails &d) { d.email = QStringLiteral("noura@") + QString(200, 'x'); },
            {{"email", R::invalidEmail}});
        // 189 characters plus the 12 of "@example.com" make 201, one too many for a well-formed
        // address.
        row("e-mail of 201", [](CustomerDetails &d) { d.email = QString(189, 'n') + QStringLiteral("@example.com"); },
            {{"email", R::tooLong}});
        row("notes of 2000", [](CustomerDetails &d) { d.notes = QString(2000, 'a'); }, {});
        row("notes of 2001", [](CustomerDetails &d) { d.notes = QString(2001, 'a'); }, {{"notes", R::tooLong}});
    }
    void validation()
    {
        QFETCH(DetailsChange, change);
        QFETCH(FieldReasons, reasons);
        CustomerDetails details = valid();
        change(details);
        // A null pointer means the details are valid, which the next line treats as an empty list
        // of reasons.
        const ValidationFailurePtr failure = details.validate();
        QCOMPARE(failure ? failure->reasons() : FieldReasons{}, reasons);
        if (failure) {
            // The single field and reason repeat the first entry of the list: with every field
            // empty they are firstName and required.
            QCOMPARE(failure->field(), std::optional<QString>(reasons.first().first));
            QCOMPARE(failure->reason(), std::optional<ValidationReason>(reasons.first().second));
        }
    }

    // The update time alone decides whether there is a photo.
    void idPhotoFollowsItsTime()
    {
        Customer customer{QStringLiteral("cus-1"), valid(), 0, std::nullopt, std::nullopt, std::nullopt};
        QVERIFY(!customer.hasIdPhoto());
        customer.idPhotoUpdatedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        QVERIFY(customer.hasIdPhoto());
        QCOMPARE(customer.name(), QStringLiteral("Noura Al-Qahtani"));
    }
};

VELMORA_TEST_CLASS(CustomerRulesTest)
#include "customer_rules_test.moc"

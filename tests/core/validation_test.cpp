/*
 * Checks how form errors are collected and later narrowed. A Validator runs checks on named fields
 * and yields one ValidationFailure, or null when nothing was recorded. That failure keeps one
 * reason per field in the order the fields were first recorded, and its leading field and reason
 * are the first of them. Removing fields from a failure gives null when nothing remains, and the
 * same object when nothing matched. Field names may be paths with dots, such as extras.1.price.
 */
#include "core/validator.h"
#include "support/test_support.h"

using namespace velmora;

// Needed so that an optional string can be a table column, where absent and empty text are
// different inputs.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString name = QStringLiteral("name");
}

class ValidationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyValidatorHasNoFailure()
    {
        Validator v;
        // Success is a null pointer, not a failure with an empty list, so callers can test the
        // pointer alone.
        QVERIFY(v.failure() == nullptr);
    }

    void firstRecordedFieldLeads()
    {
        Validator v;
        // A check records its reason when the condition is false.
        v.check(false, QStringLiteral("b"), ValidationReason::tooMany);
        v.check(false, QStringLiteral("a"), ValidationReason::required);
        v.check(false, QStringLiteral("b"), ValidationReason::required); // second reason for b ignored
        auto f = v.failure();
        QVERIFY(f);
        QCOMPARE(*f->field(), QStringLiteral("b"));
        QCOMPARE(*f->reason(), ValidationReason::tooMany);
        // Three checks failed, but only two fields are listed because b keeps its first reason.
        QCOMPARE(f->reasons().size(), 2);
        QCOMPARE(f->reasons()[1].first, QStringLiteral("a"));
        QCOMPARE(*f->reasonFor(QStringLiteral("b")), ValidationReason::tooMany);
        // A failure made on this side has neither a code nor a message; only the reasons describe
        // it.
        QVERIFY(!f->code() && !f->message());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<int>("expected"); // -1: nothing recorded

        // The stream operator of a table row needs the exact column type, so plain strings are
        // wrapped first.
        const auto opt = [](const QString &s) { return std::optional<QString>(s); };
        const int none = -1;
        QTest::newRow("required absent") << "required" << std::optional<QString>() << int(ValidationReason::required);
        QTest::newRow("required blank") << "required" << opt(QStringLiteral("  \t")) << int(ValidationReason::required);
        QTest::newRow("required+max 101") << "required+max" << opt(QString(101, QLatin1Char('x'))) << int(ValidationReason::tooLong);
        QTest::newRow("required+max 100") << "required+max" << opt(QString(100, QLatin1Char('x'))) << none;
        // Three spaces are within the length limit but count as no input, so the reason is
        // required.
        QTest::newRow("required+max blank") << "required+max" << opt(QStringLiteral("   ")) << int(ValidationReason::required);
        // 50 letters of one unit each plus an emoji of two units make 52, within the 100 allowed.
        QTest::newRow("max counts UTF-16 units") << "required+max" << opt(QString(50, QChar(0x0628)) + QString::fromUtf8("😀")) << none;
        // A missing value passes the length check; whether it may be missing is for required() to
        // say.
        QTest::newRow("max absent") << "max" << std::optional<QString>() << none;
        QTest::newRow("email trimmed") << "email" << opt(QStringLiteral("  sara@hall.com ")) << none;
        QTest::newRow("email no dot") << "email" << opt(QStringLiteral("sara@hall")) << int(ValidationReason::invalidEmail);
        // Present but empty text passes, so an e-mail that must be filled in needs required() as
        // well.
        QTest::newRow("email empty") << "email" << opt(QString()) << none;
        QTest::newRow("email two ats") << "email" << opt(QStringLiteral("a@b@c.d")) << int(ValidationReason::invalidEmail);
        // The scheme is matched without regard to case.
        QTest::newRow("url capital scheme") << "url" << opt(QStringLiteral("HTTPS://Velmora.example/x")) << none;
        QTest::newRow("url ftp") << "url" << opt(QStringLiteral("ftp://velmora.example")) << int(ValidationReason::invalidUrl);
        QTest::newRow("url no scheme") << "url" << opt(QStringLiteral("velmora.example")) << int(ValidationReason::invalidUrl);
        QTest::newRow("url absent") << "url" << std::optional<QString>() << none;
    }
    void checks()
    {
        QFETCH(QString, check);
        QFETCH(std::optional<QString>, value);
        QFETCH(int, expected);
        Validator v;
        // The check name is tested from both ends so that "required+max" runs both checks,
        // required first, while "max" runs only the length check.
        if (check.startsWith(QStringLiteral("required")))
            v.required(value, name);
        if (check.endsWith(QStringLiteral("max")))
            v.maxLength(value, 100, name);
        if (check == QStringLiteral("email"))
            v.email(value, name);
        if (check == QStringLiteral("url"))
            v.url(value, name);
        auto f = v.failure();
        if (expected < 0) {
            // In the passing case f is null, so the message must not call it blindly.
            QVERIFY2(!f, qPrintable(f ? f->toString() : QString()));
        } else {
            QVERIFY(f);
            QCOMPARE(int(*f->reasonFor(name)), expected);
        }
    }

    void withoutRemovesCoveredKeys()
    {
        const auto f = ValidationFailure::of({{QStringLiteral("firstName"), ValidationReason::required},
                                              {QStringLiteral("extras.1.price"), ValidationReason::outOfRange}});
        // extras covers extras.1.price because the key continues with a dot after it.
        const auto rest = f->without({QStringLiteral("extras")});
        QVERIFY(rest);
        QCOMPARE(*rest->field(), QStringLiteral("firstName"));
        QCOMPARE(rest->reasons().size(), 1);

        // Once each field is covered, the answer is null, the same sign for "no failure" that the
        // validator uses.
        QVERIFY(!f->without({QStringLiteral("firstName"), QStringLiteral("extras")}));
        QCOMPARE(f->without({QStringLiteral("ext")}).get(), f.get()); // a prefix without a dot covers nothing
        // Nothing matched, so the very same object comes back, not a copy.
        QCOMPARE(f->without({QStringLiteral("lastName")}).get(), f.get());

        // When the leading field is removed, the next one takes its place, with its own reason.
        const auto second = f->without({QStringLiteral("firstName")});
        QCOMPARE(*second->field(), QStringLiteral("extras.1.price"));
        QCOMPARE(*second->reason(), ValidationReason::outOfRange);
    }

    void withoutOnSingleFieldFailure()
    {
        // A failure with a field, a code and a message but no reason, so looking up its reason
        // gives nothing.
        const auto server = ValidationFailure::make(QStringLiteral("minGuests"), std::nullopt,
                                                    QStringLiteral("INVALID"), QStringLiteral("Too few"));
        QVERIFY(!server->reasonFor(QStringLiteral("minGuests")).has_value());
        // The field name alone decides what is covered, so this failure goes even without a
        // reason.
        QVERIFY(!server->without({QStringLiteral("minGuests")}));
        QCOMPARE(server->without({QStringLiteral("maxGuests")}).get(), server.get());

        // Without a field there is nothing a key could cover, so the failure stays whatever is
        // removed.
        const auto noField = ValidationFailure::make(std::nullopt, std::nullopt);
        QCOMPARE(noField->without({QStringLiteral("x")}).get(), noField.get());

        const auto nested = ValidationFailure::make(QStringLiteral("extras.2.name"), ValidationReason::required);
        // A single field given to make() follows the same dot rule as the list above.
        QVERIFY(!nested->without({QStringLiteral("extras")}));
        QCOMPARE(*nested->reasonFor(QStringLiteral("extras.2.name")), ValidationReason::required);
    }

    void reasonOrderIsFixed()
    {
        // Pins the numeric values, so inserting or reordering reasons shows up here.
        QCOMPARE(int(ValidationReason::required), 0);
        QCOMPARE(int(ValidationReason::invalidFormat), 3);
        QCOMPARE(int(ValidationReason::overlapping), 8);
        // passwordLetterDigit has to stay last, with the count one above it. A reason added at the
        // end means changing the count and this line together.
        QCOMPARE(int(ValidationReason::passwordLetterDigit), validationReasonCount - 1);
        QCOMPARE(validationReasonName(ValidationReason::passwordLetterDigit), QStringLiteral("passwordLetterDigit"));
    }
};

VELMORA_TEST_CLASS(ValidationTest)
#include "validation_test.moc"

/*
 * Checks the result type that carries either a value or a shared failure object, and the kinds of
 * failure it can carry. Transforming a result must pass a failure on as the same object, which is
 * why several tests compare pointers. The text forms are fixed as well, because they show failure
 * codes but only the type of a value. The last test follows a failure as it leaves the result
 * style and travels as an exception.
 */
#include "core/money.h"
#include "core/result.h"
#include "support/test_support.h"

using namespace velmora;

class ResultTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapOnOkAppliesFunction()
    {
        Result<int> r = Ok{20};
        // The function may change the type: an int goes in and a string comes out, 20 × 2 = 40 as
        // text.
        auto mapped = r.map([](int v) { return QString::number(v * 2); });
        QVERIFY(mapped.isOk());
        QCOMPARE(mapped.value(), QStringLiteral("40"));
    }

    void mapOnErrKeepsIdenticalFailureAndSkipsFunction()
    {
        const FailurePtr failure = NotFoundFailure::make(QStringLiteral("GONE"));
        Result<int> r = Err{failure};
        bool called = false;
        // A failure leaves no int to pass in, so the function must not run; the flag would show it
        // if it did.
        auto mapped = r.map([&](int v) { called = true; return v + 1; });
        QVERIFY(mapped.isErr());
        QVERIFY(!called);
        // Compares addresses: the failure is handed on, not rebuilt as an equal copy.
        QCOMPARE(mapped.failure().get(), failure.get());
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The text is made while the table is being built, so textForms() only compares two
        // strings.
        QTest::newRow("network") << NetworkFailure::instance()->toString() << "NetworkFailure()";
        QTest::newRow("code only") << NotFoundFailure::make(QStringLiteral("NOT_FOUND"))->toString()
                                   << "NotFoundFailure(NOT_FOUND)";
        // With no code, its place before the colon stays empty, which keeps a message from being
        // read as a code.
        QTest::newRow("message only") << ServerFailure::make(std::nullopt, QStringLiteral("Boom"))->toString()
                                      << "ServerFailure(: Boom)";
        QTest::newRow("both") << RateLimitedFailure::make(QStringLiteral("TOO_MANY_ATTEMPTS"), QStringLiteral("Wait"))->toString()
                              << "RateLimitedFailure(TOO_MANY_ATTEMPTS: Wait)";
        // A value is named by its type, never written out: it may be a token or a person's details.
        QTest::newRow("ok") << Result<int>(Ok{5}).toString() << "Ok(int)";
        QTest::newRow("ok text") << Result<QString>(Ok{QStringLiteral("access-secret")}).toString() << "Ok(QString)";
        QTest::newRow("ok list") << Result<QList<QString>>(Ok{QList<QString>{QStringLiteral("a@b.c")}}).toString()
                                 << "Ok(QList<QString>)";
        // The type name includes its namespace, and neither amount nor currency appears.
        QTest::newRow("ok record") << Result<Money>(Ok{Money(150000, Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2})}).toString()
                                   << "Ok(velmora::Money)";
        // Unit has no content to name, so the brackets stay empty.
        QTest::newRow("ok unit") << Result<Unit>(ok()).toString() << "Ok()";
        QTest::newRow("err") << Result<int>(Err{ForbiddenFailure::make()}).toString() << "Err(ForbiddenFailure())";
    }
    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void kindsAreDistinct()
    {
        const QList<FailurePtr> all = {
            NetworkFailure::instance(), UnauthorizedFailure::make(), ForbiddenFailure::make(),
            NotFoundFailure::make(), ConflictFailure::make(), UpdateRequiredFailure::make(),
            RateLimitedFailure::make(), ValidationFailure::make(QStringLiteral("a"), ValidationReason::required),
            ServerFailure::make(), UnknownFailure::make()};
        QSet<int> kinds;
        for (const auto &f : all)
            kinds.insert(int(f->kind()));
        // A set drops duplicates, so the sizes match only if no two failures share a kind.
        QCOMPARE(kinds.size(), all.size());
        // Index 6 is the RateLimitedFailure in the list above; inserting a failure before it would
        // shift this check.
        QVERIFY(all[6]->is<RateLimitedFailure>());
        QVERIFY(!all[6]->is<ServerFailure>());
    }

    void tooManyAttemptsFollowsCode()
    {
        QVERIFY(RateLimitedFailure::make(QStringLiteral("TOO_MANY_ATTEMPTS"))->tooManyAttempts());
        // The kind alone is not enough: the same failure class with another code, or with none,
        // answers false.
        QVERIFY(!RateLimitedFailure::make(QStringLiteral("RATE_LIMITED"))->tooManyAttempts());
        QVERIFY(!RateLimitedFailure::make()->tooManyAttempts());
    }

    void raiseThrowsTheSameFailure()
    {
        const FailurePtr failure = ConflictFailure::make(QStringLiteral("TAKEN"), std::nullopt, 7);
        try {
            failure->raise();
            // Reached only if raise() comes back without throwing.
            QFAIL("raise returned");
        } catch (const FailureError &error) {
            QCOMPARE(error.failure().get(), failure.get());
            // The exception text matches the failure's own text form. The 7 passed above does not
            // show in it.
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("ConflictFailure(TAKEN)"));
        }
    }
};

VELMORA_TEST_CLASS(ResultTest)
#include "result_test.moc"

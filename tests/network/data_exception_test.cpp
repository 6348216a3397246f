/*
 * Checks the printed text of the data-layer exceptions, that a base-class handler catches them
 * with their kind intact, and that a failure can carry one as its cause. The cases build their
 * objects directly, with no transport and no shared state, so they can run in any order.
 */
#include "core/failure.h"
#include "network/data_exception.h"
#include "support/test_support.h"

using namespace velmora;

class DataExceptionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textForms()
    {
        const ContractException contract(QStringLiteral("Expected \"data\" to be an object."));
        QCOMPARE(contract.toString(), QStringLiteral("ContractException: Expected \"data\" to be an object."));
        // what() gives UTF-8 bytes, so they are decoded before the comparison; the Arabic message
        // further down would show a narrower encoding.
        QCOMPARE(QString::fromUtf8(contract.what()), contract.toString());
        QCOMPARE(NetworkException(QStringLiteral("timeout")).toString(), QStringLiteral("NetworkException: timeout"));

        const ApiException api(422, QString::fromUtf8("الاسم مطلوب"), QStringLiteral("INVALID"),
                               QStringLiteral("hall_prices"), QJsonObject{{"retry_after", 5}});
        // The text holds the kind and the message alone; status, code and field are reached
        // through their accessors.
        QCOMPARE(api.toString(), QString::fromUtf8("ApiException: الاسم مطلوب"));
        QCOMPARE(QString::fromUtf8(api.what()), api.toString());
        QCOMPARE(api.statusCode(), 422);
        QCOMPARE(*api.code(), QStringLiteral("INVALID"));
        QCOMPARE(*api.field(), QStringLiteral("hall_prices"));
        QCOMPARE(api.details().value("retry_after").toInt(), 5);
        QVERIFY(ApiException(500, QStringLiteral("Request failed (500).")).details().isEmpty());
    }

    void caughtAsTheFamily()
    {
        try {
            throw ContractException(QStringLiteral("broken"));
        } catch (const DataException &e) {
            // The handler sees a base reference, so the kind must come from the thrown object and
            // not from the static type.
            QCOMPARE(e.kindName(), QStringLiteral("ContractException"));
            QCOMPARE(e.message(), QStringLiteral("broken"));
        }
    }

    void unknownFailureKeepsItsCause()
    {
        auto cause = std::make_shared<const ContractException>(QStringLiteral("Expected \"id\" to be a string, got null."));
        const auto failure = UnknownFailure::make(std::nullopt, std::nullopt, cause);
        QCOMPARE(failure->cause()->message(), QStringLiteral("Expected \"id\" to be a string, got null."));
        // Code and message are both absent, so the brackets are empty; the cause does not show in
        // the text.
        QCOMPARE(failure->toString(), QStringLiteral("UnknownFailure()"));
    }
};

VELMORA_TEST_CLASS(DataExceptionTest)
#include "data_exception_test.moc"

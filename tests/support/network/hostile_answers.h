#pragma once

// Answers a hostile server could send in place of a good one, for the tests that check a reader
// never lets anything but a typed failure out of its repository's guard.
//
// Every value of a good answer (each key of each object, down through nested objects and the
// first item of each list) is replaced in turn by each of a few values that break every reader
// primitive somewhere: a number past every integer form (it breaks money, rates, counts and
// integers), one below zero (counts, prices, percentages), a text (numbers, dates, lookups), an
// object (texts, numbers, lists, lookups) and null (everything required).
//
//     void hostile_data() { addHostileAnswerRows(bookingJson()); }
//     void hostile()
//     {
//         QFETCH(QJsonObject, answer);
//         m_net->transport->reply("GET", "/bookings/bkg-1", 200, envelope(QJsonObject{{"booking", answer}}));
//         QVERIFY(isTypedOutcome(settle(m_repository->getBooking("bkg-1"))));
//     }

#include "core/failure.h"
#include "core/result.h"
#include "network/data_exception.h"
#include "support/network/settle.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QSignalSpy>
#include <QTest>

namespace velmora::test {

struct HostileAnswer {
    // Where the value was put and what it was: "payment_plan.installments.0.paid = -1".
    QString name;
    QJsonObject answer;
};

// The hostile values put in place of each value of an answer.
QList<QJsonValue> hostileValues();

// Every answer `answer` becomes with one of its values replaced by one of `hostileValues()`.
QList<HostileAnswer> hostileAnswers(const QJsonObject &answer);

// Adds the column "answer" (a QJsonObject) and a row for each of `hostileAnswers(answer)`.
void addHostileAnswerRows(const QJsonObject &answer);

// Whether a repository call ended as it may when its answer is hostile: a value, or a typed
// failure (a broken answer is an unknown failure caused by a contract error). An exception that
// left the guard, or a failure without its cause, is reported through the test log.
template <typename T>
bool isTypedOutcome(const Settled<Result<T>> &settled)
{
    if (!settled.ok()) {
        QString what = QStringLiteral("an exception left the repository");
        try {
            if (settled.error)
                std::rethrow_exception(settled.error);
        } catch (const std::exception &exception) {
            what += QStringLiteral(": ") + QString::fromUtf8(exception.what());
        } catch (...) {
        }
        qWarning().noquote() << what;
        return false;
    }
    if (settled.value->isOk())
        return true;
    const auto *unknown = settled.value->failure()->template as<UnknownFailure>();
    if (!unknown || !unknown->cause()) {
        qWarning().noquote() << "a failure other than a broken answer:" << settled.value->failure()->kindName();
        return false;
    }
    return true;
}

} // namespace velmora::test

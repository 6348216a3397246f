#pragma once

// The contracts of the demo server: drafted from a booking and the organization's contract
// template (in English and Arabic), numbered and versioned per booking, their terms edited while
// a draft, sent, signed on a day by a named signer and voided with a reason. `ContractRules` holds
// the rules; the routes (contract_routes.cpp) only hand it the request. The demo organization's
// contracts are made on first use for most of its confirmed bookings: some signed, one voided.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace velmora::demo {

class ContractRules {
public:
    // The statuses and actions as the wire numbers them.
    enum Status { draft = 0, sent, signedStatus, voided };
    enum Action { edit = 0, send, sign, voidContract };

    // The length limits the server holds the texts to (as typed).
    static constexpr int termsMaxLength = 20000;
    static constexpr int signerMaxLength = 120;
    static constexpr int reasonMaxLength = 500;

    explicit ContractRules(DemoBackend &backend) : m_backend(backend) {}

    DemoReply list(const DemoRequest &request);
    DemoReply one(const DemoRequest &request);
    DemoReply create(const DemoRequest &request);
    DemoReply update(const DemoRequest &request);
    DemoReply sendContract(const DemoRequest &request);
    DemoReply signContract(const DemoRequest &request);
    DemoReply voidOf(const DemoRequest &request);

    // The actions a contract in `status` allows.
    static QList<int> actionsOf(int status);

    // Why a contract may not be drafted for the booking now (a hold, cancelled or expired booking;
    // a contract in force), as the server refuses it; none when one may. The bookings offer
    // `createContract` by the same rule.
    static std::optional<DemoReply> draftRefusal(DemoBackend &backend, const QJsonObject &settledBooking,
                                                 const DemoRequest &request);
    // The booking's contract in force: its newest that is not void; none when it has none.
    static std::optional<QJsonObject> inForce(DemoBackend &backend, const QString &bookingId,
                                              const DemoRequest &request);
    // A contract as a booking's answer refers to it: {id, contract_number, status}.
    static QJsonObject referenceOf(const QJsonObject &contract);

    // Makes the demo organization's contracts on first use (run once the bookings are seeded).
    void ensureSeeded(const DemoRequest &request);

private:
    DemoStore &store() { return m_backend.store(); }
    DemoRecords contracts(const DemoRequest &request);
    // A new contract of the booking, drafted at `at`; none when the booking is not there.
    std::optional<QJsonObject> draftOf(const QJsonObject &booking, const DemoRequest &request, const QDateTime &at);
    QJsonObject answerOf(const QJsonObject &contract, const DemoRequest &request);
    QJsonObject rowOf(const QJsonObject &contract, const DemoRequest &request);
    // The stored contract of the path, or the reply refusing `action` on it.
    std::variant<QJsonObject, DemoReply> actionable(const DemoRequest &request, Action action);

    DemoBackend &m_backend;
    DemoKeptRecords m_newestFirst; // every contract, the newest first; by organization
};

} // namespace velmora::demo

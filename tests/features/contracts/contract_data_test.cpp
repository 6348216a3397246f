// Contracts from the wire to the use cases: the readers and the mapper (statuses, actions, the
// signing day in the organization's zone, the list query, the signature body), the requests of
// the repository, and the checks of the use cases that stop a write before any request.

#include "contract_samples.h"
#include "features/contracts/data/contract_mapper.h"
#include "features/contracts/data/contract_repository_impl.h"
#include "features/contracts/domain/contract_use_cases.h"
#include "network/data_exception.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QTimeZone>

using namespace velmora;
using namespace velmora::test;

// Qt Test keeps the cells of a data table as metatypes, so types used in addColumn() and QFETCH()
// are declared here. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<ValidationReason>)
Q_DECLARE_METATYPE(velmora::ContractStatus)
Q_DECLARE_METATYPE(velmora::ContractAction)

namespace {

// Puts a contract under the "contract" key of the envelope, the shape that the repository reads
// for a single contract and for the answer to each write.
QByteArray contractAnswer(const QJsonObject &contract)
{
    return envelope(QJsonObject{{"contract", contract}});
}

// The filter takes a set, so the order in which a row lists its statuses is lost here. A sorted
// status parameter in the request therefore has to come from the code under test.
QSet<ContractStatus> statusSet(const QList<ContractStatus> &statuses)
{
    return QSet<ContractStatus>(statuses.begin(), statuses.end());
}

} // namespace

// Most tests drive the real repository over a scripted transport: a reply is set for a method and
// path, the call is settled, and the recorded request is then compared. Tests of pure reading and
// mapping go to the model and the mapper directly and need no reply.
class ContractDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The reply for exchanging the refresh token stored on the next line, so that requests
        // which need an access token can obtain one in every test.
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_context = std::make_shared<OrganizationContext>();
        // Three hours ahead of UTC all year: a signature late in the UTC evening is the next day.
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->everyVenueZone({});
        m_repository = std::make_shared<ContractRepositoryImpl>(
            std::make_shared<RestContractRemoteDataSource>(m_net->pipeline->api()), m_context, ContractMapper{});
    }
    void cleanup()
    {
        // Any request without a scripted reply fails the test here, even if the test itself did
        // not look at it. This has to run before the pipeline that holds the record is released.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository works through the pipeline's api, so it goes first.
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of a contract's, the repository gives
    // the contract or a typed failure.
    void hostileContractAnswer_data() { addHostileAnswerRows(contractJson()); }
    void hostileContractAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/contracts/con-1", 200, contractAnswer(answer));
        // Either a contract or a typed failure is accepted, because some replaced values are still
        // readable. An exception that escapes the repository is not.
        QVERIFY(isTypedOutcome(settle(m_repository->getContract(QStringLiteral("con-1")))));
    }

    // Every key of a contract, into the record.
    void readsAContract()
    {
        // The sample contract is changed to late evening times in UTC, for which the day in Riyadh
        // differs from the day in UTC.
        QJsonObject json = contractJson();
        json["signed_at"] = "2026-03-05T23:30:00Z";
        json["signed_by"] = "Faisal Al-Harbi";
        json["created_at"] = "2026-02-28T22:30:00Z"; // 01:30 on 1 March in Riyadh
        const Contract contract = ContractMapper{}.toDomain(ContractModel::fromJson(json),
                                                            WireZone::named(QStringLiteral("Asia/Riyadh")));
        QCOMPARE(contract.id, "con-1");
        QCOMPARE(contract.number, "CON-2026-0007");
        QCOMPARE(contract.version, 2);
        QCOMPARE(contract.status, ContractStatus::sent);
        // The name from the server is kept only for a status the client does not know; for a known
        // one it stays empty.
        QCOMPARE(contract.statusName, std::nullopt);
        QCOMPARE(contract.bookingId, "bkg-1");
        QCOMPARE(contract.bookingReference, "BK-1042");
        QCOMPARE(contract.customerPhone, std::optional<QString>("+966 50 123 4567"));
        QCOMPARE(contract.couple, (EventCouple{"Faisal", QString(), "Noura", QString()}));
        // The leading blank lines of the terms survive the reading; nothing is trimmed.
        QCOMPARE(contract.terms, "\n\nThe hall is booked.\n\nThe deposit confirms it.");
        // QDateTime compares instants, so this passes whatever zone the value is expressed in. The
        // next line therefore checks separately that it is held in local time.
        QCOMPARE(contract.createdAt, QDateTime(QDate(2026, 2, 28), QTime(22, 30), Qt::UTC));
        QCOMPARE(contract.createdAt.timeSpec(), Qt::LocalTime);
        // The day is worked out in the zone given to the mapper, not in that of the device: 22:30
        // UTC plus three hours is 01:30 on 1 March.
        QCOMPARE(contract.createdOn, QDate(2026, 3, 1));
        QCOMPARE(contract.sentAt, QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
        // 23:30 UTC is 02:30 the next morning in Riyadh.
        QCOMPARE(contract.signedOn, QDate(2026, 3, 6));
        QCOMPARE(contract.signedBy, std::optional<QString>("Faisal Al-Harbi"));
        QCOMPARE(contract.voidedAt, std::nullopt);
        // What may be done is taken from the allowed actions in the answer, so signing and voiding
        // are open here while editing and sending are not.
        QVERIFY(contract.can(ContractAction::sign));
        QVERIFY(contract.can(ContractAction::voidContract));
        QVERIFY(!contract.can(ContractAction::edit));
        QVERIFY(!contract.can(ContractAction::send));
    }

    // Statuses and actions the client does not know.
    void unknownStatusesAndActions_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QJsonArray>("actions");
        QTest::addColumn<ContractStatus>("expected");
        QTest::addColumn<std::optional<QString>>("statusName");
        QTest::addColumn<QList<ContractAction>>("allowed");
        // Only the first entry counts: id 1 is sending, id 7 is unknown and dropped, and the text
        // "2" is not accepted as the number 2 even though its label says Sign.
        const QJsonArray sendAmongOthers{contractLookup(1, "Send"), contractLookup(7, "Archive"),
                                         contractLookup("2", "Sign")};
        QTest::newRow("ids 1, 7 and a text") << QJsonValue(contractLookup(0, "Draft")) << sendAmongOthers
                                            << ContractStatus::draft << std::optional<QString>()
                                            << QList<ContractAction>{ContractAction::send};
        // The answer allows editing, which the client does know, but an unknown status takes away
        // every action. The label is kept so that the status can still be shown.
        QTest::newRow("unlisted status: nothing allowed")
            << QJsonValue(contractLookup(9, "Archived")) << QJsonArray{contractLookup(0, "Edit")}
            << ContractStatus::unknown << std::optional<QString>("Archived") << QList<ContractAction>{};
        // A negative id is handled like any other unknown id and does not fail the read.
        QTest::newRow("negative status") << QJsonValue(contractLookup(-1, "Odd")) << QJsonArray{}
                                         << ContractStatus::unknown << std::optional<QString>("Odd")
                                         << QList<ContractAction>{};
        QTest::newRow("duplicates collapse") << QJsonValue(contractLookup(2, "Signed"))
                                             << QJsonArray{contractLookup(3, "Void"), contractLookup(3, "Void")}
                                             << ContractStatus::signed_ << std::optional<QString>()
                                             << QList<ContractAction>{ContractAction::voidContract};
    }
    void unknownStatusesAndActions()
    {
        QFETCH(QJsonValue, status);
        QFETCH(QJsonArray, actions);
        QFETCH(ContractStatus, expected);
        QFETCH(std::optional<QString>, statusName);
        QFETCH(QList<ContractAction>, allowed);
        QJsonObject json = contractJson();
        json["status"] = status;
        json["allowed_actions"] = actions;
        // The device's zone will do here, since no day or time is compared.
        const Contract contract = ContractMapper{}.toDomain(ContractModel::fromJson(json), WireZone::device());
        QCOMPARE(contract.status, expected);
        QCOMPARE(contract.statusName, statusName);
        QList<ContractAction> offered;
        // The actions are asked for in this fixed order, so the expected list of a row has to
        // follow it too.
        for (ContractAction action : {ContractAction::edit, ContractAction::send, ContractAction::sign,
                                      ContractAction::voidContract}) {
            if (contract.can(action))
                offered.append(action);
        }
        QCOMPARE(offered, allowed);
    }

    // A missing or absent list is no action; a shape the contract does not allow fails the read.
    void readFailures_data()
    {
        // In the value column an undefined value means that the key is removed, while a default
        // QJsonValue puts a JSON null in its place. The two can differ: both are fine for
        // allowed_actions, but terms must not be null.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("fails");
        QTest::newRow("no event_date") << "event_date" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("event_date not a day") << "event_date" << QJsonValue("18/04/2026") << true;
        QTest::newRow("terms null") << "terms" << QJsonValue() << true;
        // Texts are not converted to numbers: "2" fails where 2 is read.
        QTest::newRow("version a text") << "version" << QJsonValue("2") << true;
        QTest::newRow("phone a number") << "customer_phone" << QJsonValue(5) << true;
        QTest::newRow("no allowed_actions") << "allowed_actions" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("allowed_actions null") << "allowed_actions" << QJsonValue() << false;
        // The names of the couple are optional, so a contract without this key is still read.
        QTest::newRow("no couple keys") << "groom_name" << QJsonValue(QJsonValue::Undefined) << false;
    }
    void readFailures()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, fails);
        QJsonObject json = contractJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json[key] = value;
        // Rows that should fail and rows that should pass share one check at the end, so the
        // exception is noted here instead of ending the test.
        bool threw = false;
        try {
            ContractModel::fromJson(json);
        } catch (const ContractException &error) {
            threw = true;
            // The message has to name the key at fault, so that a broken answer can be traced to
            // its field.
            QVERIFY2(QString::fromUtf8(error.what()).contains(key), error.what());
        }
        QCOMPARE(threw, fails);
    }

    void filterQuery_data()
    {
        // Each row gives a filter and the exact query expected for it. The page and its size are
        // sent in every row, the other items only when the filter has something for them.
        QTest::addColumn<QList<ContractStatus>>("statuses");
        QTest::addColumn<std::optional<QString>>("search");
        QTest::addColumn<std::optional<QString>>("venue");
        QTest::addColumn<QueryItems>("query");
        const auto item = [](const char *key, const char *value) { return std::pair<QString, QString>(key, value); };
        QTest::newRow("nothing") << QList<ContractStatus>{} << std::optional<QString>() << std::optional<QString>()
                                 << QueryItems{item("page", "2"), item("per_page", "30")};
        // Voided is 3 and draft is 0. They are given in descending order and go out as "0,3",
        // joined into one parameter and sorted by number.
        QTest::newRow("void and draft, sorted")
            << QList<ContractStatus>{ContractStatus::voided, ContractStatus::draft} << std::optional<QString>("noura")
            << std::optional<QString>("ven-1")
            << QueryItems{item("status", "0,3"), item("search", "noura"), item("venue_id", "ven-1"), item("page", "2"),
                          item("per_page", "30")};
        // An empty search text is treated like a missing one, so the query goes straight from the
        // status to the page.
        QTest::newRow("empty search not sent") << QList<ContractStatus>{ContractStatus::signed_}
                                               << std::optional<QString>("") << std::optional<QString>()
                                               << QueryItems{item("status", "2"), item("page", "2"),
                                                             item("per_page", "30")};
    }
    void filterQuery()
    {
        QFETCH(QList<ContractStatus>, statuses);
        QFETCH(std::optional<QString>, search);
        QFETCH(std::optional<QString>, venue);
        QFETCH(QueryItems, query);
        // A second row with an unknown status and no signing time stands beside a normal one, to
        // show that a single odd row does not fail the whole page.
        QJsonObject unknown = contractSummaryJson();
        unknown["id"] = "con-2";
        unknown["status"] = contractLookup(8, "Archived");
        unknown["signed_at"] = QJsonValue();
        // 32 contracts at 30 a page leave two for page 2, which matches the two rows sent here.
        m_net->transport->reply("GET", "/contracts", 200,
                                envelope(QJsonObject{{"contracts", QJsonArray{contractSummaryJson(), unknown}}},
                                         pageMetaJson(2, 32, 2)));
        const ContractFilter filter{statusSet(statuses), search, venue};
        const Paged<ContractSummary> page = valueOf(m_repository->listContracts(filter, PageRequest{2, 30}));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/contracts").first()), query);
        QCOMPARE(page.meta, (PageMeta{2, 32, 2}));
        QCOMPARE(page.items.size(), 2);
        const ContractSummary &signedRow = page.items.first();
        QCOMPARE(signedRow.status, ContractStatus::signed_);
        QCOMPARE(signedRow.eventDate, QDate(2026, 4, 18));
        // 21:30 UTC is 00:30 the next day in Riyadh.
        QCOMPARE(signedRow.signedOn, QDate(2026, 3, 6));
        // The unknown id becomes the unknown status and keeps its label, just as for a single
        // contract, and a null signing time gives no signing day.
        QCOMPARE(page.items.last().status, ContractStatus::unknown);
        QCOMPARE(page.items.last().statusName, std::optional<QString>("Archived"));
        QCOMPARE(page.items.last().signedOn, std::nullopt);
    }

    // The signing day goes out as the instant at which it begins in the organization's zone.
    void signatureBody_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("signedAt");
        // Midnight on 5 March in Cairo is two hours ahead of UTC, which makes it 22:00 on 4 March
        // in UTC.
        QTest::newRow("two hours ahead") << "Africa/Cairo" << QDate(2026, 3, 5) << "2026-03-04T22:00:00Z";
        // Here the conversion crosses a year: the first day of 2026 in Riyadh begins at 21:00 UTC
        // on the last day of 2025.
        QTest::newRow("three hours ahead") << "Asia/Riyadh" << QDate(2026, 1, 1) << "2025-12-31T21:00:00Z";
        // New York is four hours behind UTC in July and five in winter, so the offset has to be
        // the one in force on the signing day. Behind UTC the date stays the same.
        QTest::newRow("behind UTC") << "America/New_York" << QDate(2026, 7, 4) << "2026-07-04T04:00:00Z";
    }
    void signatureBody()
    {
        QFETCH(QString, zone);
        QFETCH(QDate, day);
        QFETCH(QString, signedAt);
        const QJsonObject body = ContractMapper{}.signatureToJson(WireZone::named(zone), QStringLiteral("Faisal"), day);
        QCOMPARE(body, (QJsonObject{{"signed_by", "Faisal"}, {"signed_at", signedAt}}));
    }

    // Each write: its method, path and body, and the contract it answers.
    void writesAndTheirRequests()
    {
        // The id contains a slash, which must travel as %2F within one path segment. Sent as it
        // is, it would form another path, find no scripted reply and fail the test in cleanup().
        QJsonObject answer = contractJson();
        answer["id"] = "con/1";
        m_net->transport->reply("GET", "/contracts/con%2F1", 200, contractAnswer(answer));
        m_net->transport->reply("POST", "/contracts", 200, contractAnswer(answer));
        m_net->transport->reply("PATCH", "/contracts/con%2F1", 200, contractAnswer(answer));
        m_net->transport->reply("POST", "/contracts/con%2F1/send", 200, contractAnswer(answer));
        m_net->transport->reply("POST", "/contracts/con%2F1/sign", 200, contractAnswer(answer));
        m_net->transport->reply("POST", "/contracts/con%2F1/void", 200, contractAnswer(answer));
        // The use cases are given the repository as its interface, while the fixture holds the
        // concrete type.
        const auto repository = std::static_pointer_cast<ContractRepository>(m_repository);

        // The encoding concerns the path only; the id in the contract is the plain one.
        QCOMPARE(valueOf(GetContract(repository).call("con/1")).id, "con/1");
        QCOMPARE(valueOf(CreateContract(repository).call("bkg-1")).number, "CON-2026-0007");
        // The terms have to arrive exactly as typed, with blank lines in front and spaces at the
        // end. The signer and the reason below are trimmed before they are sent.
        const QString terms = QStringLiteral("\n\n  Terms with blank lines first.  ");
        valueOf(UpdateContractTerms(repository).call("con/1", terms));
        valueOf(SendContract(repository).call("con/1"));
        valueOf(SignContract(repository).call("con/1", "  Faisal Al-Harbi  ", QDate(2026, 3, 5)));
        valueOf(VoidContract(repository).call("con/1", " Moved to May \n"));

        // Reads the JSON body of the first request recorded for a method and path, which is enough
        // because each write is made once in this test.
        const auto bodyOf = [this](const char *method, const char *path) {
            return m_net->transport->requests(method, path).first().body.json()->toObject();
        };
        QCOMPARE(bodyOf("POST", "/contracts"), (QJsonObject{{"booking_id", "bkg-1"}}));
        QCOMPARE(bodyOf("PATCH", "/contracts/con%2F1"), (QJsonObject{{"terms", terms}}));
        // Sending needs no data, yet the request still carries an empty JSON object.
        QCOMPARE(bodyOf("POST", "/contracts/con%2F1/send"), QJsonObject());
        // The spaces around the signer are gone, and 5 March in Riyadh, the zone set in init(),
        // begins at 21:00 UTC on 4 March.
        QCOMPARE(bodyOf("POST", "/contracts/con%2F1/sign"),
                 (QJsonObject{{"signed_by", "Faisal Al-Harbi"}, {"signed_at", "2026-03-04T21:00:00Z"}}));
        QCOMPARE(bodyOf("POST", "/contracts/con%2F1/void"), (QJsonObject{{"reason", "Moved to May"}}));
    }

    // The checks of the use cases, on the text as typed; a refused write sends nothing.
    void checksBeforeAnyRequest_data()
    {
        // The operation names the use case and, except for the terms, also the end of the path. A
        // row without a reason is one that has to be accepted.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        const auto none = std::optional<ValidationReason>();
        // The limit is inclusive: 20000 characters pass and 20001 do not.
        QTest::newRow("terms at the limit") << "terms" << QString(20000, 'a') << "terms" << none;
        QTest::newRow("terms one over") << "terms" << QString(20001, 'a') << "terms"
                                        << std::optional(ValidationReason::tooLong);
        // Text of nothing but spaces and line breaks counts as missing, not as valid terms.
        QTest::newRow("terms of spaces") << "terms" << "   \n  " << "terms"
                                         << std::optional(ValidationReason::required);
        // The length is taken before any trimming: 19999 letters and two spaces make 20001, one
        // too many.
        QTest::newRow("terms over the limit with the spaces typed")
            << "terms" << QString(19999, 'a') + "  " << "terms" << std::optional(ValidationReason::tooLong);
        QTest::newRow("signer at the limit") << "sign" << QString(120, 'b') << "signedBy" << none;
        // 118 letters and three spaces make 121, over the limit of 120, although the trimmed name
        // would fit.
        QTest::newRow("signer 118 letters and three spaces")
            << "sign" << QString(118, 'b') + "   " << "signedBy" << std::optional(ValidationReason::tooLong);
        QTest::newRow("no signer") << "sign" << " " << "signedBy" << std::optional(ValidationReason::required);
        QTest::newRow("empty reason") << "void" << "" << "reason" << std::optional(ValidationReason::required);
        // The limit for a reason is 500 characters, so 501 is the first length refused; the last
        // row shows that 500 is accepted.
        QTest::newRow("reason one over") << "void" << QString(501, 'c') << "reason"
                                         << std::optional(ValidationReason::tooLong);
        QTest::newRow("reason at the limit") << "void" << QString(500, 'c') << "reason" << none;
    }
    void checksBeforeAnyRequest()
    {
        QFETCH(QString, operation);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(std::optional<ValidationReason>, reason);
        const auto repository = std::static_pointer_cast<ContractRepository>(m_repository);
        // Terms are changed with a PATCH on the contract itself, while signing and voiding are a
        // POST to a path below it.
        const QString path = operation == "terms" ? QStringLiteral("/contracts/con-1")
                                                  : QStringLiteral("/contracts/con-1/") + operation;
        const QByteArray method = operation == "terms" ? "PATCH" : "POST";
        // Only accepted rows get a reply. If a refused write reached the network after all, it
        // would have no reply and cleanup() would report it.
        if (!reason)
            m_net->transport->reply(method, path, 200, contractAnswer(contractJson()));
        // The use case is a temporary that is gone at the end of this statement, while the task is
        // settled further down. The task must therefore be able to finish without it.
        QCoro::Task<Result<Contract>> task = operation == "terms" ? UpdateContractTerms(repository).call("con-1", text)
                                             : operation == "sign"
                                                 ? SignContract(repository).call("con-1", text, QDate(2026, 3, 5))
                                                 : VoidContract(repository).call("con-1", text);
        if (!reason) {
            valueOf(std::move(task));
            QCOMPARE(m_net->transport->count(method, path), 1);
            return;
        }
        const FailurePtr failure = failureOf(std::move(task));
        const auto validation = std::dynamic_pointer_cast<const ValidationFailure>(failure);
        // The failure is printed on a mismatch, so that a row refused for another cause shows what
        // it really was.
        QVERIFY2(validation, qPrintable(failure->toString()));
        QCOMPARE(validation->field(), std::optional(field));
        QCOMPARE(validation->reason(), reason);
        // No request of any kind is allowed here, so refreshing the token would count as well.
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    // The server's failures: a field error lands on the form's key, a broken answer is unknown.
    void serverFailures()
    {
        m_net->transport->reply("PATCH", "/contracts/con-1", 422,
                                errorBody("VALIDATION_ERROR", "The terms are too long.", "terms"));
        const FailurePtr refused = failureOf(m_repository->updateTerms("con-1", "Terms"));
        const auto validation = std::dynamic_pointer_cast<const ValidationFailure>(refused);
        QVERIFY(validation);
        QCOMPARE(validation->field(), std::optional<QString>("terms"));

        // The server names the field signed_by, the form knows it as signedBy. The failure has to
        // carry the form's key, or the message could not be matched to its input; "terms" above is
        // the same on both sides.
        m_net->transport->reply("POST", "/contracts/con-1/sign", 422,
                                errorBody("VALIDATION_ERROR", "Who signed?", "signed_by"));
        const auto signer = std::dynamic_pointer_cast<const ValidationFailure>(
            failureOf(m_repository->sign("con-1", "X", QDate(2026, 3, 5))));
        QVERIFY(signer);
        QCOMPARE(signer->field(), std::optional<QString>("signedBy"));

        // Without the event date the reader throws, as the read failures above show. The
        // repository has to turn that into a failure of kind unknown and not let the exception
        // out.
        QJsonObject broken = contractJson();
        broken.remove("event_date");
        m_net->transport->reply("GET", "/contracts/con-1", 200, contractAnswer(broken));
        QCOMPARE(failureOf(m_repository->getContract("con-1"))->kind(), FailureKind::unknown);

        // The list itself is valid but empty; what is absent is the page information that a paged
        // answer needs, so this is a broken answer and not an empty page.
        m_net->transport->reply("GET", "/contracts", 200, envelope(QJsonObject{{"contracts", QJsonArray{}}}));
        QCOMPARE(failureOf(m_repository->listContracts({}, {}))->kind(), FailureKind::unknown);

        QCOMPARE(failureOf(m_repository->getContract(QString()))->kind(), FailureKind::unknown);
    }

private:
    // Declared before the repository, so that it is also destroyed after it.
    std::unique_ptr<TestPipeline> m_net;
    // Shared with the repository, which takes from it the zone used for signing days in both
    // directions.
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<ContractRepositoryImpl> m_repository;
};

// The generated code of the class is included below because its Q_OBJECT stands in a source file,
// not in a header.
VELMORA_TEST_CLASS(ContractDataTest)
#include "contract_data_test.moc"

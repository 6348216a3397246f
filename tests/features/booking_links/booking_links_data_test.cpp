// Booking links from the wire to the use cases: the reader and the mapper (kinds and statuses the
// client does not know, the contact, counts, bad answers), the create body by kind, the list query,
// the requests of the repository with ids kept as one path segment, and the checks of a new link
// that stop it before any request.

#include "features/booking_links/data/booking_link_mapper.h"
#include "features/booking_links/data/booking_link_repository_impl.h"
#include "features/booking_links/domain/booking_link_use_cases.h"
#include "network/data_exception.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

// These tests drive booking links through the real reader, mapper, repository and use cases, with
// a scripted transport in place of the server. Small builders supply a complete link as JSON and
// ready links to create, and the tests change copies of them one detail at a time. A test scripts
// a reply, runs a call through a repository built on a fresh pipeline, then compares the result
// and the recorded request. Requests without a scripted reply are collected and fail the test in
// its cleanup. The metatype declarations come first because the data tables carry these types as
// columns, which Qt Test stores by metatype.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<ValidationReason>)
Q_DECLARE_METATYPE(velmora::BookingLinkStatus)
Q_DECLARE_METATYPE(velmora::BookingLinkKind)
Q_DECLARE_METATYPE(velmora::NewBookingLink)
Q_DECLARE_METATYPE(velmora::BookingLinkFilter)

namespace {

// Builds the id and name pair in which both "kind" and "status" travel. The id is a JSON value, so
// a row can pass a number the client has no enum value for, such as 9 or 5.
QJsonObject linkLookup(const QJsonValue &id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A personal link as the server sends it, every key present.
QJsonObject personalLinkJson()
{
    // The baseline that other tests alter through copies. "name" and "request_id" are present but
    // null, which is a different case from an absent key; the tables below cover both.
    return QJsonObject{
        {"id", "lnk-1"},
        {"code", "FQ4T8ZPA"},
        {"kind", linkLookup(1, "Personal")},
        {"status", linkLookup(0, "Active")},
        {"is_active", true},
        {"name", QJsonValue()},
        {"venue_id", "ven-palace"},
        {"venue_name", "Al Noor Palace"},
        {"hall_id", "hall-crystal"},
        {"hall_name", "Crystal Hall"},
        {"contact_first_name", "Faisal"},
        {"contact_last_name", "Al-Qahtani"},
        {"contact_phone", "+966541687954"},
        {"contact_email", "faisal.qahtani@example.sa"},
        {"customer_id", "cus-faisal-qahtani"},
        {"expires_at", "2026-03-24T07:00:00Z"},
        {"request_id", QJsonValue()},
        {"request_count", 3},
        {"pending_count", 1},
        {"created_by_name", "Layla Haddad"},
        {"created_at", "2026-03-10T07:00:00Z"},
    };
}

// Wraps a link the way create and update answers carry it, under "booking_link" inside the
// envelope. The repository needs that key: a link under another name is a failure.
QByteArray linkAnswer(const QJsonObject &link)
{
    return envelope(QJsonObject{{"booking_link", link}});
}

// A general link with everything but the name left at its defaults, so a row that sets a contact
// or days on it shows how those are treated for this kind.
NewBookingLink generalLink(QString name = {})
{
    NewBookingLink link;
    link.kind = BookingLinkKind::general;
    link.name = std::move(name);
    return link;
}

// A personal link whose contact was typed rather than picked: no customer id, and all four contact
// fields filled. It passes validation as it stands, so a row that changes one field tests that
// field alone.
NewBookingLink typedLink()
{
    NewBookingLink link;
    link.kind = BookingLinkKind::personal;
    link.contactFirstName = "Yasmin";
    link.contactLastName = "Al-Fahad";
    link.contactPhone = "+966 55 210 4417";
    link.contactEmail = "yasmin@example.sa";
    link.validDays = 10;
    return link;
}

} // namespace

// Qt Test runs the private slots in order and takes the rows of a test from the slot of the same
// name ending in "_data". Since the class is declared in a source file, its moc output has to be
// included at the end.
class BookingLinksDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and before each row of a table, so scripted replies and recorded
    // requests do not carry over and the request counts below start from zero.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        // The first real request is preceded by a token refresh, so its reply has to be ready in
        // every test. A call refused beforehand does not trigger it, which is why one test can
        // expect zero requests and another counts the refresh among its three.
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_repository = std::make_shared<BookingLinkRepositoryImpl>(
            std::make_shared<RestBookingLinkRemoteDataSource>(m_net->pipeline->api()));
    }
    void cleanup()
    {
        // Catches calls to a wrong path or method even when a test did not look at the request;
        // the message lists what was sent.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes first because its data source was built on the API of the pipeline
        // that the next line destroys.
        m_repository.reset();
        m_net.reset();
    }

    // Every key of a personal link, into the record.
    void readsALink()
    {
        // Reading takes two steps: the model checks the JSON shape and throws on a bad one, then
        // the mapper turns the model into the domain record.
        const BookingLink link = BookingLinkMapper{}.toDomain(BookingLinkModel::fromJson(personalLinkJson()));
        QCOMPARE(link.id, "lnk-1");
        QCOMPARE(link.code, "FQ4T8ZPA");
        QCOMPARE(link.kind, BookingLinkKind::personal);
        QCOMPARE(link.status, BookingLinkStatus::active);
        // Status 0 is known, so its server name "Active" is dropped. The name is kept just for a
        // status the client cannot map.
        QCOMPARE(link.statusName, std::nullopt);
        QVERIFY(link.isActive);
        QCOMPARE(link.name, std::nullopt);
        QCOMPARE(link.venueName, std::optional<QString>("Al Noor Palace"));
        QCOMPARE(link.hallName, std::optional<QString>("Crystal Hall"));
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE(link.contact, (std::optional<LinkContact>(LinkContact{
                                   "Faisal", "Al-Qahtani", "+966541687954", QString("faisal.qahtani@example.sa")})));
        QCOMPARE(link.contact->name(), "Faisal Al-Qahtani");
        // QDateTime equality compares instants, so a UTC value matches a local one. That makes
        // this line blind to the time zone of the result, and the next line checks it separately.
        QCOMPARE(link.expiresAt, QDateTime(QDate(2026, 3, 24), QTime(7, 0), Qt::UTC));
        QCOMPARE(link.expiresAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(link.requestId, std::nullopt);
        QCOMPARE(link.requestCount, 3);
        QCOMPARE(link.pendingCount, 1);
    }

    // What a link may carry or leave out, one key at a time.
    void readsWhatALinkLeavesOut_data()
    {
        // Rows fill the columns by position, so the order here must match the order of the values
        // below, and the types must match the QFETCH lines of the test.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<BookingLinkStatus>("status");
        QTest::addColumn<std::optional<QString>>("statusName");
        QTest::addColumn<BookingLinkKind>("kind");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<bool>("hasContact");
        QTest::addColumn<QString>("contactName");
        QTest::addColumn<std::optional<QString>>("email");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("pending");
        // Returns a pointer because the row object cannot be copied, and a lambda with a deduced
        // return type would otherwise return it by value. Rows dereference it before streaming.
        const auto row = [](const char *title) { return &QTest::newRow(title); };
        const std::optional<QString> none;
        const std::optional<QString> faisalEmail("faisal.qahtani@example.sa");
        *row("an unknown status keeps its name")
            << QJsonObject{{"status", linkLookup(9, "Archived")}} << QStringList{} << BookingLinkStatus::unknown
            << std::optional<QString>("Archived") << BookingLinkKind::personal << none << true
            << "Faisal Al-Qahtani" << faisalEmail << 3 << 1;
        *row("a known status drops its name") << QJsonObject{{"status", linkLookup(2, "Whatever")}} << QStringList{}
                                              << BookingLinkStatus::used << none << BookingLinkKind::personal << none
                                              << true << "Faisal Al-Qahtani" << faisalEmail << 3 << 1;
        *row("an unknown kind") << QJsonObject{{"kind", linkLookup(5, "Market")}, {"status", linkLookup(3, "Expired")}}
                                << QStringList{} << BookingLinkStatus::expired << none << BookingLinkKind::unknown
                                << none << true << "Faisal Al-Qahtani" << faisalEmail << 3 << 1;
        *row("names without a phone: no contact")
            << QJsonObject{{"contact_phone", QJsonValue()}} << QStringList{} << BookingLinkStatus::active << none
            << BookingLinkKind::personal << none << false << QString() << none << 3 << 1;
        *row("a phone without names: empty names")
            << QJsonObject{{"contact_first_name", QJsonValue()}, {"contact_email", "   "}}
            << QStringList{"contact_last_name"} << BookingLinkStatus::active << none << BookingLinkKind::personal
            << none << true << QString() << none << 3 << 1;
        *row("counts null and absent read as zero")
            << QJsonObject{{"request_count", QJsonValue()}} << QStringList{"pending_count"} << BookingLinkStatus::active
            << none << BookingLinkKind::personal << none << true << "Faisal Al-Qahtani" << faisalEmail << 0 << 0;
        *row("a blank name is none") << QJsonObject{{"kind", linkLookup(0, "General")}, {"name", "   "}}
                                     << QStringList{} << BookingLinkStatus::active << none << BookingLinkKind::general
                                     << none << true << "Faisal Al-Qahtani" << faisalEmail << 3 << 1;
        *row("a name is kept as sent") << QJsonObject{{"kind", linkLookup(0, "General")}, {"name", " Instagram "}}
                                       << QStringList{} << BookingLinkStatus::active << none
                                       << BookingLinkKind::general << std::optional<QString>(" Instagram ") << true
                                       << "Faisal Al-Qahtani" << faisalEmail << 3 << 1;
    }
    // Starts from the complete link and applies a row's edits to it, so whatever a row does not
    // mention keeps its baseline value, such as 3 requests with 1 pending.
    void readsWhatALinkLeavesOut()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, removed);
        QFETCH(BookingLinkStatus, status);
        QFETCH(std::optional<QString>, statusName);
        QFETCH(BookingLinkKind, kind);
        QFETCH(std::optional<QString>, name);
        QFETCH(bool, hasContact);
        QFETCH(QString, contactName);
        QFETCH(std::optional<QString>, email);
        QFETCH(int, requests);
        QFETCH(int, pending);
        QJsonObject json = personalLinkJson();
        // Inserting over an existing key replaces its value, and this is how a row sets a key to
        // null while keeping it present.
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            json.insert(it.key(), it.value());
        // Removal covers the absent case. In the counts row "request_count" turns null and
        // "pending_count" disappears, and both must read as 0.
        for (const QString &key : removed)
            json.remove(key);
        const BookingLink link = BookingLinkMapper{}.toDomain(BookingLinkModel::fromJson(json));
        QCOMPARE(link.status, status);
        QCOMPARE(link.statusName, statusName);
        QCOMPARE(link.kind, kind);
        QCOMPARE(link.name, name);
        // Checked before the contact is dereferenced: a mismatch ends the test here, and the rows
        // without a phone skip the block below.
        QCOMPARE(link.contact.has_value(), hasContact);
        if (hasContact) {
            // With a phone but no names, the full name must be empty, not the single blank that
            // joining two empty parts would give.
            QCOMPARE(link.contact->name(), contactName);
            QCOMPARE(link.contact->email, email);
        }
        QCOMPARE(link.requestCount, requests);
        QCOMPARE(link.pendingCount, pending);
    }

    // A wrong shape fails the whole read, naming the key; through the repository it is an unknown
    // failure.
    void badAnswers_data()
    {
        // A row holds the key to break, the value to put there and the exact error text, so
        // rewording a message in the reader means updating this table.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("kind not an object") << "kind" << QJsonValue(1) << R"(Expected "kind" to be an object, got number.)";
        // Undefined marks a key to be removed. The expected text says "got null" because an absent
        // key is reported in the same way as a null one.
        QTest::newRow("created_at missing") << "created_at" << QJsonValue(QJsonValue::Undefined)
                                            << R"(Expected "created_at" to be a string, got null.)";
        QTest::newRow("is_active a text") << "is_active" << QJsonValue("yes")
                                          << R"(Expected "is_active" to be a boolean, got string.)";
        // The value has the right JSON type but does not parse, so the message can say it wanted a
        // date and got a string.
        QTest::newRow("expiry not a date") << "expires_at" << QJsonValue("soon")
                                           << R"(Expected "expires_at" to be an ISO 8601 date, got string.)";
        // A number is not enough for a count: -2 is refused, while null is accepted and read as
        // zero.
        QTest::newRow("negative count") << "request_count" << QJsonValue(-2)
                                        << R"(Expected "request_count" to be a count or null, got number.)";
    }
    // Checks the same broken link twice: the reader must throw with the exact message, and the
    // repository must turn that exception into a failure instead of letting it escape.
    void badAnswers()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject json = personalLinkJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        try {
            BookingLinkModel::fromJson(json);
            // Reached when the reader accepted the broken link. It ends the test, so the
            // repository half does not run on a false premise.
            QFAIL("read a broken link");
        } catch (const ContractException &error) {
            QCOMPARE(error.message(), message);
        }
        // The status is a success, so the body alone can cause the failure. The link sent is an
        // ordinary general one and plays no part in the outcome.
        m_net->transport->reply("POST", "/booking-links", 201, linkAnswer(json));
        const FailurePtr failure = failureOf(m_repository->createLink(generalLink()));
        QCOMPARE(failure->kind(), FailureKind::unknown);
    }

    // An answer without its "booking_link" object is an unknown failure, never a link.
    void answerWithoutTheLink()
    {
        // The link itself is complete and valid; it just sits under "link", so the missing
        // "booking_link" key is the one thing wrong.
        m_net->transport->reply("PATCH", "/booking-links/lnk-1", 200, envelope(QJsonObject{{"link", personalLinkJson()}}));
        QCOMPARE(failureOf(m_repository->updateLink("lnk-1", BookingLinkChanges{false}))->kind(), FailureKind::unknown);
    }

    // The create body by kind.
    void createBody_data()
    {
        QTest::addColumn<NewBookingLink>("link");
        QTest::addColumn<QJsonObject>("body");
        // Imitates a form where personal fields were filled in before switching to general. The
        // leftover first name and the 12 days must not reach the body, and "  Instagram  " goes
        // out as "Instagram".
        NewBookingLink everywhere = generalLink("  Instagram  ");
        everywhere.contactFirstName = "Typed before the kind changed";
        everywhere.validDays = 12;
        QTest::newRow("general with a name: trimmed, nothing personal")
            << everywhere << QJsonObject{{"kind", 0}, {"name", "Instagram"}};
        // A name of blanks is empty once trimmed, so its key is left out rather than sent as an
        // empty text. The venue and hall ids are sent for a general link too.
        NewBookingLink hall = generalLink("   ");
        hall.venueId = "ven-palace";
        hall.hallId = "hall-crystal";
        QTest::newRow("general without a name, for a hall")
            << hall << QJsonObject{{"kind", 0}, {"venue_id", "ven-palace"}, {"hall_id", "hall-crystal"}};
        // Trimming applies per field: "  Yasmin " becomes "Yasmin", the blank last name loses its
        // key, and the blanks inside the phone number stay.
        NewBookingLink typed = typedLink();
        typed.contactFirstName = "  Yasmin ";
        typed.contactLastName = "  ";
        typed.venueId = "ven-seaside";
        QTest::newRow("personal, typed") << typed
                                         << QJsonObject{{"kind", 1},
                                                        {"venue_id", "ven-seaside"},
                                                        {"contact_first_name", "Yasmin"},
                                                        {"contact_phone", "+966 55 210 4417"},
                                                        {"contact_email", "yasmin@example.sa"},
                                                        {"valid_days", 10}};
        // For a picked contact the customer id stands in for the typed fields, and the validity in
        // days is still sent.
        NewBookingLink picked;
        picked.kind = BookingLinkKind::personal;
        picked.customerId = "cus-faisal-qahtani";
        picked.pickedContact = true;
        picked.validDays = 7;
        QTest::newRow("personal, picked: no contact keys")
            << picked << QJsonObject{{"kind", 1}, {"customer_id", "cus-faisal-qahtani"}, {"valid_days", 7}};
    }
    void createBody()
    {
        // Whole objects are compared, so an unexpected extra key fails a row just as a missing one
        // does.
        QFETCH(NewBookingLink, link);
        QFETCH(QJsonObject, body);
        QCOMPARE(BookingLinkMapper{}.newLinkToJson(link), body);
        // The same body leaves through the use case.
        m_net->transport->reply("POST", "/booking-links", 201, linkAnswer(personalLinkJson()));
        // The use case validates before sending, so each row's link must also be valid. The
        // scripted answer is the same personal link whatever kind was sent, which is why just its
        // id is compared.
        QCOMPARE(valueOf(CreateBookingLink(m_repository).call(link)).id, "lnk-1");
        QCOMPARE(m_net->transport->requests("POST", "/booking-links").first().body.json()->toObject(), body);
    }

    // The list's filter as its query.
    void listQuery_data()
    {
        QTest::addColumn<BookingLinkFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        // The filter lists personal before general, yet the query says "0,1": the numbers are sent
        // in ascending order, not in the order given. With no status chosen, the "status" item is
        // absent.
        QTest::newRow("both kinds, no status")
            << BookingLinkFilter{{BookingLinkKind::personal, BookingLinkKind::general}, {}}
            << QueryItems{{"kind", "0,1"}, {"page", "2"}, {"per_page", "30"}};
        // Expired is 3 and used is 2, so they go out as "2,3". The unknown kind and status have no
        // number to send and are skipped without failing the call.
        QTest::newRow("personal, used or expired, unknown left out")
            << BookingLinkFilter{{BookingLinkKind::personal, BookingLinkKind::unknown},
                                 {BookingLinkStatus::expired, BookingLinkStatus::used, BookingLinkStatus::unknown}}
            << QueryItems{{"kind", "1"}, {"status", "2,3"}, {"page", "2"}, {"per_page", "30"}};
        // An empty filter sends neither "kind" nor "status", just the paging items.
        QTest::newRow("nothing") << BookingLinkFilter{} << QueryItems{{"page", "2"}, {"per_page", "30"}};
    }
    void listQuery()
    {
        QFETCH(BookingLinkFilter, filter);
        QFETCH(QueryItems, query);
        // The second link differs in id and kind, so checking the last item shows that the items
        // were mapped one by one and in the order received.
        QJsonObject general = personalLinkJson();
        general["id"] = "lnk-2";
        general["kind"] = linkLookup(0, "General");
        m_net->transport->reply("GET", "/booking-links", 200,
                                envelope(QJsonObject{{"booking_links", QJsonArray{personalLinkJson(), general}}},
                                         pageMetaJson(2, 32, 2)));
        // The requested page 2 with 30 per page supplies the last two items of each expected
        // query. The meta comes from the answer, not from counting: it holds 32 although two links
        // arrive.
        const Paged<BookingLink> page = valueOf(ListBookingLinks(m_repository).call(filter, PageRequest{2, 30}));
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/booking-links").first()), query);
        QCOMPARE(page.meta, (PageMeta{2, 32, 2}));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.last().kind, BookingLinkKind::general);
    }

    // An id holding "/" or " " stays one segment of the path; an empty id is refused unsent.
    void idsStayOneSegment()
    {
        QJsonObject answer = personalLinkJson();
        answer["is_active"] = false;
        answer["status"] = linkLookup(1, "Off");
        // In the id "lnk/1 a" the slash must become %2F and the blank %20. An unescaped slash
        // would split the id into two segments, miss this reply and show up as an unscripted
        // request.
        m_net->transport->reply("PATCH", "/booking-links/lnk%2F1%20a", 200, linkAnswer(answer));
        m_net->transport->reply("DELETE", "/booking-links/lnk%2F1%20a", 200, envelope());
        const BookingLink off = valueOf(UpdateBookingLink(m_repository).call("lnk/1 a", BookingLinkChanges{false}));
        QCOMPARE(off.status, BookingLinkStatus::off);
        // An update sends just the changed key, so switching a link off does not resend its other
        // fields.
        QCOMPARE(m_net->transport->requests("PATCH", "/booking-links/lnk%2F1%20a").first().body.json()->toObject(),
                 (QJsonObject{{"is_active", false}}));
        valueOf(DeleteBookingLink(m_repository).call("lnk/1 a"));
        QCOMPARE(m_net->transport->count("DELETE", "/booking-links/lnk%2F1%20a"), 1);

        // An empty id would leave a path that names no link, so the delete must fail before
        // sending. The total below then stays at 3.
        const FailurePtr empty = failureOf(DeleteBookingLink(m_repository).call(QString()));
        QCOMPARE(empty->kind(), FailureKind::unknown);
        QCOMPARE(m_net->transport->requests().size(), 3); // the refresh, the patch and the delete
    }

    // The checks of a new link; a refused link sends nothing.
    void validate_data()
    {
        // In passing rows the field is an empty text and is not looked at. The reason decides
        // which branch of the test runs.
        QTest::addColumn<NewBookingLink>("link");
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        const auto pass = std::optional<ValidationReason>();
        // Takes the link by value, so a change touches a copy and the rows stay independent. The
        // second parameter is generic because each row's lambda has its own type.
        const auto with = [](NewBookingLink link, auto change) {
            change(link);
            return link;
        };
        NewBookingLink unknownKind = typedLink();
        unknownKind.kind = BookingLinkKind::unknown;
        QTest::newRow("unknown kind") << unknownKind << "kind" << std::optional(ValidationReason::required);
        QTest::newRow("general, 60 characters") << generalLink(QString(60, 'a')) << "" << pass;
        // 59 letters and two blanks make 61 characters, one over the limit, although trimming
        // would leave 59. The length check therefore looks at the text as typed, unlike the create
        // body.
        QTest::newRow("general, 61 characters counted before trimming")
            << generalLink(QString(59, 'a') + "  ") << "name" << std::optional(ValidationReason::tooLong);
        // Days and contact are left out of a general link's body, so bad leftovers there must not
        // block it: 0 days and a broken e-mail both pass.
        QTest::newRow("general: no days, no contact checked")
            << with(generalLink(), [](NewBookingLink &l) { l.validDays = 0; l.contactEmail = "not an address"; })
            << "" << pass;
        QTest::newRow("personal typed") << typedLink() << "" << pass;
        // The four day rows pin both ends of the range: 0 and 31 are refused, 1 and 30 accepted.
        QTest::newRow("0 days") << with(typedLink(), [](NewBookingLink &l) { l.validDays = 0; }) << "validDays"
                                << std::optional(ValidationReason::outOfRange);
        QTest::newRow("31 days") << with(typedLink(), [](NewBookingLink &l) { l.validDays = 31; }) << "validDays"
                                 << std::optional(ValidationReason::outOfRange);
        QTest::newRow("1 day") << with(typedLink(), [](NewBookingLink &l) { l.validDays = 1; }) << "" << pass;
        QTest::newRow("30 days") << with(typedLink(), [](NewBookingLink &l) { l.validDays = 30; }) << "" << pass;
        QTest::newRow("blank first name") << with(typedLink(), [](NewBookingLink &l) { l.contactFirstName = "  "; })
                                          << "contactFirstName" << std::optional(ValidationReason::required);
        QTest::newRow("first name of 101")
            << with(typedLink(), [](NewBookingLink &l) { l.contactFirstName = QString(101, 'n'); })
            << "contactFirstName" << std::optional(ValidationReason::tooLong);
        QTest::newRow("last name of 101")
            << with(typedLink(), [](NewBookingLink &l) { l.contactLastName = QString(101, 'n'); }) << "contactLastName"
            << std::optional(ValidationReason::tooLong);
        // A single blank counts as empty, and the emptiness check has to win over the format
        // check, so one reason is reported and not two.
        QTest::newRow("empty phone: required, not format")
            << with(typedLink(), [](NewBookingLink &l) { l.contactPhone = " "; }) << "contactPhone"
            << std::optional(ValidationReason::required);
        // Six digits are too few and seven, in the next row, are enough.
        QTest::newRow("six digits") << with(typedLink(), [](NewBookingLink &l) { l.contactPhone = "123456"; })
                                    << "contactPhone" << std::optional(ValidationReason::invalidFormat);
        QTest::newRow("seven digits") << with(typedLink(), [](NewBookingLink &l) { l.contactPhone = "1234567"; }) << ""
                                      << pass;
        QTest::newRow("plus, blanks and hyphens")
            << with(typedLink(), [](NewBookingLink &l) { l.contactPhone = "+966 55-210 4417"; }) << "" << pass;
        // Seven digits would pass on their own, so the trailing hyphen is what makes this one
        // fail; hyphens are accepted between digits.
        QTest::newRow("ends in a hyphen") << with(typedLink(), [](NewBookingLink &l) { l.contactPhone = "1234567-"; })
                                          << "contactPhone" << std::optional(ValidationReason::invalidFormat);
        QTest::newRow("bad e-mail") << with(typedLink(), [](NewBookingLink &l) { l.contactEmail = "yasmin@"; })
                                    << "contactEmail" << std::optional(ValidationReason::invalidEmail);
        // The e-mail is optional: blanks count as not given, while a text that is not blank has to
        // be an address.
        QTest::newRow("blank e-mail") << with(typedLink(), [](NewBookingLink &l) { l.contactEmail = "  "; }) << ""
                                      << pass;
        // The customer id alone satisfies the contact checks here, with the name and phone left
        // empty. The default number of days must be in range too, or this row would fail.
        NewBookingLink customer;
        customer.kind = BookingLinkKind::personal;
        customer.customerId = "cus-faisal-qahtani";
        QTest::newRow("a customer needs no contact") << customer << "" << pass;
        // With the contact marked as picked, the missing customer is the one error. The cleared
        // first name and phone would each be required for a typed contact, but are not reported.
        NewBookingLink nobody = with(typedLink(), [](NewBookingLink &l) {
            l.pickedContact = true;
            l.contactFirstName.clear();
            l.contactPhone.clear();
        });
        QTest::newRow("picked with nobody: the picker, not the hidden fields")
            << nobody << "customerId" << std::optional(ValidationReason::required);
    }
    void validate()
    {
        QFETCH(NewBookingLink, link);
        QFETCH(QString, field);
        QFETCH(std::optional<ValidationReason>, reason);
        // A null result means the link is valid, so the failure pointer serves as both the verdict
        // and the details.
        const ValidationFailurePtr failure = link.validate();
        if (!reason) {
            // The condition in the message keeps toString() from being called on a null pointer
            // when the link passes.
            QVERIFY2(!failure, failure ? qPrintable(failure->toString()) : "");
            return;
        }
        QVERIFY(failure);
        // Rows break one rule each, so a second reason would mean that checks overlap or that
        // fields of another kind were checked.
        QCOMPARE(failure->reasons().size(), 1);
        QCOMPARE(failure->reasonFor(field), reason);
        // The use case refuses it without a request.
        const FailurePtr refused = failureOf(CreateBookingLink(m_repository).call(link));
        QCOMPARE(refused->kind(), FailureKind::validation);
        // Not even the token refresh went out, so the check comes before anything that touches the
        // network.
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    // The server's field errors land on the form's keys.
    void serverFieldErrors()
    {
        // The server names the field as on the wire, "valid_days", and the failure must carry the
        // form's key "validDays" so that the form can find it. The server's own message is kept
        // unchanged.
        m_net->transport->reply("POST", "/booking-links", 422,
                                errorBody("VALIDATION_ERROR", "Choose from 1 to 30 days.", "valid_days"));
        // The cast gives null when the failure is of another type, and the check after it stops
        // the test before the fields are read.
        const auto failure =
            std::dynamic_pointer_cast<const ValidationFailure>(failureOf(m_repository->createLink(typedLink())));
        QVERIFY(failure);
        QCOMPARE(failure->field(), std::optional<QString>("validDays"));
        QCOMPARE(failure->message(), std::optional<QString>("Choose from 1 to 30 days."));
    }

private:
    // Declared before the repository so that it is destroyed after it, since members go in reverse
    // order.
    std::unique_ptr<TestPipeline> m_net;
    // Shared because the use cases are built from it as well, and held as the interface so that
    // the tests reach the implementation through the same calls.
    std::shared_ptr<BookingLinkRepository> m_repository;
};

VELMORA_TEST_CLASS(BookingLinksDataTest)
#include "booking_links_data_test.moc"

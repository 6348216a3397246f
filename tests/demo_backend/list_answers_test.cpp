// The list handlers answer through indexes (the store's positions and its groupings by a field,
// only the page's rows made): the same answers, byte for byte, as the handlers gave when each
// scanned its collections for every row. The expected digests were taken from those handlers on
// the same demo day and clock; the table asks pages, filters, searches and details in one
// sequence (the seeded events are stored with the bookings, before any of them). A change of the
// demo data or of an answer's shape changes them: run with VELMORA_PRINT_ANSWER_DIGESTS=1 to print
// the digests of the current answers, and check the change before taking them.
//
// The indexes are kept while nothing changes: a write between two reads (through the routes, the
// store or a collection changed in place) is seen by the next read.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_ledger.h"
#include "support/test_support.h"
#include "list_answers_support.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test::list_answers_fixture;

namespace {

// One read of the table: a GET that has to answer 200. The query stands apart from the path here,
// unlike in AskedWrite, and is split by `queryOf`. The pointers are to string literals, which live
// as long as the program, so rows can be copied freely.
struct AskedAnswer {
    const char *path;
    const char *query;
    const char *digest; // SHA-1 of the status and the body
};

// In the order asked; a list asked twice answers the second time from what it kept.
const QList<AskedAnswer> &askedAnswers()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // good. Some rows repeat on purpose: `/customers` page 1 stands far apart in the table and
    // `/reports/finance` for June stands twice in a row, each pair with one digest, so the answer
    // made from kept data has to equal the first. Keep such pairs when adding rows.
    static const QList<AskedAnswer> asked{
        {"/bookings", "page=1&per_page=30", "9623bf58092439acfa8c3658a043430734b158e8"},
        {"/bookings", "page=3&per_page=30", "de70272e1cc3010f5ed0f26c06f23132fae1afcf"},
        {"/bookings", "status=2,3&per_page=50", "3869bdaadb0042e1ce7b6581e475786a9fbe0f00"},
        {"/bookings", "search=wedding&page=2&per_page=20", "f7bc94da7723232f7d1b022914b8bba1507e5b09"},
        {"/bookings", "venue_id=ven-palace&date_from=2026-06-01&date_to=2026-08-31", "d411ba951c4afa49a3c7949cf1cb15e587cefb1d"},
        {"/bookings/bkg-palace-gala", "", "71b7bb99d84da64dcdf71cdaf91e56d2d2477cdf"},
        {"/bookings/bkg-mutairi-engagement", "", "932a46be71e884530c6d8972ddc43863bfcc9fe0"},
        {"/calendar", "venue_id=ven-palace&date_from=2026-06-01&date_to=2026-07-12", "c5c6d4f147348b249e0873cfc81e817a85525374"},
        {"/calendar", "venue_id=ven-seaside&date_from=2026-05-25&date_to=2026-07-05", "e60ed513ac89e3d1b6e29d688525a84befc41e31"},
        {"/customers", "page=1&per_page=30", "ba72bac8abcfdd017c6d6413df12090bc40e9fe4"},
        {"/customers", "page=2&per_page=30&search=al", "2b61ecaf4ee0632ae6c13ccd9b4b56f5215660da"},
        {"/customers/cus-noura-otaibi", "", "7e8e59f3314579a230319925a359852808609e3a"},
        {"/events", "page=1&per_page=30", "0cee4cf9126d5bc869b2fe6668d2d287673b38d4"},
        {"/events", "stage=2,3&page=2&per_page=30", "30c33004190970081da8b7c3456cf49dccd4baf3"},
        {"/events/bkg-palace-gala", "", "59ea74c272e3024afacd20bfe465886196475251"},
        {"/tasks", "page=1&per_page=30", "634c80a3203852928ed50023be02937fd7455e2e"},
        {"/tasks", "status=0,1&assignee_id=stf-ops-omar", "393614e2da0cc185bc261e1cee19c4396a7eac81"},
        {"/contracts", "page=1&per_page=30", "e8f136c4f25f63dd1ba0edf58fffa729090e7974"},
        {"/contracts", "status=1&page=1&per_page=10", "6e976e802ec77fbc8fc43546d9a9e660b0dd3793"},
        {"/invoices", "page=1&per_page=30", "5fc073dcd9dc7cbe1212fa0961ddff09e282b19d"},
        {"/invoices", "venue_id=ven-seaside&search=BK", "cc67f432ed2b8589db61bd83eab81e9612afb16b"},
        {"/payments/dues", "page=1&per_page=30", "9c49d5fb79e8a1bae82079610c6605213e035091"},
        {"/payments/dues", "status=3&page=1&per_page=30", "a081014e76d6754b5bc145b9ccea88c17c92d337"},
        {"/payments", "page=1&per_page=30", "37c8a5dc24ea3d99664fbc89fca249670c25ca7d"},
        {"/payments", "per_page=1", "fb95f488588ffc599c4e20497100418da135a741"},
        {"/payments", "date_from=2026-05-01&date_to=2026-06-15&type=0", "6c4838941464bd1c0182d5bce5340bb26eed74e2"},
        {"/staff", "page=1&per_page=30", "3cde2afe3dfe4013f59f11a5442b23c6a0d02d84"},
        {"/staff", "on_leave=true", "4818d2a5adb0734318e1c13ee17a726f33a3b79f"},
        {"/time-off", "page=1&per_page=30", "186eba159697e2f3e5e4647a4a6181e2ef12a2d3"},
        {"/notifications", "page=1&per_page=30", "f7e6d668b95f272de2264ea7c12544da8de48768"},
        {"/inventory/items", "venue_id=ven-palace&page=1&per_page=30", "ad12762db0446f229144c2d4665eef5b97ab6fd1"},
        {"/resources", "venue_id=ven-palace", "8064bed72e0becbc2b4daffff597b609e0530690"},
        {"/halls", "venue_id=ven-palace", "9500c203086e2d7de25f218a2989b74b80deab96"},
        {"/catalog-items", "venue_id=ven-palace&page=1&per_page=30", "98d00b1493ea3620abb19f6eaf8ed90cc0557888"},
{"/booking-requests", "page=1&per_page=30", "fb0284e11ab2b0f07b9f1227330e44cfe5468d36"},
        {"/booking-requests", "status=0&venue_id=ven-palace", "a001774f1ee4f4fdbf0669f81f8f34f57e15075e"},
        {"/customers", "page=1&per_page=30", "ba72bac8abcfdd017c6d6413df12090bc40e9fe4"},
        {"/reports/finance", "date_from=2026-06-01&date_to=2026-06-30", "e44af21069e59cc3e3853657f62979395e2f2bbc"},
        {"/reports/finance", "date_from=2026-06-01&date_to=2026-06-30", "e44af21069e59cc3e3853657f62979395e2f2bbc"},
        {"/reports/finance", "venue_id=ven-palace&date_from=2026-01-01&date_to=2026-12-31", "4f7c2e997ba5c7910fb7181801b01259e5488c56"},
        {"/dashboard", "", "32c536a6457b8bf431a03521a3c1bed2c3d8045f"},
        {"/dashboard", "venue_id=ven-seaside&finance_venue_id=ven-seaside", "a4336e6e4dc8857c760c9221ac6f32cfe6ed2862"},
        {"/payslips", "page=1&per_page=30", "cc2298078c4cfacfb98b0b69b6bfed9a9e02342b"},
        {"/halls", "", "1050affb2fbfcd18a454c13c4cdf0386d73a64d2"},
        {"/combined-spaces", "venue_id=ven-palace", "eaf90fd400a4ca5578739d74536f03ac18243dca"},
        {"/resources", "", "df7552b4164c5f56072c6e6ae5d61b410080035a"},
        {"/bookable-spaces", "venue_id=ven-seaside", "1919ea7117796fe09605aa72d0856e3fbecae5cd"},
        {"/inventory/items", "search=chair&page=1&per_page=10", "0cb3e10e04c8a465911cd577f671f23eb70c12be"},
        {"/tasks", "page=2&per_page=10", "590aad9cf4c69b72ffdcd514eb38a97144c21169"},
        {"/tasks", "search=menu&per_page=50", "61ed0d8b32d1dfa9c32f31058fc885b788ee3a01"},
        {"/time-off", "status=1&page=1&per_page=10", "ae7545d82950a55b380f8338cd5fa7812b959b67"},
        {"/venues", "page=1&per_page=100", "93bdfbfdee0839be481095fe10c75dd511a70868"},
        {"/venues", "page=2&per_page=1", "e906c4fa5dac85024bf7f3e2508511a6d428fe81"},
        {"/venues", "search=sea", "1da2f499b1cb1f9b878b07772cef0bb8e018b185"},
        {"/venues/ven-palace", "", "d545fe28992a3794f894bec4c7f4b70f6b53852e"},
        {"/booking-requests/pending-count", "", "3cba3d754f934105382df179540db129581f8eb1"},
        {"/catalog-items", "page=1&per_page=30", "816ee6c6ed416edf0226cc14cd770fef9124ded2"},
        {"/catalog-items", "venue_id=ven-seaside&kind=1&is_active=true", "08a216bdf68c4bef7aae956b923caf70f0dc1004"},
        {"/catalog-items", "search=a&page=2&per_page=5", "5cb2a5a73897ac0c8fefa4e386a81848b7fcfb7d"},
        {"/resources", "venue_id=ven-seaside", "367dfce0c65f982d1bd8a4093ff9f285fa73fb30"},
        {"/bookable-spaces", "venue_id=ven-palace", "d58cc99d3de7dbeb1b379e0c6cfa32965864dd36"},
    };
    return asked;
}

// Writes and the answers that follow them, in the order asked on a backend that read nothing
// before: each rule of the bookings (pricing, the lifecycle, money, the answers) and of the staff
// answers at least once, refusals included.
struct AskedWrite {
    // The path carries its own query after a '?', which the test splits off. There is no expected
    // status beside the digest, because refusals are rows too; the status is hashed into the
    // digest with the body.
    const char *method;
    const char *path;
    const char *body; // JSON text; empty for none
    const char *digest;
};

const QList<AskedWrite> &askedWrites()
{
    // Order matters, since each write changes what the rows after it meet. The holds, commit and
    // deposit of `bkg-mutairi-engagement` build on each other, and its later GET expects the
    // digest of the deposit's own answer. The GET of `bkg-dossari-wedding` expects the digest of
    // its cancellation, so the refund asked between them must leave the booking's answer as it
    // was. Moving, adding or removing a write can change the digests of the rows below it.
    static const QList<AskedWrite> asked{
        {"GET", "/bookable-spaces?venue_id=ven-palace", R"()", "d58cc99d3de7dbeb1b379e0c6cfa32965864dd36"},
        {"POST", "/quotes", R"({"venue_id":"ven-palace","space_type":0,"space_id":"hall-pearl","event_date":"2026-09-10","session_id":"ses-pearl-evening","guests":150,"items":[{"item_id":"cat-palace-royal-dinner","quantity":1,"extras":["Live kunafa station"]},{"item_id":"cat-palace-chiavari","quantity":150}],"custom_additions":[{"title":"Welcome signage","amount":750,"cost":300}],"discount_pct":5})", "ad49294f5be9c748537528faa5588b36a08ddbba"},
        {"POST", "/quotes", R"({"venue_id":"ven-palace","space_type":0,"space_id":"hall-pearl","event_date":"2026-06-18","session_id":"ses-pearl-evening","guests":150,"items":[{"item_id":"cat-palace-led-screen","quantity":9}]})", "b7e38863006e0c00a78c1d7a6b82941926291983"},
        {"POST", "/quotes", R"({"venue_id":"ven-palace","space_type":0,"space_id":"hall-terrace","event_date":"2026-07-02","starts_at":"2026-07-02T14:00:00.000Z","ends_at":"2026-07-02T17:30:00.000Z","guests":60})", "dea40c2d380e7136c1ba44b387d305b2404d14e9"},
        {"POST", "/quotes", R"({"venue_id":"ven-palace","space_type":0,"space_id":"hall-pearl","event_date":"2026-09-10","session_id":"ses-pearl-evening","guests":900})", "b15e5eab5b77a82d8cd0cd6e760c3762bbb820b7"},
        {"POST", "/bookings", R"({"venue_id":"ven-palace","space_type":0,"space_id":"hall-pearl","event_date":"2026-09-10","session_id":"ses-pearl-evening","guests":150,"items":[{"item_id":"cat-palace-royal-dinner","quantity":1}],"discount_pct":5,"discount_reason":"Returning customer","customer_id":"cus-noura-otaibi","event_type":0,"title":"Otaibi wedding"})", "91e7e0f0e5bfbd06f41fe7b422646ba21dafc6bc"},
        {"POST", "/bookings", R"({"commit":true,"venue_id":"ven-palace","space_type":0,"space_id":"hall-terrace","event_date":"2026-07-02","starts_at":"2026-07-02T14:00:00.000Z","ends_at":"2026-07-02T18:00:00.000Z","guests":60,"outside_vendors":1,"customer_id":"cus-noura-otaibi","event_type":2})", "6f29bea46927750df98799cee2521eaafd0ba3c3"},
        {"POST", "/bookings", R"({"venue_id":"ven-palace","space_type":0,"space_id":"hall-pearl","event_date":"2026-06-18","session_id":"ses-pearl-evening","guests":150,"customer_id":"cus-noura-otaibi","event_type":0})", "802d0ea55ce72c1d37e2a54324d9a68a27fb8fa9"},
        {"PATCH", "/bookings/bkg-mutairi-engagement", R"({"guests":130,"notes":"  Two tables by the stage.  "})", "f01dee9a27dfb220b68356cfa01d2d0fee059caa"},
        {"POST", "/bookings/bkg-mutairi-engagement/extend-hold", R"()", "7ce3f2bd91b166b18e79d72e7ebebf04e53330c4"},
        {"POST", "/bookings/bkg-mutairi-engagement/extend-hold", R"()", "9d1fe4d5dc48e83f42986d737ade71cf8d2c3a58"},
        {"POST", "/bookings/bkg-mutairi-engagement/commit", R"()", "7732caeb2cfb0b6693c912d8f716633eb90da0e7"},
        {"POST", "/bookings/bkg-mutairi-engagement/deposit", R"({"amount":5000,"payment_method":1,"reference":"TR-88"})", "7bc3c90390206229f45226db442135b424a8a9ec"},
        {"POST", "/bookings/bkg-shammari-engagement/payments", R"({"amount":1000,"payment_method":0,"note":"Cash at the desk"})", "542af7903537f83b2a339a94f030c31aa9154fd3"},
        {"POST", "/bookings/bkg-shammari-engagement/payments", R"({"amount":"12ab50","payment_method":0})", "e2f0455b9ac7ba84cc98ec1f476d60ee9ae0ef05"},
        {"PATCH", "/bookings/bkg-dossari-wedding/payment-plan", R"({"installments":[{"due_date":"2026-06-16","amount":1000},{"due_date":"2026-06-20","amount":2000}]})", "80d7ba6ecd0f07eb9b5ca007942ff6b55660004d"},
        {"GET", "/bookings/bkg-dossari-wedding/cancellation-preview", R"()", "7fc205f4df841fa0e7d511646b3a51c601246413"},
        {"POST", "/bookings/bkg-dossari-wedding/cancel", R"({"reason":"The family moved the date abroad."})", "6cf0221933fbcfcfaeed164cd41f72e5c97e6a5b"},
        {"POST", "/bookings/bkg-dossari-wedding/refunds", R"({"amount":100,"payment_method":0})", "3c9751f7484ae26ffa73efa4f145c06340cd6d55"},
        {"GET", "/bookings/bkg-dossari-wedding", R"()", "6cf0221933fbcfcfaeed164cd41f72e5c97e6a5b"},
        {"GET", "/bookings/bkg-mutairi-engagement", R"()", "7bc3c90390206229f45226db442135b424a8a9ec"},
        {"GET", "/bookings?page=1&per_page=40", R"()", "2a74684ee82d4553da4da437a8ccde790959f322"},
        {"GET", "/payments?page=1&per_page=40", R"()", "fc07701343ea61d01518a273a6051f474e37711f"},
        {"GET", "/payments/dues?page=1&per_page=40", R"()", "4e609b6f513b34ad4f53ffd7b9e4a9abcdba192d"},
        {"GET", "/events?page=1&per_page=40", R"()", "a611db01f17a8a8ccf1d82615ecb01595e911518"},
        {"POST", "/staff", R"({"first_name":" Fahad ","last_name":"Al-Otaibi","phone":"+966551112233","position":"2","venue_ids":["ven-seaside"],"email":"fahad@alnoorhalls.sa"})", "aaf1316d150d1312cb05ad77d86005ca0f970f03"},
        {"PATCH", "/staff/stf-gardens-joy", R"({"notes":"Weekends only."})", "d4bd2f1fc379aa33e1f6957f92f8a6d9443767ef"},
        {"PATCH", "/staff/stf-gardens-joy/status", R"({"is_active":false})", "1ec2e12c14c45e6597fee4beb39ede8a8932d0a1"},
        {"PUT", "/staff/stf-gardens-joy/schedule", R"({"days":[{"day":0,"is_working":true,"start_time":"09:00","end_time":"17:00"},{"day":1,"is_working":false},{"day":2,"is_working":false},{"day":3,"is_working":false},{"day":4,"is_working":false},{"day":5,"is_working":false},{"day":6,"is_working":false}]})", "be2e482556f137047fbb073643526b3e2e1eb0c3"},
        {"POST", "/time-off", R"({"staff_id":"stf-gardens-joy","type":0,"start_date":"2026-06-15","end_date":"2026-06-17","note":"  Visiting family.  "})", "073cd0c33b96cbb70116b5bb50e13c2ad228af15"},
        {"POST", "/time-off", R"({"staff_id":"stf-gardens-joy","type":0,"start_date":"2026-06-16","end_date":"2026-06-16"})", "8069e66d6afbd4e9af0ed6022534af1812f63207"},
        {"POST", "/staff/stf-palace-khalid/compensation", R"({"effective_from":"2026-07-15","pay_type":0,"rate":9500,"commission_pct":2.5})", "ea77ea749b8407b5518f9a3f2cd7b8b45bea7cca"},
        {"POST", "/staff/stf-gardens-bilal/deductions", R"({"type":0,"amount":230,"date":"2026-06-14"})", "7d5795f6a4133955c80f2487eb9293f757baad24"},
        {"POST", "/staff/stf-gardens-bilal/bonuses", R"({"type":3,"amount":0,"date":"2026-06-15"})", "59be37d09bf8ab51104c37150f965dc1977316f7"},
        {"DELETE", "/staff/stf-gardens-bilal/deductions/ded-bilal-late", R"()", "6bbe52e1f6d306e682591fd462aadbc52f18ec53"},
        {"DELETE", "/time-off/tof-hassan-sick", R"()", "6bbe52e1f6d306e682591fd462aadbc52f18ec53"},
        {"GET", "/staff/stf-gardens-joy", R"()", "239bd2d525b239b5c63274b91b9c754b4f078a34"},
        {"GET", "/staff/stf-gardens-bilal/deductions?date_from=2026-05-25&date_to=2026-06-15", R"()", "d5c1e480c7cc3d5cf89a3b50b5089e0545b1efe9"},
        {"GET", "/time-off?staff_id=stf-gardens-joy", R"()", "1d0990c3d1492a1fe46cdb9e4f5a7fa401eab951"},
    };
    return asked;
}

// Hashes the status in decimal, a line feed and the raw body, so a 200 with `{}` is hashed as
// "200", a line feed and `{}`. The same body under another status therefore gives another digest.
// `toHex` writes 40 lower-case digits, the form the tables hold. Changing this layout changes the
// digest of every answer.
QByteArray digestOf(const DemoReply &reply)
{
    return QCryptographicHash::hash(QByteArray::number(reply.status) + '\n' + reply.body, QCryptographicHash::Sha1)
        .toHex();
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in `_data` supplies the
// rows of the slot named before that ending. The class has no fields: each test makes its own
// backend or store, and does so again for each data row, so no test sees another's writes. Within
// one test the backend is shared, because what it keeps from one request to the next is what is
// being tested.
class ListAnswersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAnswersAsTheScanningHandlers()
    {
        // A single backend answers the whole table, so later rows are answered with whatever
        // earlier ones made it keep. A fresh backend for each row would test only first answers.
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // Only whether the variable is set counts, not its value. When it is set, the digests are
        // printed and the final comparison is skipped, so such a run says nothing about whether
        // the answers are the expected ones.
        const bool print = qEnvironmentVariableIsSet("VELMORA_PRINT_ANSWER_DIGESTS");
        QStringList differ;
        for (const AskedAnswer &asked : askedAnswers()) {
            const DemoReply reply = askAs(*backend, token, "GET", QLatin1String(asked.path), queryOf(QLatin1String(asked.query)));
            // Stops at the first answer that is not 200, in printing runs too, so the digest of an
            // error is never printed as one to take. The message holds the start of the body, at
            // most 300 bytes.
            QVERIFY2(reply.status == 200, qPrintable(QLatin1String(asked.path) + QLatin1Char(' ') + QString::fromUtf8(reply.body.left(300))));
            const QByteArray digest = digestOf(reply);
            // Printed in the form of a table row, ready to be put in the list above.
            if (print)
                std::printf("        {\"%s\", \"%s\", \"%s\"},\n", asked.path, asked.query, digest.constData());
            // Differences are gathered instead of ending the loop, so one run names every answer
            // that changed. How many there are, and whether they share a path, helps to tell a
            // change of the demo data from a change in one handler.
            if (digest != QByteArray(asked.digest))
                differ.append(QLatin1String(asked.path) + QLatin1Char('?') + QLatin1String(asked.query));
        }
        if (!print)
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("Answers changed: ") + differ.join(QStringLiteral(", "))));
    }

    // The pay slips are seeded by whichever request comes first: asked before anything else (so
    // their seeding seeds the bookings, whose seeding makes events) they are the slips seeded after
    // the bookings were read.
    void paySlipsAskedFirstAreThoseSeededAfterTheBookings()
    {
        // Both backends are asked the same page, so the two bodies can be compared whole.
        const QueryItems page = queryOf(QStringLiteral("page=1&per_page=30"));
        const std::unique_ptr<DemoBackend> first = answersBackend();
        const QString firstToken = first->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // This has to be the first request on `first`: any other read before it could seed the
        // bookings and turn this into the second case.
        const DemoReply asked = askAs(*first, firstToken, "GET", QStringLiteral("/payslips"), page);
        const std::unique_ptr<DemoBackend> after = answersBackend();
        const QString afterToken = after->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // Reading the bookings first is the one thing this backend does differently. Day, clock,
        // member and page are the same, so a difference in the slips can come only from the order
        // of seeding.
        QCOMPARE(askAs(*after, afterToken, "GET", QStringLiteral("/bookings"), page).status, 200);
        const DemoReply expected = askAs(*after, afterToken, "GET", QStringLiteral("/payslips"), page);
        QCOMPARE(asked.status, 200);
        // Two empty lists would be equal as well, so at least one slip with a net amount has to be
        // there before the comparison means anything.
        QVERIFY(asked.body.contains("\"net\":"));
        QCOMPARE(asked.body, expected.body);
    }

    // The writes of the bookings and the staff, and the reads after them, answer as before.
    void sameWriteAnswersAsBefore()
    {
        // The first row of the table is the first request this backend gets, and every row runs on
        // the same one, so each write meets the results of those before it.
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const bool print = qEnvironmentVariableIsSet("VELMORA_PRINT_ANSWER_DIGESTS");
        QStringList differ;
        for (const AskedWrite &asked : askedWrites()) {
            const QString target = QLatin1String(asked.path);
            QJsonObject body;
            // Tests the first character of the text: for a row without a body it is the
            // terminating zero. `body` then stays an empty object, and `askAs` sends the request
            // without one.
            if (*asked.body) {
                QJsonParseError error;
                body = QJsonDocument::fromJson(asked.body, &error).object();
                // A text that does not parse would give an empty object, and the request would go
                // out without its body. The digest would then differ for a reason the message does
                // not tell, so a slip in the table is caught here.
                QVERIFY2(error.error == QJsonParseError::NoError, asked.body);
            }
            // Cuts at the first '?': `/bookings?page=1&per_page=40` becomes the path `/bookings`
            // and the items page=1 and per_page=40. A path without '?' leaves an empty second
            // part, from which `queryOf` makes no items.
            const DemoReply reply = askAs(*backend, token, asked.method, target.section(QLatin1Char('?'), 0, 0),
                                          queryOf(target.section(QLatin1Char('?'), 1)), body);
            // Unlike in the table of reads, no status is demanded here, since refused writes are
            // among the rows. A write that is now refused, or a refusal that now passes, still
            // shows, because the digest covers the status.
            const QByteArray digest = digestOf(reply);
            // The status is printed as a trailing comment of the row, so that whoever takes new
            // digests can see which writes were refused.
            if (print)
                std::printf("        {\"%s\", \"%s\", R\"(%s)\", \"%s\"}, // %d\n", asked.method, asked.path,
                            asked.body, digest.constData(), reply.status);
            if (digest != QByteArray(asked.digest))
                differ.append(QLatin1String(asked.method) + QLatin1Char(' ') + target);
        }
        if (!print)
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("Answers changed: ") + differ.join(QStringLiteral(", "))));
    }

    // The offline copy's snapshot holds every list whole and every detail the member reads, so
    // one digest of it covers each handler's answers to the pages and details it asks; members of
    // each role read it (what they may see differs) and in both languages. Taken on a backend that
    // answered nothing before, and again after the same backend answered it once (what the
    // handlers keep between requests gives the same answer).
    void sameSnapshotAsBefore_data()
    {
        // The columns are declared before any row, and their names and types have to match the
        // QFETCH lines of the test below.
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("digest");
        // The digest is wrapped in QByteArray because a bare literal streamed into a row is stored
        // as a QString, which does not fit this column. The member and the language are QString
        // columns, so plain literals do for them.
        QTest::newRow("owner, English") << "usr-demo-owner" << "en" << QByteArray("24f696047c16605adfa53533075622263859e7b4");
        QTest::newRow("owner, Arabic") << "usr-demo-owner" << "ar" << QByteArray("825a61076c88a92af6b8107b1a6404592093b7a8");
        QTest::newRow("admin") << "usr-demo-manager" << "en" << QByteArray("251f7c6f41ecf17f63a83aff9943c436c97dbdb1");
        QTest::newRow("sales") << "usr-demo-sales" << "en" << QByteArray("1f564f57edfa78f0bc2ba5b390a1020419f6eba2");
        QTest::newRow("operations") << "usr-demo-operations" << "en" << QByteArray("2f06104f8868bf1f0f11859d76e06d13b69049b5");
    }
    void sameSnapshotAsBefore()
    {
        QFETCH(QString, member);
        QFETCH(QString, language);
        QFETCH(QByteArray, digest);
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(member).accessToken;
        // Built by hand because `askAs` has no way to set the `Accept-Language` header. The same
        // request object is then handled twice, so the two answers differ only if the backend's
        // own state made them differ.
        HttpRequest request("GET", QStringLiteral("/offline/snapshot"), BaseOptions{});
        request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
        request.headers.set(QStringLiteral("Accept-Language"), language);
        const DemoReply first = backend->handle(request);
        QVERIFY2(first.status == 200, first.body.left(300).constData());
        const DemoReply again = backend->handle(request);
        // Printing replaces only the comparison with the stored digest.
        if (qEnvironmentVariableIsSet("VELMORA_PRINT_ANSWER_DIGESTS"))
            std::printf("        %s %s: \"%s\"\n", qPrintable(member), qPrintable(language), digestOf(first).constData());
        else
            QCOMPARE(digestOf(first), digest);
        // Checked in printing runs as well: it needs no stored digest, only that the second answer
        // equals the first.
        QCOMPARE(digestOf(again), digestOf(first));
    }

    // What the contractors' list, a waiting request's match and the reports keep between requests
    // follows a write made between two reads: a contractor added or renamed, a payment, a sold
    // item renamed.
    void keptAnswersFollowWrites_data()
    {
        // The text picks the branch in the test. "payment" is not compared by name: it is what
        // remains after the other three, so a new row needs a branch of its own before that last
        // `else`.
        QTest::addColumn<QString>("write");
        QTest::newRow("a contractor added with a waiting request's phone") << "contractor added";
        QTest::newRow("a contractor renamed") << "contractor renamed";
        QTest::newRow("a payment recorded") << "payment";
        QTest::newRow("a sold item renamed") << "item renamed";
    }
    void keptAnswersFollowWrites()
    {
        QFETCH(QString, write);
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // Gives the `data` object of a successful answer. The lambda returns a value, so QVERIFY2,
        // which leaves with a plain `return`, cannot be used in it. `qFail` records the failure
        // but does not leave, so the caller goes on with whatever the body parses to, an empty
        // object if there is no `data`.
        const auto dataOf = [&](const QString &path, const QString &query) {
            const DemoReply reply = askAs(*backend, token, "GET", path, queryOf(query));
            if (reply.status != 200)
                QTest::qFail(reply.body.left(300).constData(), __FILE__, __LINE__);
            return QJsonDocument::fromJson(reply.body).object().value("data").toObject();
        };
        // Keeps the rows in the order answered; the renaming branch depends on that order.
        const auto ids = [](const QJsonArray &rows) {
            QStringList found;
            for (const QJsonValue &row : rows)
                found.append(row.toObject().value("id").toString());
            return found;
        };
        if (write == "contractor added") {
            const QString path = QStringLiteral("/booking-requests/req-hamdan-wedding"); // no contractor has its phone
            // The whole inbox first, so that every waiting request's match is kept.
            dataOf(QStringLiteral("/booking-requests"), QStringLiteral("per_page=100"));
            // `isNull` holds only for a null that is really in the answer. An absent key gives an
            // undefined value and fails here, so this also checks that `customer_match` is sent
            // when there is no match.
            QVERIFY(dataOf(path, {}).value("booking_request").toObject().value("customer_match").isNull());
            // The only write between the two reads of the request. The earlier reads have already
            // answered that nobody matches, and if that were kept past this point the comparison
            // below would still find no id.
            const DemoReply added = askAs(*backend, token, "POST", QStringLiteral("/customers"), {},
                                          {{"first_name", "Hamdan"}, {"last_name", "Al-Ali"}, {"phone", "+966 55 123 0987"}});
            QVERIFY2(added.status == 201 || added.status == 200, added.body.constData());
            const QString id = QJsonDocument::fromJson(added.body).object().value("data").toObject().value("customer")
                                   .toObject().value("id").toString();
            // An empty id has to be ruled out first: a match that is absent also reads as an empty
            // text, and the two would compare equal.
            QVERIFY(!id.isEmpty());
            QCOMPARE(dataOf(path, {}).value("booking_request").toObject().value("customer_match").toObject().value("id").toString(),
                     id);
        } else if (write == "contractor renamed") {
            // The order of this list is what the renaming has to change, so the ids are taken as a
            // sequence and not as a set.
            const QStringList before = ids(dataOf(QStringLiteral("/customers"), QStringLiteral("per_page=100")).value("customers").toArray());
            // With at least three rows the first and the last are different contractors, so moving
            // from one end to the other can be seen.
            QVERIFY(before.size() > 2);
            // The contractor in first place gets a name that sorts late. The list therefore has to
            // be put in order again, not just show the new name in the old place.
            const DemoReply renamed = askAs(*backend, token, "PATCH", QStringLiteral("/customers/") + before.first(), {},
                                            {{"first_name", "Zuhair"}, {"last_name", "Zahrani"}});
            QVERIFY2(renamed.status == 200, renamed.body.constData());
            const QStringList after = ids(dataOf(QStringLiteral("/customers"), QStringLiteral("per_page=100")).value("customers").toArray());
            // The same number of rows, another contractor in front, and the renamed one at the
            // end. With a, b, c before, where a is renamed, c or b may lead afterwards but a has
            // to close the list.
            QCOMPARE(after.size(), before.size());
            QVERIFY(after.first() != before.first());
            QCOMPARE(after.last(), before.first());
        } else if (write == "item renamed") {
            // The reports read every booking's items once and keep them until the catalog changes.
            const QString year = QStringLiteral("date_from=2026-01-01&date_to=2026-12-31");
            // A lambda and not a value, since the report has to be asked anew after the renaming.
            const auto items = [&] {
                return dataOf(QStringLiteral("/reports/item-profit"), year).value("report").toObject().value("items").toArray();
            };
            const QJsonArray before = items();
            QVERIFY(!before.isEmpty());
            // The id comes from the report itself, so the item renamed is sure to be one that the
            // report shows.
            const QString id = before.first().toObject().value("item_id").toString();
            const DemoReply renamed = askAs(*backend, token, "PATCH", QStringLiteral("/catalog-items/") + id, {},
                                            {{"name", "Renamed Buffet"}});
            QVERIFY2(renamed.status == 200, renamed.body.constData());
            // Collects the name of every row with this id and compares the whole list with a
            // single name. The check fails if the row is gone, if it kept its old name, or if the
            // item now stands twice, once for each name.
            QStringList names;
            for (const QJsonValue &item : items()) {
                if (item.toObject().value("item_id").toString() == id)
                    names.append(item.toObject().value("name").toString());
            }
            QCOMPARE(names, QStringList{QStringLiteral("Renamed Buffet")});
        } else {
            // The period holds the backend's fixed day, 15 June, so a payment recorded during the
            // test falls inside it.
            const QString june = QStringLiteral("date_from=2026-06-01&date_to=2026-06-30");
            const auto collected = [&] {
                return dataOf(QStringLiteral("/reports/finance"), june).value("report").toObject().value("summary")
                    .toObject().value("collected").toDouble();
            };
            // This first read makes the report keep its figures; without it the second read would
            // have nothing outdated to fall back on.
            const double before = collected();
            const DemoReply paid = askAs(*backend, token, "POST", QStringLiteral("/bookings/bkg-shammari-engagement/payments"),
                                         {}, QJsonObject{{"amount", 100}, {"payment_method", 0}});
            QVERIFY2(paid.status == 200 || paid.status == 201, paid.body.constData());
            // The amounts are in major units, so the payment adds exactly 100 to the sum: 5000
            // collected would become 5100. QCOMPARE allows doubles a small relative difference, so
            // rounding in the sum does no harm.
            QCOMPARE(collected(), before + 100);
        }
    }

    // A payment recorded between two reads is in the next list's row and the ledger's entries of
    // the booking (the entries' grouping by booking made again), and a customer's booking count
    // follows a booking removed from the store behind the routes' back.
    void writesBetweenReadsAreSeen()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const QString booking = QStringLiteral("bkg-shammari-engagement"); // deposited, balance owed
        // Asks for the whole booking anew at each call; the payments are picked out of the answer
        // by the caller.
        const auto paymentsOf = [&] {
            return askAs(*backend, token, "GET", QStringLiteral("/bookings/") + booking);
        };
        const QJsonObject before = QJsonDocument::fromJson(paymentsOf().body).object();
        const qsizetype paidBefore =
            before.value("data").toObject().value("booking").toObject().value("payments").toArray().size();
        // The booking needs a payment already, so that the first read has entries to group under
        // it. It also shows that the path through the JSON is right, since a wrong key would give
        // an empty array.
        QVERIFY(paidBefore > 0);
        const DemoReply paid = askAs(*backend, token, "POST", QStringLiteral("/bookings/") + booking + QStringLiteral("/payments"),
                                     {}, QJsonObject{{"amount", 100}, {"payment_method", 0}});
        QVERIFY2(paid.status == 200 || paid.status == 201, paid.body.constData());
        const QJsonObject after = QJsonDocument::fromJson(paymentsOf().body).object();
        // Exactly one more: a grouping kept from before would give the old number, and a payment
        // entered twice would give two more.
        QCOMPARE(after.value("data").toObject().value("booking").toObject().value("payments").toArray().size(),
                 paidBefore + 1);

        // The customer of the booking, counted through the bookings' grouping by customer.
        const QString customer = QStringLiteral("cus-turki-shammari");
        // An error or an absent field reads as 0 here, which the check for at least 1 below rules
        // out.
        const auto countOf = [&] {
            const DemoReply reply = askAs(*backend, token, "GET", QStringLiteral("/customers/") + customer);
            return QJsonDocument::fromJson(reply.body).object().value("data").toObject().value("customer").toObject().value(
                "booking_count").toInt();
        };
        const int counted = countOf();
        QVERIFY(counted >= 1);
        // Goes straight to the store, so no handler gets a chance to correct the count. The next
        // answer can be right only if it notices that the collection changed.
        backend->store().change(QLatin1String(collections::bookings.name), [&](QList<QJsonObject> &bookings) {
            bookings.removeIf([&](const QJsonObject &record) { return record.value("id").toString() == booking; });
        });
        // One booking was removed, so the count drops by one: a customer with 3 bookings is now
        // answered with 2. A count from the old grouping would still be the first number.
        QCOMPARE(countOf(), counted - 1);
    }

    // A member's coming shifts are read through the crew calls indexed by member, kept while the
    // store does not change: after a change of a crew or of a booking, each member's shifts are the
    // ones a backend that made the same change without reading them before gives, and the change
    // shows in them.
    void shiftsFollowTheCrews_data()
    {
        // "removed" and "added" are compared by name in the test, and the cancellation is what
        // remains.
        QTest::addColumn<QString>("change");
        QTest::newRow("taken off the crew") << "removed";
        QTest::newRow("put on a crew") << "added";
        QTest::newRow("the booking cancelled") << "cancelled";
    }

    void shiftsFollowTheCrews()
    {
        QFETCH(QString, change);
        const QString manager = QStringLiteral("stf-palace-omar"); // the Palace's events call him first
        const QString waiter = QStringLiteral("stf-palace-tariq");
        // Takes the backend and the token as arguments because the same question is put to two
        // backends, the one that read before the change and the one that did not.
        const auto shiftsOf = [](DemoBackend &backend, const QString &token, const QString &staffId) {
            const DemoReply reply = askAs(backend, token, "GET", QStringLiteral("/staff/") + staffId);
            if (reply.status != 200)
                QTest::qFail(reply.body.constData(), __FILE__, __LINE__);
            return QJsonDocument::fromJson(reply.body).object().value("data").toObject().value("staff").toObject().value(
                "shifts").toArray();
        };
        // The ids alone are enough to ask whether the event is among the shifts; the full rows are
        // compared further down.
        const auto eventsOf = [](const QJsonArray &shifts) {
            QStringList ids;
            for (const QJsonValue &shift : shifts)
                ids.append(shift.toObject().value("event_id").toString());
            return ids;
        };
        const std::unique_ptr<DemoBackend> read = answersBackend();
        const QString readToken = read->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // This read, and the waiter's below, make the backend keep its index of crew calls. The
        // change that follows has to make that index outdated, or the test would show nothing.
        const QJsonArray before = shiftsOf(*read, readToken, manager);
        QVERIFY(!before.isEmpty());
        const QJsonObject shift = before.first().toObject();
        // An event has the id of its booking: this one id is used below both in `/events/%1/crew`
        // and in `/bookings/%1/cancel`.
        const QString event = shift.value("event_id").toString();
        // The waiter must not be on this crew yet, or finding him there after the "added" change
        // would prove nothing.
        QVERIFY(!eventsOf(shiftsOf(*read, readToken, waiter)).contains(event));

        // One function for both backends, so both get exactly the same request. `event` and
        // `shift` come from the first backend and hold for the second because both are seeded for
        // the same day and clock.
        const auto changeIn = [&](DemoBackend &backend, const QString &token) {
            if (change == "removed")
                return askAs(backend, token, "DELETE", QStringLiteral("/events/%1/crew/%2").arg(event, manager));
            // The call time is copied from the manager's own shift, so the waiter is called for
            // the same moment as a shift already known to be listed as coming.
            if (change == "added")
                return askAs(backend, token, "POST", QStringLiteral("/events/%1/crew").arg(event), {},
                             {{"staff_id", waiter}, {"position", 6}, {"call_at", shift.value("call_at")}});
            return askAs(backend, token, "POST", QStringLiteral("/bookings/%1/cancel").arg(event), {},
                         {{"reason", "Moved abroad"}});
        };
        const DemoReply changed = changeIn(*read, readToken);
        QVERIFY2(changed.status == 200 || changed.status == 201, changed.body.constData());
        const QJsonArray managerAfter = shiftsOf(*read, readToken, manager);
        const QJsonArray waiterAfter = shiftsOf(*read, readToken, waiter);
        // One expression covers the three rows. After "added" the manager keeps the event and the
        // waiter has gained it, so both are true. After "removed" the manager has lost it, and
        // after "cancelled" nobody is called any more; the waiter never had it, so both are false.
        QCOMPARE(eventsOf(managerAfter).contains(event), change == "added");
        QCOMPARE(eventsOf(waiterAfter).contains(event), change == "added");

        // The reference for the comparison: a backend that gets the same change but is not asked
        // for any member's shifts before it, so it has no earlier shift answer to repeat.
        const std::unique_ptr<DemoBackend> fresh = answersBackend();
        const QString freshToken = fresh->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        askAs(*fresh, freshToken, "GET", QStringLiteral("/bookings/") + event); // the bookings seeded
        const DemoReply freshChanged = changeIn(*fresh, freshToken);
        // Had the change been refused here and accepted there, the shifts below would differ for
        // another reason, so the statuses are compared first.
        QCOMPARE(freshChanged.status, changed.status);
        // Compares whole rows and their order, which also catches a shift that kept its id but
        // shows old details.
        QCOMPARE(shiftsOf(*fresh, freshToken, manager), managerAfter);
        QCOMPARE(shiftsOf(*fresh, freshToken, waiter), waiterAfter);
    }

    // A server holds an event from the moment its booking is confirmed: the seeded bookings'
    // events are stored with them, and reading the events or the money views (a list, filtered or
    // not, an event, a member's coming crew calls) writes nothing, so what every other list keeps
    // from the bookings still holds after it.
    void readingEventsAndMoneyWritesNothing_data()
    {
        // Each row is one GET, asked on a backend of its own, so a write made by one of them
        // cannot be hidden by a row before it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("every event") << "/events" << "page=1&per_page=30";
        QTest::newRow("past events, a later page") << "/events" << "stage=2,3&page=2&per_page=30";
        QTest::newRow("a venue's week, searched")
            << "/events" << "venue_id=ven-palace&stage=0,1&date_from=2026-06-15&date_to=2026-06-21&search=a";
        QTest::newRow("an event") << "/events/bkg-palace-gala" << "";
        QTest::newRow("a member's coming crew calls") << "/staff/stf-palace-omar" << "";
        QTest::newRow("dues") << "/payments/dues" << "page=1&per_page=30";
        QTest::newRow("payments of a period") << "/payments" << "date_from=2026-05-01&date_to=2026-06-15";
    }
    void readingEventsAndMoneyWritesNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // Seeds the bookings before the count is taken. Seeding writes to the store, and without
        // this request that writing would be counted against the read being tested.
        QCOMPARE(askAs(*backend, token, "GET", QStringLiteral("/bookings"), queryOf(QStringLiteral("per_page=1"))).status, 200);
        // Only the bookings have been asked for so far, so finding the event shows that it was
        // stored together with its booking and not by a request for events.
        QVERIFY(backend->store().find(QLatin1String(collections::events.name), QStringLiteral("bkg-palace-gala")));
        // Every write raises this number, so an equal number after the request means that nothing
        // was written, not even a record put back as it was.
        const quint64 before = backend->store().changeCount();
        const DemoReply reply = askAs(*backend, token, "GET", path, queryOf(query));
        QVERIFY2(reply.status == 200, reply.body.left(300).constData());
        QCOMPARE(backend->store().changeCount(), before);
    }

    // What a finance report says is still owed (outstanding, overdue, due within seven days) is
    // what the owing bookings of its view have left on their plans, as each booking's own answer
    // shows them: a hall's view takes the combined spaces over it, and a venue with another
    // venue's hall takes nothing.
    void financeOwedFollowsTheView_data()
    {
        // The two texts become the view of the report and are used a second time to filter the
        // bookings by hand. A new row has to make sense for both.
        QTest::addColumn<QString>("venue");
        QTest::addColumn<QString>("space");
        QTest::newRow("every venue") << "" << "";
        QTest::newRow("a venue") << "ven-palace" << "";
        QTest::newRow("a hall") << "ven-palace" << "hall-crystal";
        QTest::newRow("a hall of any venue") << "" << "hall-crystal";
        QTest::newRow("a combined space") << "ven-palace" << "cs-crystal-pearl";
        QTest::newRow("another venue's hall") << "ven-gardens" << "hall-crystal";
    }
    void financeOwedFollowsTheView()
    {
        QFETCH(QString, venue);
        QFETCH(QString, space);
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // The path is part of the failure message because this is called once for every booking in
        // the loop below, where the body alone would not tell which one failed.
        const auto dataOf = [&](const QString &path, const QString &query) {
            const DemoReply reply = askAs(*backend, token, "GET", path, queryOf(query));
            if (reply.status != 200)
                QTest::qFail(qPrintable(path + QLatin1Char(' ') + QString::fromUtf8(reply.body.left(200))), __FILE__, __LINE__);
            return QJsonDocument::fromJson(reply.body).object().value("data").toObject();
        };
        // Asked before any booking is read, so the report makes what it keeps itself.
        QString query = QStringLiteral("date_from=2026-06-01&date_to=2026-06-30");
        // The parameter is sent only when the row names a venue; the same holds for the space
        // below. The loop over the bookings skips its filters under the same conditions, so both
        // sides describe one view.
        if (!venue.isEmpty())
            query += QStringLiteral("&venue_id=") + venue;
        if (!space.isEmpty())
            query += QStringLiteral("&space_id=") + space;
        const QJsonObject summary = dataOf(QStringLiteral("/reports/finance"), query).value("report").toObject().value("summary").toObject();

        // The same day that `answersBackend` sets; the seven days of `due_soon` are counted from
        // it, so the two have to be changed together.
        const QDate today(2026, 6, 15);
        qint64 outstanding = 0;
        qint64 overdue = 0;
        qint64 dueSoon = 0;
        int owing = 0;
        // Turns an amount in major units into whole hundredths. Rounding is needed because a
        // product such as 19.99 * 100 can come out just below 1999, and cutting it off would lose
        // one. Sums and comparisons are then made in integers, which add up exactly.
        const auto minor = [](const QJsonValue &major) { return qRound64(major.toDouble() * 100); };
        // The stored list gives only the ids. The figures come from each booking's own answer, so
        // the report is checked against another route and not against its own way of adding up.
        // The report asked before has already seeded this collection; if it were empty, the check
        // on `owing` would fail.
        for (const QJsonObject &stored : backend->store().readCollection(QLatin1String(collections::bookings.name))) {
            const QJsonObject booking =
                dataOf(QStringLiteral("/bookings/") + stored.value("id").toString(), {}).value("booking").toObject();
            const int status = booking.value("status").toObject().value("id").toInt();
            if (status == 0 || status == 5 || status == 6) // on hold, cancelled, expired: nothing owed
                continue;
            // The venue and the space both have to fit. For `ven-gardens` with `hall-crystal` no
            // booking can pass both filters, which is why that row expects nothing owed.
            if (!venue.isEmpty() && booking.value("venue_id").toString() != venue)
                continue;
            // A booking belongs to a space when it is booked there itself or when the space is
            // among its `hall_ids`. In this way a booking of a combined space counts in the view
            // of each hall it lists, while the view of `cs-crystal-pearl` takes the bookings made
            // for that space.
            if (!space.isEmpty() && booking.value("space_id").toString() != space
                && !booking.value("hall_ids").toArray().contains(QJsonValue(space)))
                continue;
            for (const QJsonValue &row : booking.value("payment_plan").toObject().value("installments").toArray()) {
                const QJsonObject instalment = row.toObject();
                // What is left of one instalment: an amount of 1000 with 400 paid gives 100000 -
                // 40000 = 60000 hundredths.
                const qint64 left = minor(instalment.value("amount")) - minor(instalment.value("paid"));
                // Instalments that are paid in full are left out, and one paid beyond its amount
                // must not lower what the others owe.
                if (left <= 0)
                    continue;
                ++owing;
                outstanding += left;
                // An instalment goes into at most one of the two smaller sums, though
                // `outstanding` has taken it in either case. Status 3 counts as overdue whatever
                // its date.
                if (instalment.value("status").toObject().value("id").toInt() == 3)
                    overdue += left;
                else if (QDate::fromString(instalment.value("due_date").toString(), Qt::ISODate) <= today.addDays(7))
                    dueSoon += left;
            }
        }
        // Both sides are in hundredths, so these are exact integer comparisons. The three sums
        // overlap, since overdue and due soon are parts of outstanding; an instalment put in the
        // wrong part fails even when the total is right.
        QCOMPARE(minor(summary.value("outstanding")), outstanding);
        QCOMPARE(minor(summary.value("overdue")), overdue);
        QCOMPARE(minor(summary.value("due_soon")), dueSoon);
        // The view's own figures, not every venue's (every venue owes more than a hall does).
        if (venue == QStringLiteral("ven-gardens"))
            QCOMPARE(owing, 0);
        else
            QVERIFY(owing > 0);
    }

    // A booking awaiting its deposit whose start has come is an event by the clock alone: the
    // first list that reads it stores its record, the lists after it write nothing, and a write
    // elsewhere (the bookings kept again, what the events read of them not) changes no answer.
    void anEventTheClockMadeIsStoredOnce()
    {
        const QString booking = QStringLiteral("bkg-forum-dinner"); // awaiting its deposit, in three days
        // Reads the start from the stored record, so the test does not repeat the seeded time. A
        // booking that is not in the store gives an invalid date and time.
        const auto startOf = [&](DemoBackend &backend) {
            const std::optional<QJsonObject> stored = backend.store().find(QLatin1String(collections::bookings.name), booking);
            return stored ? QDateTime::fromString(stored->value("starts_at").toString(), Qt::ISODate) : QDateTime();
        };
        // The pointer is const but the time behind it is not: assigning `*clock` later moves the
        // backend's clock without building a new backend.
        const auto clock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        const std::unique_ptr<DemoBackend> backend = answersBackend(clock);
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const QString events = QLatin1String(collections::events.name);
        // Seeds the bookings, so that `startOf` finds the record in the store on the next line.
        QCOMPARE(askAs(*backend, token, "GET", QStringLiteral("/bookings/") + booking).status, 200);
        const QDate day = startOf(*backend).date();
        // One day on either side of the start, so the booking's event lies inside the range before
        // and after the clock moves. What changes the answer is then the clock and not the range.
        const QString range = QStringLiteral("venue_id=ven-palace&per_page=100&date_from=%1&date_to=%2")
                                  .arg(day.addDays(-1).toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate));
        // The status goes in front of the body, so that one comparison covers both, and an error
        // cannot pass for a list in which the booking is simply not found.
        const auto listed = [&](const QString &stage) {
            const DemoReply reply = askAs(*backend, token, "GET", QStringLiteral("/events"), queryOf(range + stage));
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        // Before the start the booking has no event, neither in the answer nor in the store. This
        // list has now been read once, so what it keeps has to be given up when the clock moves.
        QVERIFY(!listed(QString()).contains(booking.toUtf8()));
        QVERIFY(!backend->store().find(events, booking));

        *clock = startOf(*backend).addSecs(60);
        // The clock stands 60 seconds after the start. This list may write: it is the one that
        // finds the new event and stores its record, as the `find` below confirms.
        const QByteArray live = listed(QStringLiteral("&stage=1"));
        QVERIFY2(live.startsWith("200 ") && live.contains(booking.toUtf8()), live.left(300).constData());
        QVERIFY(backend->store().find(events, booking));
        // Taken after the list that stored the event, since from here on the count must stand
        // still.
        const quint64 stored = backend->store().changeCount();
        QCOMPARE(listed(QStringLiteral("&stage=1")), live);
        QCOMPARE(backend->store().changeCount(), stored);
        // A write to another collection: the bookings are kept again, their events as they were.
        backend->store().change(QLatin1String(collections::tasks.name), [](QList<QJsonObject> &) {});
        // The change ran on the tasks with an empty function, which still counts as a change of
        // the store. What is kept may be made again because of it, but the answer has to be the
        // same to the byte.
        QCOMPARE(listed(QStringLiteral("&stage=1")), live);
        // The event is in stage 1 now, so the list of stage 0 must not show it; a stage kept from
        // before the start would be noticed here.
        QCOMPARE(listed(QStringLiteral("&stage=0")).contains(booking.toUtf8()), false);
    }

    // What the bookings' rules keep (the lists by start, the calendar) is read from the bookings,
    // and the money views' from the bookings, their ledger and the organization's settings: a
    // write to another collection changes no answer, a change to one of theirs shows in the next.
    void keptFiguresFollowTheCollectionsTheyRead()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // Returns the status, a space and the body as one text, so equality covers both. Whoever
        // parses the JSON has to take the first four bytes off.
        const auto ask = [&](const char *path, const char *query) {
            const DemoReply reply = askAs(*backend, token, "GET", QLatin1String(path), queryOf(QLatin1String(query)));
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        // Kept in one place because the calendar is asked again after each change below; the
        // answers can be compared only if the question is the same.
        const char *calendarQuery = "venue_id=ven-palace&date_from=2026-06-01&date_to=2026-07-31";
        const QByteArray bookings = ask("/bookings", "per_page=100");
        const QByteArray calendar = ask("/calendar", calendarQuery);
        const QByteArray dues = ask("/payments/dues", "per_page=100");
        // Two equal error answers would satisfy the comparisons below, so all three first answers
        // have to be successful.
        QVERIFY2(bookings.startsWith("200 ") && calendar.startsWith("200 ") && dues.startsWith("200 "),
                 (bookings.left(200) + calendar.left(200) + dues.left(200)).constData());

        // The function does nothing, but `change` counts as a write all the same. Whatever is kept
        // by the store's count alone has to be checked or made again, with the same result.
        backend->store().change(QLatin1String(collections::tasks.name), [](QList<QJsonObject> &) {});
        QCOMPARE(ask("/bookings", "per_page=100"), bookings);
        QCOMPARE(ask("/calendar", calendarQuery), calendar);
        QCOMPARE(ask("/payments/dues", "per_page=100"), dues);

        // A booking of the calendar renamed where it is stored: the list and the calendar name it so.
        const QJsonArray entries = QJsonDocument::fromJson(calendar.mid(4)).object().value("data").toObject().value("entries").toArray();
        // `mid(4)` took off the status and the space that `ask` puts in front, leaving the JSON.
        // Without an entry there would be no booking to rename below.
        QVERIFY(!entries.isEmpty());
        // A calendar entry has the id of its booking, so it can be used to find the record in the
        // bookings collection.
        const QString renamed = entries.first().toObject().value("id").toString();
        QVERIFY(!renamed.isEmpty());
        // Changes the record in place and past the routes. Position and id stay as they were, so
        // only the content shows that something changed. The title is given in both languages, so
        // the language of the answer does not matter.
        backend->store().change(QLatin1String(collections::bookings.name), [&](QList<QJsonObject> &stored) {
            for (QJsonObject &booking : stored) {
                if (booking.value("id").toString() == renamed)
                    booking.insert("title", QJsonObject{{"en", "Renamed evening"}, {"ar", "Renamed evening"}});
            }
        });
        // The search has to find the booking by its new title, which covers the text that is
        // searched as well as the title shown. The id is checked too, so that it is this booking
        // and not another.
        const QByteArray found = ask("/bookings", "search=Renamed");
        QVERIFY2(found.contains("Renamed evening") && found.contains(renamed.toUtf8()), found.left(300).constData());
        QVERIFY(ask("/calendar", calendarQuery).contains("Renamed evening"));
        // Its contractor and its hall renamed: the calendar's entry names them so.
        const QJsonObject entry = entries.first().toObject();
        // Renames one record of any collection that has a `name` in two languages, again past the
        // routes. An id that fits no record changes nothing, and the check after the call would
        // then fail.
        const auto rename = [&](const DemoCollection &collection, const QString &id, const char *name) {
            backend->store().change(QLatin1String(collection.name), [&](QList<QJsonObject> &stored) {
                for (QJsonObject &record : stored) {
                    if (record.value("id").toString() == id)
                        record.insert("name", QJsonObject{{"en", QLatin1String(name)}, {"ar", QLatin1String(name)}});
                }
            });
        };
        // The calendar entry is only a view of the booking; the ids of the contractor and of the
        // space are read from the stored record. The optional is checked before it is used.
        const std::optional<QJsonObject> booked = backend->store().find(QLatin1String(collections::bookings.name), renamed);
        QVERIFY(booked);
        // The booking itself is not touched here. The calendar has to notice a change in the
        // contractors' collection, which it reads only for the name.
        rename(collections::customers, booked->value("customer_id").toString(), "Renamed contractor");
        QVERIFY(ask("/calendar", calendarQuery).contains("Renamed contractor"));
        // The next rename looks in the halls, so `space_id` has to be the id of a hall; for
        // another type of space it would find no record.
        QCOMPARE(booked->value("space_type").toInt(), 0); // a hall
        rename(collections::halls, booked->value("space_id").toString(), "Renamed hall");
        QVERIFY(ask("/calendar", calendarQuery).contains("Renamed hall"));
        // The entry as first answered already had a contractor's name, so the new name above
        // replaced an old one and did not fill a gap.
        QVERIFY(!entry.value("customer_name").toString().isEmpty());

        // The balance falls due later by the organization's settings: the dues move with it.
        const QByteArray duesBefore = ask("/payments/dues", "per_page=100");
        // Moves the due date for the whole organization by 30 days: a setting of 14, which is also
        // what is taken when the record has none, becomes 44. The dues were asked again just
        // before, so the renamed records above cannot be the cause of the difference.
        backend->store().change(QLatin1String(collections::organizationSettings.name), [](QList<QJsonObject> &stored) {
            for (QJsonObject &settings : stored)
                settings.insert("balance_due_days", settings.value("balance_due_days").toInt(14) + 30);
        });
        QVERIFY(ask("/payments/dues", "per_page=100") != duesBefore);
    }

    // The deposit that confirms a booking stores its event with it; the lists then read it.
    void aDepositStoresItsEvent()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const QString booking = QStringLiteral("bkg-mutairi-engagement"); // on hold
        const QString path = QStringLiteral("/bookings/") + booking;
        // Seeds the bookings with their events, so the check that follows speaks of this booking
        // and not of an empty store.
        QCOMPARE(askAs(*backend, token, "GET", path).status, 200);
        // A booking on hold has no event yet. This has to be shown first, or the event found later
        // might have been there from the start.
        QVERIFY(!backend->store().find(QLatin1String(collections::events.name), booking));
        // The deposit is the only write of this test, so the event found afterwards was stored by
        // this request, before any list of events was asked.
        const DemoReply paid = askAs(*backend, token, "POST", path + QStringLiteral("/deposit"), {},
                                     {{"amount", 5000}, {"payment_method", 1}});
        QVERIFY2(paid.status == 200, paid.body.left(300).constData());
        const std::optional<QJsonObject> event = backend->store().find(QLatin1String(collections::events.name), booking);
        // Comes before the lines that look into the optional, since reading an empty one is
        // undefined.
        QVERIFY(event);
        QCOMPARE(event->value("crew").toArray().isEmpty(), false);
        // From here the count must not move: the list and the single event have to use the record
        // that the deposit stored.
        const quint64 before = backend->store().changeCount();
        QCOMPARE(askAs(*backend, token, "GET", QStringLiteral("/events"), queryOf(QStringLiteral("per_page=100"))).status, 200);
        const DemoReply read = askAs(*backend, token, "GET", QStringLiteral("/events/") + booking);
        QCOMPARE(read.status, 200);
        // The answer shows as many crew members as the stored record, so reading the event neither
        // adds to the crew nor calls a new one.
        QCOMPARE(QJsonDocument::fromJson(read.body).object().value("data").toObject().value("event").toObject().value("crew").toArray().size(),
                 event->value("crew").toArray().size());
        QCOMPARE(backend->store().changeCount(), before);
    }

    // What the money views, the calendar and the lists keep between requests (the bookings'
    // plans, payments, statuses and order) follows each write and the clock: after a read, a
    // change, and the same reads again, every answer is the one a backend that never read before
    // the change gives, and the reads the change touches did change.
    void keptFiguresFollowWritesAndTheClock_data()
    {
        // `change` picks the branch in `changeIn`, and `touched` holds names given to the reads in
        // `readsOf`. A name that stands in only one of the two places makes the last loop fail,
        // since neither set of answers has it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("touched");
        // The events are stored with the bookings, ticked as the clock stood then, so a backend
        // that lists them only after the clock moved answers them alike.
        QTest::newRow("payment recorded") << "payment" << QStringList{"dues", "ledger", "totals"};
        // `touched` names what must differ, not everything that is checked. For a new plan only
        // the dues have to change, but the other five reads are still compared with the backend
        // that never read before.
        QTest::newRow("plan changed") << "plan" << QStringList{"dues"};
        QTest::newRow("booking cancelled") << "cancel" << QStringList{"dues", "calendar", "bookings", "events"};
        QTest::newRow("the event starts") << "clock" << QStringList{"calendar", "bookings", "events"};
        QTest::newRow("changed in the store") << "store" << QStringList{"dues", "calendar", "bookings"};
    }

    void keptFiguresFollowWritesAndTheClock()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, touched);
        const QString booking = QStringLiteral("bkg-shammari-engagement"); // confirmed, balance owed
        // The name is the key under which an answer is kept and by which `touched` refers to it,
        // so it has to be unique in the list.
        struct Read {
            QString name;
            const char *path;
            QString query;
        };
        // Builds the six reads around the booking as it is stored at the moment of the call. When
        // the "store" change has moved its day by a week, the ranges move too, and they do so on
        // both backends, so `after` and `expected` always answer the same questions.
        const auto readsOf = [&](DemoBackend &backend) {
            const std::optional<QJsonObject> found = backend.store().find(QLatin1String(collections::bookings.name), booking);
            if (!found)
                QTest::qFail("The booking is not in the demo's store.", __FILE__, __LINE__);
            // `qFail` above does not leave the lambda, so an empty object stands in for a booking
            // that was not found and keeps the optional from being read while empty.
            const QJsonObject stored = found.value_or(QJsonObject());
            const QDate day = QDate::fromString(stored.value("event_date").toString(), Qt::ISODate);
            // Twenty days on each side of the booking's day, 41 days in all, so the booking lies
            // well inside the calendar and the lists.
            const QString range = QStringLiteral("venue_id=%1&date_from=%2&date_to=%3")
                                      .arg(stored.value("venue_id").toString(), day.addDays(-20).toString(Qt::ISODate),
                                           day.addDays(20).toString(Qt::ISODate));
            const QString venue = QStringLiteral("venue_id=") + stored.value("venue_id").toString();
            return QList<Read>{{"dues", "/payments/dues", venue + "&status=0,1,2,3&per_page=100"},
                               {"ledger", "/payments", venue + "&per_page=100"},
                               {"totals", "/payments", "per_page=1&date_from=2026-01-01"},
                               {"calendar", "/calendar", range},
                               {"bookings", "/bookings", range + "&per_page=100"},
                               {"events", "/events", range + "&per_page=100"}};
        };
        const auto answersOf = [&](DemoBackend &backend, const QString &token) {
            QHash<QString, QByteArray> answers;
            // `readsOf` looks in the store directly, without a request, so something has to seed
            // the bookings before it is called.
            askAs(backend, token, "GET", QStringLiteral("/bookings/") + booking); // the bookings seeded
            for (const Read &read : readsOf(backend)) {
                const DemoReply reply = askAs(backend, token, "GET", QLatin1String(read.path), queryOf(read.query));
                answers.insert(read.name, QByteArray::number(reply.status) + ' ' + reply.body);
            }
            return answers;
        };
        // Makes the same change on either backend. The clock comes as a reference to the very time
        // the backend reads, so it has to be the clock that this backend was made with.
        const auto changeIn = [&](DemoBackend &backend, const QString &token, QDateTime &clock) {
            const QString path = QStringLiteral("/bookings/") + booking;
            askAs(backend, token, "GET", path); // the bookings seeded
            // Relies on the request just above having put the booking in the store.
            const QJsonObject stored = *backend.store().find(QLatin1String(collections::bookings.name), booking);
            // Two of the changes send no request. The status is set to 200 beforehand so that they
            // pass the check at the end, while a request overwrites it with its own.
            DemoReply reply;
            reply.status = 200;
            if (change == "payment") {
                reply = askAs(backend, token, "POST", path + "/payments", {}, {{"amount", 100}, {"payment_method", 0}});
            } else if (change == "plan") {
                // Splits the total in whole hundredths and gives the rest to the second
                // instalment, so the two add up exactly: 100000 gives 33333 and 66667. Two
                // separately rounded parts could miss the total by one.
                const qint64 total = stored.value("total_minor").toInteger();
                const qint64 first = total / 3;
                reply = askAs(backend, token, "PATCH", path + "/payment-plan", {},
                              {{"installments", QJsonArray{QJsonObject{{"due_date", "2026-06-10"}, {"amount", double(first) / 100}},
                                                           QJsonObject{{"due_date", stored.value("event_date")},
                                                                       {"amount", double(total - first) / 100}}}}});
            } else if (change == "cancel") {
                reply = askAs(backend, token, "POST", path + "/cancel", {}, {{"reason", "Moved abroad"}});
            } else if (change == "clock") {
                // One minute after the start, with nothing written to the store. A figure kept
                // only until the next write would stay as it was, so this row covers what depends
                // on the time alone.
                clock = QDateTime::fromString(stored.value("starts_at").toString(), Qt::ISODate).addSecs(60);
            } else if (change == "store") {
                // Behind the routes' back: the booking moved a week later (its plan, its day).
                QJsonObject moved = stored;
                // Only `event_date` moves, by seven days; the other fields of the record,
                // `starts_at` among them, stay. `replace` finds the record by its id and says
                // whether there was one.
                moved.insert("event_date", QDate::fromString(stored.value("event_date").toString(), Qt::ISODate)
                                               .addDays(7).toString(Qt::ISODate));
                QVERIFY(backend.store().replace(QLatin1String(collections::bookings.name), moved));
            }
            // Inside a lambda this leaves only the lambda; the failure is recorded and the test
            // goes on to its reads.
            QVERIFY2(reply.status == 200 || reply.status == 201, reply.body.constData());
        };

        // Read, change, read again.
        const auto clock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        const std::unique_ptr<DemoBackend> reading = answersBackend(clock);
        const QString token = reading->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // Makes the backend keep its figures for all six reads; these are what the change has to
        // make outdated.
        const QHash<QString, QByteArray> before = answersOf(*reading, token);
        changeIn(*reading, token, *clock);
        const QHash<QString, QByteArray> after = answersOf(*reading, token);
        // Changed without a read before.
        const auto freshClock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        // A clock of its own, starting at nine like the first. With a shared one, the "clock" row
        // would already have moved it, and this backend would seed its events at a later time than
        // the other did.
        const std::unique_ptr<DemoBackend> fresh = answersBackend(freshClock);
        const QString freshToken = fresh->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // The change comes before any of the six reads, so the answers in `expected` cannot come
        // from figures kept before it.
        changeIn(*fresh, freshToken, *freshClock);
        const QHash<QString, QByteArray> expected = answersOf(*fresh, freshToken);

        // Walks over the expected answers, each of which has to be a 200, so that two equal errors
        // do not pass. An answer absent from `after` reads as empty and fails against it.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            QVERIFY2(it.value().startsWith("200 "), qPrintable(it.key() + ": " + QString::fromUtf8(it.value().left(300))));
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + " kept what the change made stale"));
        }
        // The loop above would also be content with a change that had no effect on either backend.
        // Here each read named by the row has to differ from its answer before the change.
        for (const QString &name : touched)
            QVERIFY2(after.value(name) != before.value(name), qPrintable(name + " did not change"));
    }

    // The waiting requests' count follows the clock with no write between: a request whose expiry
    // has passed no longer waits, as a backend that never counted before says too.
    void waitingCountFollowsTheClock_data()
    {
        // The second column is the number still waiting at that time.
        QTest::addColumn<QDateTime>("later");
        QTest::addColumn<int>("waiting");
        // All three rows start from 12 waiting requests at nine on 15 June. An hour later none has
        // expired, by noon the next day one has, and on 25 June none is left waiting.
        QTest::newRow("unchanged") << QDateTime(QDate(2026, 6, 15), QTime(10, 0), Qt::UTC) << 12;
        QTest::newRow("the soonest expired") << QDateTime(QDate(2026, 6, 16), QTime(12, 0), Qt::UTC) << 11;
        QTest::newRow("every one expired") << QDateTime(QDate(2026, 6, 25), QTime(0, 0), Qt::UTC) << 0;
    }
    void waitingCountFollowsTheClock()
    {
        QFETCH(QDateTime, later);
        QFETCH(int, waiting);
        // Gives -1 for a failed answer and for an absent or non-numeric count. Zero would not do,
        // since it is the number expected in the last row.
        const auto countOf = [](DemoBackend &backend, const QString &token) {
            const DemoReply reply = askAs(backend, token, "GET", QStringLiteral("/booking-requests/pending-count"));
            if (reply.status != 200)
                return -1;
            return QJsonDocument::fromJson(reply.body).object().value("data").toObject().value("pending_count").toInt(-1);
        };
        const auto clock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        const std::unique_ptr<DemoBackend> backend = answersBackend(clock);
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // The first count, at nine o'clock, gives the backend a number to keep. Only the clock is
        // moved after it, so the next count cannot be helped by a write.
        QCOMPARE(countOf(*backend, token), 12);
        *clock = later;
        QCOMPARE(countOf(*backend, token), waiting);
        // The new clock is a copy of the later time, so this backend is late from its very start.
        // It shows that the expected number depends on the time and not on having counted before.
        const std::unique_ptr<DemoBackend> fresh = answersBackend(std::make_shared<QDateTime>(later));
        QCOMPARE(countOf(*fresh, fresh->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken), waiting);
    }

    // Reading a collection counts no change; a change in place, and every write, do.
    void onlyWritesCountAsChanges()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        DemoStore &store = backend->store();
        const QString name = QLatin1String(collections::venues.name);
        // The first read of a collection may seed it, which is a write, so it is done before the
        // count is taken.
        store.readCollection(name);
        const quint64 counted = store.changeCount();
        // The list has to hold something: the claim is that reading real records counts nothing.
        QVERIFY(!store.readCollection(name).isEmpty());
        QCOMPARE(store.changeCount(), counted);
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // Asked once before `afterRead` is taken, for the same reason as above: whatever this
        // first request seeds must not be counted against the two that follow.
        askAs(*backend, token, "GET", QStringLiteral("/payments/dues"));
        const quint64 afterRead = store.changeCount();
        askAs(*backend, token, "GET", QStringLiteral("/payments/dues"));
        askAs(*backend, token, "GET", QStringLiteral("/payments"));
        QCOMPARE(store.changeCount(), afterRead);
        // The function leaves the list as it is, and the count still goes up: the store does not
        // look at what was changed. Other tests here use the same empty change as a write that
        // alters no data.
        store.change(name, [](QList<QJsonObject> &) {});
        // Only asks for a greater number, not for a certain step, so `change` is free to count
        // more than once.
        QVERIFY(store.changeCount() > afterRead);
    }

    // A collection changed in place after a read made its indexes, and read again while the
    // change runs and after it: every read sees the list as it stands (the positions and the
    // groupings made before the change are never used for it).
    void aChangeInPlaceIsSeenDuringAndAfterIt()
    {
        // Works on a bare store without a backend, so that no route or seeded demo data takes
        // part. `records` is the view of one organization and is used throughout, before, during
        // and after the change.
        DemoStore store;
        const DemoCollection checks{"index_checks", "chk"};
        DemoRecords records = store.records(checks, DemoStore::seedOrganization());
        for (int i = 0; i < 4; ++i)
            records.insert(QJsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"group", "all"}});
        // The find makes the positions by id and the `where` below makes the grouping by `group`.
        // Both must exist before the change, or nothing outdated could be used by mistake.
        QVERIFY(records.find("r0"));
        QCOMPARE(records.where("group", "all").size(), 4);
        // Turns a record that was not found into an empty id, so that both outcomes can be
        // compared with QCOMPARE and a failure prints the id that was found instead.
        const auto idOf = [](const std::optional<QJsonObject> &record) {
            return record ? record->value("id").toString() : QString();
        };
        // The list starts as r0, r1, r2, r3, and taking off the first moves the others down by
        // one. Position 2, where r2 stood, now holds r3, so a lookup by the old positions would
        // return the wrong record.
        store.change(QStringLiteral("index_checks"), [&](QList<QJsonObject> &list) {
            list.removeFirst();
            QCOMPARE(idOf(records.find("r0")), QString());
            QCOMPARE(idOf(records.find("r2")), QStringLiteral("r2"));
            QCOMPARE(records.where("group", "all").size(), 3);
            // The second removal leaves r2 and r3, so `list[0]` is r2, which goes to the group
            // "some". Only r3 is left in "all", hence the 1 below. The reads made a few lines
            // earlier in the same change must not have fixed the positions again.
            list.removeFirst();
            list[0].insert("group", "some");
            QCOMPARE(idOf(records.find("r1")), QString());
            QCOMPARE(idOf(records.find("r3")), QStringLiteral("r3"));
            QCOMPARE(records.where("group", "all").size(), 1);
        });
        // The same lookups once the change has ended: indexes made while it ran must not outlive
        // it in an outdated state.
        QCOMPARE(idOf(records.find("r0")), QString());
        QCOMPARE(idOf(records.find("r3")), QStringLiteral("r3"));
        // Only r2 is in "some" at this point; r3 joins it with the replacement below.
        QCOMPARE(records.where("group", "some").size(), 1);
        // Replacing keeps the record in its place: r3 is still the last of the list afterwards,
        // now with its new group.
        QVERIFY(records.replace(QJsonObject{{"id", "r3"}, {"group", "some"}}));
        QCOMPARE(store.readCollection(QStringLiteral("index_checks")).last().value("group").toString(),
                 QStringLiteral("some"));
        // A list read stays put while other collections are seeded.
        const QList<QJsonObject> &kept = store.readCollection(QStringLiteral("index_checks"));
        // `kept` is a reference into the store. Reading 64 names that it has not met before must
        // not move or free the list behind it, since the two checks below read through that
        // reference.
        for (int i = 0; i < 64; ++i)
            store.readCollection(QStringLiteral("scratch_%1").arg(i));
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.first().value("id").toString(), QStringLiteral("r2"));
    }

    // The store's indexes against a scan of the collection after each kind of change.
    void storeIndexesFollowEveryChange()
    {
        DemoStore store;
        const QString name = QStringLiteral("index_checks");
        const DemoCollection checks{"index_checks", "chk"};
        DemoRecords records = store.records(checks, DemoStore::seedOrganization());
        // The yardstick: goes through the whole collection in its order and uses no index. It does
        // not look at the organization, which is right only while one organization has records in
        // it; the other one's record is added after the last use.
        const auto scanned = [&](const QString &key, const QString &value) {
            QStringList ids;
            for (const QJsonObject &record : store.readCollection(name)) {
                if (record.value(key).toString() == value)
                    ids.append(record.value("id").toString());
            }
            return ids;
        };
        // The same question put to the grouping. Both return ids in order, so a comparison also
        // notices records that are right but in the wrong order.
        const auto indexed = [&](const QString &key, const QString &value) {
            QStringList ids;
            for (const QJsonObject &record : records.where(key, value))
                ids.append(record.value("id").toString());
            return ids;
        };
        // Odd numbers go to "odd" and even ones to "even": r1, r3, r5 and r0, r2, r4.
        for (int i = 0; i < 6; ++i)
            records.insert(QJsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"group", i % 2 ? "odd" : "even"}});
        // The first use makes the grouping; from here on each write has to keep it right. The
        // parentheses around the list are needed because the macro would take the commas inside
        // the braces for separators of its own arguments.
        QCOMPARE(indexed("group", "odd"), (QStringList{"r1", "r3", "r5"}));
        records.insert(QJsonObject{{"id", "r6"}, {"group", "odd"}});  // kept up to date
        QCOMPARE(indexed("group", "odd"), (QStringList{"r1", "r3", "r5", "r6"}));
        QVERIFY(records.find("r6"));
        // r3 changes groups, so it has to leave "odd" and appear in "even" at its place in the
        // collection, giving r0, r2, r3, r4, and not at the end as a plain append would give.
        QVERIFY(records.replace(QJsonObject{{"id", "r3"}, {"group", "even"}}));
        QCOMPARE(indexed("group", "odd"), (QStringList{"r1", "r5", "r6"}));
        QCOMPARE(indexed("group", "even"), scanned("group", "even"));
        // Removing r1 moves every later record down by one, r5 from position 5 to 4. The find of
        // r5 below would return r6 if the old positions were still used.
        QVERIFY(records.remove("r1"));
        QCOMPARE(indexed("group", "odd"), (QStringList{"r5", "r6"}));
        QCOMPARE(records.find("r5")->value("group").toString(), QStringLiteral("odd"));
        // Changed behind the records' back: reordered, changed in place.
        store.change(name, [](QList<QJsonObject> &list) {
            // After the reversal the list is r6, r5, r4, r3, r2, r0, so `list[0]` is r6, which
            // changes from "odd" to "even". The number of records stays the same, so a check by
            // size alone would not notice that the indexes are outdated.
            std::reverse(list.begin(), list.end());
            list[0].insert("group", "even");
        });
        // By now "odd" holds r5 alone, and "even" is r6, r4, r3, r2, r0 in the new order.
        QCOMPARE(indexed("group", "odd"), scanned("group", "odd"));
        QCOMPARE(indexed("group", "even"), scanned("group", "even"));
        QCOMPARE(records.find("r6")->value("group").toString(), QStringLiteral("even"));
        // The removed record must not come back when the positions are made again.
        QVERIFY(!records.find("r1"));
        // Another organization's records are never in this one's groups.
        store.records(checks, QStringLiteral("org-other")).insert(QJsonObject{{"id", "x1"}, {"group", "odd"}});
        // x1 lies in the same collection and has the same group value, so only its organization
        // keeps it out of this view. The line below finds it through the other organization's
        // view, which shows that it was stored.
        QVERIFY(!indexed("group", "odd").contains("x1"));
        QCOMPARE(store.records(checks, QStringLiteral("org-other")).where("group", "odd").size(), 1);
    }
};

VELMORA_TEST_CLASS(ListAnswersTest)

#include "list_answers_test.moc"

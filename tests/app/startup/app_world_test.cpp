// The GUI tests' fixture stands on the program's own rows: the same rows in the same order with
// the stand-ins, a test's row in the place of the program's, and the program's pipeline over the
// transport the test gives.

#include "app/di/composition_root.h"
#include "features/accounts/providers/auth_providers.h"
#include "documents/document_providers.h"
#include "support/app_world.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "support/test_support.h"
#include "kit/di/kit_providers.h"

#include <QJsonArray>

using namespace velmora;
using velmora::test::AppWorld;
using velmora::test::ScriptedTransport;
using velmora::test::settle;

namespace {

QStringList namesOf(const std::vector<Override> &rows)
{
    QStringList names;
    for (const Override &row : rows)
        names << row.provider().name();
    return names;
}

} // namespace

class AppWorldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program's rows in its order, without document sharing, with the recording link service.
    void theRowsAreTheProgramsWithTheStandIns()
    {
        AppWorld app;
        QStringList expected = namesOf(providerBindings(app.made));
        QVERIFY(expected.removeOne(documentSharerProvider.name()));
        expected << linkServiceProvider.name();
        QCOMPARE(namesOf(app.overrides()), expected);

        ProviderContainer container(app.overrides());
        QVERIFY(container.read(linkServiceProvider)->open(QUrl(QStringLiteral("https://example.com/a"))));
        *app.linksOpen = false;
        QVERIFY(!container.read(linkServiceProvider)->open(QUrl(QStringLiteral("https://example.com/b"))));
        QCOMPARE(app.opened->size(), 2);
        container.read(accountNavigatorProvider)(QStringLiteral("/sign-up"));
        QCOMPARE(*app.visited, QStringList{QStringLiteral("/sign-up")});
    }

    // A row the program binds is replaced where it stands; any other is added after the program's.
    void aTestsRowTakesThePlaceOfTheProgramsRow()
    {
        AppWorld app;
        auto clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
        const std::vector<Override> rows = app.overrides({
            sessionProvider.overrideWithValue(std::optional<AuthSession>()),
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(clock)),
        });
        const QStringList program = namesOf(app.overrides());
        QCOMPARE(namesOf(rows), program + QStringList{sessionProvider.name()});
        ProviderContainer container(rows);
        QCOMPARE(container.read(clockProvider), std::shared_ptr<const Clock>(clock));
    }

    // Over a scripted transport: the program's pipeline, sending the stored language.
    void aScriptedTransportCarriesTheProgramsRequests()
    {
        auto transport = std::make_shared<ScriptedTransport>();
        AppWorld app(QStringLiteral("ar"), transport);
        QVERIFY(!app.demo);
        QCOMPARE(app.net->transport, transport);
        transport->reply("GET", "/currencies", 200, velmora::test::envelope(QJsonArray{}));
        QVERIFY(settle(app.api().get(QStringLiteral("/currencies"), {}, RequestAccess::anonymous)).ok());
        QCOMPARE(app.requests("GET", QStringLiteral("/currencies")), 1);
        const HttpRequest &sent = transport->requests().constFirst();
        QCOMPARE(sent.headers.value(QStringLiteral("Accept-Language")), std::optional<QString>(QStringLiteral("ar")));
        QCOMPARE(sent.headers.value(QStringLiteral("X-App-Build")), std::optional<QString>(QStringLiteral("57")));
    }
};

VELMORA_TEST_CLASS(AppWorldTest)
#include "app_world_test.moc"

/*
 * Checks the table of application modules: their order, names, paths, labels and sections, which
 * module a path belongs to, and which modules a session may open. Most tests are driven by data:
 * Qt Test runs the slot ending in _data first, then calls the slot of the same name once for each
 * row. Access is tested both through FakeSession, which answers as a session would, and through a
 * hand-built ModuleAccess, which separates membership of an organization from the permission
 * check.
 */
#include "session_fake.h"
#include "shared/navigation/app_module.h"
#include "i18n/app_texts/app_localizations.h"
#include "support/test_support.h"

using namespace velmora;
using velmora::test::FakeSession;

// Qt Test stores the cells of a data table through the meta-type system, so the types used as
// columns have to be known to it.
Q_DECLARE_METATYPE(velmora::PermissionKey)
Q_DECLARE_METATYPE(std::optional<velmora::NavSection>)

namespace {

const AppLocalizations &english() { return lookupAppLocalizations(QLocale(QStringLiteral("en"))); }
const AppLocalizations &arabic() { return lookupAppLocalizations(QLocale(QStringLiteral("ar"))); }

// Joins the names in list order, so a single comparison covers both which modules are present and
// how they are sorted.
QString namesOf(const QList<AppModule> &modules)
{
    QStringList names;
    for (AppModule module : modules)
        names.append(module.name());
    return names.join(QLatin1Char(' '));
}

// A set rather than the list, so that a test can subtract one permission from it.
QSet<PermissionKey> everyPermission()
{
    const QList<PermissionKey> &all = allPermissionKeys();
    return {all.begin(), all.end()};
}

} // namespace

class AppModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theModuleTable_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<PermissionKey>("permission");
        QTest::addColumn<std::optional<NavSection>>("section");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        using P = PermissionKey;
        using S = NavSection;
        // The module's name doubles as the row's name, so a failure report tells which module
        // broke.
        const auto row = [](int position, const char *name, P permission, std::optional<S> section,
                            const char *english, const QString &arabic) {
            QTest::newRow(name) << position << QString::fromLatin1(name) << permission << section
                                << QString::fromUtf8(english) << arabic;
        };
        row(0, "dashboard", P::dashboard, S::overview, "Dashboard", QStringLiteral("لوحة التحكم"));
        row(1, "calendar", P::calendar, S::overview, "Calendar", QStringLiteral("التقويم"));
        row(2, "bookings", P::bookings, S::sales, "Bookings", QStringLiteral("الحجوزات"));
        // Shares the bookings permission with the module above, so the two open and close
        // together; permittedFor expects both from P::bookings alone.
        row(3, "requests", P::bookings, S::sales, "Requests", QStringLiteral("طلبات الحجز"));
        row(4, "customers", P::customers, S::sales, "Contractors", QStringLiteral("المتعاقدون"));
        // The label differs from the name: the path and permission say customers while the user
        // reads Contractors.
        row(5, "contracts", P::contracts, S::sales, "Contracts", QStringLiteral("العقود"));
        row(6, "venues", P::venues, S::venue, "Venues & halls", QStringLiteral("الأماكن والقاعات"));
        row(7, "catalog", P::catalog, S::venue, "Food, drinks & services", QStringLiteral("الطعام والمشروبات والخدمات"));
        row(8, "events", P::events, S::operations, "Events", QStringLiteral("المناسبات"));
        row(9, "tasks", P::tasks, S::operations, "Tasks", QStringLiteral("المهام"));
        row(10, "resources", P::resources, S::operations, "Resources", QStringLiteral("الموارد"));
        row(11, "inventory", P::inventory, S::operations, "Inventory", QStringLiteral("المخزون"));
        row(12, "staff", P::staff, S::operations, "Staff", QStringLiteral("الموظفون"));
        row(13, "payments", P::payments, S::finance, "Payments", QStringLiteral("المدفوعات"));
        row(14, "expenses", P::expenses, S::finance, "Expenses", QStringLiteral("المصروفات"));
        row(15, "payroll", P::payroll, S::finance, "Payroll", QStringLiteral("الرواتب"));
        row(16, "reports", P::reports, S::finance, "Reports", QStringLiteral("التقارير"));
        // The one module without a section, hence nullopt, and the one that openToAllMembers must
        // report as open.
        row(17, "settings", P::settings, std::nullopt, "Settings", QStringLiteral("الإعدادات"));
    }
    void theModuleTable()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        // Must equal the number of rows above. Adding a module without a row makes every row fail
        // here, instead of leaving the new module untested.
        QCOMPARE(AppModule::available().size(), 18);
        const AppModule module = AppModule::available().at(position);
        QCOMPARE(module.name(), name);
        QCOMPARE(module.path(), QLatin1Char('/') + name);
        QTEST(module.permission(), "permission");
        QTEST(module.navSection(), "section");
        QCOMPARE(module.openToAllMembers(), name == QLatin1String("settings"));
        QTEST(module.label(english()), "english");
        QTEST(module.label(arabic()), "arabic");
        // The module's own path has to lead back to it, which would fail if another module claimed
        // the same path.
        QCOMPARE(AppModule::forPath(module.path()), std::optional<AppModule>(module));
    }

    void sectionTitles()
    {
        const QStringList en{"Overview", "Sales", "Venue", "Operations", "Finance"};
        const QStringList ar{QStringLiteral("نظرة عامة"), QStringLiteral("المبيعات"), QStringLiteral("القاعة"),
                             QStringLiteral("التشغيل"), QStringLiteral("المالية")};
        // Checked before the loop because en and ar are indexed by the section's position; a sixth
        // section would otherwise read past their end.
        QCOMPARE(allNavSections().size(), 5);
        for (int i = 0; i < allNavSections().size(); ++i) {
            QCOMPARE(navSectionTitle(allNavSections().at(i), english()), en.at(i));
            QCOMPARE(navSectionTitle(allNavSections().at(i), arabic()), ar.at(i));
        }
    }

    void forPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("module");
        QTest::newRow("root") << "/" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("module") << "/bookings" << "bookings";
        QTest::newRow("detail") << "/bookings/b1/edit" << "bookings";
        // A prefix match has to end at a segment boundary: "/bookingsx" starts with "/bookings"
        // but belongs to no module, while "/bookings/b1/edit" does belong to bookings.
        QTest::newRow("longer name") << "/bookingsx" << "";
        QTest::newRow("settings child") << "/settings/x" << "settings";
        QTest::newRow("trailing slash") << "/staff/" << "staff";
        // Requests uses the bookings permission but keeps a path of its own, so lookup goes by
        // path and not by permission.
        QTest::newRow("requests, not bookings") << "/requests/r1" << "requests";
        QTest::newRow("outside the modules") << "/more" << "";
        QTest::newRow("my work") << "/my-work/payslips/p1" << "";
        QTest::newRow("no leading slash") << "bookings" << "";
    }
    void forPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, module);
        const std::optional<AppModule> found = AppModule::forPath(path);
        // No match becomes QString(), so the table can hold plain text instead of an optional.
        QCOMPARE(found ? found->name() : QString(), module);
    }

    void permittedFor_data()
    {
        QTest::addColumn<bool>("platformStaff");
        QTest::addColumn<QList<PermissionKey>>("permissions");
        QTest::addColumn<QString>("modules");
        using P = PermissionKey;
        QTest::newRow("bookings only") << false << QList<P>{P::bookings} << "bookings requests settings";
        QTest::newRow("nothing") << false << QList<P>{} << "settings";
        // The permissions are given with payroll first, yet calendar is expected first: the result
        // follows the module table, not the order of the grants. P::staffCompensation adds
        // nothing, as no module is tied to it.
        QTest::newRow("calendar and payroll")
            << false << QList<P>{P::payroll, P::calendar, P::staffCompensation} << "calendar payroll settings";
        QTest::newRow("every permission")
            << false << allPermissionKeys()
            << "dashboard calendar bookings requests customers contracts venues catalog events tasks resources "
               "inventory staff payments expenses payroll reports settings";
        // Gives the same result as no permission at all, since settings is open to members anyway.
        QTest::newRow("settings permission alone") << false << QList<P>{P::settings} << "settings";
        // Holding every permission does not help here: FakeSession::can answers false for platform
        // staff, and settings needs an organization.
        QTest::newRow("platform staff") << true << allPermissionKeys() << "";
    }
    void permittedFor()
    {
        QFETCH(bool, platformStaff);
        QFETCH(QList<PermissionKey>, permissions);
        const FakeSession session{platformStaff, {permissions.begin(), permissions.end()}};
        QTEST(namesOf(AppModule::permittedFor(session)), "modules");
        // Ties the two ways of asking together: a module is in the permitted list exactly when
        // openTo accepts the same session.
        for (AppModule module : AppModule::available())
            QCOMPARE(module.openTo(session), AppModule::permittedFor(session).contains(module));
    }

    // Settings is open to every member of an organization, not to the platform's own staff; every
    // other module follows the permission alone.
    void openToAllMembersNeedsAnOrganization()
    {
        const AppModule settings = AppModule::settings;
        // Membership is enough for settings even when can refuses every key; the next check turns
        // both values round and expects a refusal.
        QVERIFY(settings.openTo(ModuleAccess{.inOrganization = true, .can = [](PermissionKey) { return false; }}));
        QVERIFY(!settings.openTo(ModuleAccess{.inOrganization = false, .can = [](PermissionKey) { return true; }}));
        const AppModule dashboard = AppModule::dashboard;
        // Outside settings, inOrganization is not consulted. Platform staff are kept out because
        // their session's can already answers false.
        QVERIFY(dashboard.openTo(ModuleAccess{.inOrganization = false, .can = [](PermissionKey) { return true; }}));
        // An empty can has to count as no permission, even for a member of an organization.
        QVERIFY(!dashboard.openTo(ModuleAccess{.inOrganization = true, .can = {}}));
        // Every other permission together must not stand in for the missing one.
        QVERIFY(!AppModule(AppModule::payroll).openTo(FakeSession{false, everyPermission() - QSet{PermissionKey::payroll}}));
    }
};

VELMORA_TEST_CLASS(AppModuleTest)
#include "app_module_test.moc"

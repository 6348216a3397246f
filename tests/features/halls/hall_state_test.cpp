// The cached halls, what the hall editor refreshes, and the hall labels.

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/halls/providers/hall_providers.h"
#include "features/halls/presentation/hall_state.h"
#include "features/venues/providers/venue_providers.h"
#include "support/network/settle.h"
#include "i18n/localization/kit_localizations.h"
#include "support/test_support.h"

#include <QWidget>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};

// Builds a hall from its two ids alone and uses the id as the name too. The fake repository and
// the tests both call it, so getHall("h1") answers with the same hall as hall("h1", "v1") in a
// test.
Hall hall(const QString &id, const QString &venueId)
{
    Hall h;
    h.id = id;
    h.venueId = venueId;
    h.details.name = id;
    h.details.guestRange = GuestRange{50, 200};
    h.details.sessions = {HallSession{std::nullopt, QStringLiteral("Evening"), {{20, 0}, {1, 0}}, Money(100000, sar)}};
    return h;
}

// Answers every call at once and counts the reads.
class FakeHalls final : public HallRepository {
public:
    // Keys are a kind, one space and an id, such as "halls v1", "spaces v1" or "hall h1". The rows
    // of whatEachWriteRefreshes_data use the same text, so a key changed here must change there
    // too. Writes are not counted.
    QHash<QString, int> reads;
    // Null lets writes succeed. Once set, it fails creating, updating and setting photos, which go
    // through saved(); deletes and combined-space writes ignore it.
    FailurePtr saveFailure;

    QCoro::Task<Result<QList<Hall>>> listHalls(QString venueId) override
    {
        // operator[] inserts a zero for a key it has not seen, so the first read of a venue counts
        // as 1.
        ++reads["halls " + venueId];
        co_return Ok{QList<Hall>{hall("h1", venueId)}};
    }
    QCoro::Task<Result<Hall>> getHall(QString id) override
    {
        ++reads["hall " + id];
        co_return Ok{hall(id, "v1")};
    }
    // The details are dropped and the answer is the plain sample hall. Tests therefore recognise a
    // refresh by the read counts, not by changed content.
    QCoro::Task<Result<Hall>> createHall(QString venueId, HallDetails) override { return saved("h9", venueId); }
    QCoro::Task<Result<Hall>> updateHall(QString id, HallDetails) override { return saved(id, "v1"); }
    QCoro::Task<Result<Unit>> deleteHall(QString) override { co_return ok(); }
    QCoro::Task<Result<Hall>> setGallery(QString id, QStringList) override { return saved(id, "v1"); }
    QCoro::Task<Result<QList<CombinedSpace>>> listCombinedSpaces(QString venueId) override
    {
        // The list stays empty even after createCombinedSpace, so here too only the count shows a
        // reload.
        ++reads["spaces " + venueId];
        co_return Ok{QList<CombinedSpace>{}};
    }
    QCoro::Task<Result<CombinedSpace>> createCombinedSpace(QString venueId, CombinedSpaceDetails details) override
    {
        co_return Ok{CombinedSpace{QStringLiteral("cs-1"), venueId, details}};
    }
    QCoro::Task<Result<CombinedSpace>> updateCombinedSpace(QString id, CombinedSpaceDetails details) override
    {
        co_return Ok{CombinedSpace{id, QStringLiteral("v1"), details}};
    }
    QCoro::Task<Result<Unit>> deleteCombinedSpace(QString) override { co_return ok(); }

private:
    // The strings are taken by value because a coroutine keeps its own copies of such parameters;
    // a reference could dangle once the task is suspended.
    QCoro::Task<Result<Hall>> saved(QString id, QString venueId)
    {
        if (saveFailure)
            co_return Err{saveFailure};
        co_return Ok{hall(id, venueId)};
    }
};

class FakeVenues final : public VenueRepository {
public:
    // Counts loads of the venue list. The load that init() waits for makes it 1, so one refresh in
    // a test brings it to 2.
    int lists = 0;
    QCoro::Task<Result<Paged<VenueSummary>>> listVenues(PageRequest, std::optional<QString>) override
    {
        ++lists;
        VenueSummary venue;
        venue.id = QStringLiteral("v1");
        co_return Ok{Paged<VenueSummary>{{venue}, PageMeta{1, 1, 1}}};
    }
    QCoro::Task<Result<Venue>> getVenue(QString) override { co_return Ok{Venue{}}; }
    QCoro::Task<Result<Venue>> createVenue(VenueProfile) override { co_return Ok{Venue{}}; }
    QCoro::Task<VenueWrite> updateVenue(QString, VenueProfile, std::optional<VenueProfile>) override
    {
        co_return VenueWrite{Ok{Venue{}}, true};
    }
    QCoro::Task<Result<Unit>> deleteVenue(QString) override { co_return ok(); }
    QCoro::Task<VenueWrite> setGallery(QString, QStringList) override { co_return VenueWrite{Ok{Venue{}}, true}; }
};

// What the organization settings save does once the currency changed.
class CurrencySwitch final : public Notifier<int> {
public:
    // The state is never used. The class is a notifier because organizationCurrencyChanged needs a
    // ref, and ref() supplies one inside the container under test.
    int build(Ref) override { return 0; }
    void changed() { organizationCurrencyChanged(ref()); }
};
const NotifierProvider<CurrencySwitch> currencySwitchProvider;

// Names h1 and h2, the halls that the "space saved" case passes along. Each sample hall takes up
// to 200 guests, so 400 is the two together.
CombinedSpaceDetails twoHalls()
{
    return CombinedSpaceDetails{QStringLiteral("Both"), {"h1", "h2"}, {50, 400}, true};
}

} // namespace

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so these column types
// are declared to it, at global scope as the macro requires.
Q_DECLARE_METATYPE(velmora::DailyTimeRange)
Q_DECLARE_METATYPE(velmora::GuestRange)

class HallStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so counts and
    // revisions start afresh every time. The fakes replace the repositories, the listeners start
    // the first loads, and the waits let those finish, so a test begins with one read each of
    // "halls v1" and "hall h1".
    void init()
    {
        m_halls = std::make_shared<FakeHalls>();
        m_venues = std::make_shared<FakeVenues>();
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            hallRepositoryProvider.overrideWithValue(m_halls),
            venueRepositoryProvider.overrideWithValue(m_venues),
            // The venue options are the signed-in organization's.
            sessionOrganizationIdProvider.overrideWithValue(std::optional<QString>(QStringLiteral("org-demo"))),
        });
        // What the venue's halls tab and the shell show.
        m_shown.push_back(m_container->listen(hallsProvider("v1"), [](const AsyncValue<QList<Hall>> &) {}));
        m_shown.push_back(m_container->listen(combinedSpacesProvider("v1"), [](const AsyncValue<QList<CombinedSpace>> &) {}));
        // The tests write to this same id, which is how a reload of a single shown hall becomes
        // visible in the counts.
        m_shown.push_back(m_container->listen(hallProvider("h1"), [](const AsyncValue<Hall> &) {}));
        m_shown.push_back(m_container->listen(venueOptionsProvider, [](const AsyncValue<QList<VenueSummary>> &) {}));
        m_shown.push_back(m_container->listen(hallEditorProvider, [](const SubmitState &) {}));
        // The loads are asynchronous. QTRY_VERIFY runs the event loop until the value is there or
        // the time is up; without it a test could count a first load as a refresh.
        QTRY_VERIFY(m_container->read(hallsProvider("v1")).hasValue());
        QTRY_VERIFY(m_container->read(venueOptionsProvider).hasValue());
        QTRY_VERIFY(m_container->read(hallProvider("h1")).hasValue());
    }
    void cleanup()
    {
        // The subscriptions belong to the container, so they go before it does.
        m_shown.clear();
        m_container.reset();
    }

    void anUnboundRepositoryNamesItself()
    {
        // No overrides are given, so reading a provider that needs the repository throws. Only the
        // start of the message is compared, which leaves the rest free to change.
        ProviderContainer bare;
        try {
            bare.read(listHallsProvider);
            QFAIL("read an unbound repository");
        } catch (const UnboundProviderError &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("HallRepository is not bound.")));
        }
    }

    // A hall write reloads the venue's halls, its combined spaces, the venue options and the hall,
    // and bumps the venues revision; a combined-space write reloads only the combined spaces.
    void whatEachWriteRefreshes_data()
    {
        // "write" selects the case in the switch below, "reloaded" holds the read keys that must
        // rise by one, and "venues" tells whether the venue options reload and the venues revision
        // moves.
        QTest::addColumn<int>("write");
        QTest::addColumn<QStringList>("reloaded");
        QTest::addColumn<bool>("venues");
        QTest::newRow("hall saved") << 0 << QStringList{"halls v1", "spaces v1", "hall h1"} << true;
        // "hall h1" is missing on purpose: the deleted hall must not be fetched again, although
        // init() still listens to it.
        QTest::newRow("hall deleted") << 1 << QStringList{"halls v1", "spaces v1"} << true;
        QTest::newRow("hall photos") << 2 << QStringList{"halls v1", "spaces v1", "hall h1"} << true;
        QTest::newRow("space saved") << 3 << QStringList{"spaces v1"} << false;
        QTest::newRow("space deleted") << 4 << QStringList{"spaces v1"} << false;
    }
    void whatEachWriteRefreshes()
    {
        QFETCH(int, write);
        QFETCH(QStringList, reloaded);
        QFETCH(bool, venues);
        // QHash shares its data until one side is written to, so this copy keeps the old counts
        // while the fake goes on counting.
        const QHash<QString, int> before = m_halls->reads;
        HallEditor &editor = m_container->read(hallEditorProvider.notifier());
        const Hall h1 = hall("h1", "v1");
        switch (write) {
        case 0: QVERIFY(settle(editor.save(h1.details, QStringLiteral("h1"), "v1")).value->isOk()); break;
        case 1: QVERIFY(settle(editor.remove(h1)).value->isOk()); break;
        case 2: QVERIFY(settle(editor.setGallery(h1, {})).value->isOk()); break;
        case 3: QVERIFY(settle(editor.saveCombined(twoHalls(), std::nullopt, {h1, hall("h2", "v1")}, "v1")).value->isOk()); break;
        case 4: QVERIFY(settle(editor.deleteCombined(CombinedSpace{"cs-1", "v1", twoHalls()})).value->isOk()); break;
        }
        // The write may be done while the reloads it started are still running, so the counts are
        // compared only when none of the four providers is loading.
        QTRY_VERIFY(!m_container->read(hallsProvider("v1")).isLoading() && !m_container->read(combinedSpacesProvider("v1")).isLoading()
                    && !m_container->read(hallProvider("h1")).isLoading() && !m_container->read(venueOptionsProvider).isLoading());
        // Keys outside the row are checked for a difference of 0, so a needless reload fails as
        // well. For "hall deleted", halls and spaces each go up by 1 and "hall h1" by 0.
        for (const QString &read : {QStringLiteral("halls v1"), QStringLiteral("spaces v1"), QStringLiteral("hall h1")})
            QCOMPARE(m_halls->reads.value(read) - before.value(read), reloaded.contains(read) ? 1 : 0);
        // This is the total since init(), not a difference: 1 from the first load, plus 1 if the
        // write refreshed the options.
        QCOMPARE(m_venues->lists, venues ? 2 : 1);
        QCOMPARE(m_container->read(venuesRevisionProvider), venues ? 1 : 0);
        // After a successful write the editor holds no failure. The extra parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        QCOMPARE(m_container->read(hallEditorProvider), (SubmitState{false, nullptr}));
    }

    void aFailedWriteRefreshesNothing()
    {
        m_halls->saveFailure = ConflictFailure::make(QStringLiteral("NAME_TAKEN"));
        const Hall h1 = hall("h1", "v1");
        // The failure reaches the caller as the result and also stays in the editor's state, where
        // the next check reads its code.
        QVERIFY(!settle(m_container->read(hallEditorProvider.notifier()).save(h1.details, QStringLiteral("h1"), "v1")).value->isOk());
        QCOMPARE(*m_container->read(hallEditorProvider).failure->code(), QStringLiteral("NAME_TAKEN"));
        QCOMPARE(m_halls->reads.value("halls v1"), 1);
        QCOMPARE(m_container->read(venuesRevisionProvider), 0);
    }

    // Amounts cached in the old currency are read again once the currency changed.
    void aNewCurrencyReloadsEveryCacheOfAmounts()
    {
        m_container->read(currencySwitchProvider.notifier()).changed();
        // The first load made each count 1, so 2 means one reload. QTRY_COMPARE waits because the
        // reloads finish later than changed() returns.
        QTRY_COMPARE(m_halls->reads.value("halls v1"), 2);
        QTRY_COMPARE(m_halls->reads.value("hall h1"), 2);
        QTRY_COMPARE(m_halls->reads.value("spaces v1"), 2);
        QCOMPARE(m_container->read(venuesRevisionProvider), 1);
        QCOMPARE(m_container->read(currencyRevisionProvider), 1);
        // A venue nobody shows is read afresh on its next read, not now.
        QCOMPARE(m_halls->reads.value("halls v2"), 0);
    }

    void timesOfAHallRange_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<DailyTimeRange>("range");
        QTest::addColumn<QString>("text");
        QTest::newRow("en past midnight") << "en" << DailyTimeRange{{20, 0}, {1, 0}} << QStringLiteral("8:00 PM – 1:00 AM");
        // The Arabic row expects Arabic digits and day-half marks, so both numbers and words must
        // follow the language.
        QTest::newRow("ar past midnight") << "ar" << DailyTimeRange{{20, 0}, {1, 0}} << QStringLiteral("٨:٠٠ م – ١:٠٠ ص");
        QTest::newRow("en afternoon") << "en" << DailyTimeRange{{13, 0}, {18, 30}} << QStringLiteral("1:00 PM – 6:30 PM");
    }
    void timesOfAHallRange()
    {
        QFETCH(QString, language);
        QFETCH(DailyTimeRange, range);
        QFETCH(QString, text);
        QCOMPARE(timeRangePlain(AppFormatters::forLanguage(language), range), text);
        QWidget view;
        // timeRangeText gets no language argument, only the widget, so the locale must be set
        // before the call. Both ways of formatting must give the same text.
        view.setLocale(QLocale(language));
        QCOMPARE(timeRangeText(&view, range), text);
    }

    void guestsOfAHall_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<GuestRange>("range");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en" << GuestRange{50, 200} << QStringLiteral("50–200 guests");
        QTest::newRow("ar") << "ar" << GuestRange{50, 200} << QStringLiteral("٥٠–٢٠٠ ضيف");
        // An empty range is still written out as numbers rather than left blank.
        QTest::newRow("none") << "en" << GuestRange{0, 0} << QStringLiteral("0–0 guests");
    }
    void guestsOfAHall()
    {
        QFETCH(QString, language);
        QFETCH(GuestRange, range);
        QFETCH(QString, text);
        QWidget view;
        view.setLocale(QLocale(language));
        QCOMPARE(HallLabels::guestRange(lookupAppLocalizations(QLocale(language)), &view, range), text);
    }

    void settingsOfAHall()
    {
        const AppLocalizations &en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        const AppLocalizations &ar = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
        QCOMPARE(HallLabels::hallSetting(en, HallSetting::mixed), QStringLiteral("Indoor & outdoor"));
        QCOMPARE(HallLabels::hallSetting(ar, HallSetting::outdoor), QStringLiteral("خارجية"));
        // An unknown setting shows the name passed with it, trimmed: "  Rooftop " becomes
        // "Rooftop". An empty name falls back to the word for unknown.
        QCOMPARE(HallLabels::hallSetting(en, HallSetting::unknown, QStringLiteral("  Rooftop ")), QStringLiteral("Rooftop"));
        QCOMPARE(HallLabels::hallSetting(en, HallSetting::unknown, QStringLiteral("")), QStringLiteral("Unknown"));
        // Without a setting, the call returns a function bound to these localizations, which then
        // takes the setting and an optional name.
        const HallLabels::SettingLabel label = HallLabels::hallSetting(ar);
        QCOMPARE(label(HallSetting::indoor, std::nullopt), QStringLiteral("داخلية"));
        QCOMPARE(label(HallSetting::unknown, std::nullopt),
                 lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar"))).unknown());
    }

private:
    std::shared_ptr<FakeHalls> m_halls;
    std::shared_ptr<FakeVenues> m_venues;
    std::unique_ptr<ProviderContainer> m_container;
    // Declared after m_container, so on destruction the subscriptions go first here too.
    std::vector<ProviderSubscription> m_shown;
};

VELMORA_TEST_CLASS(HallStateTest)
#include "hall_state_test.moc"

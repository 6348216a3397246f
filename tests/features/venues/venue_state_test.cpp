// What the venue editor refreshes after its writes, and what the venue list asks for.

#include "shared/state/revision.h"
#include "shared/state/venue_scope.h"
#include "features/venues/providers/venue_providers.h"
#include "features/venues/presentation/venue_state.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Only the id varies, so a test can tell by the id alone which venue was read.
Venue sampleVenue(const QString &id)
{
    Venue venue;
    venue.id = id;
    venue.profile.name = QStringLiteral("Palace");
    venue.profile.address = Address{QStringLiteral("King Fahd Road"), QStringLiteral("Riyadh"), QStringLiteral("SA")};
    venue.profile.timeZone = QStringLiteral("Asia/Riyadh");
    return venue;
}

// Answers at once and counts the reads; writes fail when told to.
class CountingVenues final : public VenueRepository {
public:
    // The ids passed to getVenue, in call order. Writes do not add to it, so growth after a save
    // means a real reload.
    QStringList reads;
    int lists = 0;
    // One entry per listVenues call; an empty optional means that the list was asked for without a
    // search.
    QList<std::optional<QString>> searches;
    // Null lets writes succeed. Once set, updateVenue and deleteVenue return it, while reads,
    // createVenue and setGallery go on succeeding.
    FailurePtr failure;
    // Read only when failure is set. True stands for a save of which one part reached the server
    // before another was refused.
    bool changedBeforeFailing = false;

    QCoro::Task<Result<Paged<VenueSummary>>> listVenues(PageRequest, std::optional<QString> search) override
    {
        ++lists;
        searches.append(search);
        VenueSummary row;
        row.id = QStringLiteral("v1");
        co_return Ok{Paged<VenueSummary>{{row}, PageMeta{1, 1, 1}}};
    }
    QCoro::Task<Result<Venue>> getVenue(QString id) override
    {
        reads.append(id);
        co_return Ok{sampleVenue(id)};
    }
    QCoro::Task<Result<Venue>> createVenue(VenueProfile) override { co_return Ok{sampleVenue(QStringLiteral("v9"))}; }
    QCoro::Task<VenueWrite> updateVenue(QString id, VenueProfile, std::optional<VenueProfile>) override
    {
        if (failure)
            co_return VenueWrite{Err{failure}, changedBeforeFailing};
        co_return VenueWrite{Ok{sampleVenue(id)}, true};
    }
    QCoro::Task<Result<Unit>> deleteVenue(QString) override
    {
        if (failure)
            co_return Err{failure};
        co_return ok();
    }
    QCoro::Task<VenueWrite> setGallery(QString id, QStringList) override { co_return VenueWrite{Ok{sampleVenue(id)}, true}; }
};

} // namespace

// Each test drives the venue editor or the search through a real provider container over the
// counting repository. What a write refreshes is then read from two places: the venues revision,
// and how often the repository was asked again.
class VenueStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds a new repository and container for each test, then subscribes to what the pages would
    // show. Without these listeners a write would have nothing on screen to reload, and the counts
    // would prove little.
    void init()
    {
        m_venues = std::make_shared<CountingVenues>();
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            venueRepositoryProvider.overrideWithValue(std::shared_ptr<VenueRepository>(m_venues)),
            sessionOrganizationIdProvider.overrideWithValue(std::optional<QString>(QStringLiteral("org-demo"))),
        });
        // What the venue's page, the venues page and the shell show.
        m_shown.push_back(m_container->listen(venueProvider(QStringLiteral("v1")), [](const AsyncValue<Venue> &) {}));
        // The subscription to venue v1 just above must stay first in m_shown, because
        // aDeleteLetsThePageLeaveBeforeAnythingReloads drops it through begin().
        m_shown.push_back(m_container->listen(venueListProvider, [](const AsyncValue<PagedState<VenueSummary>> &) {}));
        // The options and the venue list both fetch through listVenues, which is why one refresh
        // adds two to the list count.
        m_shown.push_back(m_container->listen(venueOptionsProvider, [](const AsyncValue<QList<VenueSummary>> &) {}));
        m_shown.push_back(m_container->listen(venueEditorProvider, [](const SubmitState &) {}));
        // Waits for the first loads to finish, so that the counts a test notes at its start do not
        // grow from them later.
        QTRY_VERIFY(m_container->read(venueProvider(QStringLiteral("v1"))).hasValue());
        QTRY_VERIFY(m_container->read(venueListProvider).hasValue());
        QTRY_VERIFY(m_container->read(venueOptionsProvider).hasValue());
    }
    void cleanup()
    {
        // The subscriptions belong to the container, so they are let go before it is destroyed.
        m_shown.clear();
        m_container.reset();
    }

    void aSaveReloadsTheVenueTheListsAndTheRevision()
    {
        // The first loads have already been counted, so the test compares against these starting
        // values and not against zero.
        const int revision = m_container->read(venuesRevisionProvider);
        const int lists = m_venues->lists;
        const qsizetype reads = m_venues->reads.size();
        VenueEditor &editor = m_container->read(venueEditorProvider.notifier());
        const Outcome<Venue> saved = *settle(editor.save(sampleVenue(QStringLiteral("v1")).profile, sampleVenue(QStringLiteral("v1")))).value;
        QVERIFY(saved.isOk());
        QCOMPARE(m_container->read(venuesRevisionProvider), revision + 1);
        // The reloads run through the event loop after the save has returned, so they are waited
        // for, whereas the revision above is already raised.
        QTRY_VERIFY(m_venues->reads.size() > reads);
        QCOMPARE(m_venues->reads.last(), QStringLiteral("v1"));
        // The venues page and the venue options each list again.
        QTRY_VERIFY(m_venues->lists >= lists + 2);
        QVERIFY(!m_container->read(venueEditorProvider).busy);
        // Once each: what watches the venues revision is not also invalidated.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The wait above stops as soon as two lists have arrived. Only this exact comparison,
        // after more events have run, catches a third list or a second read.
        QCOMPARE(m_venues->lists, lists + 2);
        QCOMPARE(m_venues->reads.size(), reads + 1);
    }

    void aFailedSaveRefreshesOnlyWhatTheServerChanged_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing changed") << false;
        QTest::newRow("the profile saved, a day refused") << true;
    }
    // Both rows fail and leave the failure in the editor's state. Only the revision differs: it
    // stays when nothing was written and rises by one when part of the save went through, since
    // the pages would otherwise show old data.
    void aFailedSaveRefreshesOnlyWhatTheServerChanged()
    {
        QFETCH(bool, changed);
        m_venues->failure = ConflictFailure::make();
        m_venues->changedBeforeFailing = changed;
        const int revision = m_container->read(venuesRevisionProvider);
        VenueEditor &editor = m_container->read(venueEditorProvider.notifier());
        const Outcome<Venue> saved = *settle(editor.save(sampleVenue(QStringLiteral("v1")).profile, sampleVenue(QStringLiteral("v1")))).value;
        QVERIFY(saved.isErr());
        QCOMPARE(m_container->read(venuesRevisionProvider), changed ? revision + 1 : revision);
        QVERIFY(m_container->read(venueEditorProvider).failure);
    }

    // remove() takes a callback that runs between the delete and the refresh. The page drops its
    // subscription there, so when the revision rises nobody watches v1 and the deleted venue is
    // not read again.
    void aDeleteLetsThePageLeaveBeforeAnythingReloads()
    {
        const int revision = m_container->read(venuesRevisionProvider);
        const qsizetype reads = m_venues->reads.size();
        // Starts empty, so the comparison below also fails if the callback never ran.
        std::optional<int> revisionWhenLeaving;
        VenueEditor &editor = m_container->read(venueEditorProvider.notifier());
        ProviderContainer *container = m_container.get();
        const auto deleted = *settle(editor.remove(QStringLiteral("v1"), [&] {
                                 revisionWhenLeaving = container->read(venuesRevisionProvider);
                                 // The page stops showing the venue.
                                 m_shown.erase(m_shown.begin());
                             })).value;
        QVERIFY(deleted.isOk());
        // The callback still saw the old revision, which proves that it ran before the refresh.
        QCOMPARE(revisionWhenLeaving, std::optional<int>(revision));
        QCOMPARE(m_container->read(venuesRevisionProvider), revision + 1);
        // Gives a late reload the chance to happen; without this the unchanged read count below
        // could simply be too early.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(m_venues->reads.size(), reads);
    }

    // The typed text is trimmed, so "  palace " is sent as "palace", and an empty text is sent as
    // no search at all instead of an empty string.
    void theListSendsTheSearchOnlyWhenThereIsOne()
    {
        m_container->read(venueSearchProvider.notifier()).set(QStringLiteral("  palace "));
        // The list asks again asynchronously, hence the retry. last() has an entry to return
        // because init() waited for the first list.
        QTRY_COMPARE(m_venues->searches.last(), std::optional<QString>(QStringLiteral("palace")));
        m_container->read(venueSearchProvider.notifier()).set(QString());
        QTRY_COMPARE(m_venues->searches.last(), std::nullopt);
    }

private:
    // Shared with the container's override, so a test can set failures and read counts on the same
    // object the providers use.
    std::shared_ptr<CountingVenues> m_venues;
    std::unique_ptr<ProviderContainer> m_container;
    // Declared after the container so that, as in cleanup(), the subscriptions are destroyed
    // first.
    std::vector<ProviderSubscription> m_shown;
};

VELMORA_TEST_CLASS(VenueStateTest)
#include "venue_state_test.moc"

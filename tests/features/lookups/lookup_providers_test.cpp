/*
 * Checks how the lookup providers cache, reload and fail, using a fake repository that counts its
 * calls and labels each entry with the current language. The fake and the provider container share
 * one CurrentLanguage object, so a switch through localeProvider shows up in the names the fake
 * returns next. The tests subscribe to providers to keep them in use, poll until the asynchronous
 * values arrive, and then compare the call counts to tell a cached value from a new fetch.
 */
#include "features/lookups/presentation/lookup_providers.h"
#include "kit/di/kit_providers.h"
#include "kit/language/locale_controller.h"
#include "support/test_support.h"

using namespace velmora;

namespace {

// Answers every list at once, naming its one entry in the language the request would carry.
class FakeLookups final : public LookupRepository {
public:
    explicit FakeLookups(std::shared_ptr<CurrentLanguage> language) : m_language(std::move(language)) {}

    // Calls per operation, keyed by the same name that appears in the entry. An operation that was
    // not called reads as 0.
    QHash<QString, int> calls;
    // While this is set, facilities() fails with it; null means success. It is read on each call,
    // so a test can clear it between two loads.
    FailurePtr facilitiesFailure;

    QCoro::Task<Result<QList<Lookup>>> organizationTypes() override { return list("organizationTypes"); }
    QCoro::Task<Result<QList<CountryOption>>> countries() override { co_return Ok{QList<CountryOption>{{"EG", name("countries")}}}; }
    QCoro::Task<Result<QList<CurrencyOption>>> currencies() override
    {
        co_return Ok{QList<CurrencyOption>{{Currency{"EGP", "E£", 2}, name("currencies")}}};
    }
    QCoro::Task<Result<QList<Lookup>>> eventTypes() override { return list("eventTypes"); }
    QCoro::Task<Result<QList<Lookup>>> bookingSources() override { return list("bookingSources"); }
    QCoro::Task<Result<QList<Lookup>>> paymentMethods() override { return list("paymentMethods"); }
    QCoro::Task<Result<QList<Lookup>>> staffPositions() override { return list("staffPositions"); }
    QCoro::Task<Result<QList<Lookup>>> expenseCategories() override { return list("expenseCategories"); }
    QCoro::Task<Result<QList<Lookup>>> stockUnits() override { return list("stockUnits"); }
    QCoro::Task<Result<QList<Lookup>>> stockCategories() override { return list("stockCategories"); }
    QCoro::Task<Result<QList<FacilityType>>> facilities() override
    {
        // Building the name also counts the call, so this comes before the failure check and
        // failed loads are counted too.
        const QString entry = name("facilities");
        if (facilitiesFailure)
            co_return Err{facilitiesFailure};
        co_return Ok{QList<FacilityType>{{"3", entry}}};
    }
    QCoro::Task<Result<QStringList>> timeZones() override
    {
        // Zone names do not depend on the language, so the call is counted here without the
        // labelled name.
        ++calls[QStringLiteral("timeZones")];
        co_return Ok{QStringList{QStringLiteral("Africa/Cairo")}};
    }

private:
    // Counts the call as a side effect, so it has to run exactly once per operation. In English,
    // "eventTypes" gives "en:eventTypes".
    QString name(const char *operation)
    {
        ++calls[QLatin1String(operation)];
        return m_language->code() + QLatin1Char(':') + QLatin1String(operation);
    }
    // The coroutine's frame keeps the bare pointer, so callers pass string literals, which outlive
    // it.
    QCoro::Task<Result<QList<Lookup>>> list(const char *operation)
    {
        const QString entry = name(operation);
        co_return Ok{QList<Lookup>{{"1", entry}}};
    }

    std::shared_ptr<CurrentLanguage> m_language;
};

// Loading, failed and empty lists all give an empty text, so a test can poll this until the wanted
// name appears.
template <typename T>
QString firstName(const AsyncValue<QList<T>> &value)
{
    return value.hasValue() && !value.value().isEmpty() ? value.value().first().name : QString();
}

} // namespace

class LookupProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The same object goes to the fake and to the container. With two separate ones, the fake
        // would go on answering in English after the switch.
        m_language = std::make_shared<CurrentLanguage>(QStringLiteral("en"));
        m_lookups = std::make_shared<FakeLookups>(m_language);
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            lookupRepositoryProvider.overrideWithValue(m_lookups),
            currentLanguageProvider.overrideWithValue(m_language),
            preferencesProvider.overrideWithValue(std::make_shared<InMemoryPreferences>()),
        });
    }
    void cleanup()
    {
        // The subscriptions belong to the container, so they are released before it is destroyed.
        m_subscriptions.clear();
        m_container.reset();
    }

    void unboundRepositoryNamesItself()
    {
        // A container without the overrides from init, so nothing provides the repository and
        // reading a provider that depends on it must throw.
        ProviderContainer bare;
        try {
            bare.read(loadReferenceDataProvider);
            QFAIL("read an unbound repository");
        } catch (const UnboundProviderError &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("LookupRepository is not bound.")));
        }
    }

    // Open forms keep their lists; a change of language reads the named lists again in the new
    // language, and keeps the zones.
    void languageChangeReloadsNamedListsOnly()
    {
        // The subscriptions stand for open forms: they keep the providers in use through the
        // language change.
        listen(eventTypesProvider);
        listen(bookingSourcesProvider);
        listen(currenciesProvider);
        listen(timeZonesProvider);
        QTRY_COMPARE(firstName(m_container->read(eventTypesProvider)), QStringLiteral("en:eventTypes"));
        QTRY_VERIFY(m_container->read(timeZonesProvider).hasValue());
        QCOMPARE(firstName(m_container->read(bookingSourcesProvider)), QStringLiteral("en:bookingSources"));

        // Read again without a change: cached.
        m_container->read(eventTypesProvider);
        // The first load is still the only one, so the extra read was answered from the cache.
        QCOMPARE(m_lookups->calls.value("eventTypes"), 1);

        m_container->read(localeProvider.notifier()).select(QLocale(QStringLiteral("ar")));
        QTRY_COMPARE(firstName(m_container->read(eventTypesProvider)), QStringLiteral("ar:eventTypes"));
        QTRY_COMPARE(firstName(m_container->read(bookingSourcesProvider)), QStringLiteral("ar:bookingSources"));
        QTRY_COMPARE(firstName(m_container->read(currenciesProvider)), QStringLiteral("ar:currencies"));
        QCOMPARE(m_lookups->calls.value("eventTypes"), 2);
        // The zones were loaded once before the switch and must not be loaded again, while the
        // event types went from 1 call to 2.
        QCOMPARE(m_lookups->calls.value("timeZones"), 1);
        QVERIFY(m_container->read(timeZonesProvider).hasValue());
        // Lists nobody showed were not fetched.
        QCOMPARE(m_lookups->calls.value("paymentMethods"), 0);
    }

    void failedListStaysFailedUntilInvalidated()
    {
        m_lookups->facilitiesFailure = NetworkFailure::instance();
        listen(facilitiesProvider);
        QTRY_VERIFY(m_container->read(facilitiesProvider).hasError());
        QCOMPARE(m_container->read(facilitiesProvider).error()->kind(), FailureKind::network);
        // Leaves time for an automatic retry to show itself; the count must still be 1 afterwards.
        QTest::qWait(20);
        QCOMPARE(m_lookups->calls.value("facilities"), 1);

        m_lookups->facilitiesFailure = nullptr;
        // Removing the cause is not enough, since the provider holds on to its error. Invalidating
        // it is what causes the second call.
        m_container->invalidate(facilitiesProvider);
        QTRY_COMPARE(firstName(m_container->read(facilitiesProvider)), QStringLiteral("en:facilities"));
        QCOMPARE(m_lookups->calls.value("facilities"), 2);
    }

private:
    // The callback does nothing; the stored subscription is what matters, as it keeps the provider
    // in use until cleanup.
    template <typename P>
    void listen(const P &provider)
    {
        m_subscriptions.push_back(m_container->listen(provider, [](const typename P::Notified &) {}));
    }

    std::shared_ptr<CurrentLanguage> m_language;
    std::shared_ptr<FakeLookups> m_lookups;
    std::unique_ptr<ProviderContainer> m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

VELMORA_TEST_CLASS(LookupProvidersTest)
#include "lookup_providers_test.moc"

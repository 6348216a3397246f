// The maintenance rule, the use case that applies it before any request, the figures of a
// resource card, the labels of reservation states, and the write controller's state.

#include "shared/state/revision.h"
#include "features/resources/presentation/resource_labels.h"
#include "features/resources/presentation/resource_providers.h"
#include "features/resources/presentation/resource_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "support/network/settle.h"
#include "support/test_support.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/kit_localizations.h"

#include <QTimeZone>

using namespace velmora;
using namespace velmora::test;

namespace {

Resource sampleResource(int owned, int outOfService, int peak = 0)
{
    Resource resource;
    resource.id = QStringLiteral("res-palace-round-tables");
    resource.name = QStringLiteral("Round Tables");
    resource.venueName = QStringLiteral("Al Noor Palace");
    resource.quantityOwned = owned;
    resource.outOfService = outOfService;
    resource.peakReserved = peak;
    return resource;
}

// Records what reaches the server; answers with the next result.
class FakeResourceRepository final : public ResourceRepository {
public:
    // Calls in the order they arrive, resource id first. An empty list shows that a refusal
    // happened before the repository was reached.
    QList<std::pair<QString, MaintenanceInput>> started;
    QList<std::pair<QString, QString>> ended;
    // Shared by the three methods that return details, and copied out on each call rather than
    // used up: it stays in force until a test replaces it. The default is a success with empty
    // details.
    Result<ResourceDetails> next = Ok{ResourceDetails{}};

    QCoro::Task<Result<QList<Resource>>> listResources(std::optional<QString>) override
    {
        co_return Ok{QList<Resource>{}};
    }
    QCoro::Task<Result<ResourceDetails>> getResource(QString) override { co_return next; }
    QCoro::Task<Result<ResourceDetails>> startMaintenance(QString id, MaintenanceInput input) override
    {
        // Recorded before answering, so a call that ends in a failure still leaves its entry.
        started.append({id, input});
        co_return next;
    }
    QCoro::Task<Result<ResourceDetails>> endMaintenance(QString id, QString recordId) override
    {
        ended.append({id, recordId});
        co_return next;
    }
};

const QDate today(2026, 3, 10);

// A null failure gives an empty map, so input that passes the rule compares equal to an empty set
// of reasons. The map is ordered by field, which makes the order in which the rule reports its
// reasons irrelevant.
QMap<QString, ValidationReason> reasonsOf(const ValidationFailurePtr &failure)
{
    QMap<QString, ValidationReason> reasons;
    if (failure) {
        for (const auto &[field, reason] : failure->reasons())
            reasons.insert(field, reason);
    }
    return reasons;
}

using Reasons = QMap<QString, ValidationReason>;

} // namespace

// Stands outside the anonymous namespace with the full name because the macro specializes a Qt
// template at global scope. The test data column of this type needs it.
Q_DECLARE_METATYPE(velmora::MaintenanceInput)

class ResourcesRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void maintenanceRule_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<MaintenanceInput>("input");
        QTest::addColumn<Reasons>("reasons");
        const QString ok = QStringLiteral("Broken leg");
        // Leaves out the return date unless a row gives one; without a date the date check has
        // nothing to refuse.
        const auto input = [](int quantity, QString reason, std::optional<QDate> until = std::nullopt) {
            return MaintenanceInput{quantity, std::move(reason), until};
        };
        QTest::newRow("1 of 3") << 3 << input(1, ok) << Reasons{};
        QTest::newRow("3 of 3") << 3 << input(3, ok) << Reasons{};
        QTest::newRow("0 of 3") << 3 << input(0, ok) << Reasons{{"quantity", ValidationReason::outOfRange}};
        QTest::newRow("4 of 3") << 3 << input(4, ok) << Reasons{{"quantity", ValidationReason::outOfRange}};
        // The quantity must lie between 1 and the units available, so with 0 available even the
        // smallest request is out of range.
        QTest::newRow("none in service") << 0 << input(1, ok) << Reasons{{"quantity", ValidationReason::outOfRange}};
        QTest::newRow("spaces only") << 3 << input(1, QStringLiteral("   ")) << Reasons{{"reason", ValidationReason::required}};
        QTest::newRow("301 characters") << 3 << input(1, QString(301, QLatin1Char('x')))
                                        << Reasons{{"reason", ValidationReason::tooLong}};
        // The raw text is 2 + 300 + 1 = 303 characters, yet it passes: the limit of 300 applies
        // after the outer spaces are trimmed.
        QTest::newRow("300 characters and spaces") << 3 << input(1, QStringLiteral("  ") + QString(300, QLatin1Char('x')) + QStringLiteral(" "))
                                                   << Reasons{};
        // Today is the earliest return date accepted; the next row, one day earlier, is refused.
        QTest::newRow("back today") << 3 << input(1, ok, today) << Reasons{};
        QTest::newRow("back yesterday") << 3 << input(1, ok, today.addDays(-1))
                                        << Reasons{{"untilDate", ValidationReason::outOfRange}};
        // The rule collects one reason for each broken field instead of stopping at the first, so
        // a form can mark all three together.
        QTest::newRow("everything at once") << 2 << input(5, QString(), today.addDays(-3))
                                            << Reasons{{"quantity", ValidationReason::outOfRange},
                                                       {"reason", ValidationReason::required},
                                                       {"untilDate", ValidationReason::outOfRange}};
    }
    void maintenanceRule()
    {
        QFETCH(int, available);
        QFETCH(MaintenanceInput, input);
        QFETCH(Reasons, reasons);
        QCOMPARE(reasonsOf(input.validate(available, today)), reasons);
    }

    // The rule runs against the resource's units in service and the clock's today; a broken rule
    // sends nothing.
    void startMaintenanceChecksFirst()
    {
        auto repository = std::make_shared<FakeResourceRepository>();
        auto clock = std::make_shared<FixedClock>(QDateTime(today, QTime(12, 0)));
        const StartMaintenance start(repository, clock);
        // 5 owned, 2 out: 3 in service.
        const Resource resource = sampleResource(5, 2);
        // 4 is less than the 5 owned but more than the 3 in service, so this is refused only if
        // units in repair are subtracted first.
        const auto refused = settle(start(resource, MaintenanceInput{4, QStringLiteral("x"), std::nullopt}));
        QVERIFY(refused.value->isErr());
        // If the failure were of another kind, the cast would give null and reasonsOf an empty
        // map, and the comparison would fail.
        QCOMPARE(reasonsOf(std::dynamic_pointer_cast<const ValidationFailure>(refused.value->failure())),
                 (Reasons{{"quantity", ValidationReason::outOfRange}}));
        const auto late = settle(start(resource, MaintenanceInput{1, QStringLiteral("x"), today.addDays(-1)}));
        QVERIFY(late.value->isErr());
        // Covers both refusals above, so it has to come before the accepted call adds the first
        // entry.
        QVERIFY(repository->started.isEmpty());
        // Sits on both limits at once: all 3 units in service, back today.
        const auto sent = settle(start(resource, MaintenanceInput{3, QStringLiteral("x"), today}));
        QVERIFY(sent.value->isOk());
        QCOMPARE(repository->started.size(), 1);
        QCOMPARE(repository->started.first().first, resource.id);
    }

    // The bar's share is held to 0…1 and is full when nothing is in service; fully booked needs a
    // peak of at least one.
    void cardFigures_data()
    {
        QTest::addColumn<int>("owned");
        QTest::addColumn<int>("out");
        QTest::addColumn<int>("peak");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("full");
        QTest::newRow("half booked") << 10 << 0 << 5 << 0.5 << false;
        // 5 - 2 leaves 3 in service, and 3 / 3 gives a share of exactly 1.
        QTest::newRow("5 owned, 2 out, peak 3") << 5 << 2 << 3 << 1.0 << true;
        // 2 - 1 leaves 1 in service; 2 / 1 would be 2.0 and is held to 1.0.
        QTest::newRow("peak beyond what is in service") << 2 << 1 << 2 << 1.0 << true;
        // 4 - 4 leaves nothing to divide by, so the share is set to full, while a peak of 0 keeps
        // it from counting as fully booked.
        QTest::newRow("all out of service") << 4 << 4 << 0 << 1.0 << false;
        QTest::newRow("no units") << 0 << 0 << 0 << 1.0 << false;
        QTest::newRow("nothing booked") << 8 << 0 << 0 << 0.0 << false;
    }
    void cardFigures()
    {
        QFETCH(int, owned);
        QFETCH(int, out);
        QFETCH(int, peak);
        QFETCH(double, share);
        QFETCH(bool, full);
        const Resource resource = sampleResource(owned, out, peak);
        QCOMPARE(peakShare(resource), share);
        QCOMPARE(isFullyBooked(resource), full);
    }

    void stateLabels_data()
    {
        // States and tones travel as int columns and are cast back in the test, so the enums need
        // no meta-type declaration.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::newRow("reserved") << "en" << int(ResourceState::reserved) << "Reserved" << int(AppTone::info);
        QTest::newRow("in use") << "en" << int(ResourceState::inUse) << "In use" << int(AppTone::accent);
        QTest::newRow("released, Arabic") << "ar" << int(ResourceState::released) << "متاحة مجددًا" << int(AppTone::neutral);
        QTest::newRow("unknown keeps the server's name") << "en" << int(ResourceState::unknown) << "On loan"
                                                         << int(AppTone::neutral);
    }
    void stateLabels()
    {
        QFETCH(QString, language);
        QFETCH(int, state);
        QFETCH(QString, label);
        QFETCH(int, tone);
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));
        const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(language));
        // Each row passes the same server name with spaces around it: known states must ignore it,
        // and the unknown one must show it trimmed.
        QCOMPARE(ResourceLabels::state(texts, kit, ResourceState(state), QStringLiteral(" On loan ")), label);
        QCOMPARE(int(ResourceLabels::stateTone(ResourceState(state))), tone);
    }

    // A successful write bumps the operations revision; a failed one leaves its failure for the
    // form, and a sheet that opens drops it.
    void actionsBumpAndForget()
    {
        auto repository = std::make_shared<FakeResourceRepository>();
        ProviderContainer container({resourceRepositoryProvider.overrideWithValue(
                                         std::shared_ptr<ResourceRepository>(repository)),
                                     clockProvider.overrideWithValue(std::shared_ptr<const Clock>(
                                         std::make_shared<FixedClock>(QDateTime(today, QTime(12, 0)))))});
        ProviderSubscription held = container.listen(resourceActionsProvider, [](const SubmitState &) {});
        ResourceActions &actions = container.read(resourceActionsProvider.notifier());
        // Only the change from this starting value is checked, not the number itself.
        const int before = container.read(operationsRevisionProvider);

        MaintenanceRecord record;
        record.id = QStringLiteral("mnt-1");
        repository->next = Err{ConflictFailure::make(QStringLiteral("MAINTENANCE_ALREADY_RETURNED"), QStringLiteral("Already back."))};
        const auto failed = settle(actions.endMaintenance(sampleResource(5, 1), record));
        QVERIFY(failed.value->isErr());
        QCOMPARE(container.read(operationsRevisionProvider), before);
        QVERIFY(container.read(resourceActionsProvider).failure);
        // Clears the failure without another write, so a newly opened sheet does not show the
        // error of an earlier action.
        actions.formOpened();
        QVERIFY(!container.read(resourceActionsProvider).failure);

        // Without this the fake would go on answering with the conflict set above.
        repository->next = Ok{ResourceDetails{}};
        // 5 owned less 1 out leaves 4 in service, so a request for 2 is within the rule.
        const auto saved = settle(actions.startMaintenance(sampleResource(5, 1), MaintenanceInput{2, QStringLiteral("x"), std::nullopt}));
        QVERIFY(saved.value->isOk());
        // The failed write added nothing and this one added 1, hence a single step over both.
        QCOMPARE(container.read(operationsRevisionProvider), before + 1);
        // This entry comes from the failed return: the ids were passed on even though the answer
        // was a conflict.
        QCOMPARE(repository->ended.first(), (std::pair<QString, QString>{QStringLiteral("res-palace-round-tables"), QStringLiteral("mnt-1")}));
        QVERIFY(!container.read(resourceActionsProvider).busy);
    }
};

VELMORA_TEST_CLASS(ResourcesRulesTest)
#include "resources_rules_test.moc"

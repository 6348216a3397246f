// The version policy: GET /app-version for a platform, answered from the build that asks (the
// "X-App-Build" header), so the demo can say "up to date", "an update is available" or "this build
// is no longer served" to any build. While a build is refused, every other request it sends is
// answered 426, as the real server does.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"

namespace velmora::demo {

namespace {

// The policy record's field that holds the mode as an integer; setDemoUpdatePolicy writes it and
// modeOf reads it back.
const QString modeKey = QStringLiteral("mode");

// The setting is a macro fixed when the program is built. Any text other than the two tested here
// means up to date.
DemoUpdatePolicy startMode()
{
    const QString setting = QStringLiteral(VELMORA_DEMO_UPDATE);
    if (setting == QLatin1String("available"))
        return DemoUpdatePolicy::updateAvailable;
    if (setting == QLatin1String("required"))
        return DemoUpdatePolicy::updateRequired;
    return DemoUpdatePolicy::upToDate;
}

DemoRecords policyRecords(DemoStore &store)
{
    return store.records(collections::appVersion, QString());
}

// Only the first record counts. With none, the empty object makes every field read as missing
// instead of failing.
QJsonObject policyRecord(DemoStore &store)
{
    const QList<QJsonObject> records = policyRecords(store).all();
    return records.isEmpty() ? QJsonObject() : records.first();
}

// Read from the store at each call, so a policy set while the demo runs applies from the next
// request.
DemoUpdatePolicy modeOf(DemoStore &store)
{
    return DemoUpdatePolicy(policyRecord(store).value(modeKey).toInt());
}

// The build that sent the request; 0 when it did not say.
qint64 requestingBuild(const DemoRequest &request)
{
    return request.headers.value(QStringLiteral("X-App-Build")).value_or(QString()).toLongLong();
}

// Build numbers are worked out relative to the asking build. For build 40, up to date gives latest
// 40 and minimum 1, available gives 43 and 1, and required gives 43 and 41, which puts the caller
// below the minimum.
QJsonObject policyFor(const QJsonObject &record, DemoUpdatePolicy mode, qint64 build)
{
    const qint64 latest = mode == DemoUpdatePolicy::upToDate ? build : build + 3;
    const qint64 minimum = mode == DemoUpdatePolicy::updateRequired ? build + 1 : 1;
    const bool required = mode == DemoUpdatePolicy::updateRequired;
    const bool offered = mode != DemoUpdatePolicy::upToDate;
    QJsonObject policy{{QStringLiteral("minimum_build"), minimum},
                       {QStringLiteral("latest_build"), latest},
                       {QStringLiteral("latest_version"), record.value(QStringLiteral("latest_version"))},
                       {QStringLiteral("store_url"), record.value(QStringLiteral("store_url"))},
                       {QStringLiteral("updated_at"), record.value(QStringLiteral("updated_at"))}};
    // The key is present in every mode, with null when there is nothing to announce; a required
    // update takes its own wording.
    policy.insert(QStringLiteral("message_en"),
                  offered ? record.value(required ? QStringLiteral("required_message_en") : QStringLiteral("message_en"))
                          : QJsonValue());
    policy.insert(QStringLiteral("message_ar"),
                  offered ? record.value(required ? QStringLiteral("required_message_ar") : QStringLiteral("message_ar"))
                          : QJsonValue());
    return policy;
}

} // namespace

void setDemoUpdatePolicy(DemoBackend &backend, DemoUpdatePolicy policy)
{
    policyRecords(backend.store()).update([policy](QJsonObject &record) { record.insert(modeKey, int(policy)); });
}

void registerAppUpdateRoutes(DemoBackend &backend)
{
    DemoStore &store = backend.store();
    // Checked before the mode is written, because the mode is stored inside an existing record.
    if (policyRecords(store).all().isEmpty())
        throw std::runtime_error("app_version.json holds no policy");
    // Replaces whatever mode the stored record held, so each start follows the build's setting.
    setDemoUpdatePolicy(backend, startMode());

    backend.route(
        "GET", QStringLiteral("/app-version"),
        [&store](const DemoRequest &request) {
            // Tells a missing or non-numeric platform from a genuine 0, since toInt gives 0 for
            // both. The platform is only validated; the policy is the same for all four.
            bool known = false;
            const int platform = request.queryValue(QStringLiteral("platform")).value_or(QString()).toInt(&known);
            if (!known || platform < 0 || platform > 3)
                return DemoReply::invalid(QStringLiteral("platform"), QStringLiteral("Unknown platform."));
            const QJsonObject policy = policyFor(policyRecord(store), modeOf(store), requestingBuild(request));
            return DemoReply::ok(QJsonObject{{QStringLiteral("app_version"), policy}});
        },
        DemoAccess::anonymous);

    // An empty result lets the request go on to its route. The version path is exempt so that a
    // refused build can still learn why. Testing the mode alone is enough, because a required
    // policy sets the minimum above whichever build asks.
    backend.screen([&store](const DemoRequest &request) -> std::optional<DemoReply> {
        if (request.path == QLatin1String("/app-version") || modeOf(store) != DemoUpdatePolicy::updateRequired)
            return std::nullopt;
        return DemoFault::updateRequired().reply;
    });
}

} // namespace velmora::demo

/*
 * Turns the version policy into an `AppVersionPolicy` from the backend's JSON, and to and from the
 * text kept locally. Both ways in go through `read()`, so the kept text must carry the same keys
 * as the answer.
 */
#include "features/app_update/data/app_update_models.h"

#include "network/data_exception.h"
#include "network/json_read.h"
#include "network/wire_zone.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmora {

namespace {

// A JSON text value, escaped as JSON writes it.
QString jsonText(const std::optional<QString> &text)
{
    if (!text)
        return QStringLiteral("null");
    // A JSON document holds an array or an object, not a bare text, hence the array around it. For
    // ab the result is ["ab"], 6 bytes, of which the middle 4 are "ab" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{*text}).toJson(QJsonDocument::Compact);
    // "[\"…\"]" without its brackets.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

AppVersionPolicy AppVersionPolicyJson::read(const QJsonObject &object, StorePlatform platform)
{
    AppVersionPolicy policy;
    policy.platform = platform;
    policy.minimumBuild = JsonRead::integer(object, "minimum_build");
    policy.latestBuild = JsonRead::integer(object, "latest_build");
    policy.latestVersion = JsonRead::str(object, "latest_version");
    policy.storeUrl = JsonRead::strOrNull(object, "store_url");
    policy.messageEn = JsonRead::strOrNull(object, "message_en");
    policy.messageAr = JsonRead::strOrNull(object, "message_ar");
    policy.updatedAt = JsonRead::dateTime(object, "updated_at");
    return policy;
}

// The five texts go into one `arg()` call, so a "%1" inside a message is not taken for a
// placeholder, as it would be with chained calls.
QString AppVersionPolicyJson::keptText(const AppVersionPolicy &policy)
{
    // Written by hand: QJsonObject sorts its keys, and the kept text has a fixed order.
    return QStringLiteral("{\"minimum_build\":%1,\"latest_build\":%2,\"latest_version\":%3,\"store_url\":%4,"
                          "\"message_en\":%5,\"message_ar\":%6,\"updated_at\":%7}")
        .arg(policy.minimumBuild)
        .arg(policy.latestBuild)
        .arg(jsonText(policy.latestVersion), jsonText(policy.storeUrl), jsonText(policy.messageEn),
             jsonText(policy.messageAr), jsonText(instantToWire(policy.updatedAt)));
}

std::optional<AppVersionPolicy> AppVersionPolicyJson::fromKeptText(const QString &text, StorePlatform platform)
{
    // Text that does not parse gives a null document, which the next test also turns away.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    try {
        return read(document.object(), platform);
    } catch (const ContractException &) {
        return std::nullopt;
    }
}

QString snoozeUntilText(const QDateTime &until)
{
    // The conversion must come first, since the Z in the format is a plain letter: 12:30 at UTC+3
    // is written as 09:30:00.000Z.
    return until.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

} // namespace velmora

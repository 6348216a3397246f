/*
 * Checks the storage key names, the device hash and the token store against in-memory storage. The
 * device test puts two DeviceId objects over one preferences object to stand for two runs of the
 * same installation. The token test takes a single TokenStore through save, clear and expire; the
 * steps share that store, so the generation numbers expected later depend on the steps before
 * them. Asynchronous work goes through settle before its result or the storage is read.
 */
#include "core/storage_keys.h"
#include "network/security/device_id.h"
#include "network/security/token_store.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace velmora;
using namespace velmora::test;

class SecurityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The keys are written out in full rather than built from the prefix, because a changed key
    // would leave values saved under the old one unread.
    void storageKeys()
    {
        const StorageKeys keys;
        QCOMPARE(keys.refreshToken(), QStringLiteral("velmora_events.refresh_token"));
        QCOMPARE(keys.deviceId(), QStringLiteral("velmora_events.device_id"));
        QCOMPARE(keys.locale(), QStringLiteral("velmora_events.locale"));
        QCOMPARE(keys.updateSnoozedUntil(), QStringLiteral("velmora_events.update_snoozed_until"));
        QCOMPARE(keys.updateSnoozedBuild(), QStringLiteral("velmora_events.update_snoozed_build"));
        QCOMPARE(keys.updatePolicy(QStringLiteral("windows")), QStringLiteral("velmora_events.update_policy.windows"));
        QCOMPARE(StorageKeys(QStringLiteral("other")).locale(), QStringLiteral("other.locale"));
        QVERIFY(StorageKeys() == StorageKeys(QStringLiteral("velmora_events")));
        QVERIFY(!(StorageKeys() == StorageKeys(QStringLiteral("other"))));
    }

    // The first hash on a fresh installation stores a 44-character identifier; later calls and
    // later runs (a new DeviceId over the same preferences) give the same hash.
    void deviceHashIsStableAcrossRuns()
    {
        auto preferences = std::make_shared<InMemoryPreferences>();
        DeviceId firstRun(preferences, StorageKeys());
        const QString hash = *settle(firstRun.hash()).value;
        const std::optional<QString> identifier = preferences->string(StorageKeys().deviceId());
        QVERIFY(identifier);
        QCOMPARE(identifier->size(), 44);
        // 32 bytes encode to this shape in URL-safe Base64: 256 bits need 43 characters of six
        // bits, and one '=' pads the text to 44.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}=$")).match(*identifier).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hash).hasMatch());
        // The hash is SHA-256 over the identifier's text as stored, not over the bytes it decodes
        // to, which gives 64 lowercase hex digits.
        QCOMPARE(hash, QString::fromLatin1(QCryptographicHash::hash(identifier->toUtf8(), QCryptographicHash::Sha256).toHex()));
        QCOMPARE(*settle(firstRun.hash()).value, hash);

        DeviceId laterRun(preferences, StorageKeys());
        QCOMPARE(*settle(laterRun.hash()).value, hash);
        QCOMPARE(preferences->string(StorageKeys().deviceId()), identifier);

        // Another installation gets another identifier; an empty stored one is replaced.
        auto other = std::make_shared<InMemoryPreferences>();
        other->setValue(StorageKeys().deviceId(), QString());
        DeviceId otherRun(other, StorageKeys());
        QVERIFY(*settle(otherRun.hash()).value != hash);
        QCOMPARE(other->string(StorageKeys().deviceId())->size(), 44);
    }

    void tokenStore()
    {
        auto storage = std::make_shared<InMemorySecureStorage>();
        TokenStore store(std::make_shared<const SecureRefreshTokenStorage>(storage, StorageKeys()));
        QSignalSpy expired(&store, &TokenStore::sessionExpired);
        settle(store.save(QStringLiteral("a1"), QStringLiteral("r1")));
        QCOMPARE(*store.accessToken(), QStringLiteral("a1"));
        QCOMPARE(storage->all().value(QStringLiteral("velmora_events.refresh_token")), QStringLiteral("r1"));
        QCOMPARE(*settle(store.readRefreshToken()).value, std::optional<QString>(QStringLiteral("r1")));

        // A save for an older generation is dropped.
        settle(store.clear());
        // Clearing moves the generation from 0 to 1. A save begun before the clear carries 0 and
        // can so be told from a current one.
        QCOMPARE(store.generation(), quint64(1));
        settle(store.save(QStringLiteral("a2"), QStringLiteral("r2"), quint64(0)));
        QVERIFY(!store.accessToken());
        QVERIFY(storage->all().isEmpty());
        settle(store.save(QStringLiteral("a3"), QStringLiteral("r3"), quint64(1)));
        QCOMPARE(*store.accessToken(), QStringLiteral("a3"));

        settle(store.expire(QStringLiteral("SESSION_REVOKED")));
        QCOMPARE(store.generation(), quint64(2));
        QVERIFY(!store.accessToken());
        QVERIFY(storage->all().isEmpty());
        // The count is 1 after one clear and one expire: clearing raises the generation too, but
        // sends no signal.
        QCOMPARE(expired.count(), 1);
        QCOMPARE(expired.at(0).at(0).value<std::optional<QString>>(), std::optional<QString>(QStringLiteral("SESSION_REVOKED")));
    }
};

VELMORA_TEST_CLASS(SecurityTest)
#include "security_test.moc"

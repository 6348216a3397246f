// The QtKeychain adapter against a real Secret Service (see run_with_keyring.sh).

#include "core/storage_keys.h"
#include "network/security/token_store.h"
#include "platform/storage/keychain_secure_storage.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Gives nullopt only for a key without an entry. A read that throws ends the program through
// qFatal, so an unreachable credential store cannot pass for a missing value.
std::optional<QString> readKey(SecureStorage &storage, const QString &key)
{
    const auto settled = settle(storage.read(key));
    if (!settled.ok()) {
        // Rethrown only to get at the message, which an exception_ptr does not offer by itself.
        try {
            std::rethrow_exception(settled.error);
        } catch (const std::exception &e) {
            qFatal("secure storage read failed: %s", e.what());
        }
    }
    return *settled.value;
}

// The counterpart of readKey for operations without a value; what names the failed step in the
// message.
void require(const Settled<Nothing> &settled, const char *what)
{
    if (settled.ok())
        return;
    try {
        std::rethrow_exception(settled.error);
    } catch (const std::exception &e) {
        qFatal("secure storage %s failed: %s", what, e.what());
    }
}

} // namespace

class KeychainSecureStorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesReadsAndDeletes()
    {
        KeychainSecureStorage storage(QStringLiteral("velmora_events_test"));
        const QString key = QStringLiteral("velmora_events.refresh_token");
        // Removes what an interrupted run may have left behind, and checks at the same time that
        // deleting an absent key is no error.
        require(settle(storage.remove(key)), "delete of a missing entry");
        QVERIFY(!readKey(storage, key));

        // Arabic letters next to =, / and + show whether the text comes back unchanged, whatever
        // form it is stored in.
        const QString value = QString::fromUtf8("demo-refresh.ابc=/+");
        require(settle(storage.write(key, value)), "write");
        QCOMPARE(readKey(storage, key), std::optional<QString>(value));
        require(settle(storage.write(key, QStringLiteral("second"))), "overwrite");
        QCOMPARE(readKey(storage, key), std::optional<QString>(QStringLiteral("second")));

        // Keys and services are separate entries.
        require(settle(storage.write(QStringLiteral("velmora.offline.velmora_events"), QStringLiteral("vault"))), "write");
        // The same key under another service name finds nothing, while the first service still
        // holds "second".
        KeychainSecureStorage other(QStringLiteral("another_service"));
        QVERIFY(!readKey(other, key));
        QCOMPARE(readKey(storage, key), std::optional<QString>(QStringLiteral("second")));

        require(settle(storage.remove(key)), "delete");
        QVERIFY(!readKey(storage, key));
        // Deleting one key leaves its neighbour in the same service alone. The neighbour is then
        // removed too, so this test leaves none of its entries behind.
        QCOMPARE(readKey(storage, QStringLiteral("velmora.offline.velmora_events")), std::optional<QString>(QStringLiteral("vault")));
        require(settle(storage.remove(QStringLiteral("velmora.offline.velmora_events"))), "delete");
    }

    // The token store keeps the refresh token in the credential store and removes it on clear.
    void theRefreshTokenLivesInTheKeychain()
    {
        auto storage = std::make_shared<KeychainSecureStorage>(QStringLiteral("velmora_events_test"));
        TokenStore tokens(std::make_shared<const SecureRefreshTokenStorage>(storage, StorageKeys()));
        require(settle(tokens.save(QStringLiteral("a1"), QStringLiteral("r1"))), "save");

        // A second adapter with the same service name plays the next start of the program: r1 must
        // come from the credential store, not from anything the TokenStore remembers.
        KeychainSecureStorage nextRun(QStringLiteral("velmora_events_test"));
        QCOMPARE(readKey(nextRun, StorageKeys().refreshToken()), std::optional<QString>(QStringLiteral("r1")));
        require(settle(tokens.clear()), "clear");
        QVERIFY(!readKey(nextRun, StorageKeys().refreshToken()));
    }
};

VELMORA_TEST_CLASS(KeychainSecureStorageTest)
#include "keychain_secure_storage_test.moc"

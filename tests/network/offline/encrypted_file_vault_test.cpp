#include "network/offline/encrypted_file_vault.h"
#include "network/offline/gzip_codec.h"
#include "platform/async/event_loop.h"
#include "support/network/settle.h"
#include "support/storage/switchable_secure_storage.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace velmora::test::vault_fixture {

const QString keyName = QStringLiteral("velmora.offline.velmora_events");

// Secure storage in memory whose every call ends a step of the event loop later, as the system's
// store does (an answer over D-Bus), so two operations can overlap; it counts the keys written.
class SteppingSecureStorage final : public SecureStorage {
public:
    InMemorySecureStorage inner;
    int keysWritten = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await afterCurrentStep();
        std::optional<QString> value = co_await inner.read(key);
        co_return value;
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        co_await afterCurrentStep();
        ++keysWritten;
        co_await inner.write(key, value);
    }
    QCoro::Task<void> remove(QString key) override
    {
        co_await afterCurrentStep();
        co_await inner.remove(key);
    }
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A vault over a temporary application-data folder and the given storage.
struct VaultWorld {
    QTemporaryDir folder;
    std::shared_ptr<SecureStorage> storage;
    std::unique_ptr<EncryptedFileVault> vault;

    explicit VaultWorld(std::shared_ptr<SecureStorage> store = std::make_shared<InMemorySecureStorage>())
        : storage(std::move(store))
    {
        const QString path = folder.path();
        vault = std::make_unique<EncryptedFileVault>(QStringLiteral("velmora_events"),
                                                     std::make_shared<SecureVaultKeys>(storage),
                                                     [path] { return path; });
    }

    QString file() const { return folder.path() + QStringLiteral("/offline/velmora_events.vault"); }
    std::optional<QString> storedKey() { return *settle(storage->read(keyName)).value; }
    QByteArray key() { return QByteArray::fromBase64(storedKey().value_or(QString()).toLatin1()); }

    Result<Unit> write(const QByteArray &json) { return *settle(vault->write(json), std::chrono::seconds(60)).value; }
    Result<std::optional<QByteArray>> read() { return *settle(vault->read(), std::chrono::seconds(60)).value; }
    Result<Unit> wipe() { return *settle(vault->wipe()).value; }
};

// A file in the vault's layout: a nonce, then `body` sealed under `key`.
QByteArray sealedFile(const QByteArray &key, const QByteArray &body)
{
    const QByteArray nonce = secureRandomBytes(12);
    return nonce + Aes256Gcm().seal(key, nonce, body);
}

// The compact JSON text of an object whose members are not in sorted order, nested two levels.
QByteArray orderedJson()
{
    return QByteArrayLiteral("{\"snapshot\":{\"records\":{\"/settings/organization\":{\"name\":\"Velmora\"},"
                             "\"/auth/me\":{\"id\":\"u1\"}}},\"seen\":{\"GET /venues?page=2\":{\"at\":3},"
                             "\"GET /bookings\":{\"at\":1},\"GET /halls\":{\"at\":2}},\"etag\":\"\\\"v7\\\"\","
                             "\"saved_at\":\"2026-12-15T20:00:00Z\"}");
}

// About `megabytes` of compact JSON text in one object, like a large organization's copy.
QByteArray largeJson(int megabytes)
{
    QByteArray text = "{\"lists\":{\"/bookings\":{\"items\":[";
    for (int i = 0; text.size() < qsizetype(megabytes) * 1024 * 1024; ++i) {
        text += "{\"id\":\"b-" + QByteArray::number(i) + "\",\"customer\":\"\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9 "
                + QByteArray::number(i % 1013) + "\",\"total\":" + QByteArray::number(qint64(i) * 104729 % 9999991)
                + ",\"status\":\"confirmed\"},";
    }
    text.chop(1);
    return text + "]}},\"z\":1,\"a\":2}";
}

} // namespace velmora::test::vault_fixture

using namespace velmora::test::vault_fixture;

Q_DECLARE_METATYPE(std::function<QByteArray(const QByteArray &)>)

class EncryptedFileVaultTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What goes in comes out byte for byte, the order of members included.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("nested, members not sorted") << orderedJson();
        QTest::newRow("Arabic text") << QByteArray("{\"name\":\"\xd9\x82\xd8\xa7\xd8\xb9\xd8\xa9 \xd8\xa7\xd9\x84\xd9"
                                                   "\x86\xd8\xae\xd9\x8a\xd9\x84\",\"note\":\"\\u0645\"}");
        QTest::newRow("20 MB") << largeJson(20);
    }
    void roundTrip()
    {
        QFETCH(QByteArray, json);
        VaultWorld world;
        QVERIFY(world.write(json).isOk());
        const Result<std::optional<QByteArray>> read = world.read();
        QVERIFY(read.isOk());
        QVERIFY(read.value().has_value());
        QCOMPARE(read.value()->size(), json.size());
        QVERIFY(*read.value() == json);
        // Read with its object: the same text, and the object the text holds.
        const Result<std::optional<VaultContents>> contents =
            *settle(world.vault->readContents(), std::chrono::seconds(60)).value;
        QVERIFY(contents.isOk());
        QVERIFY(contents.value().has_value());
        QVERIFY(contents.value()->json == json);
        QVERIFY(contents.value()->object == QJsonDocument::fromJson(json).object());
    }

    // The first write makes the folder and the key (32 bytes as 44 characters of Base64 under the
    // vault's key name); the file is nonce | cipher text | tag of a gzip of the text; the next
    // write keeps the key, takes a new nonce and leaves no part file.
    void fileStructure()
    {
        VaultWorld world;
        QVERIFY(!QDir(world.folder.path() + QStringLiteral("/offline")).exists());
        const QByteArray json = orderedJson();
        QVERIFY(world.write(json).isOk());
        QCOMPARE(world.vault->filePath(), world.file());

        const std::optional<QString> stored = world.storedKey();
        QVERIFY(stored);
        QCOMPARE(stored->size(), 44);
        QVERIFY(stored->endsWith(QLatin1Char('=')));
        const QByteArray key = world.key();
        QCOMPARE(key.size(), 32);
        QCOMPARE(static_cast<InMemorySecureStorage &>(*world.storage).all().keys(), QStringList{keyName});

        const QByteArray first = readBytes(world.file());
        const std::optional<QByteArray> body = Aes256Gcm().open(key, first.first(12), first.sliced(12));
        QVERIFY(body);
        QCOMPARE(first.size(), 12 + body->size() + 16);
        QCOMPARE(body->first(3).toHex(), QByteArray("1f8b08"));
        QCOMPARE(body->size(), gzipCompress(json, 6).size());
        QVERIFY(gzipDecompress(*body) == json);

        QVERIFY(world.write(json).isOk());
        const QByteArray second = readBytes(world.file());
        QCOMPARE(world.key(), key);
        QCOMPARE(second.size(), first.size());
        QVERIFY(second.first(12) != first.first(12));
        QVERIFY(second.sliced(12) != first.sliced(12));
        QCOMPARE(QDir(world.folder.path() + QStringLiteral("/offline")).entryList(QDir::Files),
                 QStringList{QStringLiteral("velmora_events.vault")});
    }

    // Every way a file can fail to open gives nothing, and afterwards neither the file nor the key
    // is left; the next write starts again with a new key.
    void brokenFileWipesFileAndKey_data()
    {
        using Make = std::function<QByteArray(const QByteArray &)>; // the stored key → the file
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("storedKey"); // empty: the key the vault made
        QTest::newRow("empty file") << Make([](const QByteArray &) { return QByteArray(); }) << QString();
        QTest::newRow("27 bytes") << Make([](const QByteArray &) { return QByteArray(27, 'v'); }) << QString();
        QTest::newRow("28 bytes") << Make([](const QByteArray &) { return QByteArray(28, 'v'); }) << QString();
        QTest::newRow("a byte of the cipher text changed") << Make([](const QByteArray &key) {
            QByteArray file = sealedFile(key, gzipCompress(orderedJson()));
            file[20] = char(file[20] ^ 0x04);
            return file;
        }) << QString();
        QTest::newRow("a byte of the tag changed") << Make([](const QByteArray &key) {
            QByteArray file = sealedFile(key, gzipCompress(orderedJson()));
            file[file.size() - 1] = char(file[file.size() - 1] ^ 0x01);
            return file;
        }) << QString();
        QTest::newRow("sealed under another key") << Make([](const QByteArray &) {
            return sealedFile(secureRandomBytes(32), gzipCompress(orderedJson()));
        }) << QString();
        QTest::newRow("not gzip") << Make([](const QByteArray &key) { return sealedFile(key, orderedJson()); })
                                  << QString();
        QTest::newRow("gzip with trailing data") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress(orderedJson()) + "\n");
        }) << QString();
        QTest::newRow("two gzip members") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("{\"a\":") + gzipCompress("1}"));
        }) << QString();
        QTest::newRow("gzip cut short") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress(orderedJson()).chopped(3));
        }) << QString();
        QTest::newRow("not UTF-8") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("{\"name\":\"\xff\xfe\"}"));
        }) << QString();
        QTest::newRow("overlong UTF-8") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("{\"name\":\"\xc0\xaf\"}"));
        }) << QString();
        QTest::newRow("a lone surrogate in UTF-8") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("{\"name\":\"\xed\xa0\x80\"}"));
        }) << QString();
        QTest::newRow("not JSON") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("{\"name\":"));
        }) << QString();
        QTest::newRow("an object and more") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("{}{}"));
        }) << QString();
        QTest::newRow("an array") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("[{\"a\":1}]"));
        }) << QString();
        QTest::newRow("a number") << Make([](const QByteArray &key) { return sealedFile(key, gzipCompress("42")); })
                                  << QString();
        QTest::newRow("a text") << Make([](const QByteArray &key) {
            return sealedFile(key, gzipCompress("\"text\""));
        }) << QString();
        QTest::newRow("stored key is not Base64") << Make([](const QByteArray &) {
            return sealedFile(QByteArray(32, 'k'), gzipCompress("{}"));
        }) << QStringLiteral("not*base64");
        QTest::newRow("stored key of 16 bytes") << Make([](const QByteArray &) {
            return sealedFile(QByteArray(32, 'k'), gzipCompress("{}"));
        }) << QString::fromLatin1(QByteArray(16, 'k').toBase64());
    }
    void brokenFileWipesFileAndKey()
    {
        QFETCH(std::function<QByteArray(const QByteArray &)>, make);
        QFETCH(QString, storedKey);
        VaultWorld world;
        QVERIFY(world.write("{\"before\":true}").isOk());
        if (!storedKey.isEmpty())
            QVERIFY(settle(world.storage->write(keyName, storedKey)).ok());
        const QByteArray oldKey = world.key();
        QVERIFY(writeBytes(world.file(), make(oldKey)));

        // The log says why, and nothing of the data.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^The offline copy could not be opened \\([a-zA-Z0-9 -]+\\); "
                                                               "it is wiped\\.$")));
        const Result<std::optional<QByteArray>> read = world.read();
        QVERIFY(read.isOk());
        QVERIFY(!read.value().has_value());
        QVERIFY(!QFile::exists(world.file()));
        QVERIFY(!world.storedKey());

        QVERIFY(world.write("{\"after\":true}").isOk());
        QVERIFY(world.key() != oldKey);
        QCOMPARE(world.read().value().value_or(QByteArray()), QByteArray("{\"after\":true}"));
    }

    // No key: nothing, and the file stays. A key but no file: nothing, and the key stays.
    void missingKeyOrFileChangesNothing()
    {
        VaultWorld world;
        QVERIFY(world.write("{\"a\":1}").isOk());
        const QByteArray file = readBytes(world.file());
        QVERIFY(settle(world.storage->remove(keyName)).ok());
        QVERIFY(world.read().isOk());
        QVERIFY(!world.read().value());
        QCOMPARE(readBytes(world.file()), file);

        // The next write makes a new key and replaces the file it could not open.
        QVERIFY(world.write("{\"b\":2}").isOk());
        QCOMPARE(world.read().value().value_or(QByteArray()), QByteArray("{\"b\":2}"));

        const std::optional<QString> key = world.storedKey();
        QVERIFY(QFile::remove(world.file()));
        QVERIFY(world.read().isOk());
        QVERIFY(!world.read().value());
        QCOMPARE(world.storedKey(), key);
    }

    // A wipe deletes the file and the key; with no file it still deletes the key; with neither it
    // succeeds. A part file of an interrupted write is left, and the next write replaces it.
    void wipe()
    {
        VaultWorld world;
        QVERIFY(world.write("{\"a\":1}").isOk());
        const QString part = world.file() + QStringLiteral(".part");
        QVERIFY(writeBytes(part, "half a vault"));
        QVERIFY(world.read().value().has_value()); // the part file is not read
        QVERIFY(world.wipe().isOk());
        QVERIFY(!QFile::exists(world.file()));
        QVERIFY(!world.storedKey());
        QVERIFY(QFile::exists(part));

        QVERIFY(settle(world.storage->write(keyName, QStringLiteral("left-over"))).ok());
        QVERIFY(world.wipe().isOk());
        QVERIFY(!world.storedKey());
        QVERIFY(world.wipe().isOk());

        QVERIFY(world.write("{\"b\":2}").isOk());
        QVERIFY(!QFile::exists(part));
        QCOMPARE(world.read().value().value_or(QByteArray()), QByteArray("{\"b\":2}"));
    }

    // A text that is not one JSON object is refused and the stored object stays.
    void writeRefusesAnythingButAnObject_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("number") << QByteArray("42");
        QTest::newRow("not JSON") << QByteArray("{\"a\":");
        QTest::newRow("not UTF-8") << QByteArray("{\"a\":\"\xff\"}");
        QTest::newRow("nothing") << QByteArray();
    }
    void writeRefusesAnythingButAnObject()
    {
        QFETCH(QByteArray, json);
        VaultWorld world;
        QVERIFY(world.write("{\"kept\":1}").isOk());
        const QByteArray file = readBytes(world.file());
        const Result<Unit> refused = world.write(json);
        QVERIFY(refused.isErr());
        QCOMPARE(refused.failure()->code(), QStringLiteral("OFFLINE_VAULT_NOT_AN_OBJECT"));
        QCOMPARE(readBytes(world.file()), file);
        QCOMPARE(world.read().value().value_or(QByteArray()), QByteArray("{\"kept\":1}"));
    }

    // A locked store fails the operation with a result (never an exception) and changes nothing it
    // could not finish: no file without a stored key, the old file kept.
    void lockedStore()
    {
        auto store = std::make_shared<SwitchableSecureStorage>();
        VaultWorld world(store);

        store->failWrites = true;
        const Result<Unit> firstWrite = world.write("{\"a\":1}");
        QVERIFY(firstWrite.isErr());
        QCOMPARE(firstWrite.failure()->code(), QStringLiteral("OFFLINE_VAULT_KEY"));
        QVERIFY(firstWrite.failure()->message()->contains(QStringLiteral("locked")));
        QVERIFY(!QFile::exists(world.file()));

        store->failWrites = false;
        QVERIFY(world.write("{\"a\":1}").isOk());
        const QByteArray file = readBytes(world.file());

        store->failReads = true;
        const Result<Unit> write = world.write("{\"b\":2}");
        QVERIFY(write.isErr());
        QCOMPARE(write.failure()->code(), QStringLiteral("OFFLINE_VAULT_KEY"));
        const Result<std::optional<QByteArray>> read = world.read();
        QVERIFY(read.isErr());
        QCOMPARE(read.failure()->code(), QStringLiteral("OFFLINE_VAULT_KEY"));
        QCOMPARE(readBytes(world.file()), file);

        store->failReads = false;
        store->failRemoves = true;
        const Result<Unit> wipe = world.wipe();
        QVERIFY(wipe.isErr());
        QCOMPARE(wipe.failure()->code(), QStringLiteral("OFFLINE_VAULT_KEY"));
        QVERIFY(store->inner.all().contains(keyName));
    }

    // A folder that cannot be made, or a vault path taken by a folder: the write fails with a
    // result, the old file (if any) stays and no part file is left.
    void unwritableFolder()
    {
        VaultWorld world;
        QVERIFY(writeBytes(world.folder.path() + QStringLiteral("/plain-file"), "x"));
        const QString blocked = world.folder.path() + QStringLiteral("/plain-file");
        EncryptedFileVault vault(QStringLiteral("velmora_events"), std::make_shared<SecureVaultKeys>(world.storage),
                                 [blocked] { return blocked; });
        const Result<Unit> write = *settle(vault.write("{\"a\":1}")).value;
        QVERIFY(write.isErr());
        QCOMPARE(write.failure()->code(), QStringLiteral("OFFLINE_VAULT_FILE"));

        QVERIFY(QDir().mkpath(world.file()));
        const Result<Unit> moved = world.write("{\"a\":1}");
        QVERIFY(moved.isErr());
        QCOMPARE(moved.failure()->code(), QStringLiteral("OFFLINE_VAULT_FILE"));
        QVERIFY(!QFile::exists(world.file() + QStringLiteral(".part")));
    }

    // Two writes that overlap, then a read: one key is made, the older waiting write is overtaken
    // by the newer one (both callers told it succeeded), and the read gives the latest object.
    void overlappingWrites()
    {
        auto store = std::make_shared<SteppingSecureStorage>();
        VaultWorld world(store);
        QCoro::Task<Result<Unit>> first = world.vault->write("{\"n\":1}");
        QCoro::Task<Result<Unit>> second = world.vault->write("{\"n\":2}");
        QCoro::Task<Result<Unit>> third = world.vault->write("{\"n\":3}");
        QCoro::Task<Result<std::optional<QByteArray>>> read = world.vault->read();
        QVERIFY(settle(std::move(first)).value->isOk());
        QVERIFY(settle(std::move(second)).value->isOk());
        QVERIFY(settle(std::move(third)).value->isOk());
        QCOMPARE(settle(std::move(read)).value->value().value_or(QByteArray()), QByteArray("{\"n\":3}"));
        QCOMPARE(store->keysWritten, 1);
    }

    // A wipe waits for the running write, drops the waiting ones, and the next write seals under a
    // new key: no file is ever left sealed under a key that was removed.
    void wipeDropsWaitingWrites()
    {
        auto store = std::make_shared<SteppingSecureStorage>();
        VaultWorld world(store);
        QCoro::Task<Result<Unit>> running = world.vault->write("{\"n\":1}");
        QCoro::Task<Result<Unit>> waiting = world.vault->write("{\"n\":2}");
        QCoro::Task<Result<Unit>> wipe = world.vault->wipe();
        QCoro::Task<Result<Unit>> after = world.vault->write("{\"n\":3}");
        QVERIFY(settle(std::move(running)).value->isOk());
        QVERIFY(settle(std::move(waiting)).value->isOk());
        QVERIFY(settle(std::move(wipe)).value->isOk());
        QVERIFY(settle(std::move(after)).value->isOk());
        QCOMPARE(store->keysWritten, 2); // the first write's, then the one after the wipe
        QCOMPARE(world.read().value().value_or(QByteArray()), QByteArray("{\"n\":3}"));

        QCoro::Task<Result<Unit>> dropped = world.vault->write("{\"n\":4}");
        QCoro::Task<Result<Unit>> wipeAgain = world.vault->wipe();
        QVERIFY(settle(std::move(dropped)).value->isOk());
        QVERIFY(settle(std::move(wipeAgain)).value->isOk());
        QVERIFY(!QFile::exists(world.file()));
        QVERIFY(!store->inner.all().contains(keyName));
    }

    // The vault may go away while an operation runs: the operation still ends and reports.
    void vaultDestroyedWhileWriting()
    {
        auto store = std::make_shared<SteppingSecureStorage>();
        VaultWorld world(store);
        QCoro::Task<Result<Unit>> write = world.vault->write("{\"n\":1}");
        QCoro::Task<Result<Unit>> queued = world.vault->write("{\"n\":2}");
        world.vault.reset();
        QVERIFY(settle(std::move(write)).value->isOk());
        QVERIFY(settle(std::move(queued)).value->isOk());
        const QByteArray file = readBytes(world.file());
        const std::optional<QByteArray> body = Aes256Gcm().open(world.key(), file.first(12), file.sliced(12));
        QVERIFY(body);
        QCOMPARE(gzipDecompress(*body).value_or(QByteArray()), QByteArray("{\"n\":2}"));
    }
};

VELMORA_TEST_CLASS(EncryptedFileVaultTest)
#include "encrypted_file_vault_test.moc"

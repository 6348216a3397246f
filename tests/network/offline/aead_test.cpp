/*
 * Holds Aes256Gcm to known answers, to altered input, to wrong lengths and to a text of several
 * megabytes, and checks the random byte source. Sealing gives one array, the cipher text followed
 * by a 16-byte tag, and opening takes that same array back with the key, nonce and associated data
 * used to seal. Input that fails authentication gives an empty optional, while a key or nonce of
 * the wrong length throws. Qt Test calls a function ending in _data before the test of the same
 * name and runs that test once per row, with QFETCH finding the columns by name.
 */
#include "network/offline/aead.h"
#include "support/test_support.h"

#include <stdexcept>

using namespace velmora;

namespace velmora::test::aead_vectors {

QByteArray hex(const char *text)
{
    // fromHex skips characters that are not hex digits instead of failing, so a mistyped vector
    // shows up only as a mismatch in the test that uses it.
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace velmora::test::aead_vectors

using velmora::test::aead_vectors::hex;

class AeadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Published AES-256-GCM vectors with 96-bit nonces and 128-bit tags: test cases 13 to 16 of
    // McGrew and Viega's GCM paper (repeated in NIST's GCM document) and the first vectors of
    // NIST's CAVP file gcmEncryptExtIV256.rsp. Sealing gives exactly cipher text and tag; opening gives the plain text
    // back.
    void nistVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<QByteArray>("plainText");
        QTest::addColumn<QByteArray>("associatedData");
        QTest::addColumn<QByteArray>("cipherText");
        QTest::addColumn<QByteArray>("tag");

        const QByteArray zeroKey(32, '\0');
        const QByteArray zeroNonce(12, '\0');
        const QByteArray feffeKey = hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
        const QByteArray cafeNonce = hex("cafebabefacedbaddecaf888");
        // The two literals join into 128 hex digits, which is 64 bytes or four 16-byte blocks.
        const QByteArray fourBlocks = hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                          "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
        const QByteArray fourBlocksSealed = hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                                                "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad");

        QTest::newRow("test case 13: nothing to seal") << zeroKey << zeroNonce << QByteArray() << QByteArray()
                                                       << QByteArray() << hex("530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("test case 14: one zero block")
            << zeroKey << zeroNonce << QByteArray(16, '\0') << QByteArray() << hex("cea7403d4d606b6e074ec5d3baf39d18")
            << hex("d0d1c8a799996bf0265b98b5d48ab919");
        QTest::newRow("test case 15: four blocks") << feffeKey << cafeNonce << fourBlocks << QByteArray()
                                                   << fourBlocksSealed << hex("b094dac5d93471bdec1a502270e3cc6c");
        // GCM encrypts with a key stream, so under the same key and nonce the first 60 bytes of
        // cipher text equal those of test case 15. The tag differs because it also covers the
        // associated data and the lengths. 60 bytes are three blocks and 12 bytes of a fourth.
        QTest::newRow("test case 16: part of a block, associated data")
            << feffeKey << cafeNonce << fourBlocks.first(60) << hex("feedfacedeadbeeffeedfacedeadbeefabaddad2")
            << fourBlocksSealed.first(60) << hex("76fc6ece0f4e1768cddf8853bb2d551b");
        // PTlen and AADlen count bits: the 104 and 160 of the last row are 13 and 20 bytes.
        QTest::newRow("CAVP PTlen=0 AADlen=0 Count=0")
            << hex("b52c505a37d78eda5dd34f20c22540ea1b58963cf8e5bf8ffa85f9f2492505b4") << hex("516c33929df5a3284ff463d7")
            << QByteArray() << QByteArray() << QByteArray() << hex("bdc1ac884d332457a1d2664f168c76f0");
        QTest::newRow("CAVP PTlen=128 AADlen=0 Count=0")
            << hex("31bdadd96698c204aa9ce1448ea94ae1fb4a9a0b3c9d773b51bb1822666b8f22") << hex("0d18e06c7c725ac9e362e1ce")
            << hex("2db5168e932556f8089a0622981d017d") << QByteArray() << hex("fa4362189661d163fcd6a56d8bf0405a")
            << hex("d636ac1bbedd5cc3ee727dc2ab4a9489");
        QTest::newRow("CAVP PTlen=128 AADlen=128 Count=0")
            << hex("92e11dcdaa866f5ce790fd24501f92509aacf4cb8b1339d50c9c1240935dd08b") << hex("ac93a1a6145299bde902f21a")
            << hex("2d71bcfa914e4ac045b2aa60955fad24") << hex("1e0889016f67601c8ebea4943bc23ad6")
            << hex("8995ae2e6df3dbf96fac7b7137bae67f") << hex("eca5aa77d51d4a0a14d9c51e1da474ab");
        QTest::newRow("CAVP PTlen=104 AADlen=160 Count=1")
            << hex("97431e565e8370a4879de962746a2fd67eca868b1c8e51eece2c1f94f74af407") << hex("17fb63066e2726d282ecc610")
            << hex("e21629cc973fbe40176e621d9d") << hex("78e7374da7c77be5938de8dd76cf0308618306a9")
            << hex("80dbd469de480389ba6c2fca52") << hex("4e284abb8b4f9f13c7497ae56df05fa5");
    }
    void nistVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, nonce);
        QFETCH(QByteArray, plainText);
        QFETCH(QByteArray, associatedData);
        QFETCH(QByteArray, cipherText);
        QFETCH(QByteArray, tag);
        const Aes256Gcm gcm;
        const QByteArray sealed = gcm.seal(key, nonce, plainText, associatedData);
        QCOMPARE(sealed.toHex(), (cipherText + tag).toHex());
        const std::optional<QByteArray> opened = gcm.open(key, nonce, sealed, associatedData);
        // A sealed empty text opens to an optional holding an empty array, which is not the same
        // as a refusal. QVERIFY leaves the function on failure, so the next line never
        // dereferences an empty optional.
        QVERIFY(opened);
        QCOMPARE(opened->toHex(), plainText.toHex());
    }

    // Anything that differs from what was sealed opens to nothing: one bit of the cipher text or of
    // the tag, the key, the nonce, the associated data, a tag cut short.
    void changedInputOpensToNothing_data()
    {
        // With 60 bytes of plain text the key takes indexes 0 to 43 less the nonce's 32 to 43, the
        // cipher text 44 to 103, the tag 104 to 119 and the associated data starts at 120; -1
        // flips nothing.
        QTest::addColumn<int>("flipAt"); // index into key | nonce | sealed | associated data
        QTest::addColumn<int>("cutTo");  // sealed bytes kept; -1 keeps all
        QTest::newRow("key") << 3 << -1;
        QTest::newRow("nonce") << 32 + 11 << -1;
        QTest::newRow("first byte of the cipher text") << 44 << -1;
        QTest::newRow("last bit of the tag") << 44 + 60 + 15 << -1;
        QTest::newRow("associated data") << 44 + 76 << -1;
        QTest::newRow("tag cut short") << -1 << 60 + 15;
        // 15 bytes are fewer than one tag, so the length of the cipher text would come out as -1
        // if it were not checked first.
        QTest::newRow("only part of a tag") << -1 << 15;
    }
    void changedInputOpensToNothing()
    {
        QFETCH(int, flipAt);
        QFETCH(int, cutTo);
        const Aes256Gcm gcm;
        const QByteArray key = hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
        const QByteArray nonce = hex("cafebabefacedbaddecaf888");
        const QByteArray associated = hex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
        const QByteArray plain(60, 'x');
        QByteArray all = key + nonce + gcm.seal(key, nonce, plain, associated) + associated;
        // The unchanged input must open first; otherwise a wrong offset in these slices would make
        // the refusal below pass for the wrong reason.
        QVERIFY(gcm.open(all.first(32), all.sliced(32, 12), all.sliced(44, 76), all.sliced(120)));
        if (flipAt >= 0)
            all[flipAt] = char(all[flipAt] ^ (flipAt == 44 + 60 + 15 ? 0x01 : 0x80));
        const QByteArray sealed = cutTo >= 0 ? all.sliced(44, cutTo) : all.sliced(44, 76);
        QVERIFY(!gcm.open(all.first(32), all.sliced(32, 12), sealed, all.sliced(120)));
    }

    // A key or nonce of the wrong length is the caller's mistake, never a silent default.
    void wrongLengthsAreRefused()
    {
        const Aes256Gcm gcm;
        // 16 bytes is a valid key length for AES-128, so this shows that the cipher is not picked
        // by the key's length.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, gcm.seal(QByteArray(16, 'k'), QByteArray(12, 'n'), "x"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, gcm.seal(QByteArray(32, 'k'), QByteArray(16, 'n'), "x"));
        // The sealed input is exactly one tag long, which leaves the key as the only wrong length.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 gcm.open(QByteArray(31, 'k'), QByteArray(12, 'n'), QByteArray(16, 't')));
    }

    // A large text goes through whole (the crypto library counts in int; a copy of the offline
    // copy is tens of megabytes).
    void largeTextRoundTrip()
    {
        const Aes256Gcm gcm;
        const QByteArray key = secureRandomBytes(32);
        const QByteArray nonce = secureRandomBytes(12);
        // The 7 extra bytes make the last block a partial one. The array starts uninitialized, so
        // the loop has to set every byte.
        QByteArray plain(3 * 1024 * 1024 + 7, Qt::Uninitialized);
        // i * 31 alone repeats every 256 bytes; i >> 9 adds one per 512 bytes, so byte 0 is 0 and
        // byte 512 is 1, and neighbouring stretches differ.
        for (qsizetype i = 0; i < plain.size(); ++i)
            plain[i] = char(i * 31 + (i >> 9));
        const QByteArray sealed = gcm.seal(key, nonce, plain);
        QCOMPARE(sealed.size(), plain.size() + 16);
        QVERIFY(sealed.first(plain.size()) != plain);
        QCOMPARE(gcm.open(key, nonce, sealed).value_or(QByteArray()), plain);
    }

    // Random bytes: the asked count, and two draws differ.
    void secureRandomBytesDiffer()
    {
        const QByteArray first = secureRandomBytes(32);
        const QByteArray second = secureRandomBytes(32);
        QCOMPARE(first.size(), 32);
        // Two equal draws of 32 random bytes have a chance of 1 in 2^256, so this does not fail by
        // accident.
        QVERIFY(first != second);
        QVERIFY(secureRandomBytes(0).isEmpty());
    }
};

VELMORA_TEST_CLASS(AeadTest)
#include "aead_test.moc"

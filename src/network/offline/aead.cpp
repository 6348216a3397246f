/*
 * Seals and opens byte strings with AES-256-GCM through OpenSSL's EVP calls. Both directions take
 * the same path: gcmContext() prepares a context for one message, gcmUpdate() feeds the associated
 * data and then the text, and a final step makes or checks the tag. Contexts are local to a call,
 * so nothing is shared between messages. OpenSSL failures become exceptions, while a message that
 * does not authenticate is an empty optional.
 */
#include "network/offline/aead.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora {

namespace {

// Lets a unique_ptr release the context on each way out, including the exceptions thrown by
// requireGcm().
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char *gcmBytes(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// `step` completes the sentence of the message, as in "failed while setting the key."; it should
// name the action and carry no data.
void requireGcm(bool done, const char *step)
{
    if (!done)
        throw std::runtime_error(std::string("AES-256-GCM failed while ") + step + '.');
}

// A context for one message under `key` and `nonce`, encrypting or decrypting.
CipherContext gcmContext(QByteArrayView key, QByteArrayView nonce, bool encrypting)
{
    // The lengths are checked here because EVP gets bare pointers below and would read 32 and 12
    // bytes whatever the views hold.
    if (key.size() != Aead::keySize)
        throw std::invalid_argument("An AES-256-GCM key has 32 bytes.");
    if (nonce.size() != Aead::nonceSize)
        throw std::invalid_argument("An AES-256-GCM nonce has 12 bytes.");
    CipherContext context(EVP_CIPHER_CTX_new());
    requireGcm(context != nullptr, "making its context");
    // The cipher first, then the key and the nonce (12 bytes is the mode's default length).
    const auto init = encrypting ? &EVP_EncryptInit_ex : &EVP_DecryptInit_ex;
    requireGcm(init(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1, "choosing the cipher");
    requireGcm(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(Aead::nonceSize), nullptr) == 1,
               "setting the nonce length");
    requireGcm(init(context.get(), nullptr, nullptr, gcmBytes(key), gcmBytes(nonce)) == 1, "setting the key");
    return context;
}

// Feeds `input` through the context in pieces that fit EVP's int lengths; writes to `output`
// (null for associated data). GCM is a stream mode: every input byte gives one output byte.
void gcmUpdate(EVP_CIPHER_CTX *context, bool encrypting, QByteArrayView input, char *output)
{
    // A single call takes an int length, so 2,500,000,000 bytes go in as two pieces of
    // 1,073,741,823 and one of 352,516,354. Empty input makes no call at all.
    constexpr qsizetype piece = INT_MAX / 2;
    const auto update = encrypting ? &EVP_EncryptUpdate : &EVP_DecryptUpdate;
    for (qsizetype done = 0; done < input.size();) {
        const int length = int(std::min(piece, input.size() - done));
        int written = 0;
        // A null output is how EVP knows that the bytes are associated data: they are
        // authenticated but yield no text.
        unsigned char *to = output ? reinterpret_cast<unsigned char *>(output + done) : nullptr;
        requireGcm(update(context, to, &written, gcmBytes(input.sliced(done)), length) == 1, "processing the data");
        requireGcm(output == nullptr || written == length, "processing the data");
        done += length;
    }
}

} // namespace

// The caller must never use a nonce twice under one key, as GCM loses its protection then; nothing
// here checks that.
QByteArray Aes256Gcm::seal(QByteArrayView key, QByteArrayView nonce, QByteArrayView plainText,
                           QByteArrayView associatedData) const
{
    const CipherContext context = gcmContext(key, nonce, true);
    // GCM takes all the associated data before the first byte of text, so this order is fixed,
    // here and in open().
    gcmUpdate(context.get(), true, associatedData, nullptr);
    // 100 bytes of plain text give 116: the cipher text at offsets 0 to 99 and the tag from offset
    // 100.
    QByteArray sealed(plainText.size() + tagSize, Qt::Uninitialized);
    gcmUpdate(context.get(), true, plainText, sealed.data());
    int last = 0;
    // GCM has no padding, so the final step writes no bytes; it completes the tag, which can be
    // fetched only afterwards.
    requireGcm(EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(sealed.data()), &last) == 1
                   && last == 0,
               "finishing");
    requireGcm(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagSize),
                                   sealed.data() + plainText.size())
                   == 1,
               "making the tag");
    return sealed;
}

std::optional<QByteArray> Aes256Gcm::open(QByteArrayView key, QByteArrayView nonce, QByteArrayView sealed,
                                          QByteArrayView associatedData) const
{
    const CipherContext context = gcmContext(key, nonce, false);
    // Too short to hold a tag. Exactly 16 bytes is valid and stands for an empty plain text.
    if (sealed.size() < tagSize)
        return std::nullopt;
    const QByteArrayView cipherText = sealed.first(sealed.size() - tagSize);
    // A copy, because the control call below takes a pointer to non-const data.
    QByteArray tag = sealed.last(tagSize).toByteArray();
    gcmUpdate(context.get(), false, associatedData, nullptr);
    QByteArray plainText(cipherText.size(), Qt::Uninitialized);
    // These bytes are not yet authenticated and must not leave this function before the final step
    // accepts the tag.
    gcmUpdate(context.get(), false, cipherText, plainText.data());
    requireGcm(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), tag.data()) == 1,
               "setting the tag");
    int last = 0;
    // The tag is checked here; a mismatch is the one expected way for this call to fail.
    if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(plainText.data()), &last) != 1)
        return std::nullopt;
    return plainText;
}

QByteArray secureRandomBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // RAND_bytes() takes an int, so `count` must fit in one. A count of zero gives an empty array
    // without asking the source.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(count)) != 1)
        throw std::runtime_error("The secure random source failed.");
    return bytes;
}

} // namespace velmora

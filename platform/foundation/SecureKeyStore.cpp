/*
 * Keeps named secrets in a JSON object that is encrypted as a whole and written to disk as one
 * blob. put, get and remove each take a process-wide lock, load the key and the object from disk,
 * and work on that copy; the two that change it seal it again and replace the file. Nothing is
 * cached between calls, so the files are the only shared state. Only put may create a key or move
 * damaged files aside.
 */
#include "foundation/SecureKeyStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>
#include <mutex>

#include "foundation/Clock.h"
#include "foundation/Codec.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Value.h"

namespace fnd {
namespace {

// Leads the blob and is also fed to the cipher as authenticated data, so a blob with a changed
// marker does not open.
constexpr const char* kMagic = "VKS1";
constexpr size_t kKeyLen = 32, kNonceLen = 12, kTagLen = 16;

// One lock for all instances, since two stores with the same home share the same files. It must
// span load and save, or two concurrent puts could each write back an object without the other's
// secret.
std::mutex& storeMutex() {
    static std::mutex m;
    return m;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Returns marker (4 bytes), nonce (12), ciphertext, then tag (16). GCM adds no padding, so 100
// bytes of plain text give 132.
std::optional<std::string> seal(const std::string& key, const std::string& plain) {
    std::string nonce(kNonceLen, '\0');
    // GCM must not see the same nonce twice under one key, so each seal draws a new one and gives
    // up if the random source fails.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceLen) != 1) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    auto k = reinterpret_cast<const unsigned char*>(key.data());
    auto n = reinterpret_cast<const unsigned char*>(nonce.data());
    std::string out = std::string(kMagic) + nonce;
    std::string body(plain.size() + 16, '\0');
    int len = 0, total = 0;
    // The order matters: cipher first, then nonce length, then key and nonce, then the marker with
    // a null output, which authenticates it without encrypting it.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, n) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), 4) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(body.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(body.data()) + total, &len) != 1)
        return std::nullopt;
    total += len;
    body.resize(static_cast<size_t>(total));
    std::string tag(kTagLen, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1) return std::nullopt;
    return out + body + tag;
}

// Reverses seal; the key must be 32 bytes, which load checks beforehand.
std::optional<std::string> open(const std::string& key, const std::string& sealed) {
    // The fixed parts take 4 + 12 + 16 = 32 bytes; the check keeps the subtractions below from
    // wrapping around. A 50-byte blob leaves a body of 18.
    if (sealed.size() < 4 + kNonceLen + kTagLen || sealed.compare(0, 4, kMagic) != 0) return std::nullopt;
    auto n = reinterpret_cast<const unsigned char*>(sealed.data() + 4);
    std::string body = sealed.substr(4 + kNonceLen, sealed.size() - 4 - kNonceLen - kTagLen);
    std::string tag = sealed.substr(sealed.size() - kTagLen);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    std::string plain(body.size() + 16, '\0');
    int len = 0, total = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           n) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), 4) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(body.data()),
                          static_cast<int>(body.size())) != 1)
        return std::nullopt;
    total = len;
    // The tag has to be set before the final call, which does the comparison. Until that succeeds
    // the decrypted bytes are unverified, so a failure returns none of them.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
        return std::nullopt;
    total += len;
    plain.resize(static_cast<size_t>(total));
    return plain;
}

void privateFolder(const std::string& dir) {
    fnd::files::createDirectories(dir);
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
}

// Keeps an unreadable file aside (never deletes it) so that a fresh store can start.
void keepAside(const std::string& path) {
    std::string aside = path + ".unreadable-" + std::to_string(fnd::nowMilliseconds());
    fnd::files::move(path, aside);
    fnd::log("SecureKeyStore: unreadable " + fnd::lastPathComponent(path) + " kept as " +
             fnd::lastPathComponent(aside));
}

// The raw key with the decrypted object, which maps each handle to a Base64 string. The object
// starts empty, so a fresh store needs no special case.
struct Opened {
    std::string key;
    fnd::Value secrets = fnd::Value::object();
};

// Reads the key and the store. With `create`, a missing key is made and unreadable files are
// kept aside so that the caller can write a fresh store; without, unreadable means nothing.
std::optional<Opened> load(const std::string& keyPath, const std::string& storePath, bool create) {
    Opened o;
    auto key = fnd::files::read(keyPath);
    bool keyOk = key && key->size() == kKeyLen;
    if (!keyOk) {
        if (!create) return std::nullopt;
        if (key) keepAside(keyPath);
        // Secrets sealed under a lost key can never be opened again.
        if (fnd::files::exists(storePath)) keepAside(storePath);
        privateFolder(fnd::deletingLastPathComponent(keyPath));
        std::string fresh(kKeyLen, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), kKeyLen) != 1) return std::nullopt;
        // The key reaches the disk before it is handed out, so no store is sealed under a key that
        // was not written.
        if (!fnd::files::writeAtomic(keyPath, fresh, fnd::files::Privacy::Private)) return std::nullopt;
        o.key = fresh;
        return o;
    }
    o.key = *key;
    auto sealed = fnd::files::read(storePath);
    // A key without a store is normal, for instance before the first save, and counts as holding
    // no secrets.
    if (!sealed) return o;
    auto plain = open(o.key, *sealed);
    auto parsed = plain ? fnd::parseJson(*plain) : std::nullopt;
    // A failed tag check, bad JSON and JSON that is not an object are treated alike. With create
    // the key is kept and only the store starts over.
    if (!parsed || !parsed->is_object()) {
        if (!create) return std::nullopt;
        keepAside(storePath);
        return o;
    }
    o.secrets = std::move(*parsed);
    return o;
}

bool save(const Opened& o, const std::string& storePath) {
    auto sealed = seal(o.key, fnd::toJson(o.secrets));
    if (!sealed) return false;
    privateFolder(fnd::deletingLastPathComponent(storePath));
    return fnd::files::writeAtomic(storePath, *sealed, fnd::files::Privacy::Private);
}

}  // namespace

SecureKeyStore::SecureKeyStore() : home_(fnd::homeDirectory()) {}
SecureKeyStore::SecureKeyStore(std::string homeDir) : home_(std::move(homeDir)) {}

std::string SecureKeyStore::storePath() const {
    return fnd::pathJoin(home_, "Library/KeyStore/secrets.sealed");
}
std::string SecureKeyStore::keyPath() const {
    return fnd::pathJoin(home_, "Library/InstallKey/install.key");
}

std::string SecureKeyStore::newHandle() {
    return "key-" + fnd::uuidString();
}

// Adds the secret or replaces the one under the same handle. True means the new store file was
// written.
bool SecureKeyStore::put(const std::string& handle, const std::string& secret) {
    if (handle.empty()) return false;
    std::lock_guard lock(storeMutex());
    auto o = load(keyPath(), storePath(), true);
    if (!o) return false;
    // JSON strings hold text, so Base64 lets a secret contain arbitrary bytes.
    o->secrets[handle] = base64Encode(secret);
    return save(*o, storePath());
}

// Changes nothing on disk. An unknown handle, a missing key and a store that does not open all
// give nullopt.
std::optional<std::string> SecureKeyStore::get(const std::string& handle) const {
    std::lock_guard lock(storeMutex());
    auto o = load(keyPath(), storePath(), false);
    if (!o) return std::nullopt;
    const auto& v = fnd::member(o->secrets, handle);
    if (!v.is_string()) return std::nullopt;
    return base64Decode(v.get<std::string>());
}

bool SecureKeyStore::remove(const std::string& handle) {
    std::lock_guard lock(storeMutex());
    auto o = load(keyPath(), storePath(), false);
    // An unknown handle returns here, before the store is rewritten.
    if (!o || !o->secrets.contains(handle)) return false;
    o->secrets.erase(handle);
    return save(*o, storePath());
}

}  // namespace fnd

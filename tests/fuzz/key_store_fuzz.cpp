// libFuzzer target: the secure key store reading its file. Byte 0 picks what the file holds:
// 0 the bytes themselves; 1 the bytes sealed under the install key as the store seals them, so
// the reader gets past the seal to the secrets inside.

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Files.h"
#include "foundation/SecureKeyStore.h"
#include "fuzz/FuzzRuntime.h"

namespace {

const std::string kInstallKey(32, 'k');
const std::string kNonce(12, 'n');

// "VKS1" · nonce · AES-256-GCM ciphertext (the magic as associated data) · tag.
std::string seal(const std::string& plain) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string body(plain.size() + 16, '\0');
    std::string tag(16, '\0');
    int len = 0, total = 0;
    auto u = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, u(kInstallKey), u(kNonce)) == 1 &&
              EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>("VKS1"), 4) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(body.data()), &len, u(plain),
                                static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(body.data()) + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    fuzz::require(ok);
    body.resize(static_cast<size_t>(total));
    return "VKS1" + kNonce + body + tag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto& home = fuzz::Home::get();
    const fnd::SecureKeyStore store(home.dir());
    static const bool keyWritten =
        fnd::files::createDirectories(fnd::deletingLastPathComponent(store.keyPath())) &&
        fnd::files::writeAtomic(store.keyPath(), kInstallKey, fnd::files::Privacy::Private);
    fuzz::require(keyWritten);
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    fnd::files::writeAtomic(store.storePath(), data[0] % 2 ? seal(rest) : rest, fnd::files::Privacy::Private);

    fnd::SecureKeyStore reader(home.dir());
    for (const char* handle : {"h", "key-1", ""}) reader.get(handle);
    // A secret put into a readable store reads back; an unreadable store is set aside for a
    // fresh one, never overwritten in place.
    fuzz::require(reader.put("fuzz", "secret"));
    fuzz::require(reader.get("fuzz") == std::string("secret"));
    fuzz::require(reader.remove("fuzz"));
    const std::string folder = fnd::deletingLastPathComponent(store.storePath());
    for (const auto& name : fnd::files::list(folder))
        if (name != "secrets.sealed") fnd::files::remove(fnd::pathJoin(folder, name));
    fuzz::endInput();
    return 0;
}

// The password digest, checked against the openssl command line.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "connection/SHAHelper.h"
#include "support/TestRuntime.h"

namespace {

std::string opensslSha512Base64(const std::string& dir, std::string_view bytes) {
    const std::string in = dir + "/digest.bin";
    std::ofstream(in, std::ios::binary) << bytes;
    const std::string command = "openssl dgst -sha512 -binary " + in + " | openssl base64 -A";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buf{};
    size_t n;
    while (pipe && (n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    return out;
}

TEST(ShaHelperTest, DigestsTheUtf16LengthPrefixOfTheUtf8Bytes) {
    vtest::TestRuntime rt;
    ASSERT_EQ(std::system("command -v openssl >/dev/null"), 0) << "the openssl package is required";
    struct Case {
        std::string text, digested;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Passw0rd!", "Passw0rd!"},
        {"中文", "\xe4\xb8"},                // 2 UTF-16 units: 2 of the 6 UTF-8 bytes
        {"ab😀", std::string("ab\xf0\x9f")},  // a surrogate pair counts two units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string expected = opensslSha512Base64(rt.home(), c.digested);
        ASSERT_EQ(expected.size(), 88u);
        EXPECT_EQ(SHAHelper::getSha512(c.text), expected);
    }
    // The prefix rule makes these two equal; the service's stored digests depend on it.
    EXPECT_EQ(SHAHelper::getSha512("中文"), SHAHelper::getSha512("中国"));
}

TEST(ShaHelperTest, Md5HexMatchesTheKnownAnswers) {
    // The test suite of the MD5 definition, plus bytes that are not text.
    struct Case {
        std::string bytes, hex;
    };
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("\0\xff\0", 3), "b2b237a1bbd9c57b93b952c24e7936a8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SHAHelper::md5Hex(c.bytes), c.hex);
    }
}

}  // namespace

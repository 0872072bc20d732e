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

}  // namespace

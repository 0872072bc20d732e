// Ciphers and codecs. The AES answers come from the openssl command line, not from our code.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "VQ.IOS.SDK/DataEncryption.h"
#include "VQ.IOS.SDK/VQCommon.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "VQ.IOS.SDK/VQURLCode.h"
#include "foundation/Device.h"
#include "support/TestRuntime.h"

namespace {

// Checks the ciphers and codecs against known answers, round trips and input that has to be
// refused, where refusal means an empty optional. For AES, each case is written to a file in the
// runtime's home, encrypted by the openssl tool through a shell command, and compared with the
// library's Base64. That same text is then decrypted by the library, so both directions are held
// to the outside answer. The remaining tests use fixed values and don't need the tool.
std::string run(const std::string& command) {
    // The pointer closes the pipe on every way out. The exit status is dropped, so callers judge
    // by the output: empty means that the command failed or printed nothing.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string out;
    std::array<char, 256> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    return out;
}

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, because a plain char may be negative and c >> 4 would then index before the table.
    // Byte 0xE4 gives 14 and 4, so "e4".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Base64 of AES-128-ECB/PKCS#7 by the openssl tool, key bytes zero-padded to 16.
std::string opensslAes(const std::string& dir, std::string_view plaintext, std::string key) {
    // Also cuts a longer key to 16 bytes. The key is passed by value, so the caller's copy keeps
    // its length.
    key.resize(16, '\0');
    const std::string in = dir + "/plain.bin";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before openssl reads it.
    std::ofstream(in, std::ios::binary) << plaintext;
    // The -A option keeps the Base64 on one line without a final line break, so it compares
    // directly. Error messages are discarded, and a failed run shows as an empty string.
    return run("openssl enc -aes-128-ecb -K " + hex(key) + " -in " + in + " -base64 -A 2>/dev/null");
}

class CipherTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(run("command -v openssl"), "") << "the openssl package is required"; }
    vtest::TestRuntime rt;
};

TEST_F(CipherTest, AesMatchesOpensslCommandLine) {
    struct Case {
        std::string plaintext, key;
    };
    const std::vector<Case> cases = {
        {"", "DevAESKey16Chars"},
        {"0123456789abcdef", "DevAESKey16Chars"},  // one whole block plus a padding block
        {R"({"functioncode":"20010001","parameters":{"LOGIN":"VMA1234"}})", "ABCDEFGHIJKLMNOP"},
        {"会员中心 ✓", "ABCDEFGHIJKLMNO"},  // 15-character key: one zero byte of padding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plaintext);
        const std::string expected = opensslAes(rt.home(), c.plaintext, c.key);
        // Catches a failed openssl run, which would otherwise look like a wrong answer from the
        // library.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(VQSecurityUtil::encryptAESData(c.plaintext, c.key), expected);
        EXPECT_EQ(VQSecurityUtil::decryptAESData(expected, c.key), c.plaintext);
    }
    // Sixteen bytes gain a full padding block: 32 bytes make 44 Base64 characters. Empty text
    // still becomes one block, and 16 bytes make 24.
    EXPECT_EQ(VQSecurityUtil::encryptAESData("0123456789abcdef", "k").size(), 44u);
    EXPECT_EQ(VQSecurityUtil::encryptAESData("", "k").size(), 24u);
    // Only the first 16 key bytes count.
    EXPECT_EQ(VQSecurityUtil::encryptAESData("x", "ABCDEFGHIJKLMNOP"),
              VQSecurityUtil::encryptAESData("x", "ABCDEFGHIJKLMNOPQ"));
}

TEST_F(CipherTest, UndecryptableInputGivesNothing) {
    const std::string key = "DevAESKey16Chars";
    const std::string good = VQSecurityUtil::encryptAESData("{\"a\":1}", key);
    // Encrypts two raw bytes, so the cipher and its padding are good and only the check for UTF-8
    // text can refuse the result.
    auto latin1 = AES256EncryptWithKey("\xff\xfe", key);
    ASSERT_TRUE(latin1);
    // The good cipher is one block, 24 characters ending in two padding signs, so dropping the
    // last one leaves 23. The ten bytes "0123456789" are valid Base64 but no multiple of 16.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wrong key", ""},
        {"not base64", "@@@@"},
        {"base64 without padding", good.substr(0, good.size() - 1)},
        {"not whole blocks", VQSecurityUtil::encodeBase64Data("0123456789")},
        {"empty", ""},
        {"not UTF-8 inside", VQSecurityUtil::encodeBase64Data(*latin1)},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        // This row needs the good text with another key, so its own empty input is not used.
        if (name == "wrong key") {
            EXPECT_FALSE(VQSecurityUtil::decryptAESData(good, "OtherKey16Chars!"));
        } else {
            EXPECT_FALSE(VQSecurityUtil::decryptAESData(input, key));
        }
    }
}

TEST_F(CipherTest, LongLayersOpenAcrossTheSlicesTheirBase64IsReadIn) {
    const std::string key = "DevAESKey16Chars";
    std::string plain;
    // Lengths around the 3072-byte slices of cipher, up to several of them.
    for (size_t n : {1u, 15u, 16u, 3055u, 3056u, 3071u, 3072u, 6143u, 20000u}) {
        // Padding takes the cipher to the next multiple of 16 above n: 3055 gives 3056, 3056 and
        // 3071 both fill one slice of 3072, and 3072 runs over to 3088.
        SCOPED_TRACE(n);
        plain.assign(n, '\0');
        // Plain ASCII letters, so the text passes the UTF-8 check in decryptAESData. For i = 4, 28
        // % 26 = 2 gives 'c'.
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>('a' + i * 7 % 26);
        const auto cipher = AES256EncryptWithKey(plain, key);
        ASSERT_TRUE(cipher);
        const std::string base64 = VQSecurityUtil::encodeBase64Data(*cipher);
        // Reading the Base64 in slices must give the same bytes as decrypting the whole cipher at
        // once.
        EXPECT_EQ(AES256DecryptBase64WithKey(base64, key), AES256DecryptWithKey(*cipher, key));
        EXPECT_EQ(VQSecurityUtil::decryptAESData(base64, key), plain);
        // A slice of 3072 bytes is 4096 characters, and the positions below reach 8191. Only 6143,
        // with exactly 8192 characters, and 20000 go on.
        if (base64.size() < 8192) continue;
        // A bad character or padding in a later slice, at a slice's end, and a cut text.
        for (size_t at : {size_t{4095}, size_t{4096}, size_t{8191}, base64.size() - 5}) {
            // Both remaining ciphers are multiples of three bytes, so their Base64 has no padding
            // and '=' is wrong anywhere. Position 4095 ends the first slice, where it could pass
            // for the end of the text.
            for (char bad : {'=', '-', '\n'}) {
                std::string broken = base64;
                broken[at] = bad;
                EXPECT_FALSE(AES256DecryptBase64WithKey(broken, key)) << at << " " << bad;
            }
        }
        // Four characters fewer is still well-formed Base64 but three bytes short, so the cipher
        // no longer ends on a whole block.
        EXPECT_FALSE(AES256DecryptBase64WithKey(base64.substr(0, base64.size() - 4), key));
    }
}

TEST(Base64Test, StrictDecoding) {
    EXPECT_EQ(VQSecurityUtil::encodeBase64String("中文"), "5Lit5paH");
    EXPECT_EQ(VQSecurityUtil::decodeBase64String("5Lit5paH"), "中文");
    EXPECT_EQ(VQSecurityUtil::decodeBase64Bytes("YQ=="), "a");
    EXPECT_EQ(VQSecurityUtil::decodeBase64Bytes("YWI="), "ab");
    // Padding of the wrong length or place, text after padding, and white space, even one final
    // line break, each refuse the whole input.
    for (const char* bad : {"YQ=", "Y===", "=YQ=", "YQ==YQ==", "YW I=", "YWJj\n"}) {
        EXPECT_FALSE(VQSecurityUtil::decodeBase64Bytes(bad)) << bad;
    }
    // Valid Base64 whose bytes are no UTF-8 gives no text.
    EXPECT_FALSE(VQSecurityUtil::decodeBase64Data(VQSecurityUtil::encodeBase64Data("\xc3")));
}

TEST(MoveBitTest, WrapsAndRefusesEmpty) {
    // Bytes move modulo 256: 0xff + 1 becomes 0x00 and 0x01 becomes 0x02. The explicit length
    // keeps the leading zero byte in the string.
    EXPECT_EQ(VQSecurityUtil::encryptMoveBitData("\xff\x01", 1), std::string("\x00\x02", 2));
    EXPECT_EQ(VQSecurityUtil::decryptMoveBitData(std::string("\x00\x02", 2), 1), "\xff\x01");
    EXPECT_FALSE(VQSecurityUtil::encryptMoveBitData("", 1));
    EXPECT_FALSE(VQSecurityUtil::decryptMoveBitData("", 1));
}

TEST(CreateKeyTest, SixteenCapitalLetters) {
    const std::string a = VQSecurityUtil::createKey(), b = VQSecurityUtil::createKey();
    ASSERT_EQ(a.size(), 16u);
    for (char c : a) EXPECT_TRUE(c >= 'A' && c <= 'Z');
    EXPECT_NE(a, b);
}

TEST(PercentCodingTest, LibraryRules) {
    vtest::TestRuntime rt;
    EXPECT_EQ(VQURLCode::encodeToPercentEscapeString("a b~!*'();:@&=+$,/?%#[]"),
              "a%20b~%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
    // A plus sign is read as a blank, so a real plus survives a round trip only because the
    // encoder writes it as %2B.
    EXPECT_EQ(VQURLCode::decodeFromPercentEscapeString("a+b%20c"), "a b c");
    EXPECT_FALSE(VQURLCode::decodeFromPercentEscapeString("%zz"));
    EXPECT_EQ(VQCommon::URLUnCode("%E4%B8%AD"), "中");
    EXPECT_FALSE(VQCommon::URLUnCode("%GH"));
    // The length of 5 carries the text past its zero byte, where a plain literal would end.
    EXPECT_EQ(VQCommon::stringEscapeChar(std::string("a\tb\0c", 5)), "a\\tb\\0c");
    EXPECT_EQ(VQCommon::stringEscapeChar("plain"), "plain");
}

TEST(DeviceTypeTest, PhoneIsTwoOtherIdiomsThree) {
    vtest::TestRuntime rt;
    EXPECT_EQ(VQCommon::currentDeviceType(), 2);
    // Changes the device in place, so the second call has to read the idiom afresh rather than
    // keep its first answer.
    fnd::device().idiom = fnd::DeviceInfo::Idiom::Pad;
    EXPECT_EQ(VQCommon::currentDeviceType(), 3);
}

}  // namespace

/*
 * Checks UUID conversion, the URL opener, device and screen facts, recorded sounds and the random
 * source. The UUID tests run without a runtime; the others build a TestRuntime first and reach its
 * objects through free functions such as fnd::device(). Opened URLs and played sounds are kept in
 * lists that the tests read back.
 */
#include "foundation/Device.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestRuntime.h"

namespace {

TEST(Uuid, TextIsUpperCase8_4_4_4_12AndRoundTripsThroughBytes) {
    // The fixed 4 is the version digit of a random UUID, and the 8, 9, A or B carries the standard
    // variant bits.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string text = fnd::uuidString();
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
        seen.insert(text);
        const auto bytes = fnd::uuidBytesFromString(text);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 16u);
        EXPECT_EQ(fnd::uuidStringFromBytes(*bytes), text);
    }
    EXPECT_EQ(seen.size(), 20u);

    const std::string bytes = fnd::uuidBytes();
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(fnd::uuidBytesFromString(fnd::uuidStringFromBytes(bytes)), bytes);
    // Lower-case input reads too; the text form is always upper-case.
    EXPECT_EQ(fnd::uuidStringFromBytes(*fnd::uuidBytesFromString("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")),
              "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
}

TEST(Uuid, MalformedTextOrBytesGiveNothing) {
    // In order: empty, no dashes, one digit short, one digit too many, an underscore for a dash, a
    // letter that is no hex digit, and a dash in a digit's place.
    for (const std::string bad :
         {"", "0A1B2C3D4E5F4A6B8C7D9E0F1A2B3C4D", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4",
          "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4DE", "0A1B2C3D_4E5F-4A6B-8C7D-9E0F1A2B3C4D",
          "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3CXD", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C-D"})
        EXPECT_FALSE(fnd::uuidBytesFromString(bad)) << bad;
    // A byte string of the wrong length yields empty text.
    EXPECT_EQ(fnd::uuidStringFromBytes(std::string(15, 'x')), "");
}

TEST(UrlOpener, RecordsOnlyValidUrlsInOrderAndCallsTheHandler) {
    vtest::TestRuntime rt;
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases{
        {"http://www.example.com/a?b=1", true},
        {"tel://4008001234", true},
        {"https://h/p%20q", true},
        {"mailto:a@b.c", true},
        {"", false},
        {"tel://", true},
        {"tel:", false},
        {":foo", false},
        {"1http://x", false},
        {"ht tp://x", false},
        {"tel://400 800 1234", false},
        {"http://x/\n", false},
        {"http://x/\t", false},
        {"no scheme here", false},
        {"www.example.com", false},
    };
    std::vector<std::string> handled;
    fnd::urlOpener().setHandler([&](const std::string& url) { handled.push_back(url); });
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::UrlOpener::isValidUrl(c.text), c.valid) << c.text;
        EXPECT_EQ(fnd::urlOpener().open(c.text), c.valid) << c.text;
        if (c.valid) expected.push_back(c.text);
    }
    // Refused texts reach neither the record nor the handler, and both keep the order of the
    // calls.
    EXPECT_EQ(fnd::urlOpener().opened(), expected);
    EXPECT_EQ(handled, expected);
    fnd::urlOpener().clear();
    EXPECT_TRUE(fnd::urlOpener().opened().empty());
}

TEST(Device, FactsAreConfigurablePerTest) {
    vtest::TestRuntime rt;
    struct Case {
        std::string version;
        double value;
    };
    // Only the first two parts count: 10.3.1 gives 10.3, and an empty version gives 0.
    for (const Case& c : {Case{"10.3.1", 10.3}, Case{"8.0", 8.0}, Case{"7.1", 7.1}, Case{"", 0.0}}) {
        fnd::device().systemVersion = c.version;
        EXPECT_DOUBLE_EQ(fnd::device().systemVersionValue(), c.value) << c.version;
    }
    EXPECT_EQ(fnd::device().idiom, fnd::DeviceInfo::Idiom::Phone);
    EXPECT_FALSE(fnd::device().macAddress);
    fnd::device().idiom = fnd::DeviceInfo::Idiom::Pad;
    // fnd::device() hands out the runtime's own object, so the change shows through either route.
    EXPECT_EQ(rt.runtime().device().idiom, fnd::DeviceInfo::Idiom::Pad);
    EXPECT_EQ(fnd::screen().width, 320);
    EXPECT_EQ(fnd::screen().height, 568);
    EXPECT_EQ(fnd::screen().scale, 2);
}

TEST(Device, SoundsAreRecordedAndRandomnessCanBeFixed) {
    vtest::TestRuntime rt;
    fnd::systemSounds().play(1007);
    fnd::systemSounds().play(fnd::SystemSounds::kVibrate);
    EXPECT_EQ(fnd::systemSounds().played(), (std::vector<int>{1007, 4095}));

    auto& random = fnd::randomSource();
    random.seed(42);
    // Declarators are evaluated left to right, so a is the first draw after seeding and b the
    // second.
    const uint32_t a = random.next(), b = random.next();
    random.seed(42);
    EXPECT_EQ(random.next(), a);
    EXPECT_EQ(random.next(), b);
    random.fix(7);
    EXPECT_EQ(random.next(), 7u);
    EXPECT_EQ(random.next(), 7u);
    random.fix(std::nullopt);

    const std::string k1 = random.secureBytes(16), k2 = random.secureBytes(16);
    EXPECT_EQ(k1.size(), 16u);
    EXPECT_NE(k1, k2);
    EXPECT_TRUE(random.secureBytes(0).empty());
}

}  // namespace

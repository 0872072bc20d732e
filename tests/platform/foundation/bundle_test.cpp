/*
 * Checks how a bundle finds its resources, templates, strings and image sizes, and how deployment
 * settings are layered and looked up. Small builders make image headers just long enough to carry
 * a size; FixtureBundle writes them, with good and bad plists, into a temporary directory that a
 * Bundle is then opened on. The tests of the shipped strings and settings run inside a TestRuntime
 * instead, which has to exist before the main bundle or a setting is asked for.
 */
#include "foundation/Bundle.h"

#include <gtest/gtest.h>

#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Plist.h"
#include "foundation/Runtime.h"
#include "foundation/Text.h"
#include "support/TestRuntime.h"

using fnd::Value;
namespace files = fnd::files;

namespace {

// Most significant byte first, the order PNG uses: 13 becomes 00 00 00 0D.
std::string be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Enough of a PNG for its size: signature and IHDR (no pixels, no checksum checked).
std::string pngHeader(uint32_t w, uint32_t h) {
    // The explicit lengths 8 and 5 matter for strings with zero bytes, which would otherwise end
    // at the first one. The 13 is the length of the IHDR data: four bytes each for width and
    // height, and five more.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\0\0\0", 5) + be32(0);
}

std::string gifHeader(unsigned w, unsigned h) {
    // GIF stores the low byte first: a width of 320 is written 40 01.
    return std::string("GIF89a") + char(w & 0xFF) + char(w >> 8) + char(h & 0xFF) + char(h >> 8) +
           std::string(3, '\0');
}

// SOI, an APP0 segment, then a baseline frame header.
std::string jpegHeader(unsigned w, unsigned h) {
    // The segment length 0x10 counts its own two bytes: 2, plus 5 for "JFIF" and its zero, plus 9
    // zeros make 16. A reader skips the segment by this number to reach the frame header.
    std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\0", 9) + std::string(9, '\0');
    // Height comes before width here, unlike in the other two formats. The length 0x11 is again 17
    // with its own two bytes counted.
    std::string sof = std::string("\xFF\xC0\x00\x11\x08", 5) + char(h >> 8) + char(h & 0xFF) + char(w >> 8) +
                      char(w & 0xFF) + std::string(10, '\0');
    return std::string("\xFF\xD8", 2) + app0 + sof;
}

struct FixtureBundle {
    std::string root = vtest::makeTempDir("volma-bundle-");
    FixtureBundle() {
        fnd::plist::writeFile(root + "/ceshi.plist", {{"userId", ""}, {"dcmNo", ""}});
        // A well-formed plist whose root is an array, to tell "not a dictionary" apart from
        // "cannot be parsed" in the file after it.
        fnd::plist::writeFile(root + "/list.plist", Value::array({"not", "a", "dictionary"}));
        files::writeAtomic(root + "/broken.plist", "<plist><dict>");
        files::writeAtomic(root + "/logo.png", pngHeader(10, 12));
        files::writeAtomic(root + "/icon@2x.png", pngHeader(40, 60));
        files::writeAtomic(root + "/sy100.gif", gifHeader(320, 100));
        files::writeAtomic(root + "/photo.jpg", jpegHeader(640, 480));
        // Has an image's name but no image header, so it can be found but not measured.
        files::writeAtomic(root + "/notes.png", "not an image");
    }
    ~FixtureBundle() { files::remove(root); }
};

}  // namespace

TEST(Bundle, InfoAndLocalizedStrings) {
    vtest::TestRuntime rt;
    fnd::Bundle& b = fnd::mainBundle();
    EXPECT_EQ(b.buildVersion(), "1");
    EXPECT_EQ(b.shortVersion(), "1.0");
    EXPECT_EQ(b.displayName(), "VolMa");
    EXPECT_EQ(b.infoValue("CFBundleIdentifier"), "com.movaro.volma");
    EXPECT_TRUE(b.infoValue("NoSuchKey").is_null());

    // A key without a translation comes back as it is, and the empty key gives the empty text.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Alert", "提示"}, {"Confirm", "确定"}, {"Cancel", "取消"}, {"Unknown key", "Unknown key"}, {"", ""}};
    for (const auto& [key, text] : strings) EXPECT_EQ(b.localizedString(key), text) << key;
}

TEST(Bundle, ResourcesAndTemplates) {
    FixtureBundle f;
    fnd::Bundle b(f.root);
    EXPECT_EQ(b.pathForResource("ceshi", "plist"), f.root + "/ceshi.plist");
    // An extension already in the name is not added a second time.
    EXPECT_EQ(b.pathForResource("ceshi.plist", "plist"), f.root + "/ceshi.plist");
    EXPECT_EQ(b.pathForResource("ceshi.plist", ""), f.root + "/ceshi.plist");
    EXPECT_FALSE(b.pathForResource("base", "plist"));

    auto t = b.plistTemplate("ceshi");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->is_object());
    (*t)["userId"] = "changed";  // a copy: the next read is fresh
    EXPECT_EQ(b.plistTemplate("ceshi")->at("userId"), "");
    // An array, an unparsable file and a missing file all give nothing, so callers have one case
    // to handle.
    EXPECT_FALSE(b.plistTemplate("list"));
    EXPECT_FALSE(b.plistTemplate("broken"));
    EXPECT_FALSE(b.plistTemplate("missing"));
    // A bundle without Info.plist or strings still answers.
    EXPECT_EQ(b.buildVersion(), "");
    EXPECT_EQ(b.localizedString("Alert"), "Alert");
}

TEST(Bundle, ImagesBySizeOrPlaceholder) {
    FixtureBundle f;
    fnd::Bundle b(f.root);
    struct Case {
        std::string name, file;
        double width, height, scale;
    };
    const std::vector<Case> cases = {
        {"logo", "logo.png", 10, 12, 1},         {"logo.png", "logo.png", 10, 12, 1},
        {"icon", "icon@2x.png", 20, 30, 2},      {"icon.png", "icon@2x.png", 20, 30, 2},
        {"sy100.gif", "sy100.gif", 320, 100, 1}, {"photo.jpg", "photo.jpg", 640, 480, 1},
        {"notes", "notes.png", 0, 0, 1},
    };
    for (const auto& c : cases) {
        fnd::ImageInfo img = b.image(c.name);
        EXPECT_FALSE(img.placeholder) << c.name;
        EXPECT_EQ(img.name, c.name);
        EXPECT_EQ(img.path, f.root + "/" + c.file) << c.name;
        EXPECT_EQ(img.width, c.width) << c.name;
        EXPECT_EQ(img.height, c.height) << c.name;
        EXPECT_EQ(img.scale, c.scale) << c.name;
        EXPECT_TRUE(b.imageFile(c.name)) << c.name;
    }
    // A name without a file still gives a usable result: it is marked as a placeholder and keeps
    // the name, with no path and no size.
    fnd::ImageInfo missing = b.image("标题小元素");
    EXPECT_TRUE(missing.placeholder);
    EXPECT_EQ(missing.name, "标题小元素");
    EXPECT_EQ(missing.path, "");
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.height, 0);
    EXPECT_FALSE(b.imageFile("标题小元素"));
}

TEST(Bundle, PixelSizeOfBrokenHeaders) {
    EXPECT_EQ(fnd::imagePixelSize(pngHeader(3, 4)), std::make_pair(3, 4));
    // The cuts fall just before a needed number: 20 bytes of PNG end after the width, 8 bytes of
    // GIF end after the width, and 25 bytes of JPEG end where the height would start. A width of
    // zero is refused as well.
    const std::vector<std::string> broken = {
        "",
        pngHeader(3, 4).substr(0, 20),
        pngHeader(0, 4),
        gifHeader(1, 1).substr(0, 8),
        jpegHeader(5, 5).substr(0, 25),
        std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),  // segment length below 2
        std::string("\xFF\xD8\xFF\xDA\x00\x02", 6),  // scan data before any frame
        std::string("\xFF\xD8\xFF\xFF\xFF\xFF", 6),  // only fill bytes
    };
    for (const auto& bytes : broken) EXPECT_FALSE(fnd::imagePixelSize(bytes)) << bytes.size();
}

TEST(Deployment, OverrideFileWinsKeyByKey) {
    vtest::TestRuntime rt;
    const std::string dir = rt.home();
    fnd::plist::writeFile(dir + "/base.plist",
                          {{"defaultAESKey", "base-key-value16"}, {"serviceHotline", "400"}, {"n", 5}});
    // Holds just one of the three keys, so the other two must still come from the base file. The
    // number 5 there is read back as the text "5".
    fnd::plist::writeFile(dir + "/override.plist", {{"defaultAESKey", "override-key-v16"}});
    fnd::Deployment d(dir + "/base.plist", dir + "/override.plist");
    EXPECT_EQ(d.get("defaultAESKey"), "override-key-v16");
    EXPECT_EQ(d.get("serviceHotline"), "400");
    EXPECT_EQ(d.get("n"), "5");
    EXPECT_TRUE(d.has("n"));

    // Cleared so that the count below covers only the two lookups of the missing key, which
    // together may write one line.
    rt.runtime().log().clear();
    EXPECT_EQ(d.get("ftpPassword"), "");
    EXPECT_FALSE(d.has("ftpPassword"));
    auto lines = rt.runtime().log().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ftpPassword"), std::string::npos);
    // The line names the missing key but must not show the value of any setting, as some of them
    // are secret. The result is kept in a variable because items() only refers to it and would
    // outlive a temporary.
    const Value all = d.all();
    for (const auto& [key, value] : all.items())
        EXPECT_EQ(lines[0].find(value.get<std::string>()), std::string::npos);

    d.set("ftpPassword", "abc");
    EXPECT_EQ(d.get("ftpPassword"), "abc");
}

TEST(Deployment, ShippedSettingsHaveTheirShapes) {
    vtest::TestRuntime rt;
    struct Case {
        const char* key;
        const char* pattern;
    };
    // A pattern has to match the whole value, so [0-9]{10} refuses eleven digits. A setting added
    // to the shipped files needs a row here, or the count at the end no longer agrees.
    const std::vector<Case> cases = {
        {"defaultAESKey", "[\\x21-\\x7e]{16}"},
        {"scrambleKeyTable", "[0-9a-fA-F]{30}"},
        {"reachabilityHost", ".+"},
        {"worldManufacturerIdentifier", "[A-HJ-NPR-Z0-9]{3}"},
        {"ftpServerAddress", ".+"},
        {"ftpUserName", "volma"},
        {"ftpPassword", ".{8}"},
        {"sharingAppKey", "[0-9a-f]{24}"},
        {"weChatAppId", "[a-z]{2}[0-9a-f]{16}"},
        {"weChatAppSecret", "[0-9a-f]{32}"},
        {"qqAppId", "[0-9]{10}"},
        {"qqAppKey", "[A-Za-z0-9]{16}"},
        {"shareRedirectAddress", "https?://.+"},
        {"pushApiKey", "[A-Za-z0-9]{24}"},
        {"serviceHotline", "[0-9]+"},
        {"rescueHotline", "[0-9]+"},
        {"unitHotspotAddress", "[0-9]{1,3}(\\.[0-9]{1,3}){3}"},
        {"unitHotspotPort", "[0-9]{1,5}"},
        {"topUpPageAddress", "http://.+/html/mobile/pay/pay\\.jsp"},
        {"topUpAccount", ".{6}"},
        {"topUpSignText", "[\\x21-\\x7e]{7}"},
        {"memberWebHost", "[^/]+"},
        {"placeSuggestionAddress", "https?://[^/]+"},
        {"placeSuggestionAccessKey", "[A-Za-z0-9]{24}"},
        {"productName", ".+"},
        {"downloadPageAddress", "http://[^/]+:5500/download\\.html"},
        {"demoAccountPassword", ".{6,}"},
    };
    fnd::Deployment& d = rt.runtime().deployment();
    for (const auto& c : cases) {
        // Asked separately because a missing key reads as an empty text, which would show up only
        // as a pattern that does not match.
        EXPECT_TRUE(d.has(c.key)) << c.key;
        EXPECT_TRUE(fnd::matchesWhole(c.pattern, fnd::setting(c.key))) << c.key;
    }
    EXPECT_EQ(d.all().size(), cases.size());  // every shipped key is documented here
}

TEST(Deployment, HostOverrideFile) {
    const std::string dir = vtest::makeTempDir();
    fnd::plist::writeFile(dir + "/site.plist", {{"serviceHotline", "4001234567"}});
    vtest::TestRuntimeOptions options;
    // Set before the runtime is built from these options. The runtime lives in the inner block, so
    // it is gone before its override file is removed.
    options.deploymentOverrideFile = dir + "/site.plist";
    {
        vtest::TestRuntime rt(options);
        EXPECT_EQ(fnd::setting("serviceHotline"), "4001234567");
        // A key the site file does not mention keeps its shipped value.
        EXPECT_EQ(fnd::setting("ftpUserName"), "volma");
    }
    files::remove(dir);
}

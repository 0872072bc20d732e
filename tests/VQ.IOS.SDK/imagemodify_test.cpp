// Cutting image files to PNG and JPEG data, checked with ImageMagick's identify; saving to a
// file and to the album.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VQ.IOS.SDK/media/UIImageModify.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "kits/ImagePicker.h"
#include "media_tools.h"
#include "support/TestRuntime.h"
#include "ui/ImageCodec.h"

namespace {

// Cuts regions out of a 200 × 200 picture whose four quarters differ in colour, so the size and
// two sampled pixels of a result show which part was cut. SetUp writes the picture as a PNG and as
// a JPEG under the runtime's home, and the tests pass those paths to UIImage_Modify. Results are
// checked by ImageMagick, by decoding them again and by comparing the exact log lines. The log
// belongs to the current runtime and gathers lines across calls, so it has to be cleared right
// before the calls whose lines are compared.
const std::string kTag = "VQ.IOS.SDK_UIImage+Modify_";
using Rgba = std::array<uint8_t, 4>;
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// 200 × 200 in four quarters: red, green / blue, white.
ui::Pixels quarters() {
    ui::Pixels p = ui::Pixels::filled(200, 200, kRed);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // The second half begins at 100: x = 99, y = 0 is still red and x = 100, y = 0 is
            // green, so a cut from x = 100 holds no red.
            Rgba c = y < 100 ? (x < 100 ? kRed : kGreen) : (x < 100 ? kBlue : kWhite);
            // Pixels lie row by row, four bytes each with no gap between rows: (100, 0) starts at
            // byte 400 and (0, 100) at byte 80000.
            std::copy(c.begin(), c.end(), p.data.begin() + (y * 200 + x) * 4);
        }
    return p;
}

// Compares red, green and blue one by one and leaves alpha out. The tolerance is inclusive, so 0
// asks for equal colours.
bool near(const Rgba& a, const Rgba& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
    return true;
}

class ImageModifyTest : public ::testing::Test {
  protected:
    // The runtime is a member and so is already up here, with a home to write into. A fatal
    // failure in SetUp keeps the test body from running without its source files.
    void SetUp() override {
        png = fnd::pathJoin(rt.home(), "quarters.png");
        jpg = fnd::pathJoin(rt.home(), "quarters.jpg");
        ASSERT_TRUE(fnd::files::writeAtomic(png, *ui::images::encodePng(quarters())));
        ASSERT_TRUE(fnd::files::writeAtomic(jpg, *ui::images::encodeJpeg(quarters(), 0.95)));
    }

    std::vector<std::string> lines() const { return fnd::Runtime::current().log().lines(); }
    void clearLog() { fnd::Runtime::current().log().clear(); }

    // "PNG 100 50" as ImageMagick reads the data; fails the test without the tool.
    std::string identify(const std::string& data) {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void. Without the tool the call therefore goes on and returns the shell's message.
        EXPECT_TRUE(mediatest::haveTool("identify")) << "ImageMagick is needed (scripts/install-deps)";
        // The counter gives each call in a test its own file, out-1, out-2 and so on. The name has
        // no extension, so the type has to be told from the bytes.
        std::string file = fnd::pathJoin(rt.home(), "out-" + std::to_string(++outputs));
        EXPECT_TRUE(fnd::files::writeAtomic(file, data));
        // The format ends without a line break, so the output can be compared whole. runTool mixes
        // in standard error, so a warning would also break the match.
        auto r = mediatest::runTool("identify -format '%m %w %h' " + mediatest::quoted(file));
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }

    vtest::TestRuntime rt;
    std::string png, jpg;
    int outputs = 0;
};

TEST_F(ImageModifyTest, CutsInPixelsClippedToTheImage) {
    // Chooses the entry point for a case. The two size cutters take no origin, so x, y and type
    // matter to Rect alone.
    enum class Op { PngSize, JpgSize, Rect };
    struct Case {
        std::string name;
        Op op;
        double x, y, w, h;
        std::string type;  // for Rect
        bool fromJpeg;
        std::string identified;
        Rgba topLeft, bottomRight;
        // The whole log of one call, in order. A PNG cut through Rect writes an untagged line
        // before its tagged one, a JPEG cut just the tagged one.
        std::vector<std::string> log;
    };
    const std::string png_ok = kTag + "modifyImageToPNGWithWidth_提示：转换png成功";
    const std::string jpg_ok = kTag + "modifyImageToJPGWithWidth_提示：转换jpg成功";
    const std::string rect_png = kTag + "modifyImageWithOriginX_提示：转换png成功";
    const std::string rect_jpg = kTag + "modifyImageWithOriginX_提示：转换jpg成功";
    // Clipping keeps the part shared with the image: from 150 a width of 100 would end at 250, so
    // 50 pixels remain up to 200. From -50 the same width ends at 50, which again leaves 50
    // pixels, now from the top-left corner.
    std::vector<Case> cases{
        {"png top-left corner", Op::PngSize, 0, 0, 100, 50, "", false, "PNG 100 50", kRed, kRed, {png_ok}},
        {"png past the edges", Op::PngSize, 0, 0, 300, 300, "", false, "PNG 200 200", kRed, kWhite, {png_ok}},
        {"jpg top-left quarter",
         Op::JpgSize,
         0,
         0,
         100,
         100,
         "",
         false,
         "JPEG 100 100",
         kRed,
         kRed,
         {jpg_ok}},
        {"png from a jpeg file",
         Op::PngSize,
         0,
         0,
         150,
         100,
         "",
         true,
         "PNG 150 100",
         kRed,
         kGreen,
         {png_ok}},
        {"rect png bottom right, clipped",
         Op::Rect,
         150,
         150,
         100,
         100,
         "PNG",
         false,
         "PNG 50 50",
         kWhite,
         kWhite,
         {"转换png成功", rect_png}},
        {"rect jpg top right",
         Op::Rect,
         100,
         0,
         100,
         100,
         "jpg",
         false,
         "JPEG 100 100",
         kGreen,
         kGreen,
         {rect_jpg}},
        {"rect png across the middle",
         Op::Rect,
         50,
         50,
         100,
         100,
         "png",
         false,
         "PNG 100 100",
         kRed,
         kWhite,
         {"转换png成功", rect_png}},
        {"rect from a negative origin",
         Op::Rect,
         -50,
         -50,
         100,
         100,
         "JPG",
         false,
         "JPEG 50 50",
         kRed,
         kRed,
         {rect_jpg}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        const std::string& source = c.fromJpeg ? jpg : png;
        std::optional<std::string> data;
        switch (c.op) {
            case Op::PngSize:
                data = UIImage_Modify::modifyImageToPNGWithWidth(float(c.w), float(c.h), source);
                break;
            case Op::JpgSize:
                data = UIImage_Modify::modifyImageToJPGWithWidth(c.w, c.h, source, 0.9);
                break;
            case Op::Rect:
                data = UIImage_Modify::modifyImageWithOriginX(c.x, c.y, c.w, c.h, source, c.type, 0.9);
                break;
        }
        // Fatal, since the lines below dereference the data. A failure here also ends the loop,
        // leaving the later cases unrun.
        ASSERT_TRUE(data);
        EXPECT_EQ(identify(*data), c.identified);
        EXPECT_EQ(lines(), c.log);
        auto pixels = ui::images::decode(*data);
        ASSERT_TRUE(pixels);
        // A JPEG on either side shifts the colours, so a PNG cut from the JPEG file needs the
        // tolerance too. PNG to PNG has to match exactly.
        bool lossy = c.fromJpeg || c.identified.starts_with("JPEG");
        int tolerance = lossy ? 40 : 0;
        EXPECT_TRUE(near(pixels->at(2, 2), c.topLeft, tolerance));
        // Samples lie two pixels in from the corners. For the 150 × 100 cut this one is (147, 97),
        // which is past x = 99 and above y = 100 and so green.
        EXPECT_TRUE(near(pixels->at(pixels->width - 3, pixels->height - 3), c.bottomRight, tolerance));
    }
}

TEST_F(ImageModifyTest, NoDataAndTheFailureLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string notImage = fnd::pathJoin(rt.home(), "text.png");
    ASSERT_TRUE(fnd::files::writeAtomic(notImage, "not an image at all"));
    struct Case {
        std::string name;
        double x, y, w, h;
        std::string path;
    };
    // A cut from 250 starts beyond the 200-pixel width, and one from -300 with a width of 100 ends
    // at -200, so neither shares a pixel with the image.
    std::vector<Case> cases{
        {"missing file", 0, 0, 10, 10, fnd::pathJoin(rt.home(), "missing.png")},
        {"not an image", 0, 0, 10, 10, notImage},
        {"wholly outside", 250, 0, 100, 100, png},
        {"left of the image", -300, 0, 100, 100, png},
        {"zero width", 0, 0, 0, 10, png},
        {"negative height", 0, 0, 10, -10, png},
        {"not a number", nan, 0, 10, 10, png},
        {"huge", 0, 0, 1e300, -1e300, png},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        EXPECT_FALSE(UIImage_Modify::modifyImageWithOriginX(c.x, c.y, c.w, c.h, c.path, "png", 1));
        EXPECT_FALSE(UIImage_Modify::modifyImageWithOriginX(c.x, c.y, c.w, c.h, c.path, "JPG", 1));
        // The size cutters have no origin, so cases placed elsewhere can't go through them. NaN is
        // unequal to 0, which keeps the not-a-number case out as well: it expects two lines, not
        // four.
        if (c.x == 0 && c.y == 0) {
            EXPECT_FALSE(UIImage_Modify::modifyImageToPNGWithWidth(float(c.w), float(c.h), c.path));
            EXPECT_FALSE(UIImage_Modify::modifyImageToJPGWithWidth(c.w, c.h, c.path, 1));
        }
        // Follows the order of the calls above: rectangle as PNG, rectangle as JPEG, then the two
        // size cutters.
        std::vector<std::string> expected{kTag + "modifyImageWithOriginX_提示：转换png失败",
                                          kTag + "modifyImageWithOriginX_提示：转换jpg失败"};
        if (c.x == 0 && c.y == 0) {
            expected.push_back(kTag + "modifyImageToPNGWithWidth_提示：转换png失败");
            expected.push_back(kTag + "modifyImageToJPGWithWidth_提示：转换jpg失败");
        }
        EXPECT_EQ(lines(), expected);
    }
}

TEST_F(ImageModifyTest, OnlyTheFourTypeSpellingsAreKnown) {
    for (std::string type : {"Png", "Jpg", "JPEG", "gif", ""}) {
        SCOPED_TRACE(type);
        clearLog();
        // The source and the rectangle are good, so the type alone can cause the refusal. Matching
        // is by exact spelling: "Png" fails although "PNG" and "png" work.
        EXPECT_FALSE(UIImage_Modify::modifyImageWithOriginX(0, 0, 10, 10, png, type, 1));
        EXPECT_EQ(lines(), std::vector<std::string>{kTag + "modifyImageWithOriginX_提示：错误转换类型!"});
    }
}

TEST_F(ImageModifyTest, JpegQualityOrdersTheSizes) {
    // A picture with detail, so quality shows in the size.
    ui::Pixels detail = ui::Pixels::filled(160, 120, kWhite);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // Neighbours differ in every channel, which leaves the encoder detail to drop. At (10,
            // 5) the sum is 70 + 65 + 19 = 154, giving the colour 154, 101, 30.
            auto v = uint8_t((x * 7 + y * 13 + (x * y) % 31) & 0xff);
            Rgba c{v, uint8_t(255 - v), uint8_t((x * 3) & 0xff), 255};
            std::copy(c.begin(), c.end(), detail.data.begin() + (y * 160 + x) * 4);
        }
    std::string file = fnd::pathJoin(rt.home(), "detail.png");
    ASSERT_TRUE(fnd::files::writeAtomic(file, *ui::images::encodePng(detail)));
    auto best = UIImage_Modify::modifyImageToJPGWithWidth(160, 120, file, 1.0);
    // The middle quality goes through the rectangle cutter. It covers the whole picture as the
    // other two do, so the sizes are comparable.
    auto middle = UIImage_Modify::modifyImageWithOriginX(0, 0, 160, 120, file, "JPG", 0.5);
    auto worst = UIImage_Modify::modifyImageToJPGWithWidth(160, 120, file, 0.0);
    ASSERT_TRUE(best && middle && worst);
    EXPECT_GT(best->size(), middle->size());
    EXPECT_GT(middle->size(), worst->size());
    EXPECT_EQ(identify(*worst), "JPEG 160 120");
    // Out-of-range qualities act as the nearest end.
    EXPECT_EQ(UIImage_Modify::modifyImageToJPGWithWidth(160, 120, file, 7.0), best);
    // Equality here is byte for byte, so it also relies on the encoder giving the same output for
    // the same input.
    EXPECT_EQ(UIImage_Modify::modifyImageToJPGWithWidth(160, 120, file, -1.0), worst);
    // NaN has no nearest end; it has to give the same bytes as quality 0.
    EXPECT_EQ(UIImage_Modify::modifyImageToJPGWithWidth(160, 120, file, std::nan("")), worst);
}

TEST_F(ImageModifyTest, SavesToAFileAndToTheAlbum) {
    std::string file = fnd::pathJoin(rt.home(), "Documents/a b.png");
    // Old content stands in the file first, so the save has to replace it whole: any bytes left
    // over would fail the comparison below.
    ASSERT_TRUE(fnd::files::writeAtomic(file, std::string(5000, 'o')));
    auto data = UIImage_Modify::modifyImageToPNGWithWidth(20, 10, png);
    ASSERT_TRUE(data);
    // The cut above logs its own success line, which must not count among those of the save.
    clearLog();
    UIImage_Modify::saveToPath(file, *data);
    EXPECT_EQ(fnd::files::read(file), data);
    // The blank is escaped in the logged URL alone, while the file on disk keeps it. The home path
    // is pasted in as it is, so it must hold nothing that needs escaping.
    EXPECT_EQ(lines(), std::vector<std::string>{kTag + "saveToPath_提示：url = file://" + rt.home() +
                                                "/Documents/a%20b.png"});
    EXPECT_EQ(identify(*fnd::files::read(file)), "PNG 20 10");

    auto image = ui::images::imageWithData(*data);
    UIImage_Modify::saveToAlbum(image);
    // Fatal, so that front() is not called on an empty album. The count of one also needs an album
    // that was empty when the test began.
    ASSERT_EQ(kits::PhotoAlbum::saved().size(), 1u);
    EXPECT_EQ(kits::PhotoAlbum::saved().front(), image);
}

}  // namespace

/*
 * Sends small pictures with known pixels through the PNG, JPEG, GIF and archive code and through
 * cropping, resizing and greyscale, and compares what comes back. Several tests share the 3 × 2
 * picture from sample(), and the GIF is built with giflib in memory, so no picture files are
 * needed. Damaged input goes to the same decoders, which must return nothing and say why. Tests
 * that write files keep them in a temporary directory or in the runtime's own folders.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Files.h"
#include "support/TestRuntime.h"
#include "ui/AnimatedImageView.h"
#include "ui/ImageArchive.h"
#include "ui/ImageCodec.h"

namespace {

using ui::Pixels;
namespace images = ui::images;

// 3 × 2: red, green, blue / half-transparent white, black, clear.
Pixels sample() {
    // Four bytes a pixel in the order red, green, blue, alpha, row after row: 3 × 2 × 4 = 24
    // bytes. Alpha takes the values 255, 128 and 0, so a codec that drops or flattens it fails the
    // comparison.
    Pixels p;
    p.width = 3;
    p.height = 2;
    p.data = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128, 0, 0, 0, 255, 0, 0, 0, 0};
    return p;
}

// Turns each pair of digits into one byte, so "4749" gives "GI". A single digit left at the end is
// ignored, and a pair that does not start with a hex digit makes stoi throw.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// The output callback for giflib: UserData is the string given to EGifOpen. It has to return the
// number of bytes taken, since giflib treats any other count as a write error.
int writeToString(GifFileType* gif, const GifByteType* data, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
    return n;
}

// A two-frame 2 × 2 GIF: red then blue, 0.2 s and 0.5 s.
std::string twoFrameGif() {
    // Must outlive the giflib handle, which appends to it until the file is closed.
    std::string out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, writeToString, &err);
    EXPECT_TRUE(gif);
    GifColorType colors[2] = {{255, 0, 0}, {0, 0, 255}};
    // giflib accepts only powers of two as a map size. Index 0 is red and index 1 blue, so the
    // frame number can serve as the colour index below.
    ColorMapObject* map = GifMakeMapObject(2, colors);
    // Selects GIF89a, the version that has the graphics control extension carrying the delays.
    EGifSetGifVersion(gif, true);
    EXPECT_EQ(EGifPutScreenDesc(gif, 2, 2, 1, 0, map), GIF_OK);
    for (int frame = 0; frame < 2; ++frame) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        // GIF counts delays in hundredths of a second, so 20 is 0.2 s and 50 is 0.5 s.
        gcb.DelayTime = frame == 0 ? 20 : 50;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        // The extension applies to the image that follows it, so it is written before the image
        // descriptor.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        // Covers the whole canvas without interlacing; the null map makes the frame use the
        // screen's colours.
        EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr), GIF_OK);
        GifPixelType line[2] = {static_cast<GifPixelType>(frame), static_cast<GifPixelType>(frame)};
        for (int y = 0; y < 2; ++y) EXPECT_EQ(EGifPutLine(gif, line, 2), GIF_OK);
    }
    // Closing writes the trailer and frees the handle, so the string is complete only after this.
    // The colour map is still ours to free, because giflib works on its own copy.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

TEST(Images, PngRoundTripKeepsEveryPixelAndJpegKeepsTheColours) {
    auto png = images::encodePng(sample());
    ASSERT_TRUE(png);
    EXPECT_EQ(images::sniff(*png), images::Format::Png);
    auto back = images::decode(*png);
    ASSERT_TRUE(back);
    // PNG is lossless, so all pixels must match exactly, alpha included.
    EXPECT_EQ(*back, sample());

    // JPEG: no alpha (put on white), lossy; a flat 16 × 16 block keeps its colour closely.
    auto flat = Pixels::filled(16, 16, {0, 163, 224, 255});
    auto jpeg = images::encodeJpeg(flat, 0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(images::sniff(*jpeg), images::Format::Jpeg);
    auto decoded = images::decode(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 16);
    // Reads a pixel from the middle of the block and allows 4 levels of loss for each colour
    // channel.
    auto px = decoded->at(8, 8);
    EXPECT_NEAR(px[0], 0, 4);
    EXPECT_NEAR(px[1], 163, 4);
    EXPECT_NEAR(px[2], 224, 4);
    EXPECT_EQ(px[3], 255);
    // Grey pixels encode as one-channel JPEG.
    EXPECT_TRUE(images::encodeJpeg(images::grey(flat), 0.5));
}

TEST(Images, AFilesPixelsFollowTheFileWhenItIsReplaced) {
    const std::string dir = vtest::makeTempDir();
    const std::string path = dir + "/pic.png";
    ASSERT_TRUE(fnd::files::writeAtomic(path, *images::encodePng(sample())));
    auto image = ui::Image::fromFile(path);
    ASSERT_TRUE(image);
    auto first = images::pixelsOf(image);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, sample());
    EXPECT_EQ(images::pixelsOf(image), first) << "the unchanged file is decoded once";

    // Replaced as files are written here (a new file renamed over it), and rewritten in place.
    const Pixels blue = Pixels::filled(2, 2, {0, 0, 255, 255}), red = Pixels::filled(5, 1, {255, 0, 0, 255});
    // The two replacements differ from the sample and from each other in both size and colour, so
    // stale pixels cannot pass for new ones.
    ASSERT_TRUE(fnd::files::writeAtomic(path, *images::encodePng(blue)));
    EXPECT_EQ(*images::pixelsOf(image), blue);
    {
        // The inner block closes the stream, so the bytes are on disk before the picture is read
        // again.
        std::ofstream inPlace(path, std::ios::binary | std::ios::trunc);
        inPlace << *images::encodePng(red);
    }
    EXPECT_EQ(*images::pixelsOf(image), red);
    // There is no TestRuntime in this test, so it removes its directory itself.
    std::filesystem::remove_all(dir);
}

TEST(Images, GifFramesAndDurationsDecodeAndPlayInTheAnimatedView) {
    vtest::TestRuntime rt;
    auto gif = twoFrameGif();
    auto frames = images::decodeGifFrames(gif);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ((*frames)[0].pixels.at(1, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ((*frames)[1].pixels.at(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_DOUBLE_EQ((*frames)[0].duration, 0.2);
    EXPECT_DOUBLE_EQ((*frames)[1].duration, 0.5);

    std::string path = fnd::pathJoin(rt.home(), "sy100.gif");
    ASSERT_TRUE(fnd::files::writeAtomic(path, gif));
    auto view = ui::AnimatedImageView::create(ui::Rect{0, 0, 320, 568});
    ASSERT_TRUE(view->loadFile(path));
    EXPECT_EQ(view->className(), "ui::AnimatedImageView");
    EXPECT_EQ(view->sourcePath(), path);
    EXPECT_EQ(view->frameCount(), 2u);
    // The total of the frames' durations, 0.2 + 0.5.
    EXPECT_DOUBLE_EQ(view->animationDuration(), 0.7);
    EXPECT_EQ(view->image()->size(), (ui::Size{2, 2}));
    // A failed load also clears the picture loaded before, so the view does not go on showing the
    // old one.
    EXPECT_FALSE(view->loadFile(fnd::pathJoin(rt.home(), "missing.gif")));
    EXPECT_FALSE(view->image());
}

TEST(Images, BrokenDataGivesNoImage) {
    auto png = *images::encodePng(sample());
    auto jpeg = *images::encodeJpeg(Pixels::filled(8, 8, {1, 2, 3, 255}), 0.8);
    auto gif = twoFrameGif();
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string forged = png;
    // The PNG signature takes 8 bytes and the header chunk's length and type another 8, so byte 16
    // is the highest byte of the width, stored big-endian: 3 becomes 0x7f000003.
    forged[16] = '\x7f';  // width 2^31-ish: refused before any buffer is made
    // The PNG cut at 40 bytes keeps its signature and its complete 33-byte header chunk and breaks
    // off inside the next one, so recognising the format is not enough to pass.
    for (const auto& c :
         {Case{"empty", ""}, Case{"text", "not an image at all"}, Case{"png cut", png.substr(0, 40)},
          Case{"png forged size", forged}, Case{"jpeg cut", jpeg.substr(0, jpeg.size() / 3)},
          Case{"gif cut", gif.substr(0, 20)}, Case{"gif header only", "GIF89a"},
          // A zero-size frame outside the canvas: giflib fails without an error code.
          Case{"gif zero-size frame", fromHex("47494638396101000100800000000000ffffff21f90401000000002c000a"
                                              "0000000000000000010001000002024401003b")},
          // One 60000 × 60000 frame on a 1 × 1 canvas: refused before giflib makes its buffer.
          Case{"gif frame too large", fromHex("4749463839610100010000000021f904010000000000"
                                              "2c0000000060ea60ea00020244010000"
                                              "3b")}}) {
        // A new string for each case, so that a message must come from this decode.
        std::string error;
        EXPECT_FALSE(images::decode(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // Whatever is recognised as a GIF also goes through the decoder for all frames. The
        // message is cleared first, or the one from decode would satisfy the second check.
        if (images::sniff(c.bytes) == images::Format::Gif) {
            error.clear();
            EXPECT_FALSE(images::decodeGifFrames(c.bytes, &error)) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        }
        EXPECT_FALSE(images::imageWithData(c.bytes)) << c.name;
    }
    EXPECT_FALSE(images::encodePng(Pixels{}));
}

TEST(Images, CropResizeAndGrey) {
    auto image = images::imageWithPixels(sample(), 1, "sample");
    ASSERT_TRUE(image);
    // Cut at the image's edge.
    auto cut = images::cropped(image, {1, 1, 10, 10});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixels()->width, 2);
    EXPECT_EQ(cut->pixels()->height, 1);
    EXPECT_EQ(cut->pixels()->at(0, 0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_FALSE(images::cropped(image, {5, 5, 2, 2}));

    // 8 × 6 points at scale 2 make 16 × 12 pixels, so the last one is at (15, 11). The single
    // colour keeps interpolation from changing the values.
    auto big = images::resized(images::imageWithPixels(Pixels::filled(4, 4, {10, 20, 30, 255})), {8, 6}, 2);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size(), (ui::Size{8, 6}));
    EXPECT_EQ(big->pixels()->width, 16);
    EXPECT_EQ(big->pixels()->at(15, 11), (std::array<uint8_t, 4>{10, 20, 30, 255}));

    auto grey = images::greyscale(image);
    EXPECT_EQ(grey->pixels()->format, Pixels::Format::Grey8);
    // 0.299 × 255 is about 76.2, rounded to 76.
    EXPECT_EQ(grey->pixels()->at(0, 0)[0], 76);   // red's luma
    EXPECT_EQ(grey->pixels()->at(2, 1)[0], 255);  // clear counts as white
    EXPECT_EQ(grey->pixels()->at(1, 1)[0], 0);    // black
    auto greyPng = images::encodePng(*grey->pixels());
    ASSERT_TRUE(greyPng);
    EXPECT_EQ(images::decode(*greyPng)->at(0, 0)[0], 76);

    // A bare record stands for a flat grey picture of its pixel size.
    auto record = images::placeholder("camera.jpg", {3, 2});
    // The record has no pixels of its own; pixelsOf supplies them on request.
    EXPECT_FALSE(record->pixels());
    EXPECT_EQ(images::pixelsOf(record)->width, 3);
}

TEST(Images, KeyedArchiveRoundTripAndBrokenFiles) {
    vtest::TestRuntime rt;
    std::string path = fnd::pathJoin(fnd::documentsDirectory(), "1.data");
    auto image = images::imageWithPixels(sample(), 2, "avatar");
    // Saved at scale 2, so the 3 × 2 pixels come back as 1.5 × 1 points; a lost scale would show
    // in the size.
    ASSERT_TRUE(images::archiveImage(image, path));
    auto back = images::unarchiveImage(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back->pixels(), sample());
    EXPECT_EQ(back->scale(), 2);
    EXPECT_EQ(back->size(), (ui::Size{1.5, 1}));
    EXPECT_FALSE(images::unarchiveImage(path, "other"));
    EXPECT_FALSE(images::unarchiveImage(fnd::pathJoin(fnd::documentsDirectory(), "2.data")));

    auto bytes = *fnd::files::read(path);
    // One byte missing, one byte too many, the opening four letters alone, and a wrong first
    // letter: the archive must have the right start and exactly the right length.
    for (const std::string& broken :
         {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string("VKIA"), "XKIA" + bytes.substr(4)}) {
        EXPECT_FALSE(images::decodeArchive(broken));
    }
    // A failed write leaves the old file whole.
    EXPECT_FALSE(images::archiveImage(nullptr, path));
    EXPECT_TRUE(images::unarchiveImage(path));
}

}  // namespace

// The app's artwork: every bundle image the pages name is in the resources folder at the size the
// pages lay it out, the rendered set agrees with its sources' list, the avatars' unselected mark
// hides what lies under it, and the second skin's packages hold every file the skin code reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Zip.h"
#include "home/HomeRules.h"
#include "support/TestRuntime.h"
#include "ui/ImageCodec.h"

namespace {

std::string resourcesDir() {
    const char* dir = std::getenv("VOLMA_RESOURCES");
    return dir ? dir : "resources";
}

std::string repoRoot() {
    std::string r = resourcesDir();
    while (!r.empty() && r.back() == '/') r.pop_back();
    auto slash = r.find_last_of('/');
    return slash == std::string::npos ? "." : r.substr(0, slash);
}

struct Art {
    std::string name;      // as the page asks for it
    double width, height;  // points
    double scale = 2;
};

// Every image a page names, at the size the page lays it out.
std::vector<Art> namedImages() {
    std::vector<Art> art = {
        // tab bar
        {"首页.png", 30, 30},
        {"首页-点击.png", 30, 30},
        {"爱车.png", 30, 30},
        {"爱车-点击.png", 30, 30},
        {"预约查询.png", 30, 30},
        {"预约查询-点击.png", 30, 30},
        {"我的.png", 30, 30},
        {"我的-点击.png", 30, 30},
        // launch, guide, login, spinner, scanner, back button, search
        {"Default-568h.png", 320, 568},
        {"guide_0.png", 320, 568},
        {"guide_1.png", 320, 568},
        {"guide_2.png", 320, 568},
        {"guide_3.png", 320, 568},
        {"logo", 100, 100},
        {"background.png", 20, 20},
        {"spinner.png", 20, 20},
        {"pick_bg", 300, 300},
        {"line.png", 220, 2},
        {"返回通用", 12, 20},
        {"搜索", 16, 16},
        // home: panel, bell, tiles' badges, add and delete
        {"quan.png", 140, 140},
        {"油箱.png", 18, 20},
        {"红色水滴.png", 140, 140},
        {"绿色水滴.png", 140, 140},
        {"上箭头", 5, 10},
        {"下箭头", 5, 10},
        {"小圆点.png", 10, 10},
        {"详细箭头.png", 8, 14},
        {"满心.png", 20, 20},
        {"空星.png", 20, 20},
        {"半星.png", 20, 20},
        {"铃铛.png", 30, 30},
        {"NEW.png", 32, 16},
        {"hot.png", 32, 16},
        {"加号.png", 80, 80},
        {"删除_1.png", 20, 20},
        {"文件夹", 30, 30},
        {"文件名", 30, 30},
        // vehicle status, map, parking
        {"门锁.png", 30, 30},
        {"发送机状态.png", 30, 30},
        {"发动机转速.png", 30, 30},
        {"车速.png", 30, 30},
        {"总里程.png", 30, 30},
        {"风扇状态.png", 30, 30},
        {"空调状态.png", 30, 30},
        {"水温.png", 30, 30},
        {"手刹.png", 30, 30},
        {"Ellipse-4.png", 20, 20},
        {"main_icon_roadcondition_off.png", 30, 30},
        {"main_icon_roadcondition_on.png", 30, 30},
        // trips
        {"急加速.png", 30, 30},
        {"急转弯.png", 30, 30},
        {"急刹车.png", 30, 30},
        {"向上1.png", 16, 16},
        {"向下1.png", 16, 16},
        // dealer pages
        {"carstore_annotation.png", 20, 27},
        {"cityselect_btn.png", 74, 32},
        {"servicebtn_us.png", 26, 26},
        {"quickly_insure.png", 40, 14},
        {"fs_main_login_normal.png", 20, 20},
        {"fs_main_login_selected.png", 20, 20},
        {"store_us.png", 190, 30},
        {"store_s.png", 190, 30},
        {"date_us.png", 190, 30},
        {"date_s.png", 190, 30},
        {"price_us.png", 40, 30},
        {"price_s.png", 40, 30},
        {"charge_us.png", 257, 43},
        {"charge_s.png", 257, 43},
        {"upkeeprepair_navi_64.png", 320, 64},
        {"acbg4.png", 320, 480},
        {"acbg5.png", 320, 568},
        {"carstore5.png", 320, 568},
        {"personcenterbg.png", 320, 568},
        {"personcenterbg4.png", 320, 480},
        {"uk_btn.png", 74, 32},
        {"cancelimg.png", 16, 16},
        {"cancel.png", 74, 20},
        {"carstore_phone.png", 9, 12},
        {"标题小元素", 10, 10},
        {"价", 40, 40},
        // owner pages and the account's avatars
        {"电联", 40, 40},
        {"钩", 20, 20},
        {"蓝币", 20, 20},
        {"背景图", 320, 165},
        {"红点ztq", 15, 15},
        {"系统消息", 30, 30},
        {"违章通知", 30, 30},
        {"活动", 30, 30},
        {"促销", 30, 30},
        {"选择", 25, 25},
        {"选择.png", 25, 25},
        {"未选择", 25, 25},
    };
    // The car diagram of the status page: layers of one size, stacked.
    for (const char* part :
         {"车身底图", "车身阴影", "左前门关", "左前门开", "左后门关", "左后门开", "右前门关",
          "右前门开", "右后门关", "右后门开", "远光灯",   "近光灯",   "前雾灯",   "位置灯",
          "车尾",     "尾灯",     "示廓灯",   "刹车灯",   "左转向灯", "右转向灯"})
        art.push_back({part, 320, 450});
    for (int i = 0; i <= 20; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "a%02d", i);
        art.push_back({name, 90, 90});
    }
    // The booking time slots carry their time in the picture, at the screen's scale so that it
    // is drawn sharp.
    for (int i = 0; i < 18; ++i)
        for (const char* form : {"time%d_able.png", "time%d_en.png"}) {
            char name[24];
            std::snprintf(name, sizeof name, form, i);
            art.push_back({name, 80, 85});
        }
    // Each menu entry has its home tile and its menu row icon (three of them named with ".png").
    for (const char* menu : home::kMenuNames) {
        art.push_back({std::string(menu) + ".png", 36, 36});
        std::string row = std::string(menu) + "tq";
        if (row == "导航tq" || row == "泊车指引tq" || row == "紧急救援tq") row += ".png";
        art.push_back({row, 40, 40});
    }
    return art;
}

TEST(Artwork, EveryNamedImageIsInTheBundleAtItsSize) {
    fnd::Bundle bundle(resourcesDir());
    for (const auto& a : namedImages()) {
        auto info = bundle.imageFile(a.name);
        ASSERT_TRUE(info) << a.name << " is missing from the bundle";
        EXPECT_EQ(info->scale, a.scale) << a.name;
        EXPECT_EQ(info->width, a.width) << a.name;
        EXPECT_EQ(info->height, a.height) << a.name;
        auto bytes = fnd::files::read(info->path);
        ASSERT_TRUE(bytes) << a.name;
        EXPECT_TRUE(ui::images::decode(*bytes)) << a.name << " does not decode";
    }
    EXPECT_TRUE(bundle.missingImages().empty());
}

// The holes a page would show are listed for the screen report: each name once, in the order
// asked; names that were found are not.
TEST(Artwork, BundleListsTheNamesItFoundNoFileFor) {
    fnd::Bundle bundle(resourcesDir());
    bundle.image("no-such-picture");
    bundle.image("满心.png");
    bundle.image("另一张没有的图");
    bundle.image("no-such-picture");
    EXPECT_EQ(bundle.missingImages(), (std::vector<std::string>{"no-such-picture", "另一张没有的图"}));
}

// A plain file is taken before its "@2x" form, so one beside it would hide the sharp picture.
TEST(Artwork, NoPlainFileStandsBesideASharpOne) {
    for (const auto& file : fnd::files::list(resourcesDir())) {
        auto at = file.find("@2x.");
        if (at == std::string::npos) continue;
        std::string plain = file.substr(0, at) + file.substr(at + 3);
        EXPECT_FALSE(fnd::files::exists(resourcesDir() + "/" + plain)) << plain << " hides " << file;
    }
}

// The rendered set agrees with the list of sources: each source exists and each bundle output
// is there at its pixel size, so a source added without rendering (or a stale file) shows here.
TEST(Artwork, RenderedFilesMatchTheirSources) {
    const std::string art = resourcesDir() + "/art/";
    auto list = fnd::files::read(art + "art.tsv");
    ASSERT_TRUE(list);
    std::istringstream in(*list);
    std::string line;
    int rows = 0;
    std::set<std::string> outputs;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string source, output;
        int width = 0, height = 0;
        row >> source >> output >> width >> height;
        ++rows;
        EXPECT_TRUE(fnd::files::exists(art + source)) << source;
        EXPECT_TRUE(outputs.insert(output).second) << output << " is rendered twice";
        if (output.rfind("resources/", 0) != 0) continue;
        auto bytes = fnd::files::read(repoRoot() + "/" + output);
        ASSERT_TRUE(bytes) << output << " is not rendered";
        auto size = fnd::imagePixelSize(*bytes);
        ASSERT_TRUE(size) << output;
        EXPECT_EQ(size->first, width) << output;
        EXPECT_EQ(size->second, height) << output;
    }
    EXPECT_GT(rows, 100);
}

// The unselected mark lies over a corner of each avatar: inside its ring it hides what is under
// it, so no part of the avatar shows through as a tinted wedge.
TEST(Artwork, TheUnselectedMarkIsOpaqueInsideItsRing) {
    fnd::Bundle bundle(resourcesDir());
    auto info = bundle.imageFile("未选择");
    ASSERT_TRUE(info);
    auto bytes = fnd::files::read(info->path);
    ASSERT_TRUE(bytes);
    auto pixels = ui::images::decode(*bytes);
    ASSERT_TRUE(pixels);
    const double c = (pixels->width - 1) / 2.0, inner = pixels->width / 2.0 - 4;
    int seeThrough = 0;
    for (int y = 0; y < pixels->height; ++y)
        for (int x = 0; x < pixels->width; ++x)
            if (std::hypot(x - c, y - c) < inner && pixels->at(x, y)[3] != 255) ++seeThrough;
    EXPECT_EQ(seeThrough, 0);
}

class SkinPackages : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    std::string unpack(const std::string& archive) {
        std::string to = fnd::cachesDirectory() + "/" + archive + ".d";
        auto r = fnd::zip::extract(repoRoot() + "/simulator/service/data/files/" + archive, to);
        EXPECT_EQ(r.error, fnd::zip::Error::None) << archive;
        return to + "/";
    }
};

TEST_F(SkinPackages, HoldEveryFileTheSkinCodeReads) {
    std::string skin = unpack("skin-teal.zip");
    std::vector<std::string> wanted = {
        "sy25.png", "sy26.png",  "sy27.png",        "sy28.png",      "sy41.png",        "sy03.png",
        "sy04.png", "close.png", "syd01_float.png", "syd01_red.png", "syd01_green.png", "syd01_blue.png"};
    for (const char* menu : home::kMenuNames) {
        auto file = home::storeImagePath(std::string(menu) + ".png");
        ASSERT_TRUE(file) << menu;
        wanted.push_back(*file);
    }
    for (const auto& name : wanted) {
        auto bytes = fnd::files::read(skin + name);
        ASSERT_TRUE(bytes) << name << " is missing from the skin";
        EXPECT_TRUE(ui::images::decode(*bytes)) << name;
    }
    EXPECT_TRUE(fnd::files::exists(unpack("splash-teal.zip") + "qd01.png"));

    auto gif = fnd::files::read(unpack("sy100.zip") + "sy100.gif");
    ASSERT_TRUE(gif);
    auto frames = ui::images::decodeGifFrames(*gif);
    ASSERT_TRUE(frames);
    EXPECT_GE(frames->size(), 4u) << "the animated image is a loop of several frames";
}

}  // namespace

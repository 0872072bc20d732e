// The personal information page: rows from a profile fixture, the editors and pickers, the
// car-series mapping, and a save sending 102/6 then 105/3 to the local service.

#include <gtest/gtest.h>

#include <map>

#include "AccountFixture.h"
#include "account/VQPersonInfoController.h"
#include "foundation/Files.h"
#include "foundation/Notifications.h"
#include "support/ReadOnlyFolder.h"

namespace {

using accounttest::AccountTest;
using accounttest::kUserName;

// Stands in for the editors: remembers what it was handed.
struct FakeEditor : ui::Page, PersonInfoEditor {
    void takePersonInfo(const PersonInfoEditing& e) override { editing = e; }
    PersonInfoEditing editing;
};

class PersonInfoTest : public AccountTest {
  protected:
    void SetUp() override {
        AccountTest::SetUp();
        logInDirectly();
        page = open<VQPersonInfoController>(VQPersonInfoController::kSceneId);
    }
    // Asks the page for the row, as the table does when it comes into view.
    ui::TableViewCellPtr cell(int row) { return page->cellForRow(*page->tableView(), {0, row}); }
    std::string detail(int row) { return cell(row)->detailTextLabel()->text(); }
    void select(int row) {
        ASSERT_TRUE(page->tableView()->selectRowByUser({0, row}));
        driver.settle();
    }
    // Opens the picker of a row, turns its wheel to `choice` and confirms.
    void pick(int row, int choice) {
        select(row);
        auto picker = page->pickerView;
        ASSERT_TRUE(picker);
        picker->didSelectRow(*picker->pickView(), choice, 0);
        ASSERT_TRUE(driver.tap("finishBtn"));
        driver.settle();
    }

    std::shared_ptr<VQPersonInfoController> page;
};

TEST_F(PersonInfoTest, RowsShowTheProfile) {
    EXPECT_EQ(page->title(), "个人信息");
    ASSERT_EQ(page->tableView()->numberOfRows(0), 15);
    struct Case {
        int row;
        std::string title, detail;
        bool disclosure;
    };
    const Case cases[] = {
        {1, "车主姓名", "张三", false},
        {2, "车牌号码", "沪B54321", false},
        {3, "VIN码", accounttest::kVin, false},
        {4, "会员卡号", "1064800000777", false},
        {5, "昵称", "小张", true},
        {6, "Movaro号", "860000000000777", false},
        {7, "车型", "Velmo K10", true},
        {8, "性别", "女", true},
        {9, "地址", "江苏南京市", false},
        {10, "个性签名", "你好", true},
        {11, "电话号码", "", true},
        {12, "邮箱", "z@example.com", true},
        {13, "职业", "工程师", true},
        {14, "驾龄", "5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(cell(c.row)->textLabel()->text(), c.title);
        EXPECT_EQ(detail(c.row), c.detail);
        EXPECT_EQ(cell(c.row)->accessoryType() == ui::CellAccessory::DisclosureIndicator, c.disclosure);
        EXPECT_EQ(cell(c.row)->reuseIdentifier(), "UITableViewCell");
    }
    auto avatarCell = cell(0);
    EXPECT_EQ(avatarCell->reuseIdentifier(), "img");
    auto avatar = avatarCell->findByName("avatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->frame().origin.x, 320 - 70);
    EXPECT_EQ(avatar->frame().size.width, 40);
}

// A value too long for its row is cut short of its title, with room between them, as on screen.
TEST_F(PersonInfoTest, ALongValueKeepsClearOfItsTitle) {
    page->refreshCell(10, "周末常跑长途，安全第一");
    driver.settle();
    for (const auto& [row, text] : {std::pair{10, "周末常跑长途，安全第一"}, {9, "江苏南京市"}}) {
        auto shown = page->tableView()->cellForRow({0, row});
        ASSERT_TRUE(shown) << row;
        ASSERT_EQ(shown->detailTextLabel()->text(), text) << row;
        const auto title = shown->textLabel()->frameInWindow();
        const auto value = shown->detailTextLabel()->frameInWindow();
        EXPECT_GE(value.minX() - title.maxX(), 15) << row;
        EXPECT_LE(value.maxX(), shown->frameInWindow().maxX()) << row;
    }
}

TEST_F(PersonInfoTest, PickersStoreCodesAndOnlyTheSeriesRowMapsNames) {
    select(7);
    auto first = page->pickerView;
    select(7);  // a second tap without confirming: one picker stays
    EXPECT_EQ(page->objectAry.size(), 1u);
    EXPECT_FALSE(first->superview());
    ASSERT_TRUE(driver.tap("dissmissBtn"));

    pick(7, 0);
    EXPECT_EQ(page->loginDataDic["carType"], "0");
    EXPECT_EQ(detail(7), "Velmo M7");
    pick(7, 1);
    EXPECT_EQ(page->loginDataDic["carType"], "2");
    EXPECT_EQ(detail(7), "Velmo K10");
    pick(8, 0);
    EXPECT_EQ(page->loginDataDic["gender"], "男");

    // A nickname that reads like a series name stays as typed.
    page->refreshCell(5, "Velmo M7");
    EXPECT_EQ(page->loginDataDic["nickName"], "Velmo M7");
    EXPECT_EQ(page->loginDataDic["carType"], "2");

    // Leaving with a picker open hides it.
    select(8);
    auto open = page->pickerView;
    ASSERT_TRUE(open->superview());
    stack->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_FALSE(open->superview());
}

TEST_F(PersonInfoTest, RowsOpenTheirEditorsWithTheHandOver) {
    auto made = std::make_shared<std::vector<std::shared_ptr<FakeEditor>>>();
    auto factory = [made]() -> ui::PagePtr {
        made->push_back(std::make_shared<FakeEditor>());
        return made->back();
    };
    board->registerScene("修改手机号", factory);
    board->registerScene("修改邮箱", factory);
    ui::SceneRegistry::registerClass("VQEditPersonInfoController", factory);

    struct Case {
        int row;
        std::string scene;  // "" for the single-field editor
        std::string value;
    };
    const Case cases[] = {
        {11, "", ""},                       // empty phone: the single-field editor
        {12, "修改邮箱", "z@example.com"},  // filled e-mail: its change page
        {5, "", "小张"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const size_t before = board->instantiated().size();
        select(c.row);
        ASSERT_EQ(stack->viewControllers().size(), 3u);
        EXPECT_EQ(board->instantiated().size() - before, c.scene.empty() ? 0u : 1u);
        const auto& e = made->back()->editing;
        EXPECT_EQ(e.cellNo, c.row);
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.userId, "20000002");
        EXPECT_EQ(e.personVC.lock(), page);
        if (c.row == 12) {
            EXPECT_EQ(e.phoneNum, "");
        }
        stack->popViewControllerAnimated(false);
        driver.settle();
    }
    // Rows that only show do nothing.
    select(9);
    select(3);
    EXPECT_EQ(stack->viewControllers().size(), 2u);
}

TEST_F(PersonInfoTest, SaveSendsProfileThenCarSeriesAndPops) {
    pick(7, 0);
    page->refreshCell(10, "新签名");
    fnd::notifications().clearRecord();
    ASSERT_TRUE(driver.pressBarButton("保存"));
    finishExchanges();

    // Two exchanges, opened in this order; their requests may arrive in either.
    std::map<std::pair<int, int>, size_t> connectionOf;
    for (const auto& r : service->socket().received())
        if (r.header.function != msg::fetchRandom.function)
            connectionOf[{r.header.messageType, r.header.function}] = r.connection;
    ASSERT_EQ(connectionOf.size(), 2u);
    EXPECT_LT(connectionOf.at({msg::updateUserInfo.type, msg::updateUserInfo.function}),
              connectionOf.at({msg::sendUnitCommand.type, msg::sendUnitCommand.function}));
    auto update = bodiesOf(msg::updateUserInfo).at(0);
    auto expected = accounttest::profileFixture();
    expected["carType"] = "0";
    expected["personalitySign"] = "新签名";
    EXPECT_EQ(update, expected);
    EXPECT_EQ(
        bodiesOf(msg::sendUnitCommand).at(0),
        (fnd::Value{
            {"userId", "20000002"}, {"dcmNo", "860000000000777"}, {"cmdType", "4"}, {"cmdValue", "0"}}));
    EXPECT_EQ(world->unitCommands().size(), 1u);
    EXPECT_EQ(fnd::stringMember(world->findUser(kUserName)->profile, "personalitySign"), "新签名");

    EXPECT_EQ(alerts(), std::vector<std::string>{"保存成功|"});
    EXPECT_EQ(fnd::notifications().posted("SAVESUCCESS").size(), 1u);
    EXPECT_FALSE(page->saveItem->isEnabled());
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(ProfileFile::read(), expected);
}

TEST_F(PersonInfoTest, RefusedSaveKeepsTheEditsInTheFileAndThePage) {
    sim::SocketReply refused;
    refused.body = R"({"errCode":"9","errDesc":"资料不全"})";
    service->socket().script(msg::updateUserInfo, refused);
    page->refreshCell(13, "教师");
    ASSERT_TRUE(driver.pressBarButton("保存"));
    finishExchanges();
    EXPECT_EQ(alerts(), std::vector<std::string>{"保存失败|资料不全"});
    EXPECT_EQ(fnd::stringMember(*ProfileFile::read(), "profession"), "教师");
    EXPECT_TRUE(page->saveItem->isEnabled());
    EXPECT_EQ(stack->viewControllers().size(), 2u);
}

// 保存 starts from the profile as the file holds it then, with this page's own edits laid over
// it: what another writer stored since the page loaded stays, unless the person changed that
// very field here.
TEST_F(PersonInfoTest, SaveLaysThePagesEditsOverTheFileAsItIsNow) {
    page->refreshCell(5, "小李");
    page->refreshCell(13, "教师");
    ASSERT_TRUE(ProfileFile::update([](fnd::Value& p) {
        p["commonPhone"] = "13900000011";
        p["nickName"] = "外面";
        p["extra"] = "kept";
    }));
    ASSERT_TRUE(driver.pressBarButton("保存"));
    finishExchanges();
    EXPECT_EQ(alerts(), std::vector<std::string>{"保存成功|"});
    auto expected = accounttest::profileFixture();
    expected["commonPhone"] = "13900000011";
    expected["nickName"] = "小李";
    expected["extra"] = "kept";
    expected["profession"] = "教师";
    EXPECT_EQ(bodiesOf(msg::updateUserInfo).at(0), expected);
    EXPECT_EQ(ProfileFile::read(), expected);
    EXPECT_EQ(fnd::stringMember(world->findUser(kUserName)->profile, "commonPhone"), "13900000011");
}

// 保存 writes and sends nothing, and says 保存失败, unless the file holds this account's profile
// and takes the write: no profile (a logout elsewhere), another account's, a folder that refuses
// writes (also to root).
TEST_F(PersonInfoTest, SaveWithoutTheAccountsWritableProfileSendsNothing) {
    fnd::Value other = accounttest::profileFixture();
    other["userId"] = "20000009";
    other["nickName"] = "别人";
    struct Case {
        std::string what;
        std::optional<fnd::Value> file;  // the profile file at 保存; nothing: none
        bool readOnly;
    };
    const Case cases[] = {
        {"no profile", std::nullopt, false},
        {"another account's", other, false},
        {"Documents read-only", accounttest::profileFixture(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.file ? ProfileFile::write(*c.file) : ProfileFile::remove());
        page->refreshCell(13, "教师");
        const size_t alertsBefore = alerts().size();
        {
            std::unique_ptr<vtest::ReadOnlyFolder> readOnly;
            if (c.readOnly) {
                readOnly = std::make_unique<vtest::ReadOnlyFolder>(fnd::documentsDirectory());
                ASSERT_TRUE(readOnly->refusesWrites()) << "Documents could not be made read-only";
            }
            ASSERT_TRUE(driver.pressBarButton("保存"));
            driver.settle();
        }
        finishExchanges();
        ASSERT_EQ(alerts().size(), alertsBefore + 1);
        EXPECT_EQ(alerts().back(), "保存失败|");
        ASSERT_TRUE(driver.answerAlert("确定"));
        EXPECT_TRUE(bodiesOf(msg::updateUserInfo).empty());
        EXPECT_TRUE(bodiesOf(msg::sendUnitCommand).empty());
        EXPECT_EQ(ProfileFile::read(), c.file);
        EXPECT_TRUE(page->saveItem->isEnabled());
        EXPECT_EQ(driver.visiblePage(), page);
    }
}

}  // namespace

// The rescue pages: the numbers asked once per VIN and kept, the two sections and what a tap
// dials, replies that are shown but not kept, the guest page, and the data-card top-up page.
#include <gtest/gtest.h>

#include "OwnerFixture.h"
#include "connection/DeploymentKeys.h"
#include "connection/MemberProfileKeys.h"
#include "connection/Messages.h"
#include "foundation/Deployment.h"
#include "foundation/Log.h"
#include "foundation/Runtime.h"
#include "owner/RescueViewController.h"
#include "owner/VQRescueCellView.h"
#include "owner/VQRescueController.h"
#include "owner/addValueViewController.h"
#include "ui/DriverTables.h"

namespace {

using ownertest::OwnerPageTest;
using V = fnd::Value;
// The one query behind the rescue page, used below both to script its replies and to read the
// parameters it was sent with.
constexpr const HttpFunction& kCode = msg::queryRescuePhones;

// The profile carries a VIN for the rescue numbers and a card number for the top-up page. Tests
// that need either one missing change the stored data before they open the page.
class RescueTest : public OwnerPageTest {
  protected:
    void SetUp() override {
        OwnerPageTest::SetUp();
        logInAs(V{{"userId", "10000001"}, {"vin", ownertest::kVin}, {"cardNo", "89860112345678901234"}});
        memberLogin();
    }
    std::shared_ptr<RescueViewController> open() {
        return pushClass<RescueViewController>("RescueViewController");
    }
    // Popping to the root lets the next open build a new page, which has to take its rows from
    // storage or from the service, not from the old page.
    void leave() {
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    // Each shown row as "name|phone", section by section.
    static std::vector<std::string> rows(const std::shared_ptr<ui::TableView>& table) {
        std::vector<std::string> out;
        for (int s = 0; s < table->numberOfSections(); ++s)
            for (int r = 0; r < table->numberOfRows(s); ++r) {
                auto cell = std::dynamic_pointer_cast<VQRescueCellView>(table->cellForRow({s, r}));
                // The section number leads the text, so a record placed in the wrong section fails
                // the comparison. A cell of another class shows up as "?".
                out.push_back(cell ? std::to_string(s) + " " + cell->name->text() + "|" + cell->phone->text()
                                   : "?");
            }
        return out;
    }
};

// The first visit must store the reply and the second must live on it without a request.
TEST_F(RescueTest, FirstVisitAsksAndStoresTheSecondSendsNothing) {
    world->edit([](V& data) {
        data["rescue"][ownertest::kVin] = V::array(
            {V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", "400-861-5501"}, {"COUNTY_NAME", "安和财产保险"}}});
    });
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(paramsOf(kCode), (std::vector<V>{V{{"VIN", ownertest::kVin}}}));
    // The key is the VIN followed by "_rescue", so each car has its own entry. The whole reply is
    // stored with its error code, not just the list.
    const auto stored = fnd::defaults().object(std::string(ownertest::kVin) + "_rescue");
    ASSERT_TRUE(stored);
    EXPECT_EQ(fnd::stringMember(*stored, "error"), msg::kHttpSuccess);
    EXPECT_FALSE(page->indicatorView.lock()->isAnimating());
    // Insurers belong to section 1; section 0 is empty here and gives no rows.
    EXPECT_EQ(rows(page->table), std::vector<std::string>{"1 名称：安和财产保险|联系电话：400-861-5501"});
    EXPECT_EQ(page->view()->findByName("table"), page->table) << "the outlet host scripts scroll";
    EXPECT_EQ(page->table->headerView(1)->findByName<ui::Label>("header")->text(),
              "  保险公司 (点击拨打救援电话)");
    EXPECT_EQ(page->table->headerView(1)->findByName<ui::Label>("header")->font().name,
              "Arial Rounded MT Bold");
    leave();

    // Forgets the first visit's request, so the empty list below speaks for the second visit
    // alone.
    service->http().clearReceived();
    page = open();
    EXPECT_TRUE(paramsOf(kCode).empty());
    EXPECT_EQ(rows(page->table).size(), 1u);
}

TEST_F(RescueTest, FourRecordsAsRowsAndDials) {
    // HELP_TYPE decides the place: "800" and "insurer_dlr" go to section 0, "insurer" to section
    // 1, and "road" is not shown. The "800" row shows the name 400 and the configured hotline
    // instead of the record's own texts, and a record without a phone gets a fixed notice.
    service->http().script(
        kCode, sim::HttpService::business(
                   {{"error", msg::kHttpSuccess},
                    {"errormessage", ""},
                    {"result",
                     V::array({V{{"HELP_TYPE", "800"}, {"HELP_PHONE", "4008001234"}, {"COUNTY_NAME", "客服"}},
                               V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", "95500"}, {"COUNTY_NAME", "B"}},
                               V{{"HELP_TYPE", "insurer_dlr"}, {"COUNTY_NAME", "A"}},
                               V{{"HELP_TYPE", "road"}, {"HELP_PHONE", "1"}, {"COUNTY_NAME", "X"}}})}}));
    auto page = open();
    ASSERT_TRUE(page);
    const std::string hotline = fnd::setting(deployment::kServiceHotline);
    EXPECT_EQ(rows(page->table), (std::vector<std::string>{"0 名称：400|联系电话：" + hotline,
                                                           "0 名称：A|联系电话：该专营店暂无紧急救援电话",
                                                           "1 名称：B|联系电话：95500"}));
    for (const ui::IndexPath ip : {ui::IndexPath{0, 0}, ui::IndexPath{0, 1}, ui::IndexPath{1, 0}})
        ASSERT_TRUE(ui::drive::selectRow(driver, page->table, ip).ok);
    // The hotline row dials what the service sent; the dealer without a number dials nothing.
    EXPECT_EQ(fnd::urlOpener().opened(), (std::vector<std::string>{"tel://4008001234", "tel://95500"}));
    // All three taps are journalled, including the one that dials nothing.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"ac08", "ac0803", "ac0803", "ac0803"}));
}

// What the service sends as a number is dialled only as far as it is a number.
TEST_F(RescueTest, ATapDialsOnlyTheNumberOfTheServicesText) {
    // Digits and hyphens are kept, spaces are dropped, and the number ends at the first other
    // character: "021-64005678/110" is dialled without its "/110". A text with no number opens
    // nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"10086;evil://x?a=1", "tel://10086"},
        {"021-64005678/110", "tel://021-64005678"},
        {"400 861 5501", "tel://4008615501"},
        {"暂无", nullptr},
    };
    V records = V::array();
    // All records are insurers, so case r is row r of section 1.
    for (const auto& [phone, url] : cases)
        records.push_back(V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", phone}, {"COUNTY_NAME", "B"}});
    world->edit([&](V& data) { data["rescue"][ownertest::kVin] = records; });
    auto page = open();
    ASSERT_TRUE(page);
    // The opener's list grows from tap to tap, so the expected list grows with it. A case without
    // a URL must leave it as it was.
    std::vector<std::string> expected;
    for (int r = 0; r < static_cast<int>(std::size(cases)); ++r) {
        ASSERT_TRUE(ui::drive::selectRow(driver, page->table, {1, r}).ok) << r;
        if (const char* url = cases[r].second) expected.push_back(url);
        EXPECT_EQ(fnd::urlOpener().opened(), expected) << cases[r].first;
    }
}

TEST_F(RescueTest, ErrorsAndEmptyListsAreShownButNotKept) {
    const std::string key = std::string(ownertest::kVin) + "_rescue";
    // In order: an error code that still brings a row, success without a result, success with an
    // empty list, and the no-data code with a text where the list should be.
    const V cases[] = {
        V{{"error", "20019999"},
          {"errormessage", "系统繁忙"},
          {"result", V::array({V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", "1"}, {"COUNTY_NAME", "C"}}})}},
        V{{"error", msg::kHttpSuccess}, {"errormessage", ""}},
        V{{"error", msg::kHttpSuccess}, {"errormessage", ""}, {"result", V::array()}},
        V{{"error", msg::kHttpNoData}, {"errormessage", "暂无"}, {"result", "暂无"}},
    };
    for (const auto& reply : cases) {
        SCOPED_TRACE(fnd::toJson(reply));
        service->http().clearReceived();
        service->http().script(kCode, sim::HttpService::business(reply));
        auto page = open();
        EXPECT_EQ(paramsOf(kCode).size(), 1u);
        // Storing one of these would keep later visits from asking, and the page would stay
        // without its numbers.
        EXPECT_FALSE(fnd::defaults().has(key));
        // The row sent along with the error is shown all the same; the other three replies give no
        // rows.
        EXPECT_EQ(page->tableArr.size(), reply["error"] == "20019999" ? 1u : 0u);
        leave();
    }
    // The next visit asks again.
    service->http().clearReceived();
    open();
    EXPECT_EQ(paramsOf(kCode).size(), 1u);
}

// An empty VIN is a VIN: asked as it is and kept under "_rescue"; no VIN at all keeps nothing.
TEST_F(RescueTest, AnEmptyVinIsAskedAsItIsAndKept) {
    // Set after the login, so it replaces the fixture's VIN. Empty and absent are different cases:
    // this one is stored, the next test's is not.
    fnd::defaults().set(member::kVin, "");
    world->edit([](V& data) {
        data["rescue"][""] =
            V::array({V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", "1"}, {"COUNTY_NAME", "C"}}});
    });
    auto page = open();
    EXPECT_EQ(paramsOf(kCode), (std::vector<V>{V{{"VIN", ""}}}));
    EXPECT_TRUE(fnd::defaults().has("_rescue"));
    EXPECT_EQ(rows(page->table), std::vector<std::string>{"1 名称：C|联系电话：1"});
    leave();

    // The second visit finds the entry under the empty VIN and sends nothing, just as with a real
    // one.
    service->http().clearReceived();
    page = open();
    EXPECT_TRUE(paramsOf(kCode).empty());
    EXPECT_EQ(rows(page->table), std::vector<std::string>{"1 名称：C|联系电话：1"});
}

TEST_F(RescueTest, NoVinAsksWithHashAndKeepsNothing) {
    // With the VIN removed the page sends "#" in its place. The reply is not stored under that
    // sign or under the empty VIN's key, where it could be mistaken for a car's own numbers.
    fnd::defaults().remove(member::kVin);
    world->edit([](V& data) {
        data["rescue"]["#"] =
            V::array({V{{"HELP_TYPE", "insurer"}, {"HELP_PHONE", "1"}, {"COUNTY_NAME", "C"}}});
    });
    open();
    EXPECT_EQ(paramsOf(kCode), (std::vector<V>{V{{"VIN", "#"}}}));
    EXPECT_FALSE(fnd::defaults().has("#_rescue"));
    EXPECT_FALSE(fnd::defaults().has("_rescue"));
}

// The guest page needs no service: its single row shows the configured hotline and dials that same
// number. On the member's page the hotline row dials the number the service sent.
TEST_F(RescueTest, GuestPageDialsTheRescueHotline) {
    auto page = pushClass<VQRescueController>("VQRescueController");
    ASSERT_TRUE(page);
    const std::string hotline = fnd::setting(VQRescueController::kHotlineSetting);
    EXPECT_EQ(rows(page->table), std::vector<std::string>{"0 名称：400|联系电话：" + hotline});
    EXPECT_EQ(page->view()->findByName("table"), page->table);
    ASSERT_TRUE(ui::drive::selectRow(driver, page->table, {0, 0}).ok);
    EXPECT_EQ(fnd::urlOpener().opened(), std::vector<std::string>{"tel://" + hotline});
    EXPECT_TRUE(paramsOf(kCode).empty());
}

TEST_F(RescueTest, TopUpPageOpensTheSignedAddressOnlyWithACard) {
    auto page = pushScene<addValueViewController>("addValueViewController");
    ASSERT_TRUE(page);
    // Read straight after the push: the page opens the address by itself, without a tap.
    const auto opened = fnd::urlOpener().opened();
    ASSERT_EQ(opened.size(), 1u);
    // rfind from position 0 tests for a prefix, so the time and what follows it are left open. The
    // profile's card number has 20 digits and the address carries the first 19, without the final
    // 4.
    EXPECT_EQ(
        opened[0].rfind(fnd::setting(deployment::kTopUpPageAddress) + "?cardNo=8986011234567890123&time=", 0),
        0u);
    // The digest is checked on a fixed text of its own, because the one in the address depends on
    // the time. It comes out as 32 lower-case hex digits.
    EXPECT_EQ(page->md5("8986011234567890123wdz_bn1766000001devsign"), "bf829057ce77ba8da482a6ed5e8a04c9");
    // The address is signed, so pieces of the text that goes into the digest must not turn up in
    // the log.
    EXPECT_FALSE(fnd::Runtime::current().log().contains("devsign"));
    EXPECT_FALSE(fnd::Runtime::current().log().contains("wdz_bn1"));
    leave();

    // There are two ways to have no card: a profile without cardNo, and no profile file at all. In
    // both the page still opens but no address does.
    for (bool withProfile : {true, false}) {
        // Each round starts with an empty opener, since the visit above has already opened an
        // address.
        fnd::urlOpener().clear();
        if (withProfile)
            ASSERT_TRUE(ProfileFile::write(V{{"userId", "10000001"}}));
        else
            ASSERT_TRUE(ProfileFile::remove());
        pushScene<addValueViewController>("addValueViewController");
        EXPECT_TRUE(fnd::urlOpener().opened().empty()) << withProfile;
        leave();
    }
}

}  // namespace

// The violation form against the local service: prefill or placeholders, the red placeholders,
// the body on the wire, every reply outcome giving the button back, the type picker, and the
// demo car's query opening its details.
#include <gtest/gtest.h>

#include "OwnerFixture.h"
#include "connection/Messages.h"
#include "owner/VQViolationQueryController.h"
#include "owner/ViolationInfomationTableViewController.h"
#include "ui/DriverTables.h"
#include "ui/Rasterizer.h"
#include "ui/Screen.h"
#include "ui/Text.h"

namespace {

using ownertest::OwnerPageTest;
using V = fnd::Value;

// The background expectIdle asks of the submit button, so a button that is enabled again but still
// wears its waiting colour fails.
const ui::Color kBlue = ui::Color::rgb255(0, 174, 239);

// The tests share one pattern: open() pushes the form, fill() types into it, the reply is scripted
// on the local socket, then submitAndWait() taps and lets the exchange finish. The reply has to be
// scripted before the tap, since the tap is what sends the query.
class ViolationTest : public OwnerPageTest {
  protected:
    std::shared_ptr<VQViolationQueryController> open() {
        return pushScene<VQViolationQueryController>("违章查询");
    }
    // An empty string means "clear this field", not "leave it alone", so a prefilled text goes
    // too. The type field is left out because it is disabled and takes its text from the picker. A
    // failed ASSERT in here leaves only this helper, not the test that called it.
    void fill(const std::shared_ptr<VQViolationQueryController>& page, const std::string& plate,
              const std::string& vin, const std::string& engine) {
        ASSERT_TRUE(page->carNoField && page->vinNOField && page->engineNOField);
        for (auto [field, text] :
             {std::pair{page->carNoField, plate}, {page->vinNOField, vin}, {page->engineNOField, engine}}) {
            if (text.empty())
                EXPECT_TRUE(driver.clearText(field).ok);
            else
                EXPECT_TRUE(driver.replaceText(field, text).ok);
        }
    }
    // After this returns the reply has been handled, so callers can look at alerts, bodies and the
    // top page at once. A test that needs the state between tap and reply has to do the two steps
    // itself.
    void submitAndWait() {
        ASSERT_TRUE(driver.tap("提交").ok);
        finishExchanges();
    }
    // The check on a fresh form at the smallest screen and at the widest.
    template <class Check>
    void atNarrowAndWide(Check check) {
        for (const auto& [w, h] : {std::pair{320, 480}, {414, 736}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            // The size is set before the stack is shown and the page opened, so both are laid out
            // for it from the start rather than resized.
            ui::screen::set(w, h);
            showStack(registerOwnerScenes);
            auto page = open();
            ASSERT_TRUE(page);
            check(page);
            // The page is popped before the next size is set, so each round starts from a bare
            // root.
            stack->popToRootViewControllerAnimated(false);
            driver.settle();
        }
        // The screen size is not part of the fixture object, so the usual 320 by 568 is put back
        // for what runs next.
        ui::screen::set(320, 568);
    }
    // The text a field records: its first text run.
    static const ui::DrawOp* textRun(const ui::TextField& field) {
        // Gives a pointer into the field's display list, to be used before the field draws again,
        // and null when no text was recorded, which callers assert against.
        for (const auto& op : field.displayList().ops)
            if (op.kind == ui::DrawOp::Kind::Text) return &op;
        return nullptr;
    }
    // Checks the three signs that a query is over: button enabled, button blue, spinner stopped.
    // The spinner is held weakly, so the page must still be alive here, even when the details page
    // already covers it; the caller's shared pointer sees to that.
    void expectIdle(const std::shared_ptr<VQViolationQueryController>& page, const std::string& what) {
        ASSERT_TRUE(page->submitBtn) << what;
        EXPECT_TRUE(page->submitBtn->isEnabled()) << what;
        EXPECT_EQ(page->submitBtn->backgroundColor(), kBlue) << what;
        auto spinner = page->MYactivity.lock();
        ASSERT_TRUE(spinner);
        EXPECT_FALSE(spinner->isAnimating()) << what;
    }
};

TEST_F(ViolationTest, GuestSeesPlaceholdersAndSendsNoUserId) {
    auto page = open();
    ASSERT_TRUE(page);
    const std::vector<std::pair<std::shared_ptr<ui::TextField>, std::string>> fields = {
        {page->carNoField, "示例：粤A66666"},
        {page->carTypeField, "请选择车辆类型"},
        {page->vinNOField, "车架号后六位"},
        {page->engineNOField, "发动机号后六位"}};
    for (const auto& [field, placeholder] : fields) {
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), "");
        EXPECT_EQ(field->placeholder(), placeholder);
    }
    // The type is chosen with the picker, never typed.
    EXPECT_FALSE(page->carTypeField->isEnabled());

    // Plate only: the two others turn red, nothing goes out.
    fill(page, "沪A12345", "", "");
    // No reply is scripted for this tap: the form has to stop by itself, before anything reaches
    // the socket.
    submitAndWait();
    EXPECT_EQ(page->vinNOField->placeholder(), "车架号不能为空");
    EXPECT_EQ(page->engineNOField->placeholder(), "发动机号不能为空");
    EXPECT_EQ(page->vinNOField->placeholderColor(), ui::Color::redColor());
    EXPECT_EQ(page->carNoField->placeholder(), "示例：粤A66666");
    EXPECT_TRUE(bodiesOf(msg::queryViolations).empty());

    // A whole VIN goes as typed, lower case included.
    service->socket().script(msg::queryViolations,
                             sim::SocketReply::json({{"errCode", "0"}, {"listInfo", V::array()}}));
    fill(page, "沪A12345", "vmaab12c7d4000001", "000001");
    submitAndWait();
    const auto bodies = bodiesOf(msg::queryViolations);
    ASSERT_EQ(bodies.size(), 1u);
    // Nobody is logged in, so the body has no userId key at all, not an empty one. Comparing the
    // JSON text also pins the order of the keys.
    EXPECT_EQ(fnd::toJson(bodies[0]), R"({"carNo":"沪A12345","vin":"vmaab12c7d4000001","engine":"000001"})");
}

// A long text typed into a field ends, ellipsis and all, inside the field as the screen draws
// it: nothing of it right of the field, whether the screen's edge is near or far.
TEST_F(ViolationTest, LongTypedTextsEndInsideTheirFields) {
    atNarrowAndWide([&](const std::shared_ptr<VQViolationQueryController>& page) {
        fill(page, "沪A12345沪B67890粤C24680京D13579", "WWWWMMMMWWWWMMMMWWWWMMMM",
             "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        // Ending the edit matters: a field being edited shows the tail of its text, while one at
        // rest shows the head and an ellipsis, which is what this test measures.
        driver.touchOutside();
        driver.settle();

        const double scale = ui::screen::scale();
        const auto pixels = ui::raster::renderScreen();
        for (const auto& field : {page->carNoField, page->vinNOField, page->engineNOField}) {
            SCOPED_TRACE(field->text());
            const ui::DrawOp* text = textRun(*field);
            ASSERT_TRUE(text);
            ASSERT_EQ(text->lines.size(), 1u);
            // The run's rectangle is in the field's own coordinates, so it is held against the
            // bounds and not the frame.
            EXPECT_LE(text->rect.maxX(), field->bounds().width());
            double drawn = 0;
            // The line is UTF-8, so it is decoded to code points first; a Chinese character counts
            // as one glyph, not three bytes. The sum uses the advances the rasterizer draws with,
            // so a layout that measured the glyphs narrower than they are drawn fails here.
            for (char32_t c : ui::text::decode(text->lines[0]))
                drawn += ui::raster::drawnAdvance(c, field->font());
            EXPECT_LE(drawn, text->rect.width()) << text->lines[0];

            // On the screen: the field's ink ends inside it, near its right edge.
            const ui::Rect box = field->frameInWindow();
            // Stays -1 when no dark pixel is found, which then fails the "filled" check below.
            int right = -1;
            // Rows are limited to the field, but columns run on to the screen's edge, so ink that
            // spills out on the right is found instead of being left out of the scan. Points are
            // multiplied by the scale because the picture is in device pixels.
            for (int y = static_cast<int>(box.y() * scale); y < static_cast<int>(box.maxY() * scale); ++y)
                for (int x = static_cast<int>(box.x() * scale); x < pixels.width; ++x)
                    if (pixels.at(x, y)[0] < 160) right = std::max(right, x);
            // One pixel of slack for the cut to whole pixels: with the field ending at 300 points
            // and a scale of 2, the last ink may stand in column 600 but not 601.
            EXPECT_LT(right, static_cast<int>(box.maxX() * scale) + 1) << "the last glyph is whole";
            // The ellipsis may leave a gap, so the ink need only come within two font sizes of the
            // edge: with a 14-point font at scale 2, within 56 pixels.
            EXPECT_GT(right, static_cast<int>((box.maxX() - 2 * field->font().size) * scale))
                << "the field is filled";
        }
    });
}

// While a long text is typed, its end shows at the field's right edge and its start is cut off
// by the field's left edge: the last characters typed are on screen, and nothing of the text
// reaches past the field on either side.
TEST_F(ViolationTest, TextsBeingTypedShowTheirEndInsideTheirFields) {
    const std::string typed = "VMAAB12C7D4000001-VMAAB12C7D4000001-ABCDEFGH";  // 44 characters
    atNarrowAndWide([&](const std::shared_ptr<VQViolationQueryController>& page) {
        const double scale = ui::screen::scale();
        for (const auto& field : {page->carNoField, page->vinNOField, page->engineNOField}) {
            SCOPED_TRACE(field->placeholder());
            // Tapped rather than filled, and no touch outside follows until the checks are done,
            // because the tail shows only while the field is being edited.
            ASSERT_TRUE(driver.tap(field).ok);
            driver.settle();
            ASSERT_TRUE(field->isEditing());
            const ui::Rect box = field->frameInWindow();
            const int y0 = static_cast<int>(box.y() * scale), y1 = static_cast<int>(box.maxY() * scale);
            const int x0 = static_cast<int>(box.x() * scale), x1 = static_cast<int>(box.maxX() * scale);
            // Taken after the field has the focus, so whatever the focus itself changes on screen
            // is in both pictures and only the typing can make them differ.
            const auto before = ui::raster::renderScreen();
            // Typed one character at a time, as a keyboard would, so the shown part has to move
            // along with each insertion.
            for (char32_t c : ui::text::decode(typed))
                field->insertText(ui::text::encode(std::u32string(1, c)));
            driver.settle();
            const auto pixels = ui::raster::renderScreen();

            const ui::DrawOp* text = textRun(*field);
            ASSERT_TRUE(text);
            ASSERT_EQ(text->lines.size(), 1u);
            // The shown line must be a plain suffix of the typed text; an ellipsis in front of it
            // would already break this.
            EXPECT_TRUE(typed.ends_with(text->lines[0])) << text->lines[0];
            EXPECT_TRUE(text->lines[0].ends_with("ABCDEFGH")) << "the last characters typed show";

            // Both start beyond their far ends, so a field without ink fails the two edge checks
            // instead of passing by default.
            int left = pixels.width, right = -1;
            for (int y = y0; y < y1; ++y) {
                for (int x = 0; x < pixels.width; ++x) {
                    // The scan covers the whole width of the screen, so text spilling out on the
                    // left is caught as well as on the right. ASSERT stops at the first changed
                    // pixel rather than reporting each one.
                    if (x < x0 || x >= x1) {
                        // Beside the field: as it was before the typing.
                        ASSERT_EQ(pixels.at(x, y)[0], before.at(x, y)[0]) << "at " << x << "," << y;
                        ASSERT_EQ(pixels.at(x, y)[3], before.at(x, y)[3]) << "at " << x << "," << y;
                    } else if (pixels.at(x, y)[0] < 160) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            // Two font sizes in device pixels: the slack allowed at either edge, as a cut glyph or
            // a side bearing can leave some columns blank.
            const int glyph = static_cast<int>(2 * field->font().size * scale);
            EXPECT_GT(right, x1 - glyph) << "the end stands at the right edge";
            EXPECT_LT(left, x0 + glyph) << "the field is filled from its left edge";
        }
        driver.touchOutside();
    });
}

TEST_F(ViolationTest, LoggedInPrefillAndBody) {
    // Logged in before the page opens, since the prefill is expected as soon as the page is there.
    logInAs(
        V{{"userId", "10000001"}, {"carNo", "沪A12345"}, {"vin", "VMAAB12C7D4000001"}, {"engineNo", "E12"}});
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->carNoField->text(), "沪A12345");
    EXPECT_EQ(page->carTypeField->text(), "小型汽车");
    // Only the last six characters of the VIN are filled in: VMAAB12C7D4000001 gives 000001, and
    // that short form is also what is sent.
    EXPECT_EQ(page->vinNOField->text(), "000001");
    EXPECT_EQ(page->engineNOField->text(), "E12");  // shorter than six: whole

    service->socket().script(msg::queryViolations,
                             sim::SocketReply::json({{"errCode", "1"}, {"code", -100}}));
    submitAndWait();
    const auto bodies = bodiesOf(msg::queryViolations);
    ASSERT_EQ(bodies.size(), 1u);
    // The chosen car type shows in the form but has no key in the body; userId comes first now
    // that a user is logged in.
    EXPECT_EQ(fnd::toJson(bodies[0]),
              R"({"userId":"10000001","carNo":"沪A12345","vin":"000001","engine":"E12"})");
    // The whole list is compared, so a doubled, missing or misplaced event fails. Leaving the page
    // adds yy0401, checked after the back below.
    EXPECT_EQ(journalEvents(), (std::vector<std::string>{"yy04", "yy0402"}));
    EXPECT_EQ(alerts().back(), "没有违章信息|");
    EXPECT_TRUE(driver.answerAlert("确定").ok);
    EXPECT_TRUE(driver.back().ok);
    driver.settle();
    EXPECT_EQ(journalEvents().back(), "yy0401");
}

TEST_F(ViolationTest, EveryReplyEndsWithTheButtonBack) {
    struct Case {
        const char* name;
        sim::SocketReply reply;
        const char* alert;  // "" : the details open
    };
    // Builds a reply whose body is sent as it stands, for answers that are not JSON.
    auto raw = [](std::string body) {
        sim::SocketReply r;
        r.body = std::move(body);
        return r;
    };
    // Silent together with Reset gives a connection that ends without any answer, the one case
    // here with no body to parse.
    sim::SocketReply closed;
    closed.silent = true;
    closed.ending = sim::SocketReply::Ending::Reset;
    const V record{{"pecAddr", "上海市黄浦区中山东一路南京东路口"}, {"pecScore", 3}, {"corpus", 20000}};
    // The expected alert is written as title and message joined by "|", so a text ending in "|"
    // has an empty message. An empty list and code -100 must look the same to the user, while an
    // error without that code counts as a failure.
    const Case cases[] = {
        {"list of one", sim::SocketReply::json({{"errCode", "0"}, {"listInfo", V::array({record})}}), ""},
        {"empty list", sim::SocketReply::json({{"errCode", "0"}, {"listInfo", V::array()}}), "没有违章信息|"},
        {"no information", sim::SocketReply::json({{"errCode", "1"}, {"code", -100}}), "没有违章信息|"},
        {"other error", sim::SocketReply::json({{"errCode", "1"}}),
         "查询失败|请确定输入信息是否有误,网络是否正常"},
        {"not json", raw("<html>"), "查询失败|请确定输入信息是否有误,网络是否正常"},
        {"connection reset", closed, "查询失败|请确定输入信息是否有误,网络是否正常"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open();
        ASSERT_TRUE(page);
        fill(page, "沪A12345", "000001", "000001");
        service->socket().script(msg::queryViolations, c.reply);
        // Alerts add up over the cases, so each case is judged by how many it adds.
        const size_t alertsBefore = alerts().size();
        // Tapped directly instead of through submitAndWait(), because the disabled button can be
        // seen only between the tap and the end of the exchange.
        ASSERT_TRUE(driver.tap("提交").ok);
        EXPECT_FALSE(page->submitBtn->isEnabled());  // while the request runs
        finishExchanges();
        expectIdle(page, c.name);
        if (std::string(c.alert).empty()) {
            auto details =
                std::dynamic_pointer_cast<ViolationInfomationTableViewController>(stack->topViewController());
            ASSERT_TRUE(details);
            EXPECT_EQ(details->CarNo, "沪A12345");
            EXPECT_EQ(details->dataSoure.size(), 1u);
            EXPECT_EQ(alerts().size(), alertsBefore);
        } else {
            EXPECT_EQ(stack->topViewController(), page);
            ASSERT_EQ(alerts().size(), alertsBefore + 1);
            EXPECT_EQ(alerts().back(), c.alert);
            EXPECT_TRUE(driver.answerAlert("确定").ok);
        }
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(ViolationTest, TypePickerChangesTheFieldNotTheRequestAndKeepsTwoAtMost) {
    auto page = open();
    ASSERT_TRUE(page);
    // Holding the previous picker keeps it alive after the page lets go of it, so its missing
    // superview can be checked.
    std::shared_ptr<VQChoicePickerView> earlier;
    for (int taps = 1; taps <= 3; ++taps) {
        ASSERT_TRUE(ui::drive::selectRow(driver, page->tableView(), {0, 1}).ok);
        driver.settle();
        // A new picker per tap; the one before is taken off, so one is on screen.
        ASSERT_EQ(page->objectAry.size(), 1u);
        EXPECT_EQ(page->objectAry.front(), page->pickerView);
        EXPECT_TRUE(page->pickerView->superview());
        if (earlier) {
            EXPECT_FALSE(earlier->superview());
        }
        earlier = page->pickerView;
    }
    // Picking the row is not enough: the field takes the text 挂车 once the picker is confirmed.
    ASSERT_TRUE(ui::drive::pickRow(driver, page->pickerView->pickView(), 2).ok);
    ASSERT_TRUE(driver.tap("确定").ok);
    EXPECT_EQ(page->carTypeField->text(), "挂车");

    service->socket().script(msg::queryViolations,
                             sim::SocketReply::json({{"errCode", "0"}, {"listInfo", V::array()}}));
    fill(page, "沪A12345", "000001", "000001");
    submitAndWait();
    const auto bodies = bodiesOf(msg::queryViolations);
    ASSERT_EQ(bodies.size(), 1u);
    // The same three keys as without a pick: the type stays on the form.
    EXPECT_EQ(fnd::toJson(bodies[0]), R"({"carNo":"沪A12345","vin":"000001","engine":"000001"})");
}

TEST_F(ViolationTest, DemoCarOpensItsThreeViolations) {
    // No reply is scripted here; the local service answers from its demo data, and the plate and
    // engine number decide the outcome.
    useDemoSections({"violations"});
    auto page = open();
    ASSERT_TRUE(page);
    fill(page, "沪A12345", "000001", "E000001");
    submitAndWait();
    auto details =
        std::dynamic_pointer_cast<ViolationInfomationTableViewController>(stack->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->title(), "违章查询详情");
    auto table = details->tableView();
    ASSERT_EQ(table->numberOfRows(0), 3);
    auto cell = std::dynamic_pointer_cast<ViolationInfomationTableViewCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->carNO.lock()->text(), "沪A12345");
    EXPECT_EQ(cell->addressLabel.lock()->text(), "上海市黄浦区中山东一路南京东路口");
    EXPECT_EQ(cell->dateLabele.lock()->text(), "3");
    EXPECT_EQ(cell->trueMoney.lock()->text(), "200.0");
    EXPECT_EQ(cell->ViolationMoney.lock()->text(), "30");
    auto second = std::dynamic_pointer_cast<ViolationInfomationTableViewCell>(table->cellForRow({0, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->deleyMoney.lock()->text(), "10.5");

    // Each card holds its description box whole, clear of the card's frame, and the box shows
    // the whole description.
    for (int row = 0; row < 3; ++row) {
        // Each row is brought on screen first, without animation, so that the cell looked at has
        // been laid out with its final size.
        table->scrollToRow({0, row}, ui::ScrollPosition::Top, false);
        driver.settle();
        auto shown = std::dynamic_pointer_cast<ViolationInfomationTableViewCell>(table->cellForRow({0, row}));
        ASSERT_TRUE(shown) << row;
        auto card = shown->cellView.lock();
        auto box = shown->TV.lock();
        ASSERT_TRUE(card && box) << row;
        const auto inCard = box->frame();
        // Eight points must stay free at the left, right and bottom of the card.
        EXPECT_GE(inCard.minX(), 8) << row;
        EXPECT_LE(inCard.maxX(), card->bounds().width() - 8) << row;
        EXPECT_LE(inCard.maxY(), card->bounds().height() - 8) << row;
        // Forces a fresh drawing, so the display list read next belongs to the present text and
        // size.
        box->setNeedsDisplay();
        box->displayIfNeeded();
        std::string drawn;
        for (const auto& op : box->displayList().ops)
            for (const auto& line : op.lines) drawn += line;
        // The drawn lines are joined without separators, so a dropped line or an ellipsis makes
        // the result differ from the full text.
        EXPECT_EQ(drawn, box->text()) << row;
        // Measured at the box's width with a height limit of 1000, far above the box, to learn the
        // height the text wants rather than the one it was given.
        EXPECT_LE(ui::text::measure(box->text(), box->font(), {inCard.width(), 1000}).height, inCard.height())
            << row;
    }

    // Other tails: an empty list; an unknown plate: no information.
    for (const auto& [plate, engine] :
         {std::pair<std::string, std::string>{"沪A12345", "999999"}, {"沪B00000", "1"}}) {
        stack->popToRootViewControllerAnimated(false);
        driver.settle();
        page = open();
        fill(page, plate, "000001", engine);
        submitAndWait();
        EXPECT_EQ(alerts().back(), "没有违章信息|") << plate;
        EXPECT_TRUE(driver.answerAlert("确定").ok);
    }
}

}  // namespace

/*
 * Asks the service for the brand's maintenance items and the car's series row when the page
 * appears, then either builds the board or shows one alert. viewDidAppear stores the two results
 * in queryArr1 and queryArr2 before it calls setContent, which reads them together with disType
 * and dis, so those two must be set before the page appears. Frames, texts and the decision come
 * from priceboard; here they become labels and scroll views. An alert reports back to alertView,
 * which leaves the page.
 */
#include "dealer/PriceBoardViewController.h"

#include "connection/MemberProfileKeys.h"
#include "dealer/DealerRequests.h"
#include "dealer/DealerViews.h"
#include "dealer/PriceBoardRows.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"
#include "widgets/Alerts.h"
#include "widgets/Labels.h"

namespace {

const ui::Color kHeadingColor = ui::Color::rgb255(0, 174, 239);
const ui::Color kAmountColor = ui::Color::rgb255(245, 11, 69);

using widgets::addLabel;

void addSeparator(const ui::ViewPtr& parent, const ui::Rect& frame) {
    auto line = ui::View::create(frame);
    line->setBackgroundColor(ui::Color::lightGrayColor());
    parent->addSubview(line);
}

// Fills a list's scroll view with its numbered lines; the replacement list logs each length.
void fillList(const std::shared_ptr<ui::ScrollView>& scroll, const std::vector<std::string>& items,
              double lineWidth, bool logLengths) {
    const auto lines = priceboard::linesFor(items);
    for (size_t i = 0; i < lines.lines.size(); ++i) {
        auto label = ui::Label::create(priceboard::lineFrame(static_cast<int>(i), lineWidth));
        label->setFont(ui::Font::boldSystem(15));
        label->setTextColor(ui::Color::blackColor());
        label->setBackgroundColor(ui::Color::clearColor());
        label->setText(lines.lines[i]);
        scroll->addSubview(label);
        if (logLengths) fnd::log(std::to_string(fnd::utf16Length(lines.lines[i])));
    }
    // Comes from the same lines as the labels: five items make the content 100 high, more than the
    // 75 of the block, so the list scrolls.
    scroll->setContentSize(lines.contentSize);
}

}  // namespace

// setContent reads textNameArr by the index of layout.rowTitles, so it must keep at least three
// titles.
PriceBoardViewController::PriceBoardViewController()
    : textNameArr(priceboard::kRowTitles.begin(), priceboard::kRowTitles.end()) {}

void PriceBoardViewController::viewDidLoad() {
    if (auto nav = navigationController()) nav->setToolbarHidden(true);
    setTitle(priceboard::kTitle);
    dealerviews::addBackdrop(view(), dealerviews::bookingBackdropName());
    // Stopped at the end of viewDidAppear, whichever way the replies turn out.
    indicator_ = dealerviews::addSpinner(view());
    setbackbutton();
}

// Both requests hand back their replies directly, so the method waits for one and then the other
// before it decides.
void PriceBoardViewController::viewDidAppear(bool) {
    auto& store = fnd::defaults();
    const auto prices =
        DealerRequests::queryMaintenancePrices(store.object(member::kBrand), fnd::Value(disType));
    const auto series = DealerRequests::queryCarSeries(store.object(member::kVin), fnd::Value(""),
                                                       fnd::member(dlrDic, "DLR_CODE"));
    // Replies carry member data: the log gets their codes only.
    for (const auto* reply : {&prices, &series})
        fnd::log("query is " + (*reply ? fnd::stringMember(**reply, "error") : std::string("(null)")));
    // Handed to the alerts as their delegate, so that a tap comes back to alertView.
    auto self = this->self<PriceBoardViewController>();
    switch (priceboard::decide(prices, series)) {
        case priceboard::Decision::NetworkAlert:
            widgets::showAlert(std::nullopt, std::string(priceboard::kNetworkAlert), self);
            break;
        case priceboard::Decision::NoSeriesAlert:
            widgets::showAlert(std::nullopt, std::string(priceboard::kNoSeriesAlert), self);
            break;
        case priceboard::Decision::Board:
            // setContent reads these members rather than taking arguments, so they are filled
            // first. decide has already made sure that the series result is a non-empty array.
            queryArr1 = DealerRequests::resultOf(prices);
            queryArr2 = DealerRequests::resultOf(series);
            setContent();
            break;
    }
    if (indicator_) indicator_->stopAnimating();
}

// Adds the views from top to bottom at the frames of one layout. With the gap of 5 on a short
// screen the first list block starts at 140 instead of 170.
void PriceBoardViewController::setContent() {
    if (ui::screen::isShort()) space = priceboard::kShortSpace;
    const auto& root = view();
    const double W = ui::screen::bounds().width();
    const auto layout = priceboard::layoutFor(space, W, root->bounds().width());

    for (size_t i = 0; i < layout.rowTitles.size(); ++i)
        addLabel(root, layout.rowTitles[i], textNameArr[i], ui::Font::system(16));
    // disType picks the fee fields; a missing field leaves its amount label blank.
    const auto fees = priceboard::feesFrom(queryArr2, disType);
    carSeriesLabel = addLabel(root, layout.carSeries, fees.series, ui::Font::system(16));
    carSeriesLabel->setName("carSeriesLabel");
    distanceLabel = addLabel(root, layout.distance, dis, ui::Font::system(16));
    distanceLabel->setName("distanceLabel");

    // The order matches layout.blocks: index 0 is the list to check, index 1 the one to replace,
    // and the same index picks the scroll view below.
    const char* headings[] = {priceboard::kCheck, priceboard::kReplace};
    for (size_t b = 0; b < layout.blocks.size(); ++b) {
        const auto& block = layout.blocks[b];
        addSeparator(root, block.separator);
        auto icon = ui::ImageView::create(block.icon);
        icon->setImage(ui::Image::named(priceboard::kIconImage));
        root->addSubview(icon);
        addLabel(root, block.heading, headings[b], ui::Font::system(18))->setTextColor(kHeadingColor);
        auto scroll = ui::ScrollView::create(block.scroll);
        scroll->setName(b == 0 ? "scrollView1" : "scrollView2");
        scroll->setClipsToBounds(true);  // a longer list scrolls inside its block
        root->addSubview(scroll);
        (b == 0 ? scrollView1 : scrollView2) = scroll;
    }

    const auto items = priceboard::itemsFrom(queryArr1);
    tempMutableArr1.insert(tempMutableArr1.end(), items.check.begin(), items.check.end());
    tempMutableArr2.insert(tempMutableArr2.end(), items.replace.begin(), items.replace.end());
    fillList(scrollView1, tempMutableArr1, priceboard::kCheckLineWidth, false);
    fillList(scrollView2, tempMutableArr2, priceboard::kReplaceLineWidth, true);

    addSeparator(root, layout.feeSeparator);
    // The same keys by which feesFrom read the amounts. Here they name the value labels, so the
    // label at index k carries the field name of its amount.
    keyArr = priceboard::feeKeys(disType);
    for (size_t k = 0; k < layout.captions.size(); ++k) {
        addLabel(root, layout.captions[k], priceboard::kFeeCaptions[k], ui::Font::system(16));
        auto value = addLabel(root, layout.values[k], fees.amounts[k], ui::Font::system(20));
        value->setTextColor(kAmountColor);
        value->setName(keyArr[k]);
    }

    addSeparator(root, layout.closingLine);
    auto note = addLabel(root, layout.note, priceboard::kNote, ui::Font::system(12));
    note->setNumberOfLines(0);
    note->setTextColor(ui::Color::lightGrayColor());
}

// Index 0 leaves the page, since neither alert has a board behind it; other indexes do nothing.
void PriceBoardViewController::alertView(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 0) return;
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

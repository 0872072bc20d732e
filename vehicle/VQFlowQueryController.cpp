/*
 * Asks the server for the user's data plan and shows it as a ring with the used and spare amounts
 * above a top-up button. viewDidLoad() prepares the state and the spinner, parameter() builds the
 * request from the stored profile, and sendRequest() sends it with the page as delegate. The
 * answer comes back through getData() or error(), and both end in flow(), which draws from the
 * parsed reply in dic. The profile kept in loginDataDic is needed again later, for the top-up
 * address.
 */
#include "vehicle/VQFlowQueryController.h"

#include "connection/Messages.h"
#include "connection/ProfileFile.h"
#include "connection/SHAHelper.h"
#include "connection/TopUpAddress.h"
#include "connection/defaultSocket.h"
#include "connection/writeJournal.h"
#include "foundation/Clock.h"
#include "foundation/Device.h"
#include "foundation/RunLoop.h"
#include "ui/NavigationStack.h"
#include "ui/PageDispatch.h"
#include "ui/Screen.h"
#include "vehicle/DeviceRules.h"
#include "widgets/Alerts.h"
#include "widgets/Labels.h"

namespace {

const ui::Color kBlue = ui::Color::rgb255(0, 174, 239);

}  // namespace

void VQFlowQueryController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(kSceneId);
    // The top-up button sits at the screen's foot: whoever pushes the page, no tab bar covers it.
    setHidesBottomBarWhenPushed(true);
    writeJournal::writeJournalWithFirstNo("yy06");

    navigationItem().backBarButtonItem = ui::BarButtonItem::withTitle("");
    // Skipped without a navigation controller, or when that controller is this page itself.
    if (auto nav = navigationController(); nav && nav.get() != static_cast<ui::Page*>(this)) {
        // The attributes are read, changed and set back, so that the bar's other title settings
        // survive the new colour.
        auto attributes = nav->navigationBar()->titleTextAttributes();
        attributes.color = kBlue;
        nav->navigationBar()->setTitleTextAttributes(attributes);
    }

    parameterDic = fnd::Value::object();
    loginDataDic = fnd::Value::object();
    totalInitValue.clear();
    totalSpareValue.clear();
    totalUsedValue.clear();

    const auto bounds = view()->bounds();
    MYactivity = ui::ActivityIndicator::create(ui::ActivityIndicator::Style::Gray);
    MYactivity->setName("MYactivity");
    // Half of the spinner's 20 points is taken off the centre: on a width of 320 it starts at 150.
    MYactivity->setFrame({bounds.width() / 2 - 10, bounds.height() / 2 - 10, 20, 20});
    MYactivity->setHidesWhenStopped(true);
    view()->addSubview(MYactivity);
    MYactivity->setHidden(true);

    // Comes after the spinner is made, because sendRequest() starts it at once.
    parameter();
    setbackbutton();
}

void VQFlowQueryController::parameter() {
    const auto profile = ProfileFile::read();
    // Without a profile this becomes an empty object, so later lookups still have an object to
    // read; the request builder is given the optional itself and sees that the profile is missing.
    loginDataDic = profile.value_or(fnd::Value::object());
    parameterDic = device::dataPlanRequest(profile, fnd::now());
    sendRequest(parameterDic);
}

void VQFlowQueryController::sendRequest(const fnd::Value& request) {
    auto self = this->self<VQFlowQueryController>();
    defaultSocket::defaultsocket().requestWithMessageType(
        msg::queryDataPlan, 0, request, std::static_pointer_cast<defaultScoketDelegate>(self));
    MYactivity->startAnimating();
}

void VQFlowQueryController::getData(const fnd::Bytes& body, long, long, long) {
    dic = fnd::parseJson(body);
    // The checks run from left to right: a body that does not parse, or is no object, is never
    // asked for its errCode. The code is compared as text.
    const bool good = dic && dic->is_object() && fnd::stringMember(*dic, "errCode") == "0";
    // The block takes only the verdict along and reads the amounts from the page's dic, so dic
    // must be set before this call.
    ui::dispatchMainForPage(*this, [good](VQFlowQueryController& page) {
        if (good) {
            page.totalInitValue = fnd::stringMember(*page.dic, "totalInitValue");
            page.totalSpareValue = fnd::stringMember(*page.dic, "totalSpareValue");
            page.totalUsedValue = fnd::stringMember(*page.dic, "totalUsedValue");
        } else {
            widgets::showAlert(kQueryFailed, std::nullopt);
        }
        // Runs after a bad reply too, so the user still gets the ring and the top-up button behind
        // the alert.
        page.flow();
    });
    MYactivity->stopAnimating();
}

void VQFlowQueryController::error(const net::SocketError&) {
    MYactivity->stopAnimating();
    // No new reply was parsed, so the view is drawn from dic as it stands; while that is empty,
    // flow() shows the no-data view.
    flow();
    widgets::queueAlert("连接服务器失败", "请检查网络");
}

ui::LabelPtr VQFlowQueryController::amountLabel(const std::string& name, double y, const std::string& text) {
    auto label = widgets::addLabel(view(), name.c_str(), {105, y, ui::screen::bounds().width(), 30}, text,
                                   ui::Font::system(16));
    // The icon lies left of the label's own bounds, at 80 in the page for a label starting at 105,
    // so clipping the label would hide it.
    auto icon = ui::ImageView::create({-25, 5, 20, 20});
    icon->setImage(ui::Image::named(kIconImage));
    icon->setContentMode(ui::ContentMode::AspectFit);
    label->addSubview(icon);
    return label;
}

// Creates the ring, the labels and the button anew on each call; it does not update earlier ones.
void VQFlowQueryController::flow() {
    // A total of 0, or an amount that is missing or no number, shows the no-data view rather
    // than a ring of NaN.
    const auto shown = device::dataPlanView(dic);
    // Brings the stored amounts in line with what the no-data view shows, replacing anything
    // getData() took from the reply.
    if (!shown.hasData) {
        totalInitValue = shown.total;
        totalSpareValue = shown.spare;
        totalUsedValue = shown.used;
    }
    const auto screen = ui::screen::bounds();
    progress = ProgressView::create({(screen.width() - kRingSize) / 2, 100, kRingSize, kRingSize});
    progress->setName("progress");
    progress->setHaveFinished(shown.share);
    view()->addSubview(progress);

    amountLabel("usedLabel", 350, shown.usedText);
    amountLabel("spareLabel", 380, shown.spareText);

    // Measured from the screen's foot: on a height of 568 the button runs from 518 to 552, leaving
    // 16 points below.
    auto button =
        ui::Button::create(ui::Button::Type::System, {10, screen.height() - 50, screen.width() - 20, 34});
    button->setName("addFlowButton");
    button->setTitle(kTopUpTitle);
    button->titleLabel()->setFont(ui::Font::system(17));
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(kBlue);
    auto self = this->self<VQFlowQueryController>();
    button->addTarget(self, "addFlowValue", &VQFlowQueryController::addFlowValue,
                      ui::ControlEvent::TouchUpInside);
    view()->addSubview(button);
}

void VQFlowQueryController::addFlowValue() {
    // The tap is journalled first, so it is recorded even when no address can be made for the card
    // and nothing opens.
    writeJournal::writeJournalWithFirstNo("yy0602");
    // The address carries the signature: it is opened, never logged.
    if (auto address = topup::signedAddressForCard(fnd::stringMember(loginDataDic, "cardNo")))
        fnd::urlOpener().open(*address);
}

std::string VQFlowQueryController::md5(std::string_view text) const {
    return SHAHelper::md5Hex(text);
}

void VQFlowQueryController::backTolast() {
    writeJournal::writeJournalWithFirstNo("yy0601");
    // Without a navigation controller there is nothing to pop, and the tap is only journalled.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

/*
 * Lays out the about page in code, then styles the hotline button and keeps the version text
 * current. viewDidLoad has to call addOutlets before it uses phoneButton, because that call
 * creates the button and assigns the outlet. The version label stays empty until the first layout
 * pass fills it. A tap on the button reaches call, which hands a telephone address to a new web
 * view.
 */
#include "owner/aboutUSViewController.h"

#include "connection/DeploymentKeys.h"
#include "connection/JournalEvents.h"
#include "connection/writeJournal.h"
#include "foundation/Bundle.h"
#include "foundation/Deployment.h"
#include "foundation/Format.h"
#include "owner/OwnerColors.h"
#include "ui/Color.h"
#include "ui/Constraints.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

void aboutUSViewController::addOutlets() {
    const double width = ui::screen::bounds().width();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // Centres the 80-point logo: on a screen 320 points wide its left edge is at 120.
    auto image = ui::ImageView::create({(width - 80) / 2, 40, 80, 80});
    image->setName("logo");
    image->setImage(ui::Image::named("logo"));
    image->setContentMode(ui::ContentMode::AspectFit);
    view()->addSubview(image);
    logo = image;
    auto version = ui::Label::create({0, 130, width, 24});
    version->setName("versionLabel");
    version->setTextAlignment(ui::TextAlignment::Center);
    version->setFont(ui::Font::system(15));
    view()->addSubview(version);
    versionLabel = version;
    auto text = ui::Label::create({20, 170, width - 40, 120});
    text->setName("content");
    // Zero means no limit on the number of lines, so the text wraps within its 120 points of
    // height.
    text->setNumberOfLines(0);
    text->setFont(ui::Font::system(14));
    text->setTextColor(ui::Color::darkGrayColor());
    text->setText("车主服务应用：查看车辆状态、行程分析、预约保养、违章查询与紧急救援，让用车更省心。");
    view()->addSubview(text);
    content = text;
    // Gets no frame here; viewDidLoad sets its size and place by constraints.
    auto button = ui::Button::create(ui::Button::Type::Custom);
    button->setName("phoneButton");
    button->setTitle(std::string("客服热线"));
    button->setTitleColor(owner::kHotlineBlue);
    auto self = this->self<aboutUSViewController>();
    button->addTarget(self, "call:", &aboutUSViewController::call, ui::ControlEvent::TouchUpInside);
    view()->addSubview(button);
    phoneButton = button;
}

void aboutUSViewController::viewDidLoad() {
    setTitle(kSceneId);
    addOutlets();
    writeJournal::writeJournalWithFirstNo(journal::kAbout, "");
    writeJournal::writeJournalWithFirstNo(journal::kAboutVersion, journal::kAboutVersionSecondNo);
    setbackbutton();
    // Zero selects no edge, so the content does not extend beneath the bars.
    setEdgesForExtendedLayout(0);
    auto button = phoneButton.lock();
    if (!button) return;
    // Negative offsets lift the button above the bottom edge: by 20 points, or by 10 on a short
    // screen.
    const double bottom = ui::screen::isShort() ? -10 : -20;
    ui::ViewPtr b = button;
    b->makeConstraints([bottom](ui::ConstraintMaker& make) {
        make.width().equalTo(220);
        make.height().equalTo(40);
        make.centerX().equalToSuperview();
        make.bottom().equalTo(bottom);
    });
    // Half of the 40-point height, which makes the ends full half circles; change both together.
    button->layer()->setCornerRadius(20);
    button->layer()->setMasksToBounds(true);
    button->setClipsToBounds(true);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(owner::kHotlineBlue);
}

// Can run many times, which is harmless as it only sets the same text again.
void aboutUSViewController::viewDidLayoutSubviews() {
    if (auto label = versionLabel.lock())
        label->setText(fnd::format("当前版本:%@", fnd::mainBundle().shortVersion()));
}

void aboutUSViewController::backTolast() {
    writeJournal::writeJournalWithFirstNo(journal::kAboutBack, "");
    VQPage::backTolast();
}

void aboutUSViewController::call() {
    auto dialer = ui::WebView::create();
    // The view hierarchy keeps the web view alive after this method returns and its local pointer
    // is gone.
    view()->addSubview(dialer);
    dialer->loadRequest("tel://" + fnd::setting(deployment::kServiceHotline));
}

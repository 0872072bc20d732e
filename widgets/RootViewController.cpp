/*
 * Runs the scanner page from camera to text field. Loading builds the controls and starts the
 * scan-line timer; appearing builds the capture chain and starts it. The first delivery of codes
 * fills the openers' fields, and both it and the cancel button then stop the session and dismiss
 * the page. The timer runs until the dismissal completes, so the line keeps moving while the page
 * closes.
 */
#include "widgets/RootViewController.h"

#include "foundation/Format.h"
#include "foundation/Log.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

const std::vector<std::string>& RootViewController::codeTypes() {
    namespace t = kits::codeTypes;
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::vector<std::string> types{t::qr,          t::code93, t::code39, t::pdf417, t::code128,
                                                t::code39Mod43, t::upce,   t::ean13,  t::ean8,   t::aztec};
    return types;
}

void RootViewController::viewDidLoad() {
    setbackbutton();
    auto root = view();
    root->setBackgroundColor(ui::Color::level(0.5));
    auto self = this->self<RootViewController>();

    auto cancel = ui::Button::create(ui::Button::Type::System, {100, 420, 120, 40});
    cancel->setName("cancelButton");
    cancel->setTitle("取消");
    cancel->addTarget(
        self, "backAction", [](RootViewController& p) { p.backAction(); }, ui::ControlEvent::TouchUpInside);
    root->addSubview(cancel);

    auto hint = ui::Label::create({15, 40, 290, 50});
    hint->setName("hint");
    hint->setBackgroundColor(ui::Color::clearColor());
    hint->setTextColor(ui::Color::whiteColor());
    hint->setNumberOfLines(2);
    hint->setText(kHint);
    root->addSubview(hint);

    auto frame = ui::ImageView::create({10, 100, 300, 300});
    frame->setName("pick_bg");
    frame->setImage(ui::Image::named("pick_bg"));
    root->addSubview(frame);

    upOrdown_ = false;
    num_ = 0;
    line_ = ui::ImageView::create({50, kLineTop, 220, 2});
    line_->setName("line");
    line_->setImage(ui::Image::named("line.png"));
    root->addSubview(line_);

    // The timer holds the page weakly so that it does not keep it alive. If the page goes without
    // either exit having run, the next firing ends the timer.
    std::weak_ptr<RootViewController> weak = self;
    timer_ = fnd::Timer::schedule(kStep, true, [weak](fnd::Timer& t) {
        if (auto page = weak.lock())
            page->animation1();
        else
            t.invalidate();
    });
}

// By now viewDidLoad has made the view whose layer receives the preview.
void RootViewController::viewWillAppear(bool /*animated*/) {
    setupCamera();
}

void RootViewController::setupCamera() {
    device_ = kits::CaptureDevice::defaultVideoDevice();
    // Without a camera (or access to it) the session runs without input and reads nothing.
    input_ = kits::CaptureInput::make(device_);
    output_ = kits::CodeOutput::make();
    output_->setReceiver(self<RootViewController>());
    session_ = kits::CaptureSession::make();
    session_->setPreset("high");
    // The input is null when there is no camera, so it is tested before the session is asked about
    // it.
    if (input_ && session_->canAddInput(input_)) session_->addInput(input_);
    if (session_->canAddOutput(output_)) session_->addOutput(output_);
    // Stays after addOutput: in AVFoundation's capture model, which these classes follow, an
    // output offers its code types only once it belongs to a session.
    output_->setCodeTypes(codeTypes());
    preview_ = kits::CapturePreviewLayer::make(session_);
    preview_->setVideoGravity(kits::CapturePreviewLayer::Gravity::ResizeAspectFill);
    // Lies 10 points inside the 300-point picture frame on every side, and spans y 110 to 390, the
    // range the scan line sweeps.
    preview_->setFrame({20, 110, 280, 280});
    // Index 0 puts the picture at the back, beneath the frame, the line and the hint.
    view()->layer()->insertSublayer(preview_, 0);
    session_->startRunning();
}

void RootViewController::animation1() {
    if (!upOrdown_) {
        ++num_;
        // An exact comparison is enough because the counter moves by one and starts at 0, so it
        // lands on 140.
        if (2 * num_ == 280) upOrdown_ = true;
    } else {
        --num_;
        if (num_ == 0) upOrdown_ = false;
    }
    auto f = line_->frame();
    // The position is worked out from the counter each time rather than added to the old frame, so
    // the two cannot drift apart.
    line_->setFrame({f.x(), kLineTop + 2 * num_, f.width(), f.height()});
}

void RootViewController::didOutputCodes(kits::CodeOutput& /*output*/,
                                        const std::vector<kits::MachineCode>& codes) {
    std::string text;
    std::string type;
    // Only the first code of a delivery is used. An empty delivery fills nothing but still closes
    // the page.
    if (!codes.empty()) {
        text = codes.front().stringValue;
        type = codes.front().type;
        auto fill = [&](const std::shared_ptr<ui::Page>& opener, const char* field) {
            // An opener that is gone is skipped, and one whose view is not loaded is not made to
            // load it just for this.
            if (!opener || !opener->isViewLoaded()) return;
            if (auto tf = opener->view()->findByName<ui::TextField>(field)) tf->setText(text);
        };
        // Both openers are tried, each with its own field name; one that is not set or lacks the
        // field is left alone.
        fill(userRVC(), kUserField);
        fill(BDC(), kBindingField);
    }
    // Stopped before the dismissal starts, so that the camera does not go on reading while the
    // page slides away.
    if (session_) session_->stopRunning();
    // The completion gets its own copy of the timer and does not capture the page, so it can run
    // even if the page is already destroyed.
    auto timer = timer_;
    // The read is logged by type and length: a VIN stays out of the log.
    dismissViewControllerAnimated(true, [timer, type, length = text.size()] {
        if (timer) timer->invalidate();
        fnd::log(fnd::format("RootViewController: read a %@ code of %d characters", type,
                             static_cast<int>(length)));
    });
}

void RootViewController::backAction() {
    // The capture ends with the page; a page still held elsewhere must not read on.
    if (session_) session_->stopRunning();
    // As after a read, the copy lets the completion end the timer without needing the page.
    auto timer = timer_;
    dismissViewControllerAnimated(true, [timer] {
        if (timer) timer->invalidate();
    });
}

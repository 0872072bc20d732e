#include "kits/Camera.h"

#include <gtest/gtest.h>

#include "kits/ImagePicker.h"
#include "platform/kits/KitsFixture.h"

namespace {

using namespace kits;
using kitstest::KitsTest;

// Sets up a capture the way the scanner page does and keeps what it reads.
struct Scanner : CodeOutputReceiver, std::enable_shared_from_this<Scanner> {
    std::shared_ptr<CaptureSession> session;
    std::shared_ptr<CapturePreviewLayer> preview;
    std::vector<std::string> read;
    // Starts true and is only ever lowered, so one callback off the main thread is enough to fail
    // the test. It also stays true with no callback at all, so it means something only beside a
    // check of what was read.
    bool onMain = true;
    void setup() {
        auto device = CaptureDevice::defaultVideoDevice();
        auto input = CaptureInput::make(device);
        auto output = CodeOutput::make();
        // shared_from_this needs a shared_ptr that already owns the object, so this wiring can't
        // move into the constructor and a Scanner must be created with make_shared.
        output->setReceiver(shared_from_this());
        session = CaptureSession::make();
        session->setPreset("high");
        // The checks let setup go on when an input can't be used: without a camera the session
        // still starts, just with no input.
        if (session->canAddInput(input)) session->addInput(input);
        if (session->canAddOutput(output)) session->addOutput(output);
        output->setCodeTypes({codeTypes::qr, codeTypes::code128});
        preview = CapturePreviewLayer::make(session);
        preview->setVideoGravity(CapturePreviewLayer::Gravity::ResizeAspectFill);
        session->startRunning();
    }
    void didOutputCodes(CodeOutput&, const std::vector<MachineCode>& codes) override {
        onMain = onMain && fnd::isMainThread();
        // Takes the first code only and expects at least one.
        read.push_back(codes[0].stringValue);
        // Stopping after the first read makes the scan one-shot, which is why a later emit reaches
        // no session.
        session->stopRunning();
    }
};

TEST_F(KitsTest, CaptureReportsFedCodesOnMainAndReadsNothingWithoutACamera) {
    auto scanner = std::make_shared<Scanner>();
    scanner->setup();
    // The 1 does not mean that the code was accepted: this type was not asked for, and its text
    // never reaches the receiver. Had it got through, "ignored" would have been read first and the
    // session stopped on it.
    EXPECT_EQ(cameraStandIn().emitCode(codeTypes::ean8, "ignored"), 1);  // not a type it looks for
    EXPECT_EQ(cameraStandIn().emitCode(codeTypes::qr, "http://example.com/vin"), 1);
    EXPECT_TRUE(scanner->read.empty());
    rt.runUntilIdle();
    EXPECT_EQ(scanner->read, (std::vector<std::string>{"http://example.com/vin"}));
    EXPECT_TRUE(scanner->onMain);
    EXPECT_FALSE(scanner->session->isRunning());
    EXPECT_EQ(cameraStandIn().emitCode(codeTypes::qr, "again"), 0);

    // No camera: the session runs without input and reads nothing.
    cameraStandIn().hasCamera = false;
    // A new scanner is needed because setup looks up the device; the first one was wired while
    // there was a camera.
    auto blind = std::make_shared<Scanner>();
    blind->setup();
    EXPECT_TRUE(blind->session->isRunning());
    EXPECT_FALSE(blind->session->hasInput());
    EXPECT_EQ(cameraStandIn().emitCode(codeTypes::qr, "x"), 0);
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImageSource::Camera));

    // A camera the user refused gives no input either.
    cameraStandIn().hasCamera = true;
    cameraStandIn().status = CameraAuthorization::Denied;
    EXPECT_EQ(CaptureDevice::authorizationStatus(), CameraAuthorization::Denied);
    KitError error;
    EXPECT_FALSE(CaptureInput::make(CaptureDevice::defaultVideoDevice(), &error));
    // The refusal is told in two ways, by the missing input and by a non-zero code in the caller's
    // error.
    EXPECT_NE(error.code, 0);
}

struct PickerPage : ImagePickerReceiver {
    std::vector<std::string> heard;
    void didFinishPicking(ImagePicker& p, const PickedMedia& m) override {
        heard.push_back("picked " + m.originalImage->name() + (m.editedImage ? " edited" : ""));
        // The page dismisses the picker itself after a pick, so a cancel sent afterwards finds
        // nothing on screen.
        p.dismiss(true);
    }
    void didCancel(ImagePicker&) override { heard.push_back("cancel"); }
};

TEST_F(KitsTest, ImagePickerRecordsItsPresentationAndDeliversThePickOrCancel) {
    auto page = std::make_shared<PickerPage>();
    EXPECT_FALSE(imagePickerStandIn().pick(ui::Image::make("none", {1, 1})));  // nothing on screen
    {
        auto picker = ImagePicker::make();
        picker->setSourceType(ImageSource::Camera);
        picker->setAllowsEditing(true);
        picker->setReceiver(page);
        picker->present(page, true);
    }  // the presenter holds it while it is on screen
    EXPECT_TRUE(imagePickerStandIn().pick(ui::Image::make("photo.jpg", {640, 480})));
    rt.runUntilIdle();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"picked photo.jpg edited"}));
    EXPECT_FALSE(imagePickerStandIn().cancel());  // dismissed by the page
    auto shown = presentations("imagePicker");
    ASSERT_EQ(shown.size(), 1u);
    // The whole object is compared, so a field added to the record fails this too. The camera
    // source is recorded as 1.
    EXPECT_EQ(shown[0].fields, fnd::Value::parse(R"({"source":1,"allowsEditing":true})"));

    PhotoAlbum::saveImage(ui::Image::make("saved", {10, 10}));
    EXPECT_EQ(PhotoAlbum::saved().size(), 1u);
}

TEST_F(KitsTest, ImagePickerAnswersByItselfWithTheNextAnswerOnceThenTheStandingOne) {
    auto page = std::make_shared<PickerPage>();
    // Shows a fresh picker and lets the run loop deliver an answer if one is set. The local handle
    // ends with the lambda, so a picker left waiting is kept by its presentation alone.
    auto open = [&] {
        auto picker = ImagePicker::make();
        picker->setReceiver(page);
        picker->present(page, false);
        rt.runUntilIdle();
    };
    open();  // no answers set: the picker waits
    EXPECT_TRUE(page->heard.empty());
    // The waiting picker has to be closed by hand, which adds the first "cancel" to the list.
    EXPECT_TRUE(imagePickerStandIn().cancel());
    rt.runUntilIdle();

    imagePickerStandIn().setStandingAnswer(
        ImagePickerStandIn::Answer{ui::Image::make("bundled.jpg", {64, 48})});
    // The next answer goes ahead of the standing one for a single opening, then is used up. An
    // answer without an image still counts as an answer, so the first opening cancels and the
    // second falls back to bundled.jpg.
    imagePickerStandIn().setNextAnswer(ImagePickerStandIn::Answer{});  // no image: cancel
    open();
    open();
    imagePickerStandIn().setNextAnswer(ImagePickerStandIn::Answer{ui::Image::make("mine.png", {8, 8})});
    open();
    open();
    // The first entry is the cancel by hand; the other four match the four openings: the empty
    // next answer, the standing one, mine.png, then the standing one again.
    EXPECT_EQ(page->heard, (std::vector<std::string>{"cancel", "cancel", "picked bundled.jpg",
                                                     "picked mine.png", "picked bundled.jpg"}));
}

}  // namespace

#pragma once
// The code scanner: a full-screen page presented over its opener that reads one barcode or
// two-dimensional code with the camera and writes its text, exactly as read, into the opener's
// VIN field ("VINTextField" of the registration page, "InPutVinTF" of the binding page). It
// closes itself after the first read or on 取消; a scan line sweeps the frame meanwhile.

#include <memory>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "kits/Camera.h"
#include "ui/ImageView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class RootViewController : public VQPage, public kits::CodeOutputReceiver {
  public:
    static constexpr const char* kClassName = "RootViewController";
    static constexpr const char* kHint = "将条形码图像置于矩形方框内，离手机摄像头10CM左右，系统会自动识别。";
    static constexpr const char* kUserField = "VINTextField";
    static constexpr const char* kBindingField = "InPutVinTF";
    static constexpr double kLineTop = 110;
    static constexpr double kStep = 0.02;

    // The code types looked for, in order.
    static const std::vector<std::string>& codeTypes();

    // The opener sets itself before showing the page; both may be set.
    void setUserRVC(const std::shared_ptr<ui::Page>& page) { userRVC_ = page; }
    void setBDC(const std::shared_ptr<ui::Page>& page) { BDC_ = page; }
    std::shared_ptr<ui::Page> userRVC() const { return userRVC_.lock(); }
    std::shared_ptr<ui::Page> BDC() const { return BDC_.lock(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupCamera();
    // One step of the scan line.
    void animation1();
    void didOutputCodes(kits::CodeOutput& output, const std::vector<kits::MachineCode>& codes) override;
    void backAction();

    int num() const { return num_; }
    bool upOrdown() const { return upOrdown_; }
    const ui::ImageViewPtr& line() const { return line_; }
    const fnd::TimerPtr& timer() const { return timer_; }
    const std::shared_ptr<kits::CaptureSession>& session() const { return session_; }
    const std::shared_ptr<kits::CapturePreviewLayer>& preview() const { return preview_; }

  private:
    std::shared_ptr<kits::CaptureDevice> device_;
    std::shared_ptr<kits::CaptureInput> input_;
    std::shared_ptr<kits::CodeOutput> output_;
    std::shared_ptr<kits::CaptureSession> session_;
    std::shared_ptr<kits::CapturePreviewLayer> preview_;
    ui::ImageViewPtr line_;
    fnd::TimerPtr timer_;
    int num_ = 0;
    bool upOrdown_ = false;
    std::weak_ptr<ui::Page> userRVC_, BDC_;
};

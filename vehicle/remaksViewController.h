#pragma once
// The parking-remarks page (reached from the find-car page by the segue "FIND_CAR" while no
// remarks are stored): the floor of the car park, a short note and up to two camera photos.
// A photo is written to its file the moment it is taken; recording stores the rest and returns
// to the root page. The page always opens empty.

#include <memory>

#include "kits/ImagePicker.h"
#include "kits/MapKit.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "vehicle/RemarksScene.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class remaksViewController : public VQPage,
                             public ui::AlertViewDelegate,
                             public ui::TextViewDelegate,
                             public kits::ImagePickerReceiver,
                             public kits::LocationServiceReceiver {
  public:
    static constexpr const char* kSceneId = "remaksViewController";
    static constexpr const char* kPlaceholder = "请输入备注信息";
    static constexpr const char* kFloorButtonTitle = "选择楼层";
    static constexpr const char* kRecorded = "记录成功";
    static constexpr const char* kNoCamera = "相机不可用";
    static constexpr const char* kCameraDenied = "请到设置－隐私中打开相机访问权限";
    static constexpr const char* kLocateFailed = "定位失败，请检查网络或者服务是否开启";
    static constexpr int kRecordedAlertTag = 100;
    static constexpr double kShortScreenLift = 70;
    static constexpr double kLiftDuration = 0.15;

    // The scene's views and their outlets (vehicle/RemarksScene).
    RemarksScene& views() { return scene_; }
    const RemarksScene& views() const { return scene_; }
    std::weak_ptr<ui::ImageView> currentIV;
    int num = 0;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void touchesBegan(ui::Point locationInView) override;

    void upUI();
    void remarks();
    void takepicture(ui::GestureRecognizer& sender);
    void rememberAddress();

    void alertView(ui::AlertView& alertView, int buttonIndex) override;
    void didFinishPicking(kits::ImagePicker& picker, const kits::PickedMedia& media) override;
    void didCancel(kits::ImagePicker& picker) override;
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    void didFailToLocateUser(const kits::KitError& error) override;

  private:
    void liftPage(double dy);
    std::shared_ptr<kits::ImagePicker> picker_;
    RemarksScene scene_;
};

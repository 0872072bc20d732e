#pragma once
// The launch page, the storyboard's first scene: the launch image, the four guide pages on the
// first start (else a two-second wait), then the tab bar presented over it for the rest of the
// run. While loaded it runs the launch-time work: the journal upload every 120 seconds, the
// background member login by VIN, and four socket requests whose replies it handles itself.

#include <memory>
#include <string>

#include "app/JournalUploader.h"
#include "connection/Messages.h"
#include "connection/defaultScoketDelegate.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "ui/AlertView.h"
#include "ui/Controls.h"
#include "ui/Gestures.h"
#include "ui/ImageView.h"
#include "ui/Page.h"
#include "ui/ScrollView.h"

class OpenViewController : public ui::Page,
                           public ui::AlertViewDelegate,
                           public ui::ScrollViewDelegate,
                           public defaultScoketDelegate {
  public:
    static constexpr double kUploadInterval = 120;
    static constexpr double kLaunchWait = 2.0;
    static constexpr int kGuidePages = 4;
    static constexpr int kUpdateAlertTag = 1000;

    // User-defaults keys.
    static constexpr const char* kSecondKey = "Second";
    static constexpr const char* kAppVersionKey = "APP_VERSION";
    static constexpr const char* kImgUrlKey = "imgUrl";

    // Texts and resources.
    static constexpr const char* kUpdateTitle = "有新版本";
    static constexpr const char* kUpdateButton = "确定";
    static constexpr const char* kLaunchImage = "Default-568h.png";
    static constexpr const char* kUpdateJournalCode = "sy31";

    // The request values.
    static constexpr const char* kAppNo = "VELMOAPP";

    ~OpenViewController() override;

    // ---- page lifecycle ----
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- the guide ----
    void addScrollView();
    void addBottomPage();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void enterMainView(ui::GestureRecognizer& recognizer);

    // ---- launch-time requests ----
    void checkVersion();
    void upLoadChannelId();
    void getActivityImage();
    void getAppversion();
    void updateVeison();
    // The model name of the device's hardware identifier; the identifier itself when unknown.
    static std::string getCurrentDeviceModel();
    static std::string deviceModelName(const std::string& identifier);

    // The update alert: "确定" writes the journal event and opens the download address.
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

    // ---- replies ----
    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError&) override {}
    void readTimeOut() override {}
    void writeTimeOut() override {}

    // ---- journal upload ----
    void uploadFileButton();
    void _setupManager();

    // ---- fields ----
    bool isSecond = false;
    std::weak_ptr<ui::ImageView> startImage;
    std::weak_ptr<ui::ScrollView> mySV;
    std::weak_ptr<ui::PageControl> bottomPC;
    fnd::TimerPtr time;
    // The new version's download address; empty when the reply gave no valid one.
    std::string downloadURL;
    std::shared_ptr<JournalUploader> requestsManager;

  private:
    void presentMainTabBar();
    void send(const SocketMessage& message, const fnd::Value& parameters);
};

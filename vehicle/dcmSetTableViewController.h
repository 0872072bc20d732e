#pragma once
// The Movaro device settings page (scene "OBD设置", title "智慧Movaro设置"): the interval at
// which the unit reports (105/3 "cmdType" "3", sent on the page's own connection to the message
// server as the plain frame, without "userId"), and the password of the unit's own Wi-Fi,
// written straight to the unit over a TCP connection to its hotspot address. Both exchanges may
// run at once; each has its button and indicator.

#include <memory>
#include <optional>
#include <string>

#include "connection/ReplyCollector.h"
#include "foundation/Value.h"
#include "net/AsyncSocket.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class dcmSetTableViewController : public VQPage,
                                  public net::SocketReceiver,
                                  public ui::AlertViewDelegate,
                                  public ui::TextFieldDelegate {
  public:
    static constexpr const char* kSceneId = "OBD设置";
    static constexpr const char* kTitle = "智慧Movaro设置";
    static constexpr double kTimeout = 5;
    static constexpr double kUnitConnectTimeout = 2;
    static constexpr uint16_t kDefaultUnitPort = 4567;

    // Scene outlets.
    std::weak_ptr<ui::Slider> mySlider;
    std::weak_ptr<ui::Label> timeLabel;
    std::weak_ptr<ui::Button> sumit, sumit1;
    std::weak_ptr<ui::ActivityIndicator> myav, myav1;
    std::weak_ptr<ui::TextField> myTF;

    // The connection to the message server and the reply collected on it.
    std::shared_ptr<net::AsyncSocket> mysocket;
    fnd::Bytes mutableData;  // the reply's body once whole
    int32_t length = 0;      // the body length its header announced
    // The connection to the unit.
    std::shared_ptr<net::AsyncSocket> passWordSocket;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(ui::Point locationInView) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // Scene actions.
    void slider(ui::Slider& sender);
    void submit();
    void passWordSubmit();

    // The unit's password frame from the profile's unit number and a password.
    static std::optional<fnd::Bytes> getOrder(const std::string& password);

    // Socket events of both connections.
    void didConnect(net::AsyncSocket& sock, const std::string& host, uint16_t port) override;
    void didWrite(net::AsyncSocket& sock, long tag) override;
    void didRead(net::AsyncSocket& sock, const std::string& data, long tag) override;
    double shouldTimeoutRead(net::AsyncSocket& sock, long tag, double elapsed, size_t bytesDone) override;
    double shouldTimeoutWrite(net::AsyncSocket& sock, long tag, double elapsed, size_t bytesDone) override;
    void willDisconnectWithError(net::AsyncSocket& sock, const net::SocketError& error) override;

    // The forced-logout alert's button.
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

  private:
    void intervalReply(const ReplyCollector::State state, bool headerInThisRead);
    void passwordAnswer(const std::string& chunk);
    void intervalEnded();
    void passwordEnded();
    void bothStopped();

    ReplyCollector collector_;
    std::string sentInterval_;  // what the latest interval request carried
    fnd::Bytes passwordFrame_;  // built from the password checked at the press
    std::string unitAnswer_;
};

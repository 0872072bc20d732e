#pragma once
// The binding page (scene "bindingDCMViewController", opened by the settings page's segue
// "BOUND_DCM"): the user types or scans the Movaro unit's number, types its SIM card's number,
// and binds both to the account (102/3, bind type "0"). The profile file takes the two numbers
// only when the service accepts.

#include <memory>

#include "connection/defaultScoketDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class bindingDCMViewController : public VQPage, public defaultScoketDelegate, public ui::TextFieldDelegate {
  public:
    static constexpr const char* kSceneId = "bindingDCMViewController";
    // The settings page's segue to this page, and this page's segue to the code scanner.
    static constexpr const char* kFromSettingsSegue = "BOUND_DCM";
    static constexpr const char* kSettingsSceneId = "系统设置";
    static constexpr const char* kScanSegue = "scan";
    static constexpr const char* kScannerSceneId = "RootViewController";

    // Scene outlets.
    std::weak_ptr<ui::TextField> InPutVinTF, InPutVinTF1;
    std::weak_ptr<ui::Button> beginScan, binddcm;
    // The changed profile as compact JSON, kept from the send until an accepting reply writes it.
    fnd::Bytes saveData;

    void loadView() override;
    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const ui::SegueSender& sender) override;
    void touchesBegan(ui::Point locationInView) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // Scene actions.
    void scan();
    void bindingDCM();

    void getData(const fnd::Bytes& body, long modelNumber, long typeNumber, long errorNumber) override;
    void error(const net::SocketError& error) override;
    void readTimeOut() override;
    void writeTimeOut() override;
};

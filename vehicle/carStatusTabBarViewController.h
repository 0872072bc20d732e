#pragma once
// The older vehicle-status container (by class name; nothing in the app opens it or reads what
// it fetches): a tab bar page that keeps the raw body of the latest vehicle-data reply
// (105/1 on its own connection) in `dcmData`. Status 10 is only logged here: such a reply is
// read and kept, or its "errDesc" shown, as any other.

#include <memory>

#include "kits/Speech.h"
#include "ui/TabBarController.h"
#include "vehicle/PlainVehicleQuery.h"

class carStatusTabBarViewController : public ui::TabBarController, public PlainVehicleQuery {
  public:
    static constexpr const char* kClassName = "carStatusTabBarViewController";

    fnd::Bytes dcmData;
    std::weak_ptr<ui::View> bageView;
    std::shared_ptr<kits::SpeechSynthesizer> sizer;

    void viewDidLoad() override;
    void getDcmState();

  protected:
    void queryAnswered(const fnd::Bytes& body) override;
    bool querySessionEnded() override;
    void queryChunkHandled() override;
    void queryFailed() override;
    void queryTimedOut() override;

  private:
    void enableRefresh();
};

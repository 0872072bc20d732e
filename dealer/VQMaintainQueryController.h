#pragma once
// "保养/维修预约": the maintenance form and the repair form under the two-segment switch.

#include "dealer/VQBookingContainer.h"

class VQMaintainQueryController : public VQBookingContainer {
  public:
    static constexpr const char* kClassName = "VQMaintainQueryController";
    static constexpr const char* kSceneId = "保养维修预约";
    static constexpr const char* kTitle = "保养/维修预约";

    // Writes its journal event before it goes back.
    void backTolast() override;

  protected:
    std::string pageTitle() const override { return kTitle; }
    std::pair<ui::PagePtr, ui::PagePtr> makeChildren() override;
    const char* journalCode(Moment moment) const override;
};

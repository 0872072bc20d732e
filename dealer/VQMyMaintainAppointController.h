#pragma once
// "我的保养/维修预约": the member's maintenance and repair bookings under the two-segment switch,
// with "预约" opening a fresh booking container.

#include "dealer/VQBookingContainer.h"

class VQMyMaintainAppointController : public VQBookingContainer {
  public:
    static constexpr const char* kClassName = "VQMyMaintainAppointController";
    static constexpr const char* kTitle = "我的保养/维修预约";

    void appoint();

  protected:
    std::string pageTitle() const override { return kTitle; }
    std::pair<ui::PagePtr, ui::PagePtr> makeChildren() override;
    void addRightItem() override;
};

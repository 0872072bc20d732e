#pragma once
// Two pages side by side under "保养预约" / "维修预约": both are made and load their views when
// the container is built, one is shown in the content area at a time, and the switch swaps
// them with a transition of no duration. The booking container and the my-bookings container
// differ only in their title, their two pages, their journal events and their bar buttons.

#include <memory>
#include <string>
#include <utility>

#include "ui/Controls.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQBookingContainer : public VQPage {
  public:
    static constexpr const char* kFirstSegment = "保养预约";
    static constexpr const char* kSecondSegment = "维修预约";
    // Screen height less the switch bar, the navigation bar and a 10-point margin.
    static constexpr double kBarHeight = 50;
    static constexpr double kContentShortfall = 124;

    void viewDidLoad() override;
    ui::ViewPtr segMentView();
    void addChildViewControllers();
    void segmentAction(ui::SegmentedControl& sender);

    std::shared_ptr<ui::SegmentedControl> segmenetcontrol;
    ui::PagePtr protectVC, repairVC;
    std::weak_ptr<ui::Page> currentViewControl, oldViewControl;
    ui::ViewPtr contentView;

  protected:
    enum class Moment { Built, ToFirst, ToSecond };
    virtual std::string pageTitle() const = 0;
    virtual std::pair<ui::PagePtr, ui::PagePtr> makeChildren() = 0;
    // The journal event of a moment; nothing for none.
    virtual const char* journalCode(Moment) const { return nullptr; }
    virtual void addRightItem() {}

  private:
    void writeEvent(Moment moment) const;
};

#pragma once
// The trip statistics container: a day/week/month switch over a content view that shows one
// child page. Each child is made once, on first use, and kept; switching swaps the views. The
// share item shares whatever is shown.

#include <memory>

#include "kits/Sharing.h"
#include "ui/Controls.h"
#include "widgets/ReplyForPage.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class WeekParentViewController : public VQPage, public kits::ShareReceiver {
  public:
    static constexpr const char* kSceneId = "WeekParentViewController";
    static constexpr const char* kTitle = "行程统计";
    static constexpr const char* kDayScene = "TRAVEL_ANALYSIS";
    static constexpr const char* kWeekScene = "WEEK_AND_MONTH";
    static constexpr const char* kMonthScene = "MONTH_TABLEVIEW";

    std::weak_ptr<ui::SegmentedControl> mySegmented;
    std::weak_ptr<ui::View> myView;
    std::weak_ptr<ui::Page> currentVC;

    ui::PagePtr myTravelTableView();
    ui::PagePtr myWeekAndMonthTableView();
    ui::PagePtr monthTableView();

    void loadView() override;
    void viewDidLoad() override;
    void initView();
    void valueChange(ui::SegmentedControl& sender);
    void backTolast() override;
    void share();
    void didFinishShare(const kits::ShareResponse& response) override;

  private:
    ui::PagePtr child(ui::PagePtr& field, const char* sceneId);
    ui::PagePtr day_, week_, month_;
    std::shared_ptr<widgets::UnreadReply> shareTaskReply_;
};

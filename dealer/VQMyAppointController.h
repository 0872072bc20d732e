#pragma once
// "我的预约": the two ways to the member's own bookings, maintenance and repair (for everybody)
// and agency services (for members).

#include <memory>

#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQMyAppointController : public VQPage, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr const char* kClassName = "VQMyAppointController";
    static constexpr const char* kSceneId = "我的预约";
    static constexpr const char* kMemberOnly = "对不起,此功能仅对会员开放";

    void viewDidLoad() override;
    int numberOfRows(ui::TableView&, int) override { return 2; }
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

    std::shared_ptr<ui::TableView> tableView;
};

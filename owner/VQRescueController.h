#pragma once
// "紧急救援" for a guest: one fixed row with the rescue hotline (`rescueHotline`); a tap dials it.

#include <memory>
#include <optional>
#include <string>

#include "ui/AlertView.h"
#include "ui/TableView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class VQRescueController : public VQPage,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::AlertViewDelegate {
  public:
    // The deployment setting holding the rescue hotline.
    static constexpr const char* kHotlineSetting = "rescueHotline";

    std::string phoneNo;  // kept from the page's design; not used
    std::shared_ptr<ui::TableView> table;

    void viewDidLoad() override;
    void backTolast() override;

    int numberOfRows(ui::TableView&, int) override { return 1; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 40; }
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;
    void alertView(ui::AlertView& alertView, int buttonIndex) override;

  private:
    void dial();
};

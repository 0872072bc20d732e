#pragma once
// The warning list (scene "CAR_WARN", segment 2 of the vehicle-status page): one numbered row
// per warning of the parent's latest reply, in rule order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/Page.h"
#include "ui/TableView.h"

// Prototype "cell": the row number and the warning text.
class CarWarnTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    void setUp() override;
    void layoutSubviews() override;
    std::weak_ptr<ui::Label> titleLabel;
    std::weak_ptr<ui::Label> typelabel;
};

class CarWarnTableViewController : public ui::Page,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static constexpr const char* kSceneId = "CAR_WARN";
    static constexpr const char* kCellId = "cell";

    std::vector<std::string> warnings;
    // Declared by the scene and not used.
    std::optional<fnd::Bytes> dcmData;
    std::weak_ptr<ui::View> bageView;

    void loadView() override;
    void viewDidLoad() override;
    std::shared_ptr<ui::TableView> tableView();

    void refeshDcmData();
    // Rebuilds the list from a reply body; nothing happens without one.
    void reloadDCMWithData(const std::optional<fnd::Bytes>& body);
    bool lightIsOn(const fnd::Value& reply) const;

    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
};

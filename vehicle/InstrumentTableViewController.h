#pragma once
// The instrument list (scene "INSTRUMENT", segment 1 of the vehicle-status page): nine rows of
// icon, title and value from the parent's latest reply.

#include <memory>
#include <optional>
#include <vector>

#include "foundation/Value.h"
#include "ui/Image.h"
#include "ui/Page.h"
#include "ui/TableView.h"

class InstrumentTableViewController : public ui::Page,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    static constexpr const char* kSceneId = "INSTRUMENT";
    static constexpr const char* kCellId = "MY_CELL";
    static constexpr int kRows = 9;
    static constexpr ui::Size kIconSize{24, 22};

    std::optional<fnd::Bytes> data;
    std::optional<fnd::Value> dcmDic;
    std::vector<ui::ImagePtr> imgAry;

    void loadView() override;
    void viewDidLoad() override;
    std::shared_ptr<ui::TableView> tableView();

    void refeshDcmData();
    // Writes the nine values straight into the visible cells (not used by the page itself).
    void reloadDCMWithData(const std::optional<fnd::Bytes>& body);
    bool carIsWarning(const fnd::Bytes& body) const;
    bool lightIsOn(const fnd::Value& reply) const;
    // The image redrawn at that size: at scale 2 on a scale-2 screen, else at scale 1.
    static ui::ImagePtr reSizeImage(const ui::ImagePtr& image, ui::Size toSize);

    int numberOfRows(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
};

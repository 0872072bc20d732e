#pragma once
// What the booking forms' tables share below their rows: two sections, the first holding the
// page's rows, the second headed by the remark box and footed by the submit button, which sends
// the page's precontractClick. The box and the footer are built once, so a typed remark outlives
// a reload. Each page gives its rows, their cells and taps, and how its remark prompt hides.

#include <memory>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/UIViewControllerBackButtonSet.h"

class BookingFormPage : public VQPage,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public ui::TextViewDelegate {
  public:
    // The remark box's prompt, and the submit button's name and title.
    struct Texts {
        const char* remarkPrompt;
        const char* submitName;
        const char* submitTitle;
    };
    explicit BookingFormPage(Texts texts) : texts_(texts) {}

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::TextView> remarkTextView;
    std::shared_ptr<ui::TextField> remarkField;
    ui::ButtonPtr submitBtn;

    virtual void precontractClick() = 0;

    int numberOfSections(ui::TableView&) override { return 2; }
    std::optional<double> heightForHeader(ui::TableView&, int section) override;
    std::optional<double> heightForFooter(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    ui::ViewPtr viewForFooter(ui::TableView&, int section) override;

  private:
    Texts texts_;
    ui::ViewPtr footer_;
};

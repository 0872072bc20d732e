#pragma once
// The member's maintenance and repair bookings lists. Stand-ins until they are built: each says
// which page it is.

#include <string>

#include "ui/Label.h"
#include "ui/Page.h"
#include "ui/Screen.h"

class BookingListStandIn : public ui::Page {
  public:
    explicit BookingListStandIn(std::string className) : className_(std::move(className)) {}
    void viewDidLoad() override {
        auto label = ui::Label::create({0, 100, ui::screen::bounds().width(), 30});
        label->setName("placeholder");
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(className_ + "（占位页）");
        view()->addSubview(label);
    }

  private:
    std::string className_;
};

class VQMyProtectController : public BookingListStandIn {
  public:
    VQMyProtectController() : BookingListStandIn("VQMyProtectController") {}
};

class VQMyRepairController : public BookingListStandIn {
  public:
    VQMyRepairController() : BookingListStandIn("VQMyRepairController") {}
};

#pragma once
// PLACEHOLDER PAGES. Every page below stands in for a page that a later module builds; each
// shows only a label saying so. The module that builds the real page registers it under the
// same scene id or class name, which replaces the placeholder. The real pages keep the class
// names given in the comments; the placeholders live in namespace `placeholder` so the two
// never clash.

#include <memory>
#include <string>

#include "ui/Page.h"

namespace placeholder {

// A page that says it is a placeholder: its view holds a label "<name>（占位页）".
class PlaceholderPage : public ui::Page {
  public:
    void viewDidLoad() override;
    // The class name the real page will have.
    virtual std::string realClassName() const = 0;
};

#define VOLMA_PLACEHOLDER_PAGE(Name)                                 \
    class Name : public PlaceholderPage {                            \
      public:                                                        \
        std::string realClassName() const override { return #Name; } \
    }

// Vehicle and location, trip analysis (scene-only pages get descriptive names).
VOLMA_PLACEHOLDER_PAGE(VehicleStatusPage);

// Dealer services.

#undef VOLMA_PLACEHOLDER_PAGE

}  // namespace placeholder

// The screen report lists what a person sees: a view that an opaque view stacked above it hides
// entirely is left out; stacking follows z position, then order, as the picture does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/ScreenReport.h"
#include "support/TestRuntime.h"
#include "ui/Driver.h"
#include "ui/Label.h"
#include "ui/Page.h"

namespace {

class StackPage : public ui::Page {
  public:
    void viewDidLoad() override {
        auto row = ui::Label::create({20, 100, 100, 20});
        row->setText("--km");
        view()->addSubview(row);
        cover = ui::Label::create({0, 80, 320, 60});
        cover->setText("亲,今天没有任何行程哦!");
        cover->setBackgroundColor(ui::Color::whiteColor());
        view()->insertSubview(cover, 0);
    }
    std::shared_ptr<ui::Label> cover;
};

TEST(ScreenStacking, AViewHiddenUnderAnOpaqueOneStackedAboveItIsNotListed) {
    struct Case {
        const char* name;
        double z;  // the cover's z position; it comes first in order
        double alpha;
        ui::Color background;
        bool rowListed;
    };
    const Case cases[] = {
        {"beneath by order", 0, 1, ui::Color::whiteColor(), true},
        {"raised over the row", 1, 1, ui::Color::whiteColor(), false},
        {"raised but translucent", 1, 0.5, ui::Color::whiteColor(), true},
        {"raised with a clear background", 1, 1, ui::Color::clearColor(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::TestRuntime rt;
        ui::Driver d;
        auto page = std::make_shared<StackPage>();
        d.showRoot(page);
        d.settle();
        page->cover->layer()->setZPosition(c.z);
        page->cover->setAlpha(c.alpha);
        page->cover->setBackgroundColor(c.background);
        std::string report = host::screenReport(d);
        EXPECT_NE(report.find("亲,今天没有任何行程哦!"), std::string::npos) << report;
        EXPECT_EQ(report.find("--km") != std::string::npos, c.rowListed) << report;
    }
}

}  // namespace

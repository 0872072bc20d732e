/*
 * Fills a scene registry with factories, so that a page can be made from its scene name and a row
 * from its reuse identifier within that scene. The prototype helper covers rows that need only a
 * class and perhaps a tag; chartPage uses it for a whole chart scene and adds an advice row styled
 * by hand. The tags set here are what the chart pages read back to choose how a row is filled, so
 * both must use the same constants.
 */
#include "trip/TripScenes.h"

#include "trip/DayTravelTableViewController.h"
#include "trip/MonthTableViewController.h"
#include "trip/TravelAnalysisTableViewController.h"
#include "trip/TravelCells.h"
#include "trip/WeekParentViewController.h"
#include "ui/SceneRegistry.h"

namespace {

// The lambda copies the reuseId pointer and not its text, so callers must pass strings that
// outlive the registry, such as literals or static constants.
template <class T>
void prototype(ui::SceneRegistry& storyboard, const char* sceneId, const char* reuseId, int tag = 0) {
    storyboard.registerCell(sceneId, reuseId, [reuseId, tag] {
        auto cell = ui::make<T>(ui::CellStyle::Default, reuseId);
        // A tag of 0 means none was asked for, and the cell keeps the one it was made with.
        if (tag) cell->setTag(tag);
        return std::static_pointer_cast<ui::View>(cell);
    });
}

// The week and month pages: the chart row, then behaviour and advice rows known by their tags.
template <class Page, class ChartCell>
void chartPage(ui::SceneRegistry& storyboard) {
    const char* scene = Page::kSceneId;
    storyboard.registerScene<Page>(scene);
    prototype<ChartCell>(storyboard, scene, ChartCell::kReuseId);
    prototype<TravelAnalysisFiveTableViewCell>(storyboard, scene, trip::kBehaviourRowId,
                                               trip::kBehaviourRowTag);
    // Registered without the helper because this is a plain cell whose look is set once here; the
    // page later fills in only the text.
    storyboard.registerCell(scene, ChartStatisticsPage::kAdviceRowId, [] {
        auto cell = ui::TableViewCell::create(ui::CellStyle::Default, ChartStatisticsPage::kAdviceRowId);
        cell->setTag(trip::kAdviceRowTag);
        cell->setSelectionStyle(ui::CellSelectionStyle::None);
        cell->textLabel()->setFont(ui::Font::system(13));
        cell->textLabel()->setTextColor(ui::Color::darkGrayColor());
        cell->textLabel()->setNumberOfLines(2);
        return std::static_pointer_cast<ui::View>(cell);
    });
}

}  // namespace

void registerTripScenes(ui::SceneRegistry& storyboard) {
    const char* scene = TravelAnalysisTableViewController::kSceneId;
    storyboard.registerScene<TravelAnalysisTableViewController>(scene);
    prototype<TravelAnalysOneTableViewCell>(storyboard, scene, "CELL_ONE");
    prototype<TravelAnalyTwoTableViewCell>(storyboard, scene, "CELL_TWO");
    prototype<TravelAnalyThreeTableViewCell>(storyboard, scene, "CELL_THREE");
    prototype<TravelAnalyFourTableViewCell>(storyboard, scene, "CELL_FOUR");
    prototype<TravelAnalysisFiveTableViewCell>(storyboard, scene, "CELL_FIVE");
    prototype<TravelAnalysisSixTableViewCell>(storyboard, scene, "CELL_SIX");

    // The container gets no prototype rows: it shows the views of its child pages, which bring
    // their own.
    storyboard.registerScene<WeekParentViewController>(WeekParentViewController::kSceneId);

    const char* day = DayTravelTableViewController::kSceneId;
    storyboard.registerScene<DayTravelTableViewController>(day);
    prototype<DayTableViewCell>(storyboard, day, "CELL_DAY");
    // Rows are registered per scene, so CELL_THREE, CELL_FIVE and CELL_SIX are entered again here
    // although the behaviour page has them too.
    prototype<TravelAnalyThreeTableViewCell>(storyboard, day, "CELL_THREE");
    prototype<TravelAnalysisFiveTableViewCell>(storyboard, day, "CELL_FIVE");
    prototype<TravelAnalysisSixTableViewCell>(storyboard, day, "CELL_SIX");
    prototype<SectionTwoTableViewCell>(storyboard, day, "CELL_SECTION_TWO");

    chartPage<WeekAndMonthTableViewController, WeekAndMonthTableViewCell>(storyboard);
    chartPage<MonthTableViewController, MonthTableViewCell>(storyboard);
}

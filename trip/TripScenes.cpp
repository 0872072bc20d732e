#include "trip/TripScenes.h"

#include "trip/DayTravelTableViewController.h"
#include "trip/TravelAnalysisTableViewController.h"
#include "trip/TravelCells.h"
#include "trip/WeekParentViewController.h"
#include "ui/SceneRegistry.h"

namespace {

template <class T>
void prototype(ui::SceneRegistry& storyboard, const char* sceneId, const char* reuseId) {
    storyboard.registerCell(sceneId, reuseId, [reuseId] {
        return std::static_pointer_cast<ui::View>(ui::make<T>(ui::CellStyle::Default, reuseId));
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

    storyboard.registerScene<WeekParentViewController>(WeekParentViewController::kSceneId);

    const char* day = DayTravelTableViewController::kSceneId;
    storyboard.registerScene<DayTravelTableViewController>(day);
    prototype<DayTableViewCell>(storyboard, day, "CELL_DAY");
    prototype<TravelAnalyThreeTableViewCell>(storyboard, day, "CELL_THREE");
    prototype<TravelAnalysisFiveTableViewCell>(storyboard, day, "CELL_FIVE");
    prototype<TravelAnalysisSixTableViewCell>(storyboard, day, "CELL_SIX");
    prototype<SectionTwoTableViewCell>(storyboard, day, "CELL_SECTION_TWO");
}

#pragma once
// The car picture (scene "OUT_CAR_STATE", segment 0 of the vehicle-status page): image layers
// stacked over one canvas, each door shown open or closed and four kinds of light on or off,
// from the parent's latest reply.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Page.h"

class outCarStataViewController : public ui::Page {
  public:
    static constexpr const char* kSceneId = "OUT_CAR_STATE";

    // Layer outlets.
    std::weak_ptr<ui::ImageView> bottomImage, bottomImage1;
    std::weak_ptr<ui::ImageView> leftForDoorOff, leftForDoorOn, leftBackDoorOff, leftBackDoorOn;
    std::weak_ptr<ui::ImageView> rightForDoorOff, rightForDoorOn, rightBackDoorOff, rightBackDoorOn;
    std::weak_ptr<ui::ImageView> farLight, closeLight, frontWULight, locationLight;
    std::weak_ptr<ui::ImageView> backCarImage, backLight, backLittleLight, stopLight, turnLightLeft,
        turnLightRight;
    // Declared by the scene and not used.
    std::optional<fnd::Bytes> dcmData;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void upUI();
    // The parent's latest report; without one the doors and lights show no state.
    void refreshDcmData();
    // Sets the layers from a reply body; nothing changes without one.
    void reloadDCMWithData(const std::optional<fnd::Bytes>& body);
    // Every direct subview of the plain image-view class covers the whole view.
    void initView();

  private:
    void showLayers(const std::vector<std::pair<std::string, bool>>& layers);
};

/*
 * Builds a car picture from a table of image layers and then only switches their visibility. Each
 * table row ties a view name, an image and an outlet together, and loadView creates one image view
 * per row. Reports pass through the vehiclestatus rules, which return pairs of layer name and
 * shown flag, and showLayers looks the views up by those names. The names in the table must
 * therefore match the names the rules use, or a layer stops responding.
 */
#include "vehicle/outCarStataViewController.h"

#include <typeinfo>

#include "foundation/Notifications.h"
#include "vehicle/ParentViewController.h"
#include "vehicle/VehicleStatusRules.h"

namespace {

// The member pointer lets one loop fill each outlet; a new layer needs only an outlet in the class
// and a row in the table.
struct LayerOutlet {
    const char* name;
    const char* image;
    std::weak_ptr<ui::ImageView> outCarStataViewController::*member;
};

// Bottom to top, as the scene stacks them.
const LayerOutlet kLayers[] = {
    {"bottomImage", "车身底图", &outCarStataViewController::bottomImage},
    {"bottomImage1", "车身阴影", &outCarStataViewController::bottomImage1},
    {"leftForDoorOff", "左前门关", &outCarStataViewController::leftForDoorOff},
    {"leftForDoorOn", "左前门开", &outCarStataViewController::leftForDoorOn},
    {"leftBackDoorOff", "左后门关", &outCarStataViewController::leftBackDoorOff},
    {"leftBackDoorOn", "左后门开", &outCarStataViewController::leftBackDoorOn},
    {"rightForDoorOff", "右前门关", &outCarStataViewController::rightForDoorOff},
    {"rightForDoorOn", "右前门开", &outCarStataViewController::rightForDoorOn},
    {"rightBackDoorOff", "右后门关", &outCarStataViewController::rightBackDoorOff},
    {"rightBackDoorOn", "右后门开", &outCarStataViewController::rightBackDoorOn},
    {"farLight", "远光灯", &outCarStataViewController::farLight},
    {"closeLight", "近光灯", &outCarStataViewController::closeLight},
    {"frontWULight", "前雾灯", &outCarStataViewController::frontWULight},
    {"locationLight", "位置灯", &outCarStataViewController::locationLight},
    {"backCarImage", "车尾", &outCarStataViewController::backCarImage},
    {"backLight", "尾灯", &outCarStataViewController::backLight},
    {"backLittleLight", "示廓灯", &outCarStataViewController::backLittleLight},
    {"stopLight", "刹车灯", &outCarStataViewController::stopLight},
    {"turnLightLeft", "左转向灯", &outCarStataViewController::turnLightLeft},
    {"turnLightRight", "右转向灯", &outCarStataViewController::turnLightRight},
};

}  // namespace

void outCarStataViewController::loadView() {
    // Must come first, because the lines below already use the root view.
    Page::loadView();
    const auto& root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    for (const auto& layer : kLayers) {
        auto image = ui::ImageView::create(root->bounds());
        image->setName(layer.name);
        image->setImage(ui::Image::named(layer.image));
        // The order of adding is the stacking order, so later rows cover earlier ones. The root's
        // hold on the layer also matters because the outlet set next is weak.
        root->addSubview(image);
        this->*layer.member = image;
    }
}

void outCarStataViewController::viewDidLoad() {
    observeReload(self<outCarStataViewController>(), &outCarStataViewController::refreshDcmData);
    // Has to run before the refresh: the other way round, it would hide an open door or a lit lamp
    // that the report had just shown.
    upUI();
    refreshDcmData();
}

void outCarStataViewController::upUI() {
    // The two base images and the four closed-door layers are left out and stay visible, so the
    // refresh that follows decides whether the doors may read closed.
    for (const auto* layer : {&backCarImage, &backLight, &closeLight, &frontWULight, &backLittleLight,
                              &locationLight, &rightBackDoorOn, &rightForDoorOn, &farLight, &stopLight,
                              &turnLightLeft, &turnLightRight, &leftBackDoorOn, &leftForDoorOn}) {
        if (auto view = layer->lock()) view->setHidden(true);
    }
}

void outCarStataViewController::refreshDcmData() {
    const auto body = dcmdataOfParent(*this);
    // Until the car has reported, no door reads closed and no light off.
    if (!body) showLayers(vehiclestatus::exteriorLayersWithoutReport());
    // Without a body this returns at once, so the layers set just above remain in place.
    reloadDCMWithData(body);
}

void outCarStataViewController::reloadDCMWithData(const std::optional<fnd::Bytes>& body) {
    if (!body) return;
    showLayers(vehiclestatus::exteriorLayers(vehiclestatus::decodeReply(*body)));
}

void outCarStataViewController::showLayers(const std::vector<std::pair<std::string, bool>>& layers) {
    // Layers not named in the list keep their state, and a name with no matching view is skipped.
    // For example, {"leftForDoorOn", true} calls setHidden(false) on that layer.
    for (const auto& [name, shown] : layers) {
        if (auto layer = view()->findByName(name)) layer->setHidden(!shown);
    }
}

void outCarStataViewController::viewDidLayoutSubviews() {
    initView();
}

void outCarStataViewController::initView() {
    const auto& root = view();
    for (const auto& sub : root->subviews()) {
        const ui::View& layer = *sub;
        // typeid compares the exact class, so a subclass of ImageView keeps its own frame, which a
        // dynamic_cast test would not allow.
        if (typeid(layer) == typeid(ui::ImageView)) sub->setFrame(root->bounds());
    }
}

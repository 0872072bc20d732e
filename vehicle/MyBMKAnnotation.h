#pragma once
// The map pin of the route page and the parking guide: a point annotation with the point a
// route goes to and an identity ("OIL" marks a fuel station).

#include <memory>
#include <string>

#include "kits/MapView.h"

class MyBMKAnnotation : public kits::PointAnnotation {
  public:
    static constexpr const char* kOil = "OIL";
    static std::shared_ptr<MyBMKAnnotation> make() { return std::make_shared<MyBMKAnnotation>(); }
    kits::Coordinate location;
    std::string identity;
};

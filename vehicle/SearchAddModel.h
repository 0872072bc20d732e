#pragma once
// One suggested place of the route page's search: name, city and district as the suggestion
// reply gives them, and its location (0 where the reply has none).

#include <string>

#include "kits/Geo.h"

class SearchAddModel {
  public:
    std::string name;
    std::string city;
    std::string district;
    double lat = 0;
    double lng = 0;

    kits::Coordinate coordinate() const { return {lat, lng}; }
};

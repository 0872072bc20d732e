#pragma once
// The dealer query page's lists and its four loads: each sends its parameters through its client,
// applies a list reply through the brand filter and says what came of it; the page shows the
// heading and the alerts. The whole list goes through the one-day cache in the user-defaults
// store. Every load blocks its caller while its request runs.

#include <string>

#include "foundation/Value.h"

class DealerListLoader {
  public:
    // How a load ended: a list applied (from the service or the cache), a text "result", or no
    // reply (no network, a failed post, or a "result" of any other form).
    enum class Outcome { Loaded, Text, NoReply };

    Outcome loadLocatedCity(const std::string& city);
    // Failure empties both lists.
    Outcome loadPickedCity(const std::string& text);
    Outcome searchByName(const std::string& name);
    // The cache when it is fresh and holds records, else the service; only a success rewrites
    // the cache, with the time the load began.
    Outcome loadWholeList(double now);

    // A brand list row (0 to 2): the filter and the shown rows.
    void pickBrand(int row);
    // `allTableArr` from a record list, `tableArr` by the brand.
    void apply(const fnd::Value& records);
    // The shown rows only (a failed name search, once its alert is gone).
    void clearShown() { tableArr = fnd::Value::array(); }

    fnd::Value allTableArr = fnd::Value::array();
    fnd::Value tableArr = fnd::Value::array();
    std::string brand = "2";
    // Whether the last whole-list load asked the service (false: the cache served).
    bool lastWholeListRequested = false;
};

#pragma once
// The answers the kits give in the app host, where no test drives them. Every stand-in belongs
// to the runtime (fnd::Runtime::attached), so each runtime starts with them empty.
//
// Host defaults:
// - map kit: network state 0; every location service that starts gets, on the main loop, the
//   fixed position 31.230416 N, 121.473701 E (People's Square, Shanghai) and then a heading
//   update (heading 0) at the same place, and both again every second while the service runs;
// - reverse geocoding: "上海市黄浦区人民大道200号", city "上海市", district "黄浦区", code 0;
// - route search (walking and driving): one route of three steps from start to end, code 0;
// - nearby search: three places named after the keyword, 300, 800 and 1500 m north-east of
//   the search point ("<keyword>(人民广场)", "<keyword>(南京东路)", "<keyword>(外滩)"), code 0;
// - navigation: services start; every plan finishes;
// - telephone: opening a "tel:" address plays a call on the call stand-in: dialing at once,
//   connected after 1 s, disconnected after 3 s (main-loop timers);
// - location permission: when-in-use, location services on; camera: authorised;
// - push: binding yields channel id "4715203398216650231", user id "1093382746501288410",
//   request id "2318807461";
// - web views: pages are fetched over HTTP and shown (kits/WebPages.h).

#include "kits/Geo.h"

namespace kits {

Coordinate hostDefaultPosition();
void installHostDefaults();

}  // namespace kits

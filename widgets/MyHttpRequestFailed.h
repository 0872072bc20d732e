#pragma once
// The failure tip of the dealer pages: a white cover between the top bar and the tab bar with
// one grey line of text in its middle. Both views carry names, so a page whose list a later
// request fills can take an earlier tip away.

#include <string>

#include "ui/View.h"

class MyHttpRequestFailed {
  public:
    static constexpr const char* kCoverName = "failedTipCover";
    static constexpr const char* kLabelName = "failedTipLabel";
    static void failedWithTip(const std::string& tip, const ui::ViewPtr& view);
    // Removes every tip laid directly over the view.
    static void removeTips(const ui::ViewPtr& view);
};

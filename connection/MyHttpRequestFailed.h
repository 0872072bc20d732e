#pragma once
// The failure tip of the dealer pages: a white cover between the top bar and the tab bar with
// one grey line of text in its middle.

#include <string>

#include "ui/View.h"

class MyHttpRequestFailed {
  public:
    static void failedWithTip(const std::string& tip, const ui::ViewPtr& view);
};

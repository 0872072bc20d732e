#pragma once
// UIImageView(Click): tap-to-enlarge for any image view, with fixed timings (0.5 s to grow,
// 0.3 s to shrink). One enlargement at a time, shared by all image views.

#include "ui/Gestures.h"
#include "ui/ImageView.h"

struct UIImageViewClick {
    // Touches on and a tap recogniser, whatever the value.
    static void canClickIt(const ui::ImageViewPtr& view, bool can);
    static void tapIt(ui::GestureRecognizer& recognizer);
    static void showImage(const ui::ViewPtr& tapped);
    static void hideImage(ui::GestureRecognizer& recognizer);
    static constexpr double kShowDuration = 0.5;
    static constexpr double kHideDuration = 0.3;
};

#pragma once
// UIButton(CountDown): turns a button into a skip button that counts whole seconds down and,
// at the end, takes the view it sits on off the screen. Unless that view is an animated image,
// "addGiFNotification" then tells the home page that the start-up picture is gone.

#include <string>

#include "ui/Button.h"
#include "ui/Color.h"

// Posted (no object, no user information) when the splash picture goes.
inline constexpr const char* kAddGifNotification = "addGiFNotification";

struct UIButtonCountDown {
    // Starts counting `time` seconds and returns at once. While counting the button shows the
    // seconds left and `countDownTitle` on `countColor` and takes no touches; at the end it gets
    // `mainColor` and `title` back. The count keeps the button alive until it ends; there is no
    // way to stop it early.
    static void startWithTime(const ui::ButtonPtr& button, long time, const std::string& title,
                              const std::string& countDownTitle, const ui::Color& mainColor,
                              const ui::Color& countColor);
};

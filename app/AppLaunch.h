#pragma once
// What the system does to start the app: the storyboard "Main" is registered, the delegate is
// made, the storyboard's window gets the first scene as its root, the launch is delivered, and
// then the delegate's window (the storyboard's, or the own window the start-up built) is shown.

#include <memory>

#include "app/AppDelegate.h"

std::shared_ptr<AppDelegate> launchApplication(const fnd::Value& options = nullptr);

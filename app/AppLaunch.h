#pragma once
// What the system does to start the app: the storyboard "Main" is registered, the delegate is
// made with the storyboard's window, the launch is delivered, and then the delegate's window is
// shown: the storyboard's, with the first scene as its root, or the own window the start-up built.

#include <memory>

#include "app/AppDelegate.h"

std::shared_ptr<AppDelegate> launchApplication(const fnd::Value& options = nullptr);

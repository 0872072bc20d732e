#pragma once
// The screens behind the headless layers' hooks: the library's alerts and the session's alerts.
// The app installs them at start-up for its runtime, before anything can raise an alert.

namespace widgets {

void installPresenters();

}  // namespace widgets

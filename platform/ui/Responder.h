#pragma once
// The first responder: the one editing view of a window. Text fields, text views and search
// bars take it through these helpers; a view in no window cannot take it.

#include "ui/View.h"

namespace ui {

// Makes `view` its window's first responder after the current one gave it up. False when the
// view is in no window or the current one refuses to end editing.
bool takeFirstResponder(View& view);
// Forgets `view` as its window's first responder.
void dropFirstResponder(View& view);
// Whether any window has an editing view (the keyboard is up).
bool isKeyboardShown();

}  // namespace ui

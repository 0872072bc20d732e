#pragma once
// What the app host reads off the screen: the `screen` report in reading order, and the views a
// command's target names. Both look where a finger could reach: the alert or sheet on top, else
// the key window's overlays and its content.

#include <string>
#include <vector>

#include "ui/Driver.h"
#include "ui/Rasterizer.h"
#include "ui/View.h"

namespace host {

// The report: the top page's class and title, the navigation bar, the visible views one per
// line (kind, outlet name, text or placeholder, states), the tab bar, the panels on top, the
// last address the app handed to the system (a number dialled, a page for the browser), and the
// images asked of the bundle that it does not hold.
// Secure fields show only dots.
std::string screenReport(ui::Driver& driver);

// One line for a view: kind, "name", "text", states.
std::string describeView(const ui::View& view);

// An address as the report shows it: query values of secret names (a signature, a password,
// a key) masked.
std::string shownAddress(const std::string& url);

// The views on screen that a target names: by outlet name, else by visible text, else by
// placeholder; outermost matches only, in reading order. Views another view covers are left
// out: a finger would hit the other one. "TARGET#N" names the Nth of them alone, counted from 1.
std::vector<ui::ViewPtr> findTargets(ui::Driver& driver, const std::string& target);

// The views on screen with a part of that name inside (a chart's bar, a map's pin).
std::vector<ui::ViewPtr> findPartHolders(ui::Driver& driver, const std::string& part);

// Names and texts a finger could aim at now (for "not found" messages).
std::vector<std::string> tappableNames(ui::Driver& driver);

// What `shot` adds after the picture's size: `, placeholder boxes: N "name" …` for images drawn
// as labelled boxes, then `, undrawn views: N "Kind#outlet" …` for views the picture leaves out;
// nothing when the picture shows everything.
std::string shotRemarks(const ui::raster::RenderNotes& notes);

// Whether the text appears anywhere on screen (views, bars, panels).
bool screenShows(ui::Driver& driver, const std::string& text);

}  // namespace host

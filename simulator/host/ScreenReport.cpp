#include "host/ScreenReport.h"

#include <algorithm>
#include <cmath>

#include "foundation/Bundle.h"
#include "foundation/Device.h"
#include "host/Commands.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationStack.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace host {

namespace {

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

std::string kindOf(const ui::View& v) {
    std::string k = v.className();
    if (k.rfind("ui::", 0) == 0) k = k.substr(4);
    return k;
}

// The roots a finger reaches, topmost first.
std::vector<ui::ViewPtr> scopeRoots(ui::Driver& driver) {
    std::vector<ui::ViewPtr> roots;
    if (auto panel = ui::Application::shared().topPanel()) {
        roots.push_back(panel);
        return roots;
    }
    auto w = driver.keyWindow();
    if (!w) return roots;
    auto overlays = w->overlays();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) roots.push_back(*it);
    roots.push_back(w->contentView());
    return roots;
}

bool insideBar(const ui::View& v) {
    for (auto p = v.superview(); p; p = p->superview())
        if (dynamic_cast<const ui::NavigationBar*>(p.get()) || dynamic_cast<const ui::TabBar*>(p.get()) ||
            dynamic_cast<const ui::Toolbar*>(p.get()))
            return true;
    return false;
}

ui::Rect overlap(const ui::Rect& a, const ui::Rect& b) {
    const double x = std::max(a.minX(), b.minX()), y = std::max(a.minY(), b.minY());
    return {x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y};
}

bool holds(const ui::Rect& r, ui::Point p) {
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

// Visible, and not scrolled or clipped out of sight, and on the screen: at least a pixel of it
// each way (all of it when it is smaller) lies inside the screen and every holder that clips.
// Less is no sight of it: tiles a third of the width wide leave a sliver of rounding of the
// page beside the one shown.
bool onScreen(const ui::View& v) {
    if (!v.isVisible()) return false;
    const ui::Rect f = v.frameInWindow();
    std::vector<ui::Rect> clips{ui::screen::bounds()};
    for (auto p = v.superview(); p; p = p->superview())
        if (p->clipsToBounds() || dynamic_cast<const ui::ScrollView*>(p.get()))
            clips.push_back(p->frameInWindow());
    // A view of no size (a web view that only dials) stands where its origin is.
    if (f.isEmpty())
        return std::all_of(clips.begin(), clips.end(), [&](const ui::Rect& c) { return holds(c, f.origin); });
    ui::Rect seen = f;
    for (const auto& c : clips) seen = overlap(seen, c);
    const double pixel = 1 / ui::screen::scale();
    return seen.width() >= std::min(pixel, f.width()) && seen.height() >= std::min(pixel, f.height());
}

// A view a finger may not reach because another view lies over its middle (a view that takes no
// touches, such as a label, counts as reached when the touch lands on one of its holders).
bool covered(const ui::View& v) {
    auto w = v.window();
    if (!w || ui::Application::shared().topPanel()) return false;
    ui::Rect b = v.bounds();
    ui::Point mid = v.convertPoint({b.x() + b.width() / 2, b.y() + b.height() / 2}, nullptr);
    auto hit = w->hitTest(mid);
    if (!hit) return false;
    // The bars are left out: content under them is still offered, as the pages lay their lists
    // out from the top of the screen.
    if (insideBar(*hit) || dynamic_cast<const ui::NavigationBar*>(hit.get()) ||
        dynamic_cast<const ui::TabBar*>(hit.get()) || dynamic_cast<const ui::Toolbar*>(hit.get()))
        return false;
    return !hit->isDescendantOf(&v) && !v.isDescendantOf(hit.get());
}

// Whether an opaque view stacked above it (a later sibling of the view or of one of its holders,
// by z position and order) hides all of it: a person sees the view on top, not this one.
bool hiddenUnder(const ui::View& v) {
    ui::Rect f = v.frameInWindow();
    auto covers = [&f](const ui::View& s) {
        auto bg = s.backgroundColor();
        if (s.isHidden() || s.alpha() < 1 || !bg || bg->alpha < 1 || s.layer()->cornerRadius() > 0)
            return false;
        ui::Rect c = s.frameInWindow();
        return c.minX() <= f.minX() && c.minY() <= f.minY() && c.maxX() >= f.maxX() && c.maxY() >= f.maxY();
    };
    const ui::View* level = &v;
    for (auto parent = v.superview(); parent; level = parent.get(), parent = parent->superview()) {
        auto order = parent->subviewsByDepth();
        auto it =
            std::find_if(order.begin(), order.end(), [&](const ui::ViewPtr& s) { return s.get() == level; });
        if (it == order.end()) continue;
        for (++it; it != order.end(); ++it)
            if (covers(**it)) return true;
    }
    return false;
}

// A label or picture that is part of a button or a field is shown with it.
bool partOfAControl(const ui::View& v) {
    for (auto p = v.superview(); p; p = p->superview())
        if (dynamic_cast<const ui::Button*>(p.get()) || dynamic_cast<const ui::TextField*>(p.get()) ||
            dynamic_cast<const ui::SearchBar*>(p.get()))
            return true;
    return false;
}

// Views whose own words or name make them worth a line.
bool worthALine(const ui::View& v) {
    if (dynamic_cast<const ui::ModalPanel*>(&v) || dynamic_cast<const ui::Window*>(&v)) return false;
    if (auto sup = v.superview())
        if (auto w = dynamic_cast<const ui::Window*>(sup.get()); w && w->contentView().get() == &v)
            return false;
    if (partOfAControl(v)) return false;
    if (dynamic_cast<const ui::Control*>(&v)) return true;
    // Unnamed pictures are decoration.
    if (dynamic_cast<const ui::ImageView*>(&v) && v.name().empty()) return false;
    return !v.name().empty() || !v.describe().empty();
}

void collect(const ui::ViewPtr& v, std::vector<ui::ViewPtr>& out) {
    if (!v->isVisible()) return;
    if (dynamic_cast<const ui::NavigationBar*>(v.get()) || dynamic_cast<const ui::TabBar*>(v.get())) return;
    if (worthALine(*v) && onScreen(*v) && !hiddenUnder(*v)) out.push_back(v);
    // Back to front, so views on one line keep the order they are stacked in.
    for (const auto& c : v->subviewsByDepth()) collect(c, out);
}

void readingOrder(std::vector<ui::ViewPtr>& views) {
    std::stable_sort(views.begin(), views.end(), [](const ui::ViewPtr& a, const ui::ViewPtr& b) {
        ui::Rect fa = a->frameInWindow(), fb = b->frameInWindow();
        double ya = std::floor(fa.y()), yb = std::floor(fb.y());
        if (ya != yb) return ya < yb;
        return fa.x() < fb.x();
    });
}

std::string itemText(const ui::BarButtonItem& item) {
    std::string s;
    if (auto& cv = item.customView())
        s = cv->name().empty() ? inQuotes(cv->displayText()) : "#" + cv->name();
    else if (!item.title().empty())
        s = inQuotes(item.title());
    else if (item.image())
        s = "image " + item.image()->name();
    else
        s = "item";
    if (!item.name().empty() && !item.customView()) s += " #" + item.name();
    if (!item.isEnabled()) s += " disabled";
    return s;
}

std::string itemList(const std::vector<ui::BarButtonItemPtr>& items) {
    std::string s;
    for (auto& i : items) {
        if (i->kind() != ui::BarButtonItem::Kind::Normal) continue;
        s += (s.empty() ? "" : ", ") + itemText(*i);
    }
    return s;
}

std::string pageTitle(const ui::Page& p) {
    if (!p.navigationItem().title.empty()) return p.navigationItem().title;
    return p.title();
}

}  // namespace

std::string shownAddress(const std::string& url) {
    const size_t query = url.find('?');
    if (query == std::string::npos) return url;
    std::string out = url.substr(0, query);
    for (size_t at = query; at < url.size();) {
        size_t end = url.find_first_of("&#", at + 1);
        if (end == std::string::npos) end = url.size();
        std::string part = url.substr(at, end - at);  // "?name=value" or "&name=value"
        const size_t eq = part.find('=');
        const std::string name = part.substr(1, eq == std::string::npos ? std::string::npos : eq - 1);
        if (eq != std::string::npos && (name == "sign" || Interpreter::isSecretKey(name)))
            part = part.substr(0, eq + 1) + "******";
        out += part;
        if (end < url.size() && url[end] == '#') {
            out += url.substr(end);
            break;
        }
        at = end;
    }
    return out;
}

std::string describeView(const ui::View& v) {
    std::string s = kindOf(v);
    if (!v.name().empty()) s += " #" + v.name();
    std::string words = v.describe();
    // A web view that only dialled (or showed text with a base address) has no request of its
    // own: the address it was given is what it opened.
    if (auto web = dynamic_cast<const ui::WebView*>(&v);
        web && web->currentUrl().empty() && !web->loads().empty()) {
        const std::string none = "address none", given = web->loads().back().url;
        if (!given.empty() && words.rfind(none, 0) == 0) {
            const auto& dials = web->dials();
            words.replace(
                0, none.size(),
                "address " + shownAddress(given) +
                    (std::find(dials.begin(), dials.end(), given) != dials.end() ? " dialled" : ""));
        }
    }
    if (!words.empty()) s += " " + words;
    return s;
}

std::string screenReport(ui::Driver& driver) {
    ui::runPendingPasses();
    std::string out;
    auto w = driver.keyWindow();
    if (!w) return "no window on screen\n";
    if (auto page = driver.visiblePage()) {
        out += "page: " + page->className();
        std::string title = pageTitle(*page);
        if (!title.empty()) out += " " + inQuotes(title);
        out += "\n";
    }
    if (auto nav = driver.visibleNavigationStack(); nav && !nav->isNavigationBarHidden()) {
        auto& bar = *nav->navigationBar();
        out += "navigation: " + inQuotes(bar.shownTitle());
        if (bar.leftItems().empty() && bar.backTitle()) out += " back " + inQuotes(*bar.backTitle());
        if (!bar.leftItems().empty()) out += " left [" + itemList(bar.leftItems()) + "]";
        if (!bar.rightItems().empty()) out += " right [" + itemList(bar.rightItems()) + "]";
        out += "\n";
    }
    // Everything in the window, also what lies under an alert.
    std::vector<ui::ViewPtr> views;
    // The bar's title view (a search field, say) is part of the page: it is the bar's one
    // subview that no bar button brought.
    if (auto nav = driver.visibleNavigationStack(); nav && !nav->isNavigationBarHidden()) {
        const auto& bar = *nav->navigationBar();
        auto isItemView = [&](const ui::ViewPtr& v) {
            for (const auto* list : {&bar.leftItems(), &bar.rightItems()})
                for (const auto& item : *list)
                    if (item->customView() == v) return true;
            return false;
        };
        for (const auto& v : bar.subviews())
            if (!isItemView(v)) collect(v, views);
    }
    collect(w->contentView(), views);
    for (auto& o : w->overlays()) collect(o, views);
    readingOrder(views);
    for (auto& v : views) out += "  " + describeView(*v) + "\n";
    if (auto tabs = driver.visibleTabBarController(); tabs && !tabs->isTabBarHidden()) {
        out += "tabs:";
        const auto& items = tabs->tabBar()->items();
        for (size_t i = 0; i < items.size(); ++i) {
            out += " [" + std::to_string(i) + "] " + items[i].title;
            if (static_cast<int>(i) == tabs->selectedIndex()) out += "*";
            if (items[i].badgeValue) out += "(" + *items[i].badgeValue + ")";
        }
        out += "\n";
    }
    const auto& panels = ui::Application::shared().visiblePanels();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        const auto& p = **it;
        out += p.kind() == ui::ModalPanel::Kind::Alert ? "alert:" : "sheet:";
        if (p.title()) out += " " + inQuotes(*p.title());
        if (auto a = dynamic_cast<const ui::AlertView*>(&p); a && a->message())
            out += " " + inQuotes(*a->message());
        for (int i = 0; i < p.numberOfButtons(); ++i)
            out += " [" + std::to_string(i) + "] " + p.buttonTitleAtIndex(i);
        out += "\n";
    }
    // The last address the app handed to the system: the dialler or the browser shows it.
    if (auto opened = fnd::urlOpener().opened(); !opened.empty())
        out += "opened: " + shownAddress(opened.back()) + "\n";
    // Pictures a page asked for that the bundle does not hold: holes a person would see.
    if (auto missing = fnd::mainBundle().missingImages(); !missing.empty()) {
        out += "missing images:";
        for (const auto& name : missing) out += " " + inQuotes(name);
        out += "\n";
    }
    return out;
}

namespace {

std::vector<ui::ViewPtr> targetsNamed(ui::Driver& driver, const std::string& target) {
    using Pred = std::function<bool(const ui::View&)>;
    const Pred preds[] = {
        [&](const ui::View& v) { return v.name() == target; },
        [&](const ui::View& v) {
            if (dynamic_cast<const ui::TextField*>(&v)) return false;  // typed text names nothing
            return !v.displayText().empty() && v.displayText() == target;
        },
        [&](const ui::View& v) {
            if (auto f = dynamic_cast<const ui::TextField*>(&v)) return f->placeholder() == target;
            if (auto s = dynamic_cast<const ui::SearchBar*>(&v)) return s->placeholder() == target;
            return false;
        },
    };
    for (const auto& pred : preds) {
        for (auto& root : scopeRoots(driver)) {
            auto all =
                root->findAll([&](const ui::View& v) { return pred(v) && onScreen(v) && !covered(v); });
            std::erase_if(all, [&](const ui::ViewPtr& v) {
                for (auto p = v->superview(); p; p = p->superview())
                    if (std::find(all.begin(), all.end(), p) != all.end()) return true;
                return false;
            });
            if (!all.empty()) {
                readingOrder(all);
                return all;
            }
        }
    }
    return {};
}

}  // namespace

std::vector<ui::ViewPtr> findTargets(ui::Driver& driver, const std::string& target) {
    ui::runPendingPasses();
    auto views = targetsNamed(driver, target);
    if (!views.empty()) return views;
    // "NAME#N": the Nth of the views NAME names, counted from 1.
    const size_t hash = target.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == target.size() || target.size() - hash > 4 ||
        target.find_first_not_of("0123456789", hash + 1) != std::string::npos)
        return {};
    const size_t n = std::stoul(target.substr(hash + 1));
    views = targetsNamed(driver, target.substr(0, hash));
    if (n < 1 || n > views.size()) return {};
    return {views[n - 1]};
}

std::vector<ui::ViewPtr> findPartHolders(ui::Driver& driver, const std::string& part) {
    ui::runPendingPasses();
    for (auto& root : scopeRoots(driver)) {
        auto all = root->findAll([&](const ui::View& v) {
            if (!onScreen(v) || covered(v)) return false;
            auto parts = v.tapParts();
            return std::find(parts.begin(), parts.end(), part) != parts.end();
        });
        if (!all.empty()) {
            readingOrder(all);
            return all;
        }
    }
    return {};
}

std::vector<std::string> tappableNames(ui::Driver& driver) {
    std::vector<std::string> out;
    auto add = [&](const std::string& s) {
        if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    std::vector<ui::ViewPtr> views;
    for (auto& root : scopeRoots(driver)) collect(root, views);
    readingOrder(views);
    for (auto& v : views) {
        if (insideBar(*v) || covered(*v)) continue;
        add(v->name());
        if (!dynamic_cast<const ui::TextField*>(v.get())) add(v->displayText());
        for (auto& part : v->tapParts()) add(part);
    }
    if (auto tabs = driver.visibleTabBarController(); tabs && !tabs->isTabBarHidden())
        for (auto& item : tabs->tabBar()->items()) add(item.title);
    if (auto nav = driver.visibleNavigationStack(); nav && !nav->isNavigationBarHidden())
        for (auto* list : {&nav->navigationBar()->leftItems(), &nav->navigationBar()->rightItems()})
            for (auto& item : *list) {
                add(item->title());
                add(item->name());
                if (item->customView()) {
                    add(item->customView()->name());
                    add(item->customView()->displayText());
                }
            }
    if (auto panel = ui::Application::shared().topPanel())
        for (auto& b : panel->buttonTitles()) add(b);
    return out;
}

std::string shotRemarks(const ui::raster::RenderNotes& notes) {
    std::string out;
    auto part = [&out](const char* what, const std::vector<std::string>& names) {
        if (names.empty()) return;
        out += std::string(", ") + what + ": " + std::to_string(names.size());
        for (const auto& name : names) out += " " + inQuotes(name);
    };
    // Images drawn as labelled boxes: the picture shows a hole there.
    part("placeholder boxes", notes.placeholders);
    // Views it has no drawing for: the picture leaves them out.
    part("undrawn views", notes.undrawn);
    return out;
}

bool screenShows(ui::Driver& driver, const std::string& text) {
    return screenReport(driver).find(text) != std::string::npos;
}

}  // namespace host

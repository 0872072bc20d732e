#include "host/Commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "connection/scoketDelegate.h"
#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/UserDefaults.h"
#include "host/ScreenReport.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "kits/MapKit.h"
#include "service/LocalService.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/CollectionView.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/DriverTables.h"
#include "ui/NavigationStack.h"
#include "ui/Picker.h"
#include "ui/Rasterizer.h"
#include "ui/RefreshControl.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace host {

namespace {

constexpr const char* kMask = "******";
constexpr double kExpectDefaultSeconds = 10;
constexpr double kSettleDefaultSeconds = 10;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A decimal number (a sign and fractions allowed); nothing for anything else.
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> integer(const std::string& s) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(s);
}

std::string joinList(const std::vector<std::string>& items) {
    std::string s;
    for (auto& i : items) s += (s.empty() ? "" : ", ") + ("\"" + i + "\"");
    return s;
}

fnd::Value masked(const std::string& key, const fnd::Value& v) {
    if (Interpreter::isSecretKey(key)) {
        if (v.is_string() && v.get<std::string>().empty()) return v;
        return kMask;
    }
    if (v.is_object()) {
        fnd::Value out = fnd::Value::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = masked(it.key(), it.value());
        return out;
    }
    if (v.is_array()) {
        fnd::Value out = fnd::Value::array();
        for (const auto& e : v) out.push_back(masked(key, e));
        return out;
    }
    return v;
}

const char* kUsage =
    "commands:\n"
    "  screen                 what is on screen now\n"
    "  tap TARGET             outlet name, or visible text of a button, row, tile, tab or bar item\n"
    "  type TARGET TEXT       replaces what a field holds with TEXT\n"
    "  clear TARGET           empties a field\n"
    "  toggle TARGET          flips a switch\n"
    "  slide TARGET VALUE     moves a slider to VALUE\n"
    "  segment TARGET N|TITLE selects a segment\n"
    "  pick TARGET|- ROW|TITLE [WHEEL]  turns a picker's wheel to a row\n"
    "  pick TARGET|- DATE     sets a date picker (yyyy-MM-dd, yyyy-MM-dd HH:mm or HH:mm)\n"
    "  kit pick FILE          the photo picker or camera picks the picture (the open one, else the next)\n"
    "  kit cancel             the photo picker or camera is cancelled (the open one, else the next)\n"
    "  kit scan CODE          the open code scanner reads CODE\n"
    "  kit move LAT LON       the phone moves to that position\n"
    "  alert N                presses button N of the alert or sheet on top\n"
    "  back                   goes back one page\n"
    "  tab N|TITLE            selects a tab\n"
    "  swipe TARGET|- N       swipes a paging view to page N\n"
    "  scroll TARGET Y|bottom scrolls a scroll view or table to offset Y, or to its end (a list loads more)\n"
    "  press TARGET           a long press (home tiles: the editing mode)\n"
    "  pull TARGET            pulls to refresh\n"
    "  wait SECONDS           runs the app for that long\n"
    "  settle [SECONDS]       runs the app until nothing is queued, loading or moving (at most 10 s)\n"
    "  expect TEXT [SECONDS]  waits for TEXT on screen (default 10 s)\n"
    "  shot FILE.png          saves the screen as a picture (naming boxes and undrawn views)\n"
    "  defaults [KEY]         user-defaults values (secrets masked)\n"
    "  service                the service's addresses\n"
    "  inbox                  texts the built-in service sent (verification codes)\n"
    "  world car LAT LON      moves the demo car in the built-in service's world\n"
    "  quit\n";

}  // namespace

bool Interpreter::isSecretKey(const std::string& key) {
    std::string k = lower(key);
    for (const char* word : {"password", "passwd", "pwd", "key", "session", "conversationid", "secret"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

std::string Interpreter::maskedValue(const std::string& key, const fnd::Value& value) {
    return fnd::toJson(masked(key, value));
}

std::vector<std::string> Interpreter::split(const std::string& line, std::string* error) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(cur));
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted && error) *error = "unclosed quote";
    if (inWord) words.push_back(std::move(cur));
    return words;
}

Interpreter::Outcome Interpreter::run(const std::string& raw, std::string& message) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A "#" outside quotes starts a comment.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        if (line[i] == '#' && !quoted) {
            line.resize(i);
            break;
        }
    }
    std::string splitError;
    auto w = split(line, &splitError);
    if (!splitError.empty()) {
        message = splitError;
        return Outcome::BadUsage;
    }
    if (w.empty()) return Outcome::Ok;
    const std::string& cmd = w[0];
    auto args = [&](size_t lo, size_t hi) { return w.size() - 1 >= lo && w.size() - 1 <= hi; };
    auto bad = [&](const std::string& form) {
        message = "usage: " + form;
        return Outcome::BadUsage;
    };
    auto& d = host_.driver();

    if (cmd == "screen") {
        if (!args(0, 0)) return bad("screen");
        out_ << screenReport(d);
        return Outcome::Ok;
    }
    if (cmd == "tap") {
        if (!args(1, 1)) return bad("tap TARGET");
        return tap(w[1], message);
    }
    if (cmd == "type" || cmd == "clear") {
        if (cmd == "type" ? w.size() < 2 : !args(1, 1))
            return bad(cmd == "type" ? "type TARGET TEXT" : "clear TARGET");
        // The text is the rest of the words, one blank between them (quote it to keep more).
        std::string text;
        for (size_t i = 2; i < w.size(); ++i) text += (i > 2 ? " " : "") + w[i];
        ui::ViewPtr view;
        if (auto o = oneTarget(cmd, w[1], view, message); o != Outcome::Ok) return o;
        return finish(cmd + " " + w[1], cmd == "type" ? d.replaceText(view, text) : d.clearText(view),
                      message);
    }
    if (cmd == "toggle" || cmd == "slide" || cmd == "segment") {
        if (cmd == "toggle" ? !args(1, 1) : !args(2, 2))
            return bad(cmd == "toggle"  ? "toggle TARGET"
                       : cmd == "slide" ? "slide TARGET VALUE"
                                        : "segment TARGET N|TITLE");
        return control(w, message);
    }
    if (cmd == "pick") {
        if (!args(2, 3)) return bad("pick TARGET|- ROW|TITLE|DATE [WHEEL]");
        return pick(w, message);
    }
    if (cmd == "kit") return kit(w, message);
    if (cmd == "alert") {
        if (!args(1, 1)) return bad("alert N");
        return alert(w[1], message);
    }
    if (cmd == "back") {
        if (!args(0, 0)) return bad("back");
        auto r = d.back();
        host_.settle();
        if (!r) message = "back: " + r.reason;
        return r ? Outcome::Ok : Outcome::Failed;
    }
    if (cmd == "tab") {
        if (!args(1, 1)) return bad("tab N|TITLE");
        return tab(w[1], message);
    }
    if (cmd == "swipe" || cmd == "scroll" || cmd == "pull") {
        if (cmd == "pull" ? !args(1, 1) : !args(2, 2))
            return bad(cmd == "swipe"    ? "swipe TARGET|- N"
                       : cmd == "scroll" ? "scroll TARGET Y|bottom"
                                         : "pull TARGET");
        return scrollAct(cmd, w, message);
    }
    if (cmd == "press") {
        if (!args(1, 1)) return bad("press TARGET");
        ui::ViewPtr view;
        if (auto o = oneTarget(cmd, w[1], view, message); o != Outcome::Ok) return o;
        // A finger held down, then lifted.
        using State = ui::GestureRecognizer::State;
        return finish("press " + w[1], d.longPress(view, {State::Began, State::Ended}), message);
    }
    // A time in seconds at that word, else the default; nothing when the word is not one.
    auto secondsAt = [&](size_t i, double otherwise) -> std::optional<double> {
        if (w.size() <= i) return otherwise;
        auto s = number(w[i]);
        if (!s || *s < 0) return std::nullopt;
        return s;
    };
    if (cmd == "settle") {
        auto given = secondsAt(1, kSettleDefaultSeconds);
        if (!args(0, 1) || !given) return bad("settle [SECONDS]");
        const double seconds = *given;
        auto still = host_.settleFully(seconds);
        // Not a failure: a page may keep a spinner for good. The script sees what it waited for.
        if (!still.empty())
            out_ << "settle: still busy after " << seconds << " s: " << joinList(still) << "\n";
        return Outcome::Ok;
    }
    if (cmd == "wait") {
        auto s = secondsAt(1, -1);
        if (!args(1, 1) || !s) return bad("wait SECONDS");
        host_.runFor(*s);
        host_.settle();
        return Outcome::Ok;
    }
    if (cmd == "expect") {
        auto seconds = secondsAt(2, kExpectDefaultSeconds);
        if (!args(1, 2) || !seconds) return bad("expect TEXT [SECONDS]");
        return expect(w[1], *seconds, message);
    }
    if (cmd == "shot") {
        if (!args(1, 1)) return bad("shot FILE.png");
        return shot(w[1], message);
    }
    if (cmd == "defaults") {
        if (!args(0, 1)) return bad("defaults [KEY]");
        return defaults(w);
    }
    if (cmd == "service") {
        if (!args(0, 0)) return bad("service");
        out_ << host_.serviceReport();
        return Outcome::Ok;
    }
    if (cmd == "inbox") {
        if (!args(0, 0)) return bad("inbox");
        return inbox(message);
    }
    if (cmd == "world") {
        if (!args(3, 3) || w[1] != "car") return bad("world car LAT LON");
        return worldCar(w[2], w[3], message);
    }
    if (cmd == "quit" || cmd == "exit") {
        if (!args(0, 0)) return bad("quit");
        return Outcome::Quit;
    }
    if (cmd == "help") {
        out_ << kUsage;
        return Outcome::Ok;
    }
    message = "unknown command \"" + cmd + "\" (try help)";
    return Outcome::BadUsage;
}

Interpreter::Outcome Interpreter::inbox(std::string& message) {
    auto* service = host_.service();
    if (!service) {
        message = "inbox: the service is outside; its texts are not here";
        return Outcome::Failed;
    }
    auto texts = service->world().inbox();
    if (texts.empty()) out_ << "(no texts)\n";
    for (const auto& t : texts)
        out_ << fnd::stringMember(t, "time") << "  " << fnd::stringMember(t, "to") << "  "
             << fnd::stringMember(t, "text") << "\n";
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::worldCar(const std::string& lat, const std::string& lon,
                                           std::string& message) {
    auto* service = host_.service();
    auto la = number(lat), lo = number(lon);
    if (!la || !lo || *la < -90 || *la > 90 || *lo < -180 || *lo > 180) {
        message = "world car: LAT -90..90 and LON -180..180, in degrees";
        return Outcome::BadUsage;
    }
    if (!service) {
        message = "world car: the service is outside; its world is not here";
        return Outcome::Failed;
    }
    const double when = fnd::now();
    service->world().editCar(sim::World::kDemoVin, [&](fnd::Value& car) {
        auto& position = car["position"];
        if (!position.is_object()) position = fnd::Value::object();
        position["lat"] = *la;
        position["lon"] = *lo;
        position["time"] = fnd::formatDate(when, "yyyy-MM-dd HH:mm:ss");
    });
    service->saveState();
    out_ << "the car " << sim::World::kDemoVin << " stands at " << lat << ", " << lon << "\n";
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::tap(const std::string& target, std::string& message) {
    auto& d = host_.driver();
    auto finish = [&](const ui::Driver::Result& r) {
        host_.settle();
        if (!r) message = "tap " + target + ": " + r.reason;
        return r ? Outcome::Ok : Outcome::Failed;
    };
    // A button of the alert or sheet on top, by its title.
    if (auto panel = ui::Application::shared().topPanel()) {
        const auto& titles = panel->buttonTitles();
        auto it = std::find(titles.begin(), titles.end(), target);
        if (it != titles.end()) {
            int index = static_cast<int>(it - titles.begin());
            return finish(panel->kind() == ui::ModalPanel::Kind::Alert ? d.answerAlert(index)
                                                                       : d.answerSheet(index));
        }
    }
    auto views = findTargets(d, target);
    if (views.size() > 1) {
        std::string list;
        for (auto& v : views) list += "\n  " + describeView(*v);
        message = "tap " + target + ": ambiguous, " + std::to_string(views.size()) + " candidates:" + list;
        return Outcome::Failed;
    }
    if (views.size() == 1) {
        const auto& v = views.front();
        // A row or a tile is tapped through its list, as a finger selects it; a view in it with
        // taps of its own (a city label) takes the tap itself.
        for (auto p = v; p && v->gestureRecognizers().empty(); p = p->superview()) {
            auto sup = p->superview();
            if (auto table = std::dynamic_pointer_cast<ui::TableView>(sup)) {
                if (auto ip = table->indexPathForCell(*p))
                    if (!std::dynamic_pointer_cast<ui::Control>(v))
                        return finish(ui::drive::selectRow(d, table, *ip));
                break;
            }
            if (auto grid = std::dynamic_pointer_cast<ui::CollectionView>(sup)) {
                if (auto ip = grid->indexPathForCell(*p))
                    if (!std::dynamic_pointer_cast<ui::Control>(v))
                        return finish(ui::drive::selectItem(d, grid, *ip));
                break;
            }
        }
        return finish(d.tap(v));
    }
    // A tab by its title, then a bar item.
    if (auto tabs = d.visibleTabBarController(); tabs && !tabs->isTabBarHidden()) {
        const auto& items = tabs->tabBar()->items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].title == target) return finish(d.selectTab(static_cast<int>(i)));
    }
    if (auto r = d.pressBarButton(target); r || r.reason.rfind("no bar button", 0) != 0) return finish(r);
    // A part inside a view: a chart's bar, a map's pin.
    auto holders = findPartHolders(d, target);
    if (!holders.empty()) return finish(d.tapPart(holders.front(), target));
    message = "tap " + target + ": not found; on screen: " + joinList(tappableNames(d));
    return Outcome::Failed;
}

Interpreter::Outcome Interpreter::oneTarget(const std::string& cmd, const std::string& target,
                                            ui::ViewPtr& view, std::string& message) {
    auto& d = host_.driver();
    auto views = findTargets(d, target);
    if (views.empty()) {
        message = cmd + " " + target + ": not found; on screen: " + joinList(tappableNames(d));
        return Outcome::Failed;
    }
    if (views.size() > 1) {
        std::string list;
        for (auto& v : views) list += "\n  " + describeView(*v);
        message = cmd + " " + target + ": ambiguous, " + std::to_string(views.size()) + " candidates:" + list;
        return Outcome::Failed;
    }
    view = views.front();
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::finish(const std::string& what, const ui::Driver::Result& r,
                                         std::string& message) {
    host_.settle();
    if (!r) message = what + ": " + r.reason;
    return r ? Outcome::Ok : Outcome::Failed;
}

Interpreter::Outcome Interpreter::control(const std::vector<std::string>& w, std::string& message) {
    auto& d = host_.driver();
    const std::string& cmd = w[0];
    ui::ViewPtr view;
    if (auto o = oneTarget(cmd, w[1], view, message); o != Outcome::Ok) return o;
    const std::string what = cmd + " " + w[1];
    if (cmd == "toggle") return finish(what, d.toggle(view), message);
    if (cmd == "slide") {
        auto value = number(w[2]);
        if (!value) {
            message = "usage: slide TARGET VALUE";
            return Outcome::BadUsage;
        }
        return finish(what, d.slide(view, static_cast<float>(*value)), message);
    }
    // A segment by its index or its title.
    auto seg = std::dynamic_pointer_cast<ui::SegmentedControl>(view);
    std::optional<int> index = integer(w[2]);
    if (seg && !index)
        for (int i = 0; i < seg->numberOfSegments() && !index; ++i)
            if (seg->titleForSegment(i) == w[2]) index = i;
    if (seg && !index) {
        message = what + ": no segment \"" + w[2] + "\"; " + seg->describe();
        return Outcome::Failed;
    }
    return finish(what, d.selectSegment(view, index.value_or(0)), message);
}

Interpreter::Outcome Interpreter::pick(const std::vector<std::string>& w, std::string& message) {
    auto& d = host_.driver();
    const std::string what = "pick " + w[1];
    ui::ViewPtr view;
    if (w[1] == "-") {
        // The first picker on screen, in reading order.
        std::vector<ui::ViewPtr> all;
        if (auto win = d.keyWindow())
            all = win->findAll([](const ui::View& v) {
                return v.isVisible() &&
                       (dynamic_cast<const ui::WheelPicker*>(&v) || dynamic_cast<const ui::DatePicker*>(&v));
            });
        if (all.empty()) {
            message = what + ": no picker on screen";
            return Outcome::Failed;
        }
        view = all.front();
    } else if (auto o = oneTarget("pick", w[1], view, message); o != Outcome::Ok) {
        return o;
    }
    if (auto picker = std::dynamic_pointer_cast<ui::WheelPicker>(view)) {
        int wheel = 0;
        if (w.size() == 4) {
            auto c = integer(w[3]);
            if (!c) {
                message = "usage: pick TARGET ROW|TITLE [WHEEL]";
                return Outcome::BadUsage;
            }
            wheel = *c;
        }
        // A row by its number or its title.
        std::optional<int> row = integer(w[2]);
        if (!row && wheel < picker->numberOfComponents())
            for (int r = 0; r < picker->numberOfRows(wheel) && !row; ++r)
                if (picker->titleForRow(r, wheel) == w[2]) row = r;
        if (!row) {
            message = what + ": no row \"" + w[2] + "\"";
            return Outcome::Failed;
        }
        return finish(what, ui::drive::pickRow(d, picker, *row, wheel), message);
    }
    if (auto picker = std::dynamic_pointer_cast<ui::DatePicker>(view)) {
        // A date and a time may come as two words.
        const std::string text = w.size() == 4 ? w[2] + " " + w[3] : w[2];
        const std::string zone = picker->timeZone();
        std::optional<double> date;
        for (const char* pattern : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd"})
            if (!date) date = fnd::parseDate(text, pattern, zone);
        if (!date) {
            // A time alone keeps the day the picker shows.
            std::string day = fnd::formatDate(picker->date(), "yyyy-MM-dd", zone);
            date = fnd::parseDate(day + " " + text, "yyyy-MM-dd HH:mm", zone);
        }
        if (!date) {
            message = "usage: pick TARGET DATE (yyyy-MM-dd, yyyy-MM-dd HH:mm or HH:mm)";
            return Outcome::BadUsage;
        }
        return finish(what, ui::drive::pickDate(d, picker, *date), message);
    }
    message = what + ": not a picker: " + describeView(*view);
    return Outcome::Failed;
}

Interpreter::Outcome Interpreter::kit(const std::vector<std::string>& w, std::string& message) {
    const std::string act = w.size() > 1 ? w[1] : "";
    auto bad = [&](const std::string& form) {
        message = "usage: " + form;
        return Outcome::BadUsage;
    };
    auto& picker = kits::imagePickerStandIn();
    if (act == "pick" || act == "cancel") {
        if (act == "pick" ? w.size() != 3 : w.size() != 2)
            return bad(act == "pick" ? "kit pick FILE" : "kit cancel");
        kits::ImagePickerStandIn::Answer answer;
        if (act == "pick") {
            answer.image = ui::Image::fromFile(w[2]);
            if (!answer.image) {
                message = "kit pick: no picture " + w[2];
                return Outcome::Failed;
            }
        }
        // The picker on screen answers now; else the next one to open answers so.
        bool now = answer.image ? picker.pick(answer.image) : picker.cancel();
        if (!now) picker.setNextAnswer(answer);
        out_ << (now ? "the open picker answered\n" : "the next picker will answer so\n");
        host_.settle();
        return Outcome::Ok;
    }
    if (act == "scan") {
        if (w.size() != 3) return bad("kit scan CODE");
        // Read as the first kind of code the open scanner looks for.
        std::string type;
        for (auto& s : kits::cameraStandIn().runningSessions())
            if (s->hasInput() && s->output() && !s->output()->codeTypes().empty()) {
                type = s->output()->codeTypes().front();
                break;
            }
        if (type.empty() || kits::cameraStandIn().emitCode(type, w[2]) == 0) {
            message = "kit scan: no code scanner is open";
            return Outcome::Failed;
        }
        host_.settle();
        return Outcome::Ok;
    }
    if (act == "move") {
        if (w.size() != 4) return bad("kit move LAT LON");
        auto lat = number(w[2]), lon = number(w[3]);
        if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
            return bad("kit move LAT LON (degrees)");
        kits::UserLocation where{{*lat, *lon}, 0};
        // Location services that start later begin there too.
        kits::mapKitStandIn().setStartFix(where);
        kits::mapKitStandIn().deliverLocation(where);
        kits::mapKitStandIn().deliverHeading(where);
        host_.settle();
        return Outcome::Ok;
    }
    return bad("kit pick FILE | kit cancel | kit scan CODE | kit move LAT LON");
}

Interpreter::Outcome Interpreter::alert(const std::string& which, std::string& message) {
    auto& d = host_.driver();
    auto panel = ui::Application::shared().topPanel();
    if (!panel) {
        message = "alert " + which + ": no alert or sheet on screen";
        return Outcome::Failed;
    }
    auto index = integer(which);
    if (!index) {
        message = "usage: alert N";
        return Outcome::BadUsage;
    }
    auto r = panel->kind() == ui::ModalPanel::Kind::Alert ? d.answerAlert(*index) : d.answerSheet(*index);
    host_.settle();
    if (!r) {
        message = "alert " + which + ": " + r.reason;
        return Outcome::Failed;
    }
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::tab(const std::string& which, std::string& message) {
    auto& d = host_.driver();
    auto tabs = d.visibleTabBarController();
    if (!tabs) {
        message = "tab " + which + ": no tab bar on screen";
        return Outcome::Failed;
    }
    std::optional<int> index = integer(which);
    if (!index) {
        const auto& items = tabs->tabBar()->items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].title == which) index = static_cast<int>(i);
    }
    if (!index) {
        std::vector<std::string> titles;
        for (auto& item : tabs->tabBar()->items()) titles.push_back(item.title);
        message = "tab " + which + ": no such tab; tabs: " + joinList(titles);
        return Outcome::Failed;
    }
    auto r = d.selectTab(*index);
    host_.settle();
    if (!r) {
        message = "tab " + which + ": " + r.reason;
        return Outcome::Failed;
    }
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::scrollAct(const std::string& cmd, const std::vector<std::string>& w,
                                            std::string& message) {
    auto& d = host_.driver();
    const std::string& target = w[1];
    // Wrong words are a usage error before anything is looked for.
    if (cmd == "swipe" && !integer(w[2])) {
        message = "usage: swipe TARGET|- N";
        return Outcome::BadUsage;
    }
    if (cmd == "scroll" && w[2] != "bottom" && !number(w[2])) {
        message = "usage: scroll TARGET Y|bottom";
        return Outcome::BadUsage;
    }
    ui::ScrollViewPtr sv;
    if (target == "-") {
        // The first visible scroll view (a paging one for swipe), in reading order.
        auto win = d.keyWindow();
        std::vector<ui::ViewPtr> all;
        if (win)
            all = win->findAll([&](const ui::View& v) {
                auto s = dynamic_cast<const ui::ScrollView*>(&v);
                return s && v.isVisible() && (cmd != "swipe" || s->isPagingEnabled());
            });
        if (!all.empty()) sv = std::dynamic_pointer_cast<ui::ScrollView>(all.front());
    } else {
        auto views = findTargets(d, target);
        for (auto& v : views) {
            for (auto p = v; p && !sv; p = p->superview()) sv = std::dynamic_pointer_cast<ui::ScrollView>(p);
            if (sv) break;
        }
    }
    if (!sv) {
        message = cmd + " " + target + ": no scroll view";
        return Outcome::Failed;
    }
    ui::Driver::Result r;
    if (cmd == "swipe") {
        auto page = integer(w[2]);
        if (!page) {
            message = "usage: swipe TARGET|- N";
            return Outcome::BadUsage;
        }
        r = ui::drive::swipeToPage(d, sv, *page);
    } else if (cmd == "scroll" && w[2] == "bottom") {
        // Dragged to the end: a list with a load-more footer starts it, as the finger pulls past.
        r = ui::drive::scrollTo(d, sv, {sv->contentOffset().x, sv->maximumContentOffset().y});
        if (r)
            for (const auto& v : sv->subviews())
                if (auto footer = std::dynamic_pointer_cast<ui::PullRefreshView>(v);
                    footer && footer->position() == ui::PullRefreshView::Position::Footer &&
                    footer->state() == ui::PullRefreshView::State::Normal) {
                    r = ui::drive::pullUp(d, sv);
                    break;
                }
    } else if (cmd == "scroll") {
        auto y = number(w[2]);
        if (!y) {
            message = "usage: scroll TARGET Y|bottom";
            return Outcome::BadUsage;
        }
        r = ui::drive::scrollTo(d, sv, {sv->contentOffset().x, *y});
    } else {
        r = ui::drive::pullToRefresh(d, sv);
    }
    host_.settle();
    if (!r) {
        message = cmd + " " + target + ": " + r.reason;
        return Outcome::Failed;
    }
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::expect(const std::string& text, double seconds, std::string& message) {
    auto& d = host_.driver();
    if (host_.runUntil([&] { return screenShows(d, text); }, seconds)) {
        host_.settle();
        return Outcome::Ok;
    }
    message =
        "expect \"" + text + "\": not on screen after " + std::to_string(static_cast<int>(seconds)) + " s";
    return Outcome::Failed;
}

Interpreter::Outcome Interpreter::shot(const std::string& file, std::string& message) {
    host_.settle();
    ui::raster::RenderNotes notes;
    auto pixels = ui::raster::renderScreen(&notes);
    std::string error;
    if (!ui::raster::writePng(pixels, file, &error)) {
        message = "shot: " + error;
        return Outcome::Failed;
    }
    out_ << file << " " << pixels.width << "x" << pixels.height << shotRemarks(notes) << "\n";
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::defaults(const std::vector<std::string>& w) {
    auto& store = fnd::defaults();
    if (w.size() == 2) {
        auto v = store.object(w[1]);
        out_ << w[1] << " = " << (v ? maskedValue(w[1], *v) : std::string("(not set)")) << "\n";
        return Outcome::Ok;
    }
    fnd::Value stored = store.storedSnapshot();
    std::vector<std::string> keys;
    for (auto it = stored.begin(); it != stored.end(); ++it) keys.push_back(it.key());
    // The server settings the host points at its service live in the volatile layer.
    for (const char* k : {scoketDelegate::kHostKey, scoketDelegate::kPortKey, VQHTTPRequest::kHostKey,
                          VQHTTPRequest::kPortKey})
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    for (auto& k : keys)
        if (auto v = store.object(k)) out_ << k << " = " << maskedValue(k, *v) << "\n";
    return Outcome::Ok;
}

}  // namespace host

/*
 * Turns one line of text into a simulated finger's or phone's action on the hosted app, or into a
 * report about it. A line is split into words, matched against a static table by its first one or
 * two words, checked for its number of words and handed to that row's function. An action on a
 * view looks its target up by name, acts through the host's driver, lets the host settle and only
 * then reads off the result. Reports go to out_, the reason for a failure to message, and the
 * Outcome tells bad words (BadUsage) from an act that did not work (Failed). Values from the user
 * defaults pass through a mask before they are printed.
 */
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
#include "ui/ListPopover.h"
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

// Of fixed length, so the output does not tell how long a secret is: one of 3 letters and one of
// 30 print alike.
constexpr const char* kMask = "******";
// Used when the command gives no seconds. The help lines of expect and settle spell these numbers
// out as text, so change both together.
constexpr double kExpectDefaultSeconds = 10;
constexpr double kSettleDefaultSeconds = 10;

// Each byte goes through unsigned char because tolower is undefined for negative values, which
// bytes beyond ASCII would be where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A decimal number (a sign and fractions allowed); nothing for anything else.
std::optional<double> number(const std::string& s) {
    // strtod would stop at the end of an empty string too and pass the test below as 0.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole word must be used up, so "12px" is refused. strtod also reads "inf" and "nan" and
    // turns "1e999" into infinity; isfinite refuses those.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A whole number without a sign; nothing for anything else. At most nine digits are taken, so stoi
// cannot overflow: 999999999 still fits an int of 32 bits. "-1" gives nothing, which lets callers
// try the word as a title.
std::optional<int> integer(const std::string& s) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(s);
}

// Two items a and b become "a", "b", each in its own quotes; an empty list gives an empty string.
std::string joinList(const std::vector<std::string>& items) {
    std::string s;
    for (auto& i : items) s += (s.empty() ? "" : ", ") + ("\"" + i + "\"");
    return s;
}

// Copies a value with its secrets replaced. A secret key hides whatever stands under it, objects
// and lists included; otherwise the members of an object are judged by their own names, at any
// depth. So {"user": "a", "password": "b"} keeps a and loses b.
fnd::Value masked(const std::string& key, const fnd::Value& v) {
    if (Interpreter::isSecretKey(key)) {
        // An empty secret stays visible as empty, so the reader can tell it from one that is
        // filled in.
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
        // Elements have no name of their own and go on under the list's key; objects among them
        // are again judged member by member.
        for (const auto& e : v) out.push_back(masked(key, e));
        return out;
    }
    return v;
}

// A time in seconds at word i, else the default; nothing when the word is not one.
std::optional<double> secondsAt(const std::vector<std::string>& w, size_t i, double otherwise) {
    // The default is returned unchecked, even a negative one.
    if (w.size() <= i) return otherwise;
    auto s = number(w[i]);
    // Zero is a valid time; a negative one is refused like a word that is no number.
    if (!s || *s < 0) return std::nullopt;
    return s;
}

// "kit pick" gives "kit". Without a blank find returns npos, and substr then takes the whole name.
// The result points into the caller's text, which must outlive it.
std::string_view firstWord(std::string_view name) {
    return name.substr(0, name.find(' '));
}

// "CMD TARGET: ambiguous" with each candidate under the name that picks it alone.
std::string ambiguity(const std::string& cmd, const std::string& target,
                      const std::vector<ui::ViewPtr>& views) {
    // The numbers start at 1 and follow the order of views, so the second of two views named OK is
    // listed as OK#2.
    std::string out = cmd + " " + target + ": ambiguous, " + std::to_string(views.size()) + " candidates:";
    for (size_t n = 0; n < views.size(); ++n)
        out += "\n  " + target + "#" + std::to_string(n + 1) + ": " + describeView(*views[n]);
    return out;
}

// The scroll view a target moves: the view itself, the list a popover holds, else the nearest
// scroll view around it.
ui::ScrollViewPtr scrollViewOf(const ui::ViewPtr& view) {
    // Asked first because a popover's list lies inside it, while the walk below only goes
    // outwards, from the view itself to its superviews.
    if (auto popover = std::dynamic_pointer_cast<ui::ListPopover>(view)) return popover->tableView();
    for (auto p = view; p; p = p->superview())
        if (auto sv = std::dynamic_pointer_cast<ui::ScrollView>(p)) return sv;
    return nullptr;
}

}  // namespace

// One row of the command table. Act is a plain function pointer, so a row's lambda can capture
// nothing and gets the interpreter, the words and the message passed in. The string views point at
// literals and need no owner.
struct Interpreter::Command {
    struct HelpLine {
        std::string_view form, text;
    };
    using Act = Outcome (*)(Interpreter&, const std::vector<std::string>&, std::string&);

    std::string_view name;       // one word, or a group's word and the command's own ("kit pick")
    // Both bounds are inclusive. The second word of a group's command belongs to the name and is
    // not counted: "kit move 48 11" has two words.
    size_t least, most;          // words after the name
    std::vector<HelpLine> help;  // its lines in `help`; none for an alias
    std::string_view usageForm;  // in usage errors when not the first help line's form
    Act act;

    // A row without help lines must fill usageForm, as exit and help do: front() of an empty list
    // is undefined.
    std::string_view form() const { return usageForm.empty() ? help.front().form : usageForm; }
};

// Looks for the words anywhere in the key and in any case, so "UserPassword" and "sessionId" both
// match. It leans towards hiding: "keyboard" counts as secret because it contains "key".
bool Interpreter::isSecretKey(const std::string& key) {
    std::string k = lower(key);
    // The key was lowered above, so a word added here must be in small letters or it never
    // matches.
    for (const char* word : {"password", "passwd", "pwd", "key", "session", "conversationid", "secret"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

// The value as JSON text. The key matters for a plain value too, which has no member names to
// judge it by.
std::string Interpreter::maskedValue(const std::string& key, const fnd::Value& value) {
    return fnd::toJson(masked(key, value));
}

// Splits at blanks and tabs outside quotes: the line type name "a b" # note gives the three words
// type, name and a b. The flag inWord is kept apart from cur because a word can have begun and
// still be empty. Words read before an unclosed quote are returned along with the error.
std::vector<std::string> Interpreter::split(const std::string& line, std::string* error) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // A backslash is special only before a quote or another backslash, inside quotes as well
        // as outside; elsewhere it is an ordinary character. Tested first, so an escaped quote
        // neither opens nor closes anything.
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            cur += line[++i];
            inWord = true;
        } else if (quoted) {
            if (c == '"')
                quoted = false;
            else
                cur += c;
        } else if (c == '"') {
            // Opening a quote begins a word, so "" counts as an empty word. A quote may also open
            // in the middle of one: a"b c"d is the single word ab cd.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(cur));
            // A string that was moved from holds an unspecified value, so it is emptied before the
            // next word grows in it.
            cur.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            break;  // a comment ("field#2" is a word)
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (quoted && error) *error = "unclosed quote";
    if (inWord) words.push_back(std::move(cur));
    return words;
}

// Runs one line and returns how it went; message is set when the line is not understood or its
// command fails. Commands are found by name first and counted after, so a known command with too
// few or too many words answers with its own form.
Interpreter::Outcome Interpreter::run(const std::string& raw, std::string& message) {
    std::string line = raw;
    // Lines that end in CR LF keep the CR when they are cut at the LF; it would otherwise stick to
    // the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string splitError;
    auto w = split(line, &splitError);
    if (!splitError.empty()) {
        message = splitError;
        return Outcome::BadUsage;
    }
    // A blank line or one that holds only a comment does nothing and succeeds.
    if (w.empty()) return Outcome::Ok;
    const Command* chosen = nullptr;
    std::string forms;  // of every command under the first word
    for (const auto& c : commands()) {
        // The search goes through the whole table even after a match, since forms has to name the
        // group's other commands if none is chosen. For a lone "kit" it collects the four kit
        // forms, joined by bars.
        if (firstWord(c.name) != w[0]) continue;
        forms += (forms.empty() ? "" : " | ") + std::string(c.form());
        // A command of one word matches on w[0] alone; a group's command needs both words. The
        // pointer stays good because the table is static and never changes.
        if (c.name == w[0] || (w.size() > 1 && c.name == w[0] + " " + w[1])) chosen = &c;
    }
    if (forms.empty()) {
        message = "unknown command \"" + w[0] + "\" (try help)";
        return Outcome::BadUsage;
    }
    // A group's word alone or with a word of none of its commands: the group's forms.
    if (!chosen) return usage(forms, message);
    // The name takes one word or two: "tap OK" leaves 2 - 1 = 1, "kit move 48 11" leaves 4 - 2 =
    // 2.
    const size_t given = w.size() - (chosen->name == w[0] ? 1 : 2);
    if (given < chosen->least || given > chosen->most) return usage(chosen->form(), message);
    return chosen->act(*this, w, message);
}

// Returns BadUsage itself, so a caller can set the message and leave in one statement.
Interpreter::Outcome Interpreter::usage(std::string_view form, std::string& message) {
    message = "usage: " + std::string(form);
    return Outcome::BadUsage;
}

std::string Interpreter::help() {
    std::string out = "commands:\n";
    for (const auto& c : commands())
        for (const auto& line : c.help) {
            // "tap TARGET" has 10 characters and gets 23 - 10 = 13 blanks, so its text starts 25
            // characters in, the indent included. "pick TARGET|- ROW|TITLE [WHEEL]" has 31 and
            // gets two. A form without a text, such as quit, ends with no blanks after it.
            out += "  " + std::string(line.form);
            // The descriptions stand in one column; a longer form takes two blanks before its own.
            if (!line.text.empty())
                out += std::string(line.form.size() < 23 ? 23 - line.form.size() : 2, ' ') +
                       std::string(line.text);
            out += "\n";
        }
    return out;
}

// Built once, at the first call, and shared by all interpreters. A row's function gets the full
// list of words, name included: the first argument is w[1] for a plain command and w[2] for one of
// a group. The bounds in a row are what allows its function to index w without checking again.
const std::vector<Interpreter::Command>& Interpreter::commands() {
    using W = const std::vector<std::string>&;
    // The largest size_t, so the test for too many words can never hold.
    constexpr size_t kAny = static_cast<size_t>(-1);
    // In the order `help` lists them.
    static const std::vector<Command> table = {
        {"screen",
         0,
         0,
         {{"screen", "what is on screen now"}},
         {},
         [](Interpreter& i, W, std::string&) {
             i.out_ << screenReport(i.host_.driver());
             return Outcome::Ok;
         }},
        {"tap",
         1,
         1,
         {{"tap TARGET",
           "outlet name or visible text (button, row, tile, tab, bar item); TARGET#N: the Nth"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.tap(w[1], m); }},
        {"type",
         1,
         kAny,
         {{"type TARGET TEXT", "replaces what a field holds with TEXT"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.editText(w, m); }},
        {"clear",
         1,
         1,
         {{"clear TARGET", "empties a field"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.editText(w, m); }},
        {"toggle",
         1,
         1,
         {{"toggle TARGET", "flips a switch"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.control(w, m); }},
        {"slide",
         2,
         2,
         {{"slide TARGET VALUE", "moves a slider to VALUE"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.control(w, m); }},
        {"segment",
         2,
         2,
         {{"segment TARGET N|TITLE", "selects a segment"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.control(w, m); }},
        {"pick",
         2,
         3,
         {{"pick TARGET|- ROW|TITLE [WHEEL]", "turns a picker's wheel to a row"},
          {"pick TARGET|- DATE", "sets a date picker (yyyy-MM-dd, yyyy-MM-dd HH:mm or HH:mm)"}},
         "pick TARGET|- ROW|TITLE|DATE [WHEEL]",
         [](Interpreter& i, W w, std::string& m) { return i.pick(w, m); }},
        {"kit pick",
         1,
         1,
         {{"kit pick FILE", "the photo picker or camera picks the picture (the open one, else the next)"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.kitAnswer(w, m); }},
        {"kit cancel",
         0,
         0,
         {{"kit cancel", "the photo picker or camera is cancelled (the open one, else the next)"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.kitAnswer(w, m); }},
        {"kit scan",
         1,
         1,
         {{"kit scan CODE", "the open code scanner reads CODE"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.kitScan(w[2], m); }},
        {"kit move",
         2,
         2,
         {{"kit move LAT LON", "the phone moves to that position"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.kitMove(w[2], w[3], m); }},
        {"alert",
         1,
         1,
         {{"alert N", "presses button N of the alert or sheet on top"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.alert(w[1], m); }},
        {"back",
         0,
         0,
         {{"back", "goes back one page"}},
         {},
         [](Interpreter& i, W, std::string& m) { return i.finish("back", i.host_.driver().back(), m); }},
        {"tab",
         1,
         1,
         {{"tab N|TITLE", "selects a tab"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.tab(w[1], m); }},
        {"swipe",
         2,
         2,
         {{"swipe TARGET|- N", "swipes a paging view to page N"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.scrollAct(w, m); }},
        {"scroll",
         2,
         2,
         {{"scroll TARGET Y|bottom",
           "scrolls a scroll view, table or popover list to offset Y within its content, or to its end (a "
           "list loads more)"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.scrollAct(w, m); }},
        {"press",
         1,
         1,
         {{"press TARGET", "a long press (home tiles: the editing mode)"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.press(w[1], m); }},
        {"pull",
         1,
         1,
         {{"pull TARGET", "pulls to refresh"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.scrollAct(w, m); }},
        {"wait",
         1,
         1,
         {{"wait SECONDS", "runs the app for that long"}},
         {},
         [](Interpreter& i, W w, std::string& m) {
             // The -1 is never used: the row demands one word, so the default does not come into
             // play.
             auto seconds = secondsAt(w, 1, -1);
             if (!seconds) return usage(formOf("wait"), m);
             i.host_.runFor(*seconds);
             i.host_.settle();
             return Outcome::Ok;
         }},
        {"settle",
         0,
         1,
         {{"settle [SECONDS]", "runs the app until nothing is queued, loading or moving (at most 10 s)"}},
         {},
         [](Interpreter& i, W w, std::string& m) {
             auto seconds = secondsAt(w, 1, kSettleDefaultSeconds);
             if (!seconds) return usage(formOf("settle"), m);
             return i.settleFully(*seconds);
         }},
        {"expect",
         1,
         2,
         {{"expect TEXT [SECONDS]", "waits for TEXT on screen (default 10 s)"}},
         {},
         [](Interpreter& i, W w, std::string& m) {
             // The text is a single word here, so one with blanks must be quoted; the second word
             // is the time.
             auto seconds = secondsAt(w, 2, kExpectDefaultSeconds);
             if (!seconds) return usage(formOf("expect"), m);
             return i.expect(w[1], *seconds, m);
         }},
        {"shot",
         1,
         1,
         {{"shot FILE.png", "saves the screen as a picture (naming boxes and undrawn views)"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.shot(w[1], m); }},
        {"defaults",
         0,
         1,
         {{"defaults [KEY]", "user-defaults values (secrets masked)"}},
         {},
         [](Interpreter& i, W w, std::string&) { return i.defaults(w); }},
        {"service",
         0,
         0,
         {{"service", "the service's addresses"}},
         {},
         [](Interpreter& i, W, std::string&) {
             i.out_ << i.host_.serviceReport();
             return Outcome::Ok;
         }},
        {"inbox",
         0,
         0,
         {{"inbox", "texts the built-in service sent (verification codes)"}},
         {},
         [](Interpreter& i, W, std::string& m) { return i.inbox(m); }},
        {"world car",
         2,
         2,
         {{"world car LAT LON", "moves the demo car in the built-in service's world"}},
         {},
         [](Interpreter& i, W w, std::string& m) { return i.worldCar(w[2], w[3], m); }},
        {"quit", 0, 0, {{"quit", ""}}, {}, [](Interpreter&, W, std::string&) { return Outcome::Quit; }},
        {"exit", 0, 0, {}, "quit", [](Interpreter&, W, std::string&) { return Outcome::Quit; }},
        {"help",
         0,
         kAny,
         {},
         "help",
         [](Interpreter& i, W, std::string&) {
             i.out_ << help();
             return Outcome::Ok;
         }},
    };
    return table;
}

// Usage errors raised inside a command take their form from the table, so they read like its help.
// A name that is not in the table comes back as it was given.
std::string_view Interpreter::formOf(std::string_view name) {
    for (const auto& c : commands())
        if (c.name == name) return c.form();
    return name;
}

// Serves type and clear, told apart by w[0]. "type TARGET" without a text is allowed and replaces
// the content with an empty string.
Interpreter::Outcome Interpreter::editText(const std::vector<std::string>& w, std::string& message) {
    // The text is the rest of the words, one blank between them (quote it to keep more).
    std::string text;
    for (size_t i = 2; i < w.size(); ++i) text += (i > 2 ? " " : "") + w[i];
    ui::ViewPtr view;
    // Leaves with oneTarget's message already set when the target is missing or ambiguous.
    if (auto o = oneTarget(w[0], w[1], view, message); o != Outcome::Ok) return o;
    auto& d = host_.driver();
    return finish(w[0] + " " + w[1], w[0] == "type" ? d.replaceText(view, text) : d.clearText(view), message);
}

Interpreter::Outcome Interpreter::press(const std::string& target, std::string& message) {
    ui::ViewPtr view;
    if (auto o = oneTarget("press", target, view, message); o != Outcome::Ok) return o;
    // A finger held down, then lifted.
    using State = ui::GestureRecognizer::State;
    return finish("press " + target, host_.driver().longPress(view, {State::Began, State::Ended}), message);
}

// The host returns the names of what is still busy; an empty list means that it came to rest in
// time.
Interpreter::Outcome Interpreter::settleFully(double seconds) {
    auto still = host_.settleFully(seconds);
    // Not a failure: a page may keep a spinner for good. The script sees what it waited for.
    if (!still.empty()) out_ << "settle: still busy after " << seconds << " s: " << joinList(still) << "\n";
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::inbox(std::string& message) {
    auto* service = host_.service();
    // No service object means that the app talks to one outside this host, whose texts cannot be
    // read from here.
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
    // Checked before the service is, so wrong words are a usage error with or without a built-in
    // service. The limits themselves are allowed.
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
        // A reference, so the edits land in the car itself. A position that is not an object is
        // replaced by an empty one, as named members could not be set in it; an existing one keeps
        // its other members.
        auto& position = car["position"];
        if (!position.is_object()) position = fnd::Value::object();
        position["lat"] = *la;
        position["lon"] = *lo;
        position["time"] = fnd::formatDate(when, "yyyy-MM-dd HH:mm:ss");
    });
    // Saved after the edit, so that the saved state has the new position.
    service->saveState();
    out_ << "the car " << sim::World::kDemoVin << " stands at " << lat << ", " << lon << "\n";
    return Outcome::Ok;
}

// Tries the meanings of a target from the top of the screen down: a button of the open alert or
// sheet, a view, a tab, a bar item, a part drawn inside a view. The first that fits is tapped and
// the rest are not looked at. A panel without such a button does not end the search.
Interpreter::Outcome Interpreter::tap(const std::string& target, std::string& message) {
    auto& d = host_.driver();
    // Hides the member of the same name within this method: it takes no message, as it uses the
    // one from outside. The host settles before the result is read, after a failed tap too.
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
            // Buttons count from 0 in the order of their titles, the same number that the alert
            // command takes.
            int index = static_cast<int>(it - titles.begin());
            return finish(panel->kind() == ui::ModalPanel::Kind::Alert ? d.answerAlert(index)
                                                                       : d.answerSheet(index));
        }
    }
    auto views = findTargets(d, target);
    // Several matches are not guessed at; the message lists the TARGET#N names to choose from.
    if (views.size() > 1) {
        message = ambiguity("tap", target, views);
        return Outcome::Failed;
    }
    if (views.size() == 1) {
        const auto& v = views.front();
        // A row or a tile is tapped through its list, as a finger selects it; a view in it with
        // taps of its own (a city label) takes the tap itself.
        for (auto p = v; p && v->gestureRecognizers().empty(); p = p->superview()) {
            // Climbs until the superview is a list, at which point p is the row or tile. From a
            // label in a row it goes label, content, cell, and the cell's index path is then
            // selected. The gesture test in the loop looks at the tapped view v, not at p.
            auto sup = p->superview();
            if (auto table = std::dynamic_pointer_cast<ui::TableView>(sup)) {
                // Something in the table that is no row, or a control inside a row, is not a
                // selection: the loop ends and the view itself is tapped below.
                if (auto ip = table->indexPathForCell(*p))
                    if (!std::dynamic_pointer_cast<ui::Control>(v))
                        return finish(ui::drive::selectRow(d, table, *ip));
                break;
            }
            // The same rule for tiles. The nearest list decides; one further out is not asked.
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
        // With equal titles the first tab is taken. A hidden tab bar is passed over, as a finger
        // could not reach it.
        const auto& items = tabs->tabBar()->items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].title == target) return finish(d.selectTab(static_cast<int>(i)));
    }
    // The reason is read as a code here: "no bar button" at its start means that none has this
    // name, and the search goes on. Any other failure is a button that was found but not pressed,
    // and it is reported. The driver's wording and this test must stay the same.
    if (auto r = d.pressBarButton(target); r || r.reason.rfind("no bar button", 0) != 0) return finish(r);
    // A part inside a view: a chart's bar, a map's pin.
    auto holders = findPartHolders(d, target);
    // Here several matches are no error; the first view that holds such a part is used.
    if (!holders.empty()) return finish(d.tapPart(holders.front(), target));
    message = "tap " + target + ": not found; on screen: " + joinList(tappableNames(d));
    return Outcome::Failed;
}

// Finds the one view that a command works on. The view is set only when the result is Ok; none or
// several matches fail with a message that lists what could have been meant.
Interpreter::Outcome Interpreter::oneTarget(const std::string& cmd, const std::string& target,
                                            ui::ViewPtr& view, std::string& message) {
    auto& d = host_.driver();
    auto views = findTargets(d, target);
    if (views.empty()) {
        message = cmd + " " + target + ": not found; on screen: " + joinList(tappableNames(d));
        return Outcome::Failed;
    }
    if (views.size() > 1) {
        message = ambiguity(cmd, target, views);
        return Outcome::Failed;
    }
    view = views.front();
    return Outcome::Ok;
}

// The common end of most acts. The host settles first, even after a failure, so that an alert
// which is just coming up is already there when the panels are read for the message.
Interpreter::Outcome Interpreter::finish(const std::string& what, const ui::Driver::Result& r,
                                         std::string& message) {
    host_.settle();
    if (!r) {
        message = what + ": " + r.reason;
        // Which alert stood in the way: one that came up on its own is otherwise hard to trace.
        if (auto panels = host_.driver().panelsOnScreen(); !panels.empty())
            message += " (" + panels.front() + ")";
    }
    return r ? Outcome::Ok : Outcome::Failed;
}

// Serves toggle, slide and segment. All three need exactly one view, so the target is looked up
// before the value is read.
Interpreter::Outcome Interpreter::control(const std::vector<std::string>& w, std::string& message) {
    auto& d = host_.driver();
    const std::string& cmd = w[0];
    ui::ViewPtr view;
    if (auto o = oneTarget(cmd, w[1], view, message); o != Outcome::Ok) return o;
    const std::string what = cmd + " " + w[1];
    // Returns before w[2] is touched: toggle has two words only.
    if (cmd == "toggle") return finish(what, d.toggle(view), message);
    if (cmd == "slide") {
        auto value = number(w[2]);
        if (!value) {
            return usage(formOf("slide"), message);
        }
        return finish(what, d.slide(view, static_cast<float>(*value)), message);
    }
    // A segment by its index or its title.
    auto seg = std::dynamic_pointer_cast<ui::SegmentedControl>(view);
    // Digits are taken as an index even if a segment has them as its title; titles are compared
    // only when the word is no number.
    std::optional<int> index = integer(w[2]);
    if (seg && !index)
        for (int i = 0; i < seg->numberOfSegments() && !index; ++i)
            if (seg->titleForSegment(i) == w[2]) index = i;
    if (seg && !index) {
        message = what + ": no segment \"" + w[2] + "\"; " + seg->describe();
        return Outcome::Failed;
    }
    // For a segmented control the index is set by now. The 0 stands in when the view is something
    // else and the word is no number, and the driver's answer about that view is what gets
    // reported.
    return finish(what, d.selectSegment(view, index.value_or(0)), message);
}

// Serves wheels and date pickers; the kind of view that the target turns out to be decides how the
// words are read. The fourth word, if there is one, is a wheel's number for the first and the time
// of day for the second.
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
                return usage("pick TARGET ROW|TITLE [WHEEL]", message);
            }
            wheel = *c;
        }
        // A row by its number or its title.
        std::optional<int> row = integer(w[2]);
        // The wheel is checked before its titles are read, so one beyond the last finds no row. A
        // row given as a number goes to the driver without a check here.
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
        // Reading and writing both use the picker's own zone; with another one the day or the hour
        // could shift.
        const std::string zone = picker->timeZone();
        std::optional<double> date;
        for (const char* pattern : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd"})
            if (!date) date = fnd::parseDate(text, pattern, zone);
        if (!date) {
            // A time alone keeps the day the picker shows.
            std::string day = fnd::formatDate(picker->date(), "yyyy-MM-dd", zone);
            // "08:30" is put behind the day shown and read as one date and time. Other text that
            // fits no pattern ends up here too, fails again and becomes the usage error.
            date = fnd::parseDate(day + " " + text, "yyyy-MM-dd HH:mm", zone);
        }
        if (!date) {
            return usage("pick TARGET DATE (yyyy-MM-dd, yyyy-MM-dd HH:mm or HH:mm)", message);
        }
        return finish(what, ui::drive::pickDate(d, picker, *date), message);
    }
    message = what + ": not a picker: " + describeView(*view);
    return Outcome::Failed;
}

// Serves kit pick and kit cancel. An answer without an image stands for a cancel, which is why
// cancel leaves it untouched.
Interpreter::Outcome Interpreter::kitAnswer(const std::vector<std::string>& w, std::string& message) {
    auto& picker = kits::imagePickerStandIn();
    kits::ImagePickerStandIn::Answer answer;
    if (w[1] == "pick") {
        // Loaded before the picker is touched, so a file that cannot be read leaves no answer
        // behind for the next picker.
        answer.image = ui::Image::fromFile(w[2]);
        if (!answer.image) {
            message = "kit pick: no picture " + w[2];
            return Outcome::Failed;
        }
    }
    // The picker on screen answers now; else the next one to open answers so.
    bool now = answer.image ? picker.pick(answer.image) : picker.cancel();
    // Kept only when no picker was open; otherwise the same answer would also go to the next one
    // that opens.
    if (!now) picker.setNextAnswer(answer);
    out_ << (now ? "the open picker answered\n" : "the next picker will answer so\n");
    host_.settle();
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::kitScan(const std::string& code, std::string& message) {
    // Read as the first kind of code the open scanner looks for.
    std::string type;
    // A session counts as a scanner when it runs, has an input and an output, and that output
    // looks for at least one type of code. The first such session decides the type.
    for (auto& s : kits::cameraStandIn().runningSessions())
        if (s->hasInput() && s->output() && !s->output()->codeTypes().empty()) {
            type = s->output()->codeTypes().front();
            break;
        }
    // With no type nothing is sent. A count of 0 means that nobody received the code, which is
    // reported like a missing scanner.
    if (type.empty() || kits::cameraStandIn().emitCode(type, code) == 0) {
        message = "kit scan: no code scanner is open";
        return Outcome::Failed;
    }
    host_.settle();
    return Outcome::Ok;
}

Interpreter::Outcome Interpreter::kitMove(const std::string& latText, const std::string& lonText,
                                          std::string& message) {
    auto lat = number(latText), lon = number(lonText);
    // Both limits are allowed: 90 and -180 pass, 90.5 does not.
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        return usage("kit move LAT LON (degrees)", message);
    kits::UserLocation where{{*lat, *lon}, 0};
    // Location services that start later begin there too.
    kits::mapKitStandIn().setStartFix(where);
    kits::mapKitStandIn().deliverLocation(where);
    kits::mapKitStandIn().deliverHeading(where);
    host_.settle();
    return Outcome::Ok;
}

// Takes the button's number, counted from 0; its title works with tap instead. Whether the number
// is in range is left to the driver, whose reason is passed on.
Interpreter::Outcome Interpreter::alert(const std::string& which, std::string& message) {
    auto& d = host_.driver();
    auto panel = ui::Application::shared().topPanel();
    if (!panel) {
        message = "alert " + which + ": no alert or sheet on screen";
        return Outcome::Failed;
    }
    auto index = integer(which);
    if (!index) {
        return usage(formOf("alert"), message);
    }
    auto r = panel->kind() == ui::ModalPanel::Kind::Alert ? d.answerAlert(*index) : d.answerSheet(*index);
    host_.settle();
    if (!r) {
        message = "alert " + which + ": " + r.reason;
        return Outcome::Failed;
    }
    return Outcome::Ok;
}

// A tab by its number, counted from 0, or by its title. Digits are always read as a number.
Interpreter::Outcome Interpreter::tab(const std::string& which, std::string& message) {
    auto& d = host_.driver();
    auto tabs = d.visibleTabBarController();
    if (!tabs) {
        message = "tab " + which + ": no tab bar on screen";
        return Outcome::Failed;
    }
    std::optional<int> index = integer(which);
    if (!index) {
        // The loop does not stop at a match, so of equal titles the last one counts.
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

// Serves swipe, scroll and pull. They share the search for a scroll view and differ only in what
// is then done with it.
Interpreter::Outcome Interpreter::scrollAct(const std::vector<std::string>& w, std::string& message) {
    auto& d = host_.driver();
    const std::string& cmd = w[0];
    const std::string& target = w[1];
    // Wrong words are a usage error before anything is looked for.
    if (cmd == "swipe" && !integer(w[2])) {
        return usage(formOf("swipe"), message);
    }
    if (cmd == "scroll" && w[2] != "bottom" && !number(w[2])) {
        return usage(formOf("scroll"), message);
    }
    ui::ScrollViewPtr sv;
    if (target == "-") {
        // The first visible scroll view (a paging one for swipe), in reading order.
        auto win = d.keyWindow();
        std::vector<ui::ViewPtr> all;
        if (win)
            all = win->findAll([&](const ui::View& v) {
                auto s = dynamic_cast<const ui::ScrollView*>(&v);
                // Only swipe insists on paging; scroll and pull take the first visible scroll view
                // of any kind.
                return s && v.isVisible() && (cmd != "swipe" || s->isPagingEnabled());
            });
        if (!all.empty()) sv = std::dynamic_pointer_cast<ui::ScrollView>(all.front());
    } else {
        // Several matches are no error here: the first one that is, holds or lies in a scroll view
        // is used.
        for (auto& v : findTargets(d, target))
            if ((sv = scrollViewOf(v))) break;
    }
    if (!sv) {
        message = cmd + " " + target + ": no scroll view";
        return Outcome::Failed;
    }
    ui::Driver::Result r;
    if (cmd == "swipe") {
        auto page = integer(w[2]);
        if (!page) {
            return usage(formOf("swipe"), message);
        }
        r = ui::drive::swipeToPage(d, sv, *page);
    } else if (cmd == "scroll" && w[2] == "bottom") {
        // Dragged to the end: a list with a load-more footer starts it, as the finger pulls past.
        r = ui::drive::scrollTo(d, sv, {sv->contentOffset().x, sv->maximumContentOffset().y});
        // Looks for the footer only after the drag has worked. One that is not in its Normal
        // state, because it is loading already for instance, is left alone.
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
            return usage(formOf("scroll"), message);
        }
        // A finger's drag comes to rest within the content.
        r = ui::drive::scrollTo(d, sv,
                                {sv->contentOffset().x,
                                 std::clamp(*y, sv->minimumContentOffset().y, sv->maximumContentOffset().y)});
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
    // The app keeps running while the text is looked for, so what a timer or an answer brings up
    // in the meantime is found.
    if (host_.runUntil([&] { return screenShows(d, text); }, seconds)) {
        host_.settle();
        return Outcome::Ok;
    }
    // The cast drops the fraction: after 2.5 seconds the message says 2 s.
    message =
        "expect \"" + text + "\": not on screen after " + std::to_string(static_cast<int>(seconds)) + " s";
    return Outcome::Failed;
}

Interpreter::Outcome Interpreter::shot(const std::string& file, std::string& message) {
    // The app comes to rest first, so that the picture does not catch it halfway through a change.
    host_.settle();
    ui::raster::RenderNotes notes;
    // Fills notes while drawing; they become the remarks behind the size, as in "home.png 320x480"
    // and what follows.
    auto pixels = ui::raster::renderScreen(&notes);
    std::string error;
    if (!ui::raster::writePng(pixels, file, &error)) {
        message = "shot: " + error;
        return Outcome::Failed;
    }
    out_ << file << " " << pixels.width << "x" << pixels.height << shotRemarks(notes) << "\n";
    return Outcome::Ok;
}

// With a key it prints that value, or "(not set)"; without one it lists the known keys in order.
// Both ways go through maskedValue under the key's own name, so a new way of printing must do the
// same.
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
    // Sorted after the server keys have been added, so that they fall into place among the others.
    std::sort(keys.begin(), keys.end());
    // The value is asked for again by key and not taken from the snapshot, which lacks what lives
    // in the volatile layer. A key without a value is left out.
    for (auto& k : keys)
        if (auto v = store.object(k)) out_ << k << " = " << maskedValue(k, *v) << "\n";
    return Outcome::Ok;
}

}  // namespace host

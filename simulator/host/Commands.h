#pragma once
// The app host's commands, one per line ("#" starts a comment), worked through the UI
// toolkit's driver: screen, tap, type, clear, toggle, slide, segment, pick, alert, back, tab,
// press, swipe, scroll, pull, wait, settle, expect, shot, kit, defaults, service, inbox, world,
// quit. One table holds them with their forms: `help` and the usage errors come from it.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"

namespace host {

class Interpreter {
  public:
    enum class Outcome {
        Ok,
        Failed,    // an act was refused, an expect timed out, a target was not found
        BadUsage,  // unknown command or wrong arguments
        Quit,
    };

    Interpreter(Host& host, std::ostream& out) : host_(host), out_(out) {}

    // Runs one line; `message` says what went wrong.
    Outcome run(const std::string& line, std::string& message);

    // Words of a line: blanks split, "double quotes" keep blanks, \" and \\ stand for a quote and
    // a backslash (in quotes or out), and a # that begins a word outside quotes starts a comment.
    static std::vector<std::string> split(const std::string& line, std::string* error = nullptr);
    // The value shown by `defaults`: passwords, keys and session ids masked, also inside
    // dictionaries.
    static std::string maskedValue(const std::string& key, const fnd::Value& value);
    static bool isSecretKey(const std::string& key);

  private:
    // One command: its name, how many words it takes, its lines in `help` and what it does.
    struct Command;
    static const std::vector<Command>& commands();
    static std::string help();
    // The form usage errors give for a command.
    static std::string_view formOf(std::string_view name);
    static Outcome usage(std::string_view form, std::string& message);

    Outcome tap(const std::string& target, std::string& message);
    // The one view a target names; Failed with the candidates when none or several.
    Outcome oneTarget(const std::string& cmd, const std::string& target, ui::ViewPtr& view,
                      std::string& message);
    // Settles, then Ok or Failed with "CMD TARGET: reason".
    Outcome finish(const std::string& what, const ui::Driver::Result& r, std::string& message);
    Outcome editText(const std::vector<std::string>& words, std::string& message);
    Outcome control(const std::vector<std::string>& words, std::string& message);
    Outcome pick(const std::vector<std::string>& words, std::string& message);
    Outcome kitAnswer(const std::vector<std::string>& words, std::string& message);
    Outcome kitScan(const std::string& code, std::string& message);
    Outcome kitMove(const std::string& lat, const std::string& lon, std::string& message);
    Outcome alert(const std::string& which, std::string& message);
    Outcome tab(const std::string& which, std::string& message);
    Outcome scrollAct(const std::vector<std::string>& words, std::string& message);
    Outcome press(const std::string& target, std::string& message);
    Outcome settleFully(double seconds);
    Outcome expect(const std::string& text, double seconds, std::string& message);
    Outcome shot(const std::string& file, std::string& message);
    Outcome defaults(const std::vector<std::string>& words);
    Outcome inbox(std::string& message);
    Outcome worldCar(const std::string& lat, const std::string& lon, std::string& message);

    Host& host_;
    std::ostream& out_;
};

}  // namespace host

#pragma once
// One virtual runtime for a whole fuzz run, in a fresh temporary home folder with an empty bundle,
// removed at exit. Targets whose code under test logs or reads the home folder use it, and call
// endInput() after each input so the captured log does not grow for the whole run.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/Log.h"
#include "foundation/Runtime.h"

namespace fuzz {

class Home {
  public:
    static Home& get() {
        static Home home;
        return home;
    }
    const std::string& dir() const { return dir_; }
    fnd::Runtime& runtime() { return *runtime_; }
    // Under the home folder.
    std::string path(const std::string& relative) const { return dir_ + "/" + relative; }

  private:
    Home() {
        std::string pattern = (std::filesystem::temp_directory_path() / "volma-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/bundle");
        fnd::RuntimeOptions options;
        options.mode = fnd::RuntimeOptions::Mode::Virtual;
        options.homeDir = dir_;
        options.bundleDir = dir_ + "/bundle";
        runtime_ = std::make_unique<fnd::Runtime>(options);
    }
    ~Home() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
    std::unique_ptr<fnd::Runtime> runtime_;
};

inline void endInput() {
    Home::get().runtime().log().clear();
}

inline void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace fuzz

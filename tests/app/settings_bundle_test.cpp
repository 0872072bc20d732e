/*
 * Writes small Settings.bundle folders to disk and has AppDelegate gather the default values from
 * their pages. The helpers build pages and bundles, and defaultsOf() reads one bundle in a runtime
 * of its own, so no case sees another's files. The tests compare the merged values, then the
 * message of each packaging fault. The last one reads the bundle of the default runtime and checks
 * how registered defaults and stored values stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "app/AppDelegate.h"
#include "connection/scoketDelegate.h"
#include "foundation/Files.h"
#include "foundation/Plist.h"
#include "foundation/UserDefaults.h"
#include "support/TestRuntime.h"

namespace {

using Pages = std::vector<std::pair<std::string, fnd::Value>>;

// Key and DefaultValue are written only when given, so the same helper makes a group without a key
// and a setting without a default. A false value is still written; only null counts as not given.
fnd::Value entry(const char* type, const char* key = nullptr, fnd::Value value = nullptr) {
    fnd::Value s{{"Type", type}};
    if (key) s["Key"] = key;
    if (!value.is_null()) s["DefaultValue"] = value;
    return s;
}
// A null file leaves the File key out, which is the fault of the "child without file" case.
fnd::Value childPane(const char* file) {
    fnd::Value s{{"Type", "PSChildPaneSpecifier"}, {"Title", "more"}};
    if (file) s["File"] = file;
    return s;
}
fnd::Value page(std::vector<fnd::Value> specifiers) {
    return fnd::Value{{"PreferenceSpecifiers", fnd::Value(specifiers)}};
}

// A bundle folder holding Settings.bundle with the given pages (none: no Settings.bundle).
std::string makeBundle(const Pages& pages, bool withSettings = true) {
    // The caller owns the folder and removes it after use.
    auto dir = vtest::makeTempDir("volma-bundle-");
    if (!withSettings) return dir;
    auto settings = fnd::pathJoin(dir, "Settings.bundle");
    // Created even when there are no pages, so "no root page" fails on the missing plist and not
    // on the missing bundle.
    fnd::files::createDirectories(settings);
    for (const auto& [name, content] : pages)
        fnd::plist::writeFile(fnd::pathJoin(settings, name + ".plist"), content);
    return dir;
}

// The runtime has to stand before the delegate, since it supplies the bundle folder, and it
// outlives the delegate on return. A SettingsBundleFault passes through to the caller.
fnd::Value defaultsOf(const std::string& bundle) {
    vtest::TestRuntimeOptions options;
    options.bundleDir = bundle;
    vtest::TestRuntime rt(options);
    AppDelegate delegate;
    return delegate.defaultsFromPlistNamed("Root");
}

TEST(SettingsBundle, ChildPanesMergeAndLaterSpecifiersWin) {
    auto bundle = makeBundle({
        {"Root", page({entry("PSTextFieldSpecifier", "A", "root"), entry("PSTextFieldSpecifier", "B", "root"),
                       childPane("Child"), entry("PSTextFieldSpecifier", "B", "root again"),
                       entry("PSTextFieldSpecifier", "NoDefault"), entry("PSGroupSpecifier")})},
        {"Child",
         page({entry("PSTextFieldSpecifier", "A", "child"), entry("PSTextFieldSpecifier", "B", "child"),
               entry("PSToggleSwitchSpecifier", "C", true), entry("PSTextFieldSpecifier", "NoDefault")})},
    });
    auto defaults = defaultsOf(bundle);
    // Specifiers apply in order, with the child page merged where its pane stands. A goes from
    // "root" to "child"; B goes from "root" to "child" to "root again", as its last entry follows
    // the pane. NoDefault and the group leave no key.
    EXPECT_EQ(defaults, (fnd::Value{{"A", "child"}, {"B", "root again"}, {"C", true}}));
    fnd::files::remove(bundle);
}

TEST(SettingsBundle, PackagingFaultsEndTheStartWithTheirMessages) {
    struct Case {
        const char* name;
        Pages pages;
        bool withSettings;
        const char* message;
    };
    // The last case runs Root, Loop, Root: the message names the page that is entered a second
    // time, and without that stop the reading would never end.
    const std::vector<Case> cases{
        {"no bundle", {}, false, "Could not find Settings.bundle while loading defaults."},
        {"no root page", {}, true, "Could not load plist 'Root.plist' while loading defaults."},
        {"no specifiers",
         {{"Root", fnd::Value{{"Title", "x"}}}},
         true,
         "Could not find preferences entry in plist 'Root.plist' while loading defaults."},
        {"child without file",
         {{"Root", page({childPane(nullptr)})}},
         true,
         "Unable to get child plist name from plist 'Root.plist'"},
        {"missing child page",
         {{"Root", page({childPane("Gone")})}},
         true,
         "Could not load plist 'Gone.plist' while loading defaults."},
        {"page inside itself",
         {{"Root", page({childPane("Loop")})}, {"Loop", page({childPane("Root")})}},
         true,
         "Child plist 'Root.plist' includes itself while loading defaults."},
    };
    for (const auto& c : cases) {
        auto bundle = makeBundle(c.pages, c.withSettings);
        try {
            defaultsOf(bundle);
            // Reached only if nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no fault";
        } catch (const SettingsBundleFault& fault) {
            // Only this fault type is caught; another exception would leave the loop and fail the
            // test.
            EXPECT_EQ(std::string(fault.what()), c.message) << c.name;
        }
        fnd::files::remove(bundle);
    }
}

TEST(SettingsBundle, TheShippedBundleOffersOnlyTheFourServerKeysAndAStoredValueWins) {
    vtest::TestRuntime rt;
    auto delegate = std::make_shared<AppDelegate>();
    auto defaults = delegate->defaultsFromPlistNamed("Root");
    // Compares the whole set, so a further key with a default in the bundle would fail here. The
    // ports are text, not numbers.
    EXPECT_EQ(defaults, (fnd::Value{{scoketDelegate::kHostKey, "127.0.0.1"},
                                    {scoketDelegate::kPortKey, "9001"},
                                    {VQHTTPRequest::kHostKey, "127.0.0.1"},
                                    {VQHTTPRequest::kPortKey, "9002"}}));

    delegate->registerDefaultsFromSettingsBundle();
    auto& store = fnd::defaults();
    store.set(scoketDelegate::kHostKey, "10.0.0.8");
    EXPECT_EQ(store.stringForKey(scoketDelegate::kHostKey), "10.0.0.8");
    store.remove(scoketDelegate::kHostKey);
    EXPECT_EQ(store.stringForKey(scoketDelegate::kHostKey), "127.0.0.1");
}

}  // namespace

// The skin, splash and animated-image packages end to end: 104/13 from the world, archives
// from the content server, the skin folder and the stored versions afterwards, the skin's
// images on the next loading, and the animated image after the splash.

#include <gtest/gtest.h>
#include <zip.h>

#include "HomeFixture.h"
#include "connection/Messages.h"
#include "foundation/Files.h"
#include "foundation/Text.h"
#include "home/SkinPackages.h"
#include "service/ContentServer.h"
#include "ui/AnimatedImageView.h"
#include "ui/Gestures.h"
#include "widgets/UIButtonCountDown.h"

namespace {

using hometest::HomeTest;
using Entries = std::vector<std::pair<std::string, std::string>>;

// A GIF of one 1 × 1 frame.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x00\x00\x00\x00\x00,"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// A test first puts archives into the served folder with serve, then describes them with offer and
// sets the versions already held with store, and last calls load, which opens the page and sees
// the downloads through. The checks read the stored versions, the files in the skin folder and the
// number of requests the content server saw.
class PackagesTest : public HomeTest {
  protected:
    // The service gets the folder here, and serve can write into it only once it exists.
    void configureService(sim::LocalServiceOptions& options) override {
        ASSERT_TRUE(fnd::files::createDirectories(content));
        options.contentFolder = content;
    }

    // Entry names go into the archive exactly as given, so a test can also build one with "../" or
    // an absolute path in it.
    void serve(const std::string& name, const Entries& entries) {
        const auto path = fnd::pathJoin(content, name);
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zf, nullptr);
        for (const auto& [entry, bytes] : entries) {
            zip_fileinfo info{};
            ASSERT_EQ(zipOpenNewFileInZip(zf, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            // The call takes an unsigned length, so the size is narrowed; the test entries are a
            // few bytes long.
            zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
            zipCloseFileInZip(zf);
        }
        // Closing writes the archive's central directory. Until then the file cannot be read as a
        // zip, so this must come before the page asks for it.
        zipClose(zf, nullptr);
    }
    // The world's 104/13 reply fields; "{content}" is the content server.
    void offer(fnd::Value skins) {
        // The server's address is known only from the running service, hence the placeholder. The
        // value is taken by copy, so filling it in does not touch the caller's.
        const auto base = service->contentBase();
        for (auto& [key, value] : skins.items())
            if (value.is_string()) value = fnd::replaceAll(value.get<std::string>(), "{content}", base);
        world->setSection("skins", skins);
    }
    // Keys that are not named keep their value from an earlier loading, which tests with several
    // loadings rely on.
    void store(const std::map<std::string, std::string>& versions) {
        for (const auto& [key, value] : versions) fnd::defaults().set(key, value);
    }
    // Loads the home page and waits for its downloads.
    void load() {
        open();
        // The counter returns to zero for failed downloads too, so a missing archive does not hang
        // the wait. A failed ASSERT leaves only this helper; the test itself goes on.
        ASSERT_TRUE(rt.runUntil([&] { return home->packages().downloadsRunning == 0; }));
        driver.settle();
    }
    static std::string stored(const char* key) {
        auto v = fnd::defaults().object(key);
        return v ? fnd::textOf(*v) : "<none>";
    }
    // A missing file reads as "<missing>", so one comparison covers both the presence and the
    // bytes.
    static std::string skinFile(const std::string& name) {
        return fnd::files::read(fnd::pathJoin(home::skinFolder(), name)).value_or("<missing>");
    }
    static void putSkinFile(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(fnd::files::createDirectories(home::skinFolder()));
        ASSERT_TRUE(fnd::files::writeAtomic(fnd::pathJoin(home::skinFolder(), name), bytes));
    }
    // The count runs over the whole test and includes requests for files the server lacks, so
    // later checks compare with an earlier count or add up.
    size_t contentRequests() const { return service->content().requested().size(); }

    // The base class is constructed first, so its runtime can already give the home folder here.
    std::string content = fnd::pathJoin(rt.home(), "served");
};

TEST_F(PackagesTest, FirstStartStoresOneForEachAndEqualVersionsFetchNothing) {
    load();
    const auto asked = bodiesOf(msg::querySkinVersions);
    ASSERT_EQ(asked.size(), 1u);
    // With nothing stored, both versions are asked for as "1". The animated image's version is not
    // part of the question, although the reply may carry one.
    EXPECT_EQ(fnd::toJson(asked[0]), R"({"skinVer":"1","splashVer":"1","dpi":"7"})");
    EXPECT_EQ(stored(home::kSkinVerKey), "1");
    EXPECT_EQ(stored(home::kSplashVerKey), "1");
    EXPECT_EQ(stored(home::kGifVerKey), "1");
    EXPECT_EQ(contentRequests(), 0u);

    // The archive really is on the server, so a needless download would succeed and show up in
    // both the count and the skin folder.
    serve("skin2.zip", {{"sy41.png", "skin 2"}});
    offer({{"skinVer", "2"}, {"skinUrl", "{content}/skin2.zip"}, {"splashVer", "1"}, {"gifVer", "1"}});
    store({{home::kSkinVerKey, "2"}});
    load();
    // The first loading's question is still in the list, so the second one's is at the back.
    EXPECT_EQ(fnd::stringMember(bodiesOf(msg::querySkinVersions).back(), "skinVer"), "2");
    EXPECT_EQ(contentRequests(), 0u);
    EXPECT_EQ(skinFile("sy41.png"), "<missing>");
}

TEST_F(PackagesTest, NewPackagesLandInTheSkinFolderAndAreRecorded) {
    // One file that the new splash also brings and one that no package has: the first must be
    // overwritten, the second must survive.
    putSkinFile("qd01.png", "old splash");
    putSkinFile("other.png", "kept");
    serve("skin2.zip", {{"sy41.png", "monkey 2"},
                        {"syd01_float.png", "float"},
                        {"close.png", "close"},
                        {"sy03.png", "left"},
                        {"sy04.png", "right"},
                        {"tabs/tab1.png", "tab"}});
    serve("splash3.zip", {{"qd01.png", "splash 3"}});
    offer({{"skinVer", "2"},
           {"skinUrl", "{content}/skin2.zip"},
           {"splashVer", "3"},
           {"splashUrl", "{content}/splash3.zip"},
           {"gifVer", "1"}});
    store({{home::kSkinVerKey, "1"}, {home::kSplashVerKey, "1"}, {home::kGifVerKey, "1"}});
    load();
    // Skin and splash differ from the stored versions and are fetched; the animated image is at
    // "1" on both sides and is not.
    EXPECT_EQ(contentRequests(), 2u);
    EXPECT_EQ(skinFile("sy41.png"), "monkey 2");
    EXPECT_EQ(skinFile("tabs/tab1.png"), "tab");
    EXPECT_EQ(skinFile("qd01.png"), "splash 3");
    EXPECT_EQ(skinFile("other.png"), "kept");  // laid over, not replaced
    EXPECT_EQ(stored(home::kSkinVerKey), "2");
    EXPECT_EQ(stored(home::kSplashVerKey), "3");
    EXPECT_TRUE(fnd::files::exists(fnd::pathJoin(home::archiveFolder(), "skin2.zip")));  // archives stay

    // The next loading wears the skin: the small image, the floating image with its close
    // button, red title, the skin's bar buttons.
    load();
    EXPECT_TRUE(home->existSkinver);
    // The lock keeps the view alive after it leaves the page, so its missing superview can still
    // be checked below.
    auto top = home->packages().topImageView.lock();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->superview(), home->myscrollView.lock());
    EXPECT_EQ(home->titleLabel.lock()->textColor(), ui::Color::redColor());
    ASSERT_TRUE(driver.tap("closeButton"));
    EXPECT_FALSE(top->superview());

    // A lower version still unpacks but does not lower the stored one.
    serve("skin1b.zip", {{"sy41.png", "older monkey"}});
    // A different version is enough for a download, while recording needs a higher one: 1.5 is not
    // 2, so it is fetched and unpacked, but 1.5 < 2 leaves "2" stored. The splash matches its
    // stored "3" and stays out of it.
    offer({{"skinVer", "1.5"}, {"skinUrl", "{content}/skin1b.zip"}, {"splashVer", "3"}, {"gifVer", "1"}});
    load();
    EXPECT_EQ(skinFile("sy41.png"), "older monkey");
    EXPECT_EQ(stored(home::kSkinVerKey), "2");
}

TEST_F(PackagesTest, AVersionIsRecordedOnlyByItsOwnPackage) {
    // The old skin's marker is on disk; the new skin is missing on the server.
    putSkinFile("sy41.png", "old monkey");
    serve("splash2.zip", {{"qd01.png", "splash 2"}});
    offer({{"skinVer", "3"},
           {"skinUrl", "{content}/skin3.zip"},
           {"splashVer", "2"},
           {"splashUrl", "{content}/splash2.zip"},
           {"gifVer", "1"}});
    store({{home::kSkinVerKey, "1"}, {home::kSplashVerKey, "1"}, {home::kGifVerKey, "1"}});
    load();
    // Both archives were asked for; the one for the skin is counted although the server has none.
    EXPECT_EQ(contentRequests(), 2u);
    EXPECT_EQ(stored(home::kSplashVerKey), "2");
    EXPECT_EQ(stored(home::kSkinVerKey), "1");  // asked again at the next loading
    EXPECT_EQ(skinFile("sy41.png"), "old monkey");

    // "2.0" stored against "2" downloads again at every loading and stays "2.0".
    store({{home::kSplashVerKey, "2.0"}});
    const size_t before = contentRequests();
    load();
    // Two more requests: the splash again, and the skin, whose stored "1" still differs from the
    // offered "3".
    EXPECT_EQ(contentRequests(), before + 2);
    EXPECT_EQ(stored(home::kSplashVerKey), "2.0");
}

TEST_F(PackagesTest, AHostileOrBrokenArchiveInstallsNothing) {
    struct Case {
        const char* name;
        Entries entries;
        const char* raw;  // a file that is no zip, instead of entries
    };
    // The good entry stands before the bad one, so an installation that unpacked as it went would
    // already have replaced the old picture when it met the bad name.
    const Case cases[] = {
        {"an entry leaving the folder", {{"sy41.png", "evil monkey"}, {"../escaped.png", "x"}}, nullptr},
        {"an absolute entry", {{"sy41.png", "evil monkey"}, {"/tmp/abs.png", "x"}}, nullptr},
        {"no zip at all", {}, "this is not an archive"},
    };
    putSkinFile("sy41.png", "old monkey");
    // The version also names the archive, so each case has an address of its own and is newer than
    // the stored "1".
    int version = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "skin" + std::to_string(version) + ".zip";
        if (c.raw)
            ASSERT_TRUE(fnd::files::writeAtomic(fnd::pathJoin(content, name), c.raw));
        else
            serve(name, c.entries);
        offer({{"skinVer", std::to_string(version)},
               {"skinUrl", "{content}/" + name},
               {"splashVer", "1"},
               {"gifVer", "1"}});
        // Every case starts from the same stored versions, so only the skin is due for a download.
        store({{home::kSkinVerKey, "1"}, {home::kSplashVerKey, "1"}, {home::kGifVerKey, "1"}});
        load();
        // The count grows by one a case: version 2 expects 1 request, 3 expects 2 and 4 expects 3.
        // This shows that the refusal comes after the download and not from a skipped one.
        EXPECT_EQ(contentRequests(), static_cast<size_t>(version - 1));  // fetched, then refused
        EXPECT_EQ(skinFile("sy41.png"), "old monkey");
        EXPECT_EQ(stored(home::kSkinVerKey), "1");
        // The caches folder is checked because "../" would lead there from the skin folder.
        EXPECT_FALSE(fnd::files::exists(fnd::pathJoin(fnd::cachesDirectory(), "escaped.png")));
        // The old picture must be the only thing in the folder, with no leftovers of a half-done
        // unpacking.
        EXPECT_EQ(fnd::files::list(home::skinFolder()), std::vector<std::string>{"sy41.png"});
        ++version;
    }
}

TEST_F(PackagesTest, ANewerArchiveOfTheSameNameReplacesTheOlder) {
    serve("skin.zip", {{"sy41.png", "monkey 2"}});
    // No versions are stored beforehand, so this also shows that a first start installs an offered
    // package at once.
    offer({{"skinVer", "2"}, {"skinUrl", "{content}/skin.zip"}, {"splashVer", "1"}, {"gifVer", "1"}});
    load();
    ASSERT_EQ(stored(home::kSkinVerKey), "2");
    ASSERT_TRUE(fnd::files::remove(fnd::pathJoin(content, "skin.zip")));
    serve("skin.zip", {{"sy41.png", "monkey 3"}});
    // The address is the same as before, so the first skin.zip already lies in the archive folder.
    // The second download has to take its place, or "monkey 2" would be unpacked again.
    offer({{"skinVer", "3"}, {"skinUrl", "{content}/skin.zip"}, {"splashVer", "1"}, {"gifVer", "1"}});
    load();
    EXPECT_EQ(skinFile("sy41.png"), "monkey 3");
    EXPECT_EQ(stored(home::kSkinVerKey), "3");
}

TEST_F(PackagesTest, ArchivesNamedLikeTheSkinFoldersLeaveTheInstalledPackages) {
    serve("skin2.zip", {{"sy41.png", "monkey 2"}});
    serve("splash2.zip", {{"qd01.png", "splash 2"}});
    serve("gif2.zip", {{"sy100.gif", kGif}});
    offer({{"skinVer", "2"},
           {"skinUrl", "{content}/skin2.zip"},
           {"splashVer", "2"},
           {"splashUrl", "{content}/splash2.zip"},
           {"gifVer", "2"},
           {"gifUrl", "{content}/gif2.zip"}});
    load();
    ASSERT_EQ(stored(home::kSkinVerKey), "2");
    ASSERT_EQ(stored(home::kSplashVerKey), "2");
    ASSERT_EQ(stored(home::kGifVerKey), "2");

    // The address's last part is the name the download suggests.
    struct Case {
        const char* name;
        const char* versionKey;
        const char* urlKey;
        const char* marker;
    };
    // Both names belong to folders that the installation itself works with, the skin folder and
    // the one for unpacking. An archive put beside them under its own name would collide with
    // installed files.
    const Case cases[] = {
        {"skinVer", home::kSkinVerKey, "skinUrl", "sy41.png"},
        {".skinVer-unpacking", home::kSplashVerKey, "splashUrl", "qd01.png"},
    };
    // What the skin folder must hold at any moment. Each case updates only its own marker, so the
    // second case also checks that the first one's package is still there.
    std::map<std::string, std::string> installed = {
        {"sy41.png", "monkey 2"}, {"qd01.png", "splash 2"}, {"sy100.gif", kGif}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = "package 3 as " + std::string(c.name);
        // The served folder is used only to build the zip; its bytes are read back and the file
        // removed, since a route will answer with them under the odd name.
        serve("next.zip", {{c.marker, bytes}});
        const auto zip = fnd::files::read(fnd::pathJoin(content, "next.zip")).value_or("");
        ASSERT_TRUE(fnd::files::remove(fnd::pathJoin(content, "next.zip")));
        // The handler holds its own copy of the bytes, because it answers later, during load, and
        // stays registered after this round of the loop.
        service->content().route(std::string("/named/") + c.name, [zip](const auto&) {
            return sim::ContentServer::Answer{200, zip, "application/zip"};
        });
        // The offer starts from what is stored, so the one key overwritten below is the only
        // difference and a single package is fetched. In the second case that is skin "3", splash
        // "3" and animated image "2".
        fnd::Value skins{{"skinVer", stored(home::kSkinVerKey)},
                         {"splashVer", stored(home::kSplashVerKey)},
                         {"gifVer", stored(home::kGifVerKey)}};
        skins[c.versionKey] = "3";
        skins[c.urlKey] = std::string("{content}/named/") + c.name;
        offer(skins);
        load();
        installed[c.marker] = bytes;
        for (const auto& [file, content] : installed) EXPECT_EQ(skinFile(file), content) << file;
        EXPECT_EQ(stored(c.versionKey), "3");
        // The archive does keep the colliding name, but inside the archive folder, where it meets
        // neither skin folder.
        EXPECT_TRUE(fnd::files::exists(fnd::pathJoin(home::archiveFolder(), c.name)));
    }
    EXPECT_EQ(stored(home::kGifVerKey), "2");
}

TEST_F(PackagesTest, ASuggestedNameStaysInsideTheArchiveFolder) {
    struct Case {
        std::string suggested;
        std::string kept;  // the archive's name in the archive folder
    };
    // Only the last part of a path counts, so "../skinVer" becomes "skinVer". Where that part is
    // empty or just dots, as in "skinVer/" or "..", the name is "download". The line break is
    // dropped from within a name, and the 304 bytes of the first row are cut to 255, which costs
    // it the ending.
    const Case cases[] = {
        // Cut to what a file name may hold.
        {std::string(300, 'a') + ".zip", std::string(255, 'a')},
        {"..", "download"},
        {".", "download"},
        {"", "download"},
        {"/", "download"},
        {"skinVer/", "download"},
        {"../skinVer", "skinVer"},
        {"../../escaped", "escaped"},
        {"/tmp/absolute", "absolute"},
        {"line\nbreak", "linebreak"},
    };
    putSkinFile("sy41.png", "monkey 2");
    // The caches folder and the folders above it, up to the home folder.
    const auto caches = fnd::cachesDirectory();
    const std::vector<std::string> around = {caches, fnd::deletingLastPathComponent(caches), rt.home()};
    // The folder must exist before the listing below; otherwise the first installation would add
    // it to the caches folder and look like an escaped file.
    fnd::files::createDirectories(home::archiveFolder());
    std::vector<std::vector<std::string>> before;
    for (const auto& folder : around) before.push_back(fnd::files::list(folder));
    // Ten cases run from version 2 to 11. Each must be higher than the last to be recorded, and
    // "10" after "9" is so only when compared as numbers.
    int version = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        serve("gif.zip", {{"sy100.gif", kGif}});
        const auto downloaded = fnd::pathJoin(rt.home(), "downloaded.tmp");
        ASSERT_TRUE(fnd::files::move(fnd::pathJoin(content, "gif.zip"), downloaded));
        // The installation is called directly with a finished download, so a suggested name can be
        // tried without an address or a server that carries it.
        EXPECT_EQ(home::installPackage(home::Package::Gif, std::to_string(version), downloaded, c.suggested),
                  home::InstallOutcome::Installed);
        EXPECT_EQ(stored(home::kGifVerKey), std::to_string(version));
        EXPECT_EQ(skinFile("sy41.png"), "monkey 2");
        EXPECT_TRUE(fnd::files::exists(fnd::pathJoin(home::archiveFolder(), c.kept)));
        // The temporary download was not in the home folder when it was listed, so equal lists
        // mean both that nothing was written outside and that the installation took the download
        // away.
        for (size_t i = 0; i < around.size(); ++i)
            EXPECT_EQ(fnd::files::list(around[i]), before[i]) << around[i];
        ++version;
    }
}

// A name of 86 CJK characters (258 bytes, 262 with ".zip") is cut between characters to the
// 255 bytes a file name may hold: the archive is kept and its version recorded, so the next
// loading fetches nothing.
TEST_F(PackagesTest, ALongSuggestedNameIsCutToAFileName) {
    std::string name;
    // The character takes three bytes in UTF-8, which makes 86 * 3 = 258.
    for (int i = 0; i < 86; ++i) name += "皮";
    serve("gif.zip", {{"sy100.gif", kGif}});
    const auto zip = fnd::files::read(fnd::pathJoin(content, "gif.zip")).value_or("");
    ASSERT_TRUE(fnd::files::remove(fnd::pathJoin(content, "gif.zip")));
    service->content().route("/named/" + name + ".zip", [zip](const auto&) {
        return sim::ContentServer::Answer{200, zip, "application/zip"};
    });
    // The address must be plain ASCII, so the name is escaped in it, while the route above is
    // registered under the unescaped name.
    offer({{"skinVer", "1"},
           {"splashVer", "1"},
           {"gifVer", "2"},
           {"gifUrl", "{content}/named/" + fnd::percentEscapeStrict(name) + ".zip"}});
    store({{home::kSkinVerKey, "1"}, {home::kSplashVerKey, "1"}, {home::kGifVerKey, "1"}});
    load();
    ASSERT_EQ(contentRequests(), 1u);
    EXPECT_EQ(skinFile("sy100.gif"), kGif);
    EXPECT_EQ(stored(home::kGifVerKey), "2");
    // 85 characters of three bytes fill the 255 exactly; the 86th and the ending are gone.
    EXPECT_EQ(fnd::files::list(home::archiveFolder()), std::vector<std::string>{name.substr(0, 85 * 3)});
    load();
    EXPECT_EQ(contentRequests(), 1u);
}

// An older installation kept its archives in the caches folder itself, one of them perhaps under
// the archive folder's name.
TEST_F(PackagesTest, AnOlderArchiveOfTheArchiveFoldersNameGivesWay) {
    // A plain file now stands where the archive folder should be, so the folder cannot be created
    // until the file is out of the way.
    ASSERT_TRUE(fnd::files::writeAtomic(home::archiveFolder(), "an older archive"));
    serve("gif.zip", {{"sy100.gif", kGif}});
    const auto downloaded = fnd::pathJoin(rt.home(), "downloaded.tmp");
    ASSERT_TRUE(fnd::files::move(fnd::pathJoin(content, "gif.zip"), downloaded));
    EXPECT_EQ(home::installPackage(home::Package::Gif, "2", downloaded, "gif.zip"),
              home::InstallOutcome::Installed);
    EXPECT_EQ(stored(home::kGifVerKey), "2");
    EXPECT_EQ(skinFile("sy100.gif"), kGif);
    // This path can exist only if the file has turned into a folder.
    EXPECT_TRUE(fnd::files::exists(fnd::pathJoin(home::archiveFolder(), "gif.zip")));
}

TEST_F(PackagesTest, BadRepliesAndFailedDownloadsChangeNothing) {
    store({{home::kSkinVerKey, "1"}, {home::kSplashVerKey, "1"}, {home::kGifVerKey, "1"}});
    open();
    // The first two bodies are not a JSON object. The other two offer a version that differs from
    // the stored one, so only the scheme of the address keeps them from being fetched.
    for (const char* body : {"<html>", "[1,2]", R"({"skinVer":"5","skinUrl":"file:///etc/passwd"})",
                             R"({"skinVer":"5","skinUrl":"ftp://127.0.0.1/skin.zip"})"}) {
        home->getData(body, msg::querySkinVersions.type, msg::querySkinVersions.function, 0);
        // The counter is read right after the call, before any event could finish a download, so
        // zero means that none was started.
        EXPECT_EQ(home->packages().downloadsRunning, 0) << body;
    }
    // A download that cannot connect.
    home->getData(R"({"skinVer":"5","skinUrl":"http://127.0.0.1:1/skin.zip"})", msg::querySkinVersions.type,
                  msg::querySkinVersions.function, 0);
    // This time a download does start; its failure must bring the counter back to zero and record
    // nothing.
    ASSERT_TRUE(rt.runUntil([&] { return home->packages().downloadsRunning == 0; }));
    EXPECT_EQ(stored(home::kSkinVerKey), "1");
    EXPECT_EQ(stored(home::kSplashVerKey), "1");
    EXPECT_FALSE(fnd::files::exists(home::skinFolder()));
}

TEST_F(PackagesTest, TheAnimatedImageAfterTheSplash) {
    struct Case {
        const char* name;
        std::optional<std::string> gifVer, displayed;
        bool gifFile;
        bool shown;
    };
    // The image is shown when its version is there, is not empty and differs from the one last
    // displayed. The file plays no part in that decision: without a usable one the view still
    // appears, with no frames.
    const Case cases[] = {
        {"gifVer 1, never shown: shown (empty without the file)", "1", std::nullopt, false, true},
        {"a newer version", "3", "2", true, true},
        {"the same version", "2", "2", true, false},
        {"no version", std::nullopt, std::nullopt, true, false},
        {"an empty version", "", std::nullopt, true, false},
        {"a file that does not decode", "4", "3", false, true},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The page stays open for all cases, so each one clears the files of the case before it.
        fnd::files::remove(home::skinFolder());
        if (c.gifFile) putSkinFile("sy100.gif", kGif);
        if (std::string(c.name).find("decode") != std::string::npos)
            putSkinFile("sy100.gif", "GIF89a broken");
        // An absent value has to remove the key, because showing the image in an earlier case has
        // written the displayed version.
        for (auto [key, value] :
             {std::pair{home::kGifVerKey, c.gifVer}, std::pair{home::kDisplayedGifKey, c.displayed}}) {
            if (value)
                fnd::defaults().set(key, *value);
            else
                fnd::defaults().remove(key);
        }
        driver.postNotification(kAddGifNotification);
        driver.settle();
        auto gif = std::dynamic_pointer_cast<ui::AnimatedImageView>(
            home->myscrollView.lock()->findByName("gifImageView"));
        ASSERT_EQ(static_cast<bool>(gif), c.shown);
        if (!gif) continue;
        // The one-frame picture counts 1; a missing or broken file leaves the view at 0.
        EXPECT_EQ(gif->frameCount(), c.gifFile ? 1u : 0u);
        // Showing it records the version at once, even when there was nothing to draw, so it is
        // not shown again for that version. Each row that gets this far has a version.
        EXPECT_EQ(fnd::defaults().stringForKey(home::kDisplayedGifKey), *c.gifVer);
        // The countdown takes it away after five seconds and posts nothing.
        size_t posts = 0;
        auto watch =
            fnd::notifications().addObserver(kAddGifNotification, [&](const fnd::Notification&) { ++posts; });
        // The checks stand on both sides of the five seconds, at 4.5 and at 6.5.
        rt.advance(4.5);
        EXPECT_TRUE(gif->superview());
        rt.advance(2);
        EXPECT_FALSE(gif->superview());
        EXPECT_EQ(posts, 0u);
    }

    // A tap takes it away at once; the countdown's end then removes nothing more.
    fnd::defaults().set(home::kGifVerKey, "9");
    driver.postNotification(kAddGifNotification);
    driver.settle();
    auto gif = home->myscrollView.lock()->findByName("gifImageView");
    ASSERT_TRUE(gif);
    ASSERT_TRUE(driver.tap("gifImageView"));
    EXPECT_FALSE(gif->superview());
    // Six seconds go past the end of the countdown, which still runs out after the tap and must
    // find the view already gone.
    rt.advance(6);
    EXPECT_FALSE(gif->superview());
    EXPECT_EQ(home->myscrollView.lock()->findByName("gifImageView"), nullptr);
}

}  // namespace

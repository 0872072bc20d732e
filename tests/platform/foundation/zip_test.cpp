// Zip extraction: good archives land whole; every refused archive leaves the destination as it
// was and no staging folder behind.
#include "foundation/Zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "foundation/Files.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using fnd::zip::Error;

// One entry of an archive the test writes with minizip.
struct Item {
    std::string name;
    std::string bytes;
    // For a symbolic link these bytes are the link's target, and for a folder they stay empty.
    unsigned unixMode = 0100644;  // type and permission bits in the external attributes
    const char* password = nullptr;
    int method = Z_DEFLATED;
    // Raw entries carry `bytes` already deflated and claim this size and checksum.
    bool raw = false;
    uint64_t claimedSize = 0;
    uLong claimedCrc = 0;
};

// Writes the items in order, so the position of a bad entry decides how much comes before it.
// EXPECT is used rather than ASSERT because gtest's fatal checks need a void function, so a failed
// write is reported while the helper runs on and still returns the path.
std::string writeArchive(const std::string& path, const std::vector<Item>& items) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zf, nullptr);
    for (const auto& it : items) {
        zip_fileinfo info{};
        // The Unix mode belongs in the upper 16 bits of the external attributes: 0100644 is a
        // regular file, 040755 a folder, 0120777 a symbolic link and 020644 a character device.
        info.external_fa = static_cast<uLong>(it.unixMode) << 16;
        // minizip asks for the checksum up front because its password encryption puts part of it
        // in the encryption header. It is taken over the bytes as given, which for a raw entry are
        // the deflated ones; the checksum stored for that entry is claimedCrc instead.
        uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(it.bytes.data()), static_cast<uInt>(it.bytes.size()));
        // The upper byte 3 names Unix as the host system and the lower byte 20 is format version
        // 2.0. The host matters because it tells a reader that the upper attribute bits hold a
        // Unix mode; without it, the link and device cases would rest on bits with no agreed
        // meaning.
        const uLong madeByUnix = (3u << 8) | 20u;
        EXPECT_EQ(zipOpenNewFileInZip4_64(zf, it.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          it.method, Z_DEFAULT_COMPRESSION, it.raw ? 1 : 0, -MAX_WBITS, 8,
                                          Z_DEFAULT_STRATEGY, it.password, crc, madeByUnix, 0, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zf, it.bytes.data(), static_cast<unsigned>(it.bytes.size())), ZIP_OK);
        // A raw entry was not compressed by minizip, so its real size and checksum are unknown
        // there and the claimed ones go into the archive unchecked. That is how an entry can
        // declare 10 bytes and hold far more.
        if (it.raw)
            zipCloseFileInZipRaw64(zf, it.claimedSize, it.claimedCrc);
        else
            zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    return path;
}

// Gives a bare deflate stream, as a zip entry stores it: the negative window bits leave out the
// zlib header and trailer. The buffer is sized by deflateBound, so one deflate call with Z_FINISH
// is enough and no loop is needed; the string is then cut to the bytes produced.
std::string deflated(const std::string& bytes) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, bytes.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// A file that can't be read gives "<missing>", so a comparison fails with a readable text instead
// of stopping on an empty optional.
std::string slurp(const std::string& path) {
    return fnd::files::read(path).value_or("<missing>");
}

// The members depend on their order: rt must exist before work asks for its home, and work before
// dest. The archive lies in the home folder, outside work, so it never shows up among the
// leftovers. SetUp makes work but not dest, so a test starts without a destination.
class ZipTest : public ::testing::Test {
  protected:
    vtest::TestRuntime rt;
    std::string work = fnd::pathJoin(rt.home(), "work");
    std::string dest = fnd::pathJoin(work, "skin");
    void SetUp() override { ASSERT_TRUE(fnd::files::createDirectories(work)); }
    std::string archive(const std::vector<Item>& items) {
        return writeArchive(fnd::pathJoin(rt.home(), "a.zip"), items);
    }
    // Everything in the work folder besides the destination: staging leftovers.
    std::vector<std::string> leftovers() {
        auto names = fnd::files::list(work);
        // Only the exact name "skin" is taken out. A second destination such as "skin2" would
        // count as a leftover, so check leftovers before extracting to one.
        std::erase(names, "skin");
        return names;
    }
};

TEST_F(ZipTest, UnpacksFoldersAndFilesOfBothMethodsInArchiveOrder) {
    const std::string big(300 * 1024, 'x');  // more than one read chunk
    auto path = archive({
        {"images/", "", 040755},
        {"images/a.png", "PNG-bytes"},
        {"./images/deep/b.txt", big},
        {"stored.txt", "kept as is", 0100644, nullptr, 0},
        {"implicit/dir/c.txt", "parents made on the way"},
    });
    auto r = fnd::zip::extract(path, dest);
    ASSERT_TRUE(r) << fnd::zip::errorName(r.error) << " " << r.entry;
    // The result lists files only: the entry "images/" is absent, and "./images/deep/b.txt" is
    // reported without its leading "./". The comparison also fixes the order, which is that of the
    // archive.
    EXPECT_EQ(r.files, (std::vector<std::string>{"images/a.png", "images/deep/b.txt", "stored.txt",
                                                 "implicit/dir/c.txt"}));
    EXPECT_EQ(slurp(dest + "/images/a.png"), "PNG-bytes");
    EXPECT_EQ(slurp(dest + "/images/deep/b.txt"), big);
    EXPECT_EQ(slurp(dest + "/stored.txt"), "kept as is");
    EXPECT_EQ(slurp(dest + "/implicit/dir/c.txt"), "parents made on the way");
    EXPECT_TRUE(leftovers().empty());

    // From memory, the same.
    auto dest2 = fnd::pathJoin(work, "skin2");
    auto bytes = fnd::files::read(path);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(fnd::zip::extractBytes(*bytes, dest2));
    EXPECT_EQ(slurp(dest2 + "/images/deep/b.txt"), big);
}

TEST_F(ZipTest, ReplacesAnExistingFolderOnlyWhenTheNewOneIsComplete) {
    ASSERT_TRUE(fnd::files::createDirectories(dest + "/old"));
    ASSERT_TRUE(fnd::files::writeAtomic(dest + "/old/file", "old"));

    // A refused archive leaves the old folder as it was.
    auto bad = archive({{"new.txt", "new"}, {"../escape", "x"}});
    // The good entry new.txt stands before the bad one, so this shows that entries ahead of the
    // refusal don't reach the destination either.
    EXPECT_EQ(fnd::zip::extract(bad, dest).error, Error::UnsafePath);
    EXPECT_EQ(slurp(dest + "/old/file"), "old");
    EXPECT_TRUE(leftovers().empty());

    auto good = archive({{"new.txt", "new"}});
    ASSERT_TRUE(fnd::zip::extract(good, dest));
    // The exact list proves that the folder is replaced and not merged: "old" would still be here
    // if the new files were laid over it.
    EXPECT_EQ(fnd::files::list(dest), std::vector<std::string>{"new.txt"});
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ZipTest, RefusesUnsafeArchivesAndLeavesNothingBehind) {
    const std::string zeros(1 << 20, '\0');
    struct Case {
        const char* what;
        std::vector<Item> items;
        Error error;
        fnd::zip::Limits limits = {};
    };
    // Where a case starts with a good entry, such as ok.txt, the refusal comes after something
    // acceptable was met. In the limits the first number bounds bytes and the second entries: 2000
    // bytes break {1000, 100}, and three empty entries break {1000, 2} without using any of the
    // byte allowance.
    const std::vector<Case> cases = {
        {"parent step", {{"ok.txt", "1"}, {"../evil", "x"}}, Error::UnsafePath},
        {"parent step inside", {{"a/b/../../../evil", "x"}}, Error::UnsafePath},
        {"absolute path", {{"/tmp/evil", "x"}}, Error::UnsafePath},
        {"drive letter", {{"C:/evil", "x"}}, Error::UnsafePath},
        {"drive-relative", {{"c:evil", "x"}}, Error::UnsafePath},
        {"backslashes", {{"a\\..\\..\\evil", "x"}}, Error::UnsafePath},
        {"only dots", {{"./", ""}}, Error::UnsafePath},
        {"empty name", {{"", "x"}}, Error::UnsafePath},
        {"overlong name", {{std::string(5000, 'n'), "x"}}, Error::UnsafePath},
        {"symbolic link", {{"ok.txt", "1"}, {"link", "/etc/passwd", 0120777}}, Error::Link},
        {"device", {{"dev", "", 020644}}, Error::Link},
        {"encrypted", {{"secret.txt", "hidden", 0100644, "pw"}}, Error::Encrypted},
        {"duplicate", {{"a.txt", "1"}, {"a.txt", "2"}}, Error::Corrupt},
        {"file then folder", {{"a", "1"}, {"a/b", "2"}}, Error::Corrupt},
        {"declared size", {{"big", std::string(2000, 'b')}}, Error::TooLarge, {1000, 100}},
        {"entry count", {{"1", ""}, {"2", ""}, {"3", ""}}, Error::TooManyEntries, {1000, 2}},
        // Claims 10 bytes but inflates to a megabyte: reading stops at the claim and the
        // checksum of the whole fails.
        {"lying size",
         {{"bomb", deflated(zeros), 0100644, nullptr, Z_DEFLATED, true, 10,
           crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()))}},
         Error::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same a.zip. The destination is shared as well, so a case that
        // wrongly extracted something would also fail the checks of those after it.
        auto path = archive(c.items);
        auto r = fnd::zip::extract(path, dest, c.limits);
        EXPECT_EQ(r.error, c.error) << fnd::zip::errorName(r.error) << " " << r.entry;
        EXPECT_FALSE(fnd::files::exists(dest));
        EXPECT_TRUE(leftovers().empty());
    }
}

TEST_F(ZipTest, RefusesCompressionItCannotRead) {
    // Written stored, then marked as another method in both headers.
    auto path = archive({{"odd.bin", "abc", 0100644, nullptr, 0}});
    auto bytes = fnd::files::read(path);
    ASSERT_TRUE(bytes);
    // The method is stored twice, as a two-byte little-endian field at offset 8 of the local
    // header and offset 10 of the central one. Stored is 0, so changing the low byte alone sets
    // the whole field. Both are patched so that the headers agree and the refusal is about the
    // method, not a mismatch. With a single entry, the first match of each signature is the right
    // one.
    for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
        auto at = bytes->find(sig);
        ASSERT_NE(at, std::string::npos);
        (*bytes)[at + (sig[2] == '\x03' ? 8 : 10)] = 12;
    }
    auto r = fnd::zip::extractBytes(*bytes, dest);
    EXPECT_EQ(r.error, Error::Unsupported);
    EXPECT_EQ(r.entry, "odd.bin");
    EXPECT_FALSE(fnd::files::exists(dest));
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ZipTest, RefusesBytesThatAreNoArchive) {
    auto good = fnd::files::read(archive({{"a.txt", std::string(5000, 'a')}}));
    ASSERT_TRUE(good);
    std::string flipped = *good;
    // The local header takes 30 bytes and the name "a.txt" 5, so the data starts at offset 35 and
    // this changes its sixth byte.
    flipped[40] = static_cast<char>(flipped[40] ^ 0x5a);  // inside the deflated data
    // These fail at different depths: no bytes at all, a local signature with nothing usable after
    // it, an archive cut before its central directory's end record, and a complete structure with
    // damaged contents. Only failure is checked, not which error is given.
    for (const std::string& bytes :
         {std::string(), std::string("PK\x03\x04 not really"), good->substr(0, good->size() / 2), flipped}) {
        auto r = fnd::zip::extractBytes(bytes, dest);
        EXPECT_FALSE(r);
        EXPECT_FALSE(fnd::files::exists(dest));
        EXPECT_TRUE(leftovers().empty());
    }
    // A path that can't be opened has its own error, separate from those for bad contents.
    EXPECT_EQ(fnd::zip::extract(fnd::pathJoin(rt.home(), "missing.zip"), dest).error, Error::Unreadable);
}

}  // namespace

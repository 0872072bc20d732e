// The file service's raw routes that the file-transfer benchmark measures curl against: the
// stored bytes come back whole and in order, also across the slices they are read in.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Files.h"
#include "net/HttpClient.h"
#include "service/FileService.h"
#include "support/TestRuntime.h"

namespace {

TEST(FileServiceRaw, StoredBytesComeBackWholeAndUnsafeOrUnknownGuidsAreRefused) {
    vtest::TestRuntime rt;
    sim::FileService service(rt.home() + "/files", "RAWROUTEKEY12345", "");
    ASSERT_GT(service.start(), 0);
    struct Case {
        const char* guid;
        size_t size;
    };
    // Empty, under one slice, and over two slices with a short last one.
    for (const Case& c : {Case{"empty", 0}, Case{"small", 1000}, Case{"large", (5u << 19) + 7}}) {
        SCOPED_TRACE(c.guid);
        std::string bytes(c.size, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
        ASSERT_TRUE(service.addFile(c.guid, bytes, ".bin"));
        net::HttpRequest get;
        get.url = service.rawUrl(c.guid);
        get.timeout = 10;
        const auto reply = net::perform(get);
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body == bytes);
    }
    for (const char* guid : {"missing", "..%2Fetc"}) {
        net::HttpRequest get;
        get.url = service.rawUrl(guid);
        get.timeout = 10;
        EXPECT_EQ(net::perform(get).status, 404) << guid;
    }
}

}  // namespace

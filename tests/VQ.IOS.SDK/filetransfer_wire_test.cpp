// The bytes on the wire for a fixed input, pinned as the code wrote them before it built a packet's
// layers straight from the bytes and ciphers: the client's form body of an upload packet, the
// service's reply to a download, and the writers' pieces against the texts they stand for.
#include <httplib.h>

#include <random>

#include "VQ.IOS.SDK/DataEncryption.h"
#include "VQ.IOS.SDK/VQEnvelope.h"
#include "VQ.IOS.SDK/VQSecurityUtil.h"
#include "filetransfer_fixture.h"
#include "foundation/Text.h"
#include "net/HttpClient.h"
#include "support/ServingThread.h"

namespace {

using namespace fttest;

const std::string kUploadForm =
    "json=%257B%2522protocolversion%2522%253A%25221.0%2522%252C%2522encrytype%2522%253A%25223%2522%25"
    "2C%2522data%2522%253A%2522xc03ac3ecLjOvgsJBD3RHJhDwxwPYLmnCCdg4sroo%252BsInz1rUtM22AHweFLSnXQaZ4"
    "5WB2TLFXG6BTGP8UeZo0BtGS3A3YcOdeuUkFszDyWE1Jaf3t2XiarCJSEeB%252F0udAZ9GrkkU%252FvSudE%252BeLjwCe"
    "%252FbIHZ9WYCMKcAGEkTUkEvsS1PkdQ5%252FJxXk%252FjutQWyRS25fL%252FwEKQmHlEpLs9QgP8L%252FrBEahkC3%2"
    "52BQLA5kqdz3ZmzolYj20i4Z7ljj0ZM%252FuybkMnN66fAhwYRp82UGuLeFnTziufLb8tKgCnH%252B%252B%252BQtpW8A"
    "phYvOZWjj9C6ZPmrsWz7Uj2gY46g3I%252BtqQgajnD%252FAR9cbT3CWcPaSvsxtnPXDWXIHgxu3%252F630%252Bf1rgvw"
    "rRjfJYwuSkWZuSkDXajDF1rnpAt%252F7IMR1E%252Bx2s%252F4SPZeJNzebUj5qWRaM5A0njdQUIvSBXj9T2yJqODXcXmW"
    "BGniQf%252FQ5vCZb7zPfB%252FBIxSgQ%253D%2522%257D";

const std::string kDownloadReply =
    "%7B%22protocolversion%22%3A%221.0%22%2C%22encrytype%22%3A%223%22%2C%22data%22%3A%22IKNbrVItG9tyi"
    "xrFXwsAbP%2BtTdxrhtDVZQtIl%2FFBEi42zWbeu7dSJo0%2B1ZBx0Nejxc3pBUyV94PpsknrQwBjAiQ7YqlWsdB0ZOlo2jQ"
    "Zg4l%2BoU1GM8KN6JNXiwkqszNO9elRdauVBBVZWBBkJxbnxGKq%2BX1qhiezcWC1QOJ1oe0L7l%2BGAeqs69x9qAxc1HrXE"
    "JFgtGlWzt%2F%2FXmAwSgBKCvkp%2FpEFOx0YXwHE97M4w7qCsb9gI5lVCJFM6okrIrVDTrsr3BwCKyzo3d5V%2BSxzo72wZ"
    "4Uo2JZy7Vn6AAc8R9pL1vN5HsXgrvUoiI3U1hbVFe16iwOAJrqSqMDSeKhN9bZECV6v24By5RnAOa8viWi5kN4loiCO%2Bcr"
    "fbq86VSeh%22%7D";

TEST_F(FileTransferTest, UploadPacketFormBodyIsPinned) {
    // A listener that only keeps what it is sent.
    httplib::Server listener;
    std::mutex mutex;
    std::string received;
    listener.Post("/", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        received = req.body;
        res.set_content("", "text/plain");
    });
    const int port = listener.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    vtest::ServingThread serving;
    serving.start(listener);

    const std::string path = fnd::pathJoin(rt.home(), "gold1.src");
    ASSERT_TRUE(fnd::files::writeAtomic(path, patternBytes(40)));
    auto t = transfer("gold1");
    t->isDefault = "1";
    t->uploadFile(path, 64, "http://127.0.0.1:" + std::to_string(port) + "/", "upload");
    t->uploadContinue();
    const bool got = rt.runUntil([&] {
        std::lock_guard lock(mutex);
        return !received.empty();
    });
    t->uploadStop();
    serving.stop();
    ASSERT_TRUE(got);
    EXPECT_EQ(received, kUploadForm);
}

TEST_F(FileTransferTest, DownloadReplyIsPinned) {
    service.setDownloadPacketSize(64);
    ASSERT_TRUE(service.addFile("gold2", patternBytes(40, 9), ".bin"));
    fnd::Value body = fnd::Value::object();
    body["guid"] = "gold2";
    body["datapacketcurrent"] = "1";
    fnd::Value data = fnd::Value::object();
    data["user"] = "U100";
    data["isdefault"] = "1";
    data["devicetoken"] = "tok";
    data["body"] = VQSecurityUtil::encryptAESData(fnd::toJson(body), kDefaultKey);
    fnd::Value outer = fnd::Value::object();
    outer["protocolversion"] = "1.0";
    outer["encrytype"] = "3";
    outer["data"] = VQSecurityUtil::encryptAESData(fnd::toJson(data), kDefaultKey);
    net::HttpRequest request = net::formPost(service.url(), {}, 10);
    request.body = "json=" + fnd::percentEscapeStrictTwice(fnd::toJson(outer));
    const auto reply = net::perform(request);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.text, kDownloadReply);
}

TEST(EnvelopeWritersTest, EscapedOuterAndPlacedBase64WriteWhatTheTextsWould) {
    std::mt19937 random(3);
    for (size_t n : {0u, 1u, 2u, 3u, 16u, 17u, 100u, 4099u}) {
        std::string cipher(n, '\0');
        for (auto& c : cipher) c = static_cast<char>(random());
        // Odd header texts too: quotes, Chinese, a control character.
        for (const auto& [version, type] :
             std::vector<std::pair<std::string, std::string>>{{"1.0", "3"}, {"1\"0", "中"}, {"", "\x01"}}) {
            fnd::Value outer = fnd::Value::object();
            outer["protocolversion"] = version;
            outer["encrytype"] = type;
            outer["data"] = VQSecurityUtil::encodeBase64Data(cipher);
            const std::string json = fnd::toJson(outer);
            EXPECT_EQ(VQEnvelope::escapedOuter("json=", version, type, cipher, 2),
                      "json=" + fnd::percentEscapeStrictTwice(json));
            EXPECT_EQ(VQEnvelope::escapedOuter("", version, type, cipher, 1), fnd::percentEscapeStrict(json));
        }
        // Nested, replacing what stood there, beside texts that need escaping, and beside texts
        // that are the markers the writer puts in the place.
        const std::string base64 = VQSecurityUtil::encodeBase64Data(cipher);
        const fnd::Value::json_pointer at("/result/content");
        for (const std::string& other : {std::string("x\n\"y"),
                                         std::string("\x01"
                                                     "base64\x01"
                                                     "0"),
                                         std::string("\x01"
                                                     "base64\x01"
                                                     "1")}) {
            fnd::Value nested = fnd::Value::object();
            nested["a"] = other;
            nested["result"] = fnd::Value::object();
            nested["result"]["content"] = "old";
            nested["result"]["n"] = fnd::Value::array({2, other});
            fnd::Value filled = nested;
            filled["result"]["content"] = base64;
            EXPECT_EQ(VQEnvelope::jsonWithBase64(nested, at, cipher), fnd::toJson(filled));
        }
    }
}

}  // namespace

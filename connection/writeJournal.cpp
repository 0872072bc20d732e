#include "connection/writeJournal.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <set>

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfile.h"
#include "connection/ProfileFile.h"
#include "connection/SessionKeys.h"
#include "foundation/Clock.h"
#include "foundation/Dates.h"
#include "foundation/Deployment.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"

namespace {

constexpr const char* kRecordTimePattern = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kNameTimePattern = "yyyyMMddHHmmss";

// The upload may rotate the file while a page writes; one writer at a time keeps lines whole.
std::mutex gJournalMutex;

bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A field must not end the record early or split it: separators and line breaks become a blank.
std::string recordField(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == ';' || c == '\r' || c == '\n' || c == '\v' || c == '\f') c = ' ';
    }
    for (const char* lineBreak : {"\u0085", "\u2028", "\u2029"}) out = fnd::replaceAll(out, lineBreak, " ");
    return out;
}

}  // namespace

// ---- usage journal ----

std::string writeJournal::journalFileName(std::string_view vin, double time) {
    // The VIN is service data and ends up in a local path and a remote one.
    std::string safe;
    for (char c : vin) {
        if (isAsciiAlnum(c)) safe += c;
    }
    if (safe.empty()) safe = kPlaceholderVin;
    return safe + "_" + fnd::formatDate(time, kNameTimePattern) + ".txt";
}

bool writeJournal::isJournalFileName(std::string_view name) {
    return fnd::matchesWhole("[A-Za-z0-9]+_[0-9]{14}\\.txt", name);
}

std::optional<std::string> writeJournal::journalPath(std::string_view name) {
    if (!isJournalFileName(name)) return std::nullopt;
    const std::string documents = fnd::documentsDirectory();
    std::string path = fnd::pathJoin(documents, name);
    if (fnd::deletingLastPathComponent(path) != fnd::deletingLastPathComponent(fnd::pathJoin(documents, "x")))
        return std::nullopt;
    return path;
}

std::optional<std::string> writeJournal::currentJournalName() {
    std::string name = fnd::defaults().stringForKey(kUploadFileTimeKey);
    if (!isJournalFileName(name)) return std::nullopt;
    return name;
}

void writeJournal::writeJournalWithFirstNo(std::string_view firstNo, std::string_view secondNo) {
    auto& store = fnd::defaults();
    if (store.integerForKey(session::kLoggedInKey) == 0) return;

    std::lock_guard lock(gJournalMutex);
    // A missing profile still gets its line: an empty user id and the placeholder VIN.
    std::string userId, vin;
    if (auto profile = ProfileFile::read()) {
        userId = fnd::stringMember(*profile, "userId");
        vin = fnd::stringMember(*profile, "vin");
    }
    const double now = fnd::now();
    const std::string record = recordField(userId) + ";;;;" + recordField(firstNo) + ";" +
                               recordField(secondNo) + ";;" + fnd::formatDate(now, kRecordTimePattern) +
                               ";2\r\n";

    if (auto name = currentJournalName()) {
        auto path = journalPath(*name);
        if (path && fnd::files::exists(*path)) {
            fnd::files::append(*path, record);
            return;
        }
    }
    const std::string name = journalFileName(vin, now);
    auto path = journalPath(name);
    if (!path) return;
    // A file of that name already there (a second start within the same second) is kept, not
    // emptied: its lines have not been uploaded yet.
    if (!fnd::files::exists(*path) && !fnd::files::createEmpty(*path, fnd::files::Privacy::Private)) return;
    store.set(kUploadFileTimeKey, name);
    store.synchronize();
    fnd::files::append(*path, record);
}

// ---- member login by VIN ----

void writeJournal::getKorvonData() {
    fnd::dispatchBackground([] {
        auto& store = fnd::defaults();
        if (store.has(loginByVin::kKorvionIsLogin)) return;
        if (store.integerForKey(session::kLoggedInKey) == 0) return;
        // Without a VIN there is nothing to log in with; an empty login would only fail.
        const std::string vin = ProfileFile::stringValue("vin");
        if (vin.empty()) return;
        startWithVin(vin);
    });
}

void writeJournal::startWithVin(const std::string& vin) {
    // A logout while this post runs must win: the generation tells.
    const uint64_t generation = VQSession::generation();
    fnd::Value params = loginByVin::request(fnd::toUpper(vin), "");
    auto reply = VQHTTPRequest::PostServiceData(msg::loginByVin.service, msg::loginByVin.code, params);
    if (reply) loginByVin::storeSuccess(*reply, {.korvionFlag = true, .sessionValues = true}, generation);
}

// ---- input validators ----

bool writeJournal::checkTel(std::string_view text) {
    if (text.empty()) return false;
    return fnd::matchesWhole("^((13[0-9])|(147)|(15[^4,\\D])|(18[0-9]))\\d{8}$", text);
}

bool writeJournal::validateEmail(std::string_view text) {
    return fnd::matchesWhole("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}", text);
}

bool writeJournal::VinIsRight(std::string_view text) {
    return VinIsRight(text, fnd::setting(kWmiSetting));
}

bool writeJournal::VinIsRight(std::string_view text, std::string_view manufacturerIdentifier) {
    // The published check-digit values; I, O and Q have none since they never stand in a VIN.
    static const std::array<int, 128> kValues = [] {
        std::array<int, 128> v{};
        for (char c = '0'; c <= '9'; ++c) v[static_cast<size_t>(c)] = c - '0';
        const char* letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
        const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
        for (size_t i = 0; letters[i]; ++i) v[static_cast<size_t>(letters[i])] = values[i];
        return v;
    }();
    static constexpr int kWeights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};

    // No VIN holds a character past ASCII; refusing them makes every byte one character, so the
    // length and the weights count characters.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; }))
        return false;
    if (text.size() != 17 || manufacturerIdentifier.empty() || !fnd::hasPrefix(text, manufacturerIdentifier))
        return false;
    if (text.find_first_of("IOQ") != std::string_view::npos) return false;
    long sum = 0;
    for (size_t i = 0; i < 17; ++i) sum += kValues[static_cast<unsigned char>(text[i])] * kWeights[i];
    const long x = sum % 11;
    fnd::log("sum is :" + std::to_string(sum));
    fnd::log("x is :" + std::to_string(x));
    const char check = text[8];
    if (x == 10) return check == 'X';
    return check == static_cast<char>('0' + x);
}

bool writeJournal::isIncludeSpecialCharact(std::string_view text) {
    static const std::set<char32_t> kSpecial = [] {
        auto points =
            fnd::codePoints("~￥#&*<>《》()[]{}【】^@/￡¤￥|§¨「」『』￠￢￣~@#￥&*（）——+|《》$_€");
        return std::set<char32_t>(points.begin(), points.end());
    }();
    for (char32_t c : fnd::codePoints(text)) {
        if (kSpecial.count(c)) return true;
    }
    return false;
}

bool writeJournal::judgeRange(const std::vector<std::string>& range, std::string_view Password) {
    bool found = false;
    for (const auto& entry : range) {
        if (fnd::contains(Password, entry)) found = true;
    }
    return found;
}

int writeJournal::judgePasswordStrength(std::string_view text) {
    static const std::array<std::vector<std::string>, 4> kClasses = [] {
        std::array<std::vector<std::string>, 4> classes;
        for (char c = 'a'; c <= 'z'; ++c) classes[0].emplace_back(1, c);
        for (char c : std::string_view("1234567890")) classes[1].emplace_back(1, c);
        for (char c = 'A'; c <= 'Z'; ++c) classes[2].emplace_back(1, c);
        classes[3] = {"~", "`", "@", "#", "$", "%", "^", "&", "*", "(", ")", "-", "_", "+", "=", "{",
                      "}", "[", "]", "|", ":", ";", "“", "'", "‘", "<", ",", ".", ">", "?", "/", "、"};
        return classes;
    }();
    int present = 0;
    for (const auto& cls : kClasses) {
        if (judgeRange(cls, text)) ++present;
    }
    if (present < 2 || fnd::utf16Length(text) < 6) return 0;
    return present == 2 ? 1 : 2;
}

int writeJournal::starLevel(double score) {
    if (score == 0) return 0;
    if (score > 0 && score <= 20) return 1;
    if (score > 20 && score <= 40) return 2;
    if (score > 40 && score <= 60) return 3;
    if (score > 60 && score <= 80) return 4;
    return 5;
}

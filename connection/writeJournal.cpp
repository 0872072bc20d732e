#include "connection/writeJournal.h"

#include "VQ.IOS.SDK/VQHTTPRequest.h"
#include "VQ.IOS.SDK/VQSession.h"
#include "connection/MemberProfile.h"
#include "connection/ProfileFile.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"

void writeJournal::getKorvonData() {
    fnd::dispatchBackground([] {
        auto& store = fnd::defaults();
        if (store.has(loginByVin::kKorvionIsLogin)) return;
        if (store.integerForKey("VOLMAisLogin") == 0) return;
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
    auto reply = VQHTTPRequest::PostServiceData(loginByVin::kServiceCode, loginByVin::kFunctionCode, params);
    if (reply) loginByVin::storeSuccess(*reply, {.korvionFlag = true, .sessionValues = true}, generation);
}

#pragma once
// The member login by VIN (`msg::loginByVin`) and where its result goes: the member
// profile keys of the user-defaults store and the session values.

#include <cstdint>
#include <string>
#include <vector>

#include "connection/Messages.h"
#include "foundation/Value.h"

struct MemberProfileKey {
    const char* field;  // in the login result
    const char* key;    // in the user-defaults store
};

// The 29 result fields and their user-defaults keys, in the order they are written.
const std::vector<MemberProfileKey>& memberProfileKeys();

namespace loginByVin {

inline constexpr const char* kKorvionIsLogin = "KORVION_IS_LOGIN";

// {"LOGIN": vin, "devicetype": "2", "devicetoken": token}; no "LOGIN" when vin is null.
fnd::Value request(const fnd::Value& vin, const std::string& deviceToken);
// The business reply's "error" as text ("" when missing).
std::string errorOf(const fnd::Value& reply);

struct Store {
    bool korvionFlag = true;    // also set "KORVION_IS_LOGIN" to "1"
    bool sessionValues = true;  // also set the eight session values
};
// The success handling: on `msg::kHttpSuccess` writes the profile keys (a missing field removes its key),
// the flag, synchronises, and sets the session values, unless a logout happened since
// `generation` was read. True when stored.
bool storeSuccess(const fnd::Value& reply, Store what, uint64_t generation);

}  // namespace loginByVin

// The vehicle-data query's parameters: the "base" template with the profile's unit number, and
// without the key when there is no number to send.

#include <gtest/gtest.h>

#include "connection/ProfileFile.h"
#include "connection/VehicleDataRequest.h"
#include "foundation/Files.h"
#include "support/TestRuntime.h"

namespace {

TEST(VehicleDataRequest, TemplateWithTheProfilesUnit) {
    vtest::TestRuntime rt;
    struct Case {
        const char* name;
        std::optional<std::string> profile;  // nothing: no profile file
        fnd::Value expected;
    };
    const Case cases[] = {
        {"bound unit",
         R"({"userId":"1","dcmNo":"969400000001"})",
         {{"deviceType", "0"}, {"dcmNo", "969400000001"}}},
        {"unbound (empty number) is sent",
         R"({"userId":"1","dcmNo":""})",
         {{"deviceType", "0"}, {"dcmNo", ""}}},
        {"profile without the key", R"({"userId":"1"})", {{"deviceType", "0"}}},
        {"no profile", std::nullopt, {{"deviceType", "0"}}},
        {"unreadable profile", "not json", {{"deviceType", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile::remove();
        if (c.profile) {
            ASSERT_TRUE(fnd::files::writeAtomic(ProfileFile::path(), *c.profile));
        }
        EXPECT_EQ(vehicledata::queryVehicleDataParameters(), c.expected);
    }
    // Each call is a fresh copy: changing one result leaves the next alone.
    auto first = vehicledata::queryVehicleDataParameters();
    first["dcmNo"] = "changed";
    EXPECT_FALSE(vehicledata::queryVehicleDataParameters().contains("dcmNo"));
}

}  // namespace

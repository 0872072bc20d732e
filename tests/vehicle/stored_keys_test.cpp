// Pins the vehicle pages' stored keys to the texts stored files rely on; the expected texts are
// typed apart from the headers.
#include <gtest/gtest.h>

#include "support/KeyPins.h"
#include "vehicle/DeviceRules.h"
#include "vehicle/ParkingRemarks.h"
#include "vehicle/VehicleStatusRules.h"

TEST(StoredKeys, VehiclePages) {
    vtest::expectPinned({
        {parkingremarks::kIsLocation, "isLocation"},
        {parkingremarks::kNote, "TFV_INFO"},
        {parkingremarks::kParking, "parking"},
        {parkingremarks::kChosenFloor, "REMARKS"},
        {vehiclestatus::kTemperatureSwitch, "watherTemperature"},
        {vehiclestatus::kHandBrakeSwitch, "hangBrakeStatus"},
        {vehiclestatus::kDoorLockSwitch, "doorLockStatus"},
        {vehiclestatus::kLightsSwitch, "burglarAlarmStatus"},
        {vehiclestatus::kBatterySwitch, "batteryVoltage"},
        {vehiclestatus::kRangeSwitch, "xuhang"},
        {device::kIntervalKey, "DCM_REFRESH_TIME"},
    });
}

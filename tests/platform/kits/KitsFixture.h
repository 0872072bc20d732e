#pragma once
// A virtual runtime per test and every kit stand-in emptied before and after.

#include <gtest/gtest.h>

#include "kits/HostDefaults.h"
#include "support/TestRuntime.h"

namespace kitstest {

class KitsTest : public ::testing::Test {
  protected:
    void SetUp() override { kits::resetStandIns(); }
    void TearDown() override {
        rt.runUntilIdle();
        kits::resetStandIns();
    }
    vtest::TestRuntime rt;
};

}  // namespace kitstest

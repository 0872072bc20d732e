#pragma once
// A virtual runtime per test; the kit stand-ins are the runtime's, so each test starts them empty.

#include <gtest/gtest.h>

#include "kits/HostDefaults.h"
#include "support/TestRuntime.h"

namespace kitstest {

class KitsTest : public ::testing::Test {
  protected:
    void TearDown() override { rt.runUntilIdle(); }
    vtest::TestRuntime rt;
};

}  // namespace kitstest

#include <gtest/gtest.h>

#include "host/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through hooks; keep the terminal for gtest's report.
    if (!std::getenv("TAVIK_TEST_VERBOSE")) Host::Debug::SetStderrEnabled(false);
    return RUN_ALL_TESTS();
}

// The test binaries' main: on Windows, no system error dialog may ever stop a run.
#include <gtest/gtest.h>

#include "tests/support/NoErrorDialogs.h"

int main(int argc, char** argv) {
    sondrel::test::TurnOffErrorDialogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

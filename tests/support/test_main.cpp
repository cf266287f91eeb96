#include "GlobalReset.h"
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

/// Before every test the sealed folders are emptied and the program's globals put back to
/// their start values: every test starts as it would alone in its own run.
class ResetBeforeEveryTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        testenv::emptyFolders();
        testenv::resetGlobals();
    }
};

} // namespace

// Every test program gets a QApplication, so widgets, timers and the event loop work
// the same as in the program. Unit tests run it on the offscreen platform; gl tests
// need the X display that xvfb-run provides.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testenv::seal();
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName("QUARN");
        testenv::keepStartValues();
        testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEveryTest);
        result = RUN_ALL_TESTS();
    }
    testenv::unseal();
    return result;
}

#include "tests/support/TestEnv.h"

#include "platform/LargeBlocks.h"

#include <cstdlib> // says which C library this is

class LargeBlocksTest : public QObject {
    Q_OBJECT

private slots:
    // The settings are made where the C library is the GNU one, whatever the file that makes
    // them includes first.
    void reachesTheGnuAllocator()
    {
#if defined(__GLIBC__)
        QVERIFY(Platform::reachesAllocator());
#else
        QSKIP("not the GNU C library");
#endif
    }
};

HALCYRA_TEST_MAIN_CORE(LargeBlocksTest)
#include "tst_largeblocks.moc"

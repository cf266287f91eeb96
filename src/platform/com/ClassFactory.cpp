#include "ClassFactory.h"

namespace com::module {

namespace {
std::atomic<long> liveCount{0};
}

void addRef()
{
    liveCount.fetch_add(1, std::memory_order_relaxed);
}

void release()
{
    // Never below zero: an unbalanced LockServer(false) must not make the module look
    // busy forever or wrap around.
    long current = liveCount.load(std::memory_order_relaxed);
    while (current > 0 && !liveCount.compare_exchange_weak(current, current - 1))
        ;
}

long count()
{
    return liveCount.load(std::memory_order_relaxed);
}

} // namespace com::module

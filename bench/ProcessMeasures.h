#pragma once

// What the benchmarks measure of their own process: processor time, resident memory now
// and at its peak, and the heap the allocator has handed out.

#include <malloc.h>
#include <sys/resource.h>

#include <fstream>

namespace bench {

/// Processor time of the process so far (user and system), seconds.
inline double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Peak resident memory of the process so far, bytes.
inline long long peakResidentBytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

/// Resident memory now, bytes (0 when /proc cannot tell).
inline long long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * 4096;
}

/// Bytes the allocator has handed out and not taken back (arena and mapped blocks).
inline long long heapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

} // namespace bench

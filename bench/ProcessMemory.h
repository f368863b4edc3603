// The process's memory as the benchmarks report it.
#pragma once

#include <unistd.h>

#include <fstream>

// Resident set size in MiB, from /proc.
inline double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

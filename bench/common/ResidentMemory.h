#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>

// The process's resident memory now, in MiB (0 where /proc cannot tell).
inline double BenchResidentMiB()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Starts the peak of resident memory over from what the process holds now.
inline void BenchResetPeakResident()
{
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The peak of resident memory since the process started or BenchResetPeakResident, in MiB
// (0 where /proc cannot tell).
inline double BenchPeakResidentMiB()
{
    FILE *f = std::fopen("/proc/self/status", "r");
    long kib = 0;
    if (f) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0 && std::sscanf(line + 6, "%ld", &kib) == 1)
                break;
        std::fclose(f);
    }
    return double(kib) / 1024.0;
}

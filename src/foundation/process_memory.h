#pragma once
// How the program keeps the memory it frees. A list's rows take megabytes
// at a time, one block per column kind; by default the C library hands
// blocks that large back to the system when freed, and the next list's are
// fresh pages again, each faulted in on first touch. Kept in the heap, the
// next list reuses them. The threads that read apart from the window (a
// list's keys to sort, a list read whole) take their memory from the same
// heap: with a heap of their own, what the window's list let go stays
// there unused while the next list's keys are read into fresh pages (a
// header sort kept across 审核通过 took 20 MB more than the open list at
// 100,000 rows). Called once at the start of the program (and of the
// benchmarks, which run its logic as it runs).
#include <cstdlib>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

inline void KeepFreedMemoryForReuse()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);    // blocks below 32 MiB from the heap (the most it takes)
    mallopt(M_TRIM_THRESHOLD, 128 << 20);   // up to 128 MiB free at its top kept
#endif
#if defined(M_ARENA_MAX)
    mallopt(M_ARENA_MAX, 1);   // one heap for every thread
#endif
}

#pragma once
// The order a benchmark program runs its benchmarks in. Google Benchmark runs
// them in the order they were registered, so a program adds each
// registration with bench::Register (or bench::RegisterPerEngine) and
// bench::Initialize registers them all: in the order added, or the last
// added first when the program is given --reverse_order. A case whose time
// depends on what an earlier case left behind (caches, statistics, dead
// rows, the server's buffers) shows as a median that moves with the order.
// (Not "--reverse": a QGuiApplication takes that as its own option, a
// right-to-left layout, and removes it from the arguments.)
#include "foundation/process_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

inline std::vector<std::function<void()>>& Registrations()
{
    static std::vector<std::function<void()>> registrations;
    return registrations;
}

// One registration: a call of benchmark::RegisterBenchmark (with its
// arguments, units and iterations), run by bench::Initialize. Each
// registration moves as one piece under --reverse_order: register one case per
// call where the cases should swap places too.
inline void Register(std::function<void()> registration) { Registrations().push_back(std::move(registration)); }

// Keeps freed memory as the program does; takes --reverse_order out of the
// arguments, registers the program's benchmarks (the last added first with
// it) and hands the rest of the arguments to benchmark::Initialize.
inline void Initialize(int* argc, char** argv)
{
    KeepFreedMemoryForReuse();   // as the program keeps it
    bool reverse = false;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--reverse_order") == 0)
            reverse = true;
        else
            argv[kept++] = argv[i];
    }
    for (int i = kept; i < *argc; ++i)
        argv[i] = nullptr;
    *argc = kept;
    std::vector<std::function<void()>> registrations = std::move(Registrations());
    Registrations().clear();
    if (reverse)
        std::reverse(registrations.begin(), registrations.end());
    for (const auto& r : registrations)
        r();
    benchmark::Initialize(argc, argv);
}

}  // namespace bench

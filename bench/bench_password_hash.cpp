// One operator login's password work: checking a stored hash of the
// iteration count new hashes get (600,000 rounds of PBKDF2-HMAC-SHA256),
// beside the same derivation through Qt's QPasswordDigestor for reference.
// Run on a Release build: build-rel/bin/bench_password_hash
#include "bench_register.h"
#include "foundation/operator.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <benchmark/benchmark.h>

namespace {

void checkStoredHash(benchmark::State& state)
{
    SetPasswordHashIterations(int(state.range(0)));
    const QString stored = HashOperatorPassword(QStringLiteral("口令-Secret1"));
    for (auto _ : state) {
        const bool ok = CheckOperatorPassword(stored, QStringLiteral("口令-Secret1"));
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("hash does not verify");
    }
}

void qtDigestorReference(benchmark::State& state)
{
    const QByteArray salt(16, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(QPasswordDigestor::deriveKeyPbkdf2(
            QCryptographicHash::Sha256, QByteArray("Secret1"), salt, int(state.range(0)), 32));
}

}  // namespace

int main(int argc, char** argv)
{
    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> benches[] = {{"checkStoredHash", checkStoredHash}, {"qtDigestorReference", qtDigestorReference}};
    for (const auto& [name, fn] : benches)
        bench::Register([name = name, fn = fn] {
            benchmark::RegisterBenchmark(name, fn)->Arg(600000)->Unit(benchmark::kMillisecond)->UseRealTime();
        });
    bench::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

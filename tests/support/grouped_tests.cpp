/*
 * Maps each test's name to its factory, then builds and runs the one test that the first argument
 * names.
 */
#include "test_support.h"

#include <QFileInfo>
#include <cstdio>
#include <map>

namespace {
std::map<QString, GroupedTestFactory>& groupedTests()
{
    // Built on first use, so a registration from another file's static initialiser finds it ready.
    static std::map<QString, GroupedTestFactory> tests;
    return tests;
}
}  // namespace

bool RegisterGroupedTest(const char* sourceFile, GroupedTestFactory factory)
{
    // "dir/tst_a.cpp" registers as "tst_a"; a second file of that name replaces the first.
    groupedTests()[QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName()] = std::move(factory);
    return true;
}

int RunGroupedTest(int argc, char** argv)
{
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto it = groupedTests().find(name);
    if (it == groupedTests().end()) {
        std::fprintf(stderr, "usage: %s <test> [QtTest options]\ntests:\n", argv[0]);
        for (const auto& t : groupedTests())
            std::fprintf(stderr, "  %s\n", qPrintable(t.first));
        return 2;
    }
    std::vector<char*> args{argv[0]};
    // Leaves out the test's name: {prog, tst_a, -v2} becomes {prog, -v2}.
    args.insert(args.end(), argv + 2, argv + argc);
    const std::unique_ptr<QObject> test = it->second();
    return RunCorvaneTest(int(args.size()), args.data(), test.get());
}

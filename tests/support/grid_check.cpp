#include "grid_check.h"

#include "foundation/held_edits_watch.h"

#include "test_checks.h"

#include <QSet>
#include <QTest>
#include <cstdio>

namespace {
struct GridCheckState {
    QString testName;
    QSet<QString> seen;   // each failure is printed once
    QStringList violations;
};

GridCheckState& gridCheckState()
{
    static GridCheckState s;
    return s;
}

void heldEditsReplaced(const QString& grid, int heldRows)
{
    GridCheckState& s = gridCheckState();
    const char* fn = QTest::currentTestFunction();
    const char* tag = QTest::currentDataTag();
    QString where = s.testName + QStringLiteral("::") + QString::fromUtf8(fn ? fn : "(outside a test function)");
    if (tag && *tag)
        where += QStringLiteral("(%1)").arg(QString::fromUtf8(tag));
    const QString line = QStringLiteral("%1 | grid=%2 | held rows=%3 | its rows were read again with edits neither "
                                        "written nor dropped")
                             .arg(where, grid)
                             .arg(heldRows);
    if (s.seen.contains(line))
        return;
    s.seen.insert(line);
    s.violations << line;
    std::fprintf(stderr, "GRID CHECK FAIL: %s\n", line.toUtf8().constData());
    TellTestCheckFailure(QStringLiteral("GRID CHECK FAIL: ") + line);
}
}  // namespace

void InstallGridCheck(const QString& testName)
{
    gridCheckState().testName = testName;
    SetHeldEditsWatch(&heldEditsReplaced);
}

const QStringList& GridCheckViolations() { return gridCheckState().violations; }

void ClearGridCheckViolations()
{
    gridCheckState().violations.clear();
    gridCheckState().seen.clear();
}

/*
 * Turns held-edits events into test failures or recorded drops, all kept in one process-wide
 * state. A drop goes to a list that TakeGridDrops empties; another event becomes a line of test,
 * grid, row count and reason, which is stored, printed and passed to TellTestCheckFailure unless
 * seen before. The test name must be set before events arrive, as each line begins with it.
 */
#include "grid_check.h"

#include "foundation/held_edits_watch.h"

#include "test_checks.h"

#include <QSet>
#include <QTest>
#include <cstdio>
#include <utility>

namespace {
struct GridCheckState {
    QString testName;
    QSet<QString> seen;   // each failure is printed once
    QStringList violations;
    QList<GridDrop> drops;
};

GridCheckState& gridCheckState()
{
    static GridCheckState s;
    return s;
}

QString eventText(HeldEditsEvent event, const QString& detail)
{
    switch (event) {
    case HeldEditsEvent::RowsReplaced: return QStringLiteral("its rows were read again with edits neither written nor dropped");
    case HeldEditsEvent::DataSetSwapped:
        return detail == QLatin1String("columns") ? QStringLiteral("it was given other columns with edits neither written nor dropped")
                                                  : QStringLiteral("it was given another dataset with edits neither written nor dropped");
    case HeldEditsEvent::Misfiled: return QStringLiteral("a held edit was to be written under another table or context (%1)").arg(detail);
    case HeldEditsEvent::ClosedUnwritten: return QStringLiteral("its window closed with edits held, neither written nor told");
    // Not reached from heldEditsEvent, which records a drop and returns before it asks for text.
    case HeldEditsEvent::Dropped: break;
    }
    return detail;
}

void heldEditsEvent(HeldEditsEvent event, const QString& grid, int heldRows, const QString& detail)
{
    GridCheckState& s = gridCheckState();
    if (event == HeldEditsEvent::Dropped) {
        s.drops << GridDrop{grid, detail, heldRows};
        return;
    }
    const char* fn = QTest::currentTestFunction();
    const char* tag = QTest::currentDataTag();
    QString where = s.testName + QStringLiteral("::") + QString::fromUtf8(fn ? fn : "(outside a test function)");
    if (tag && *tag)
        where += QStringLiteral("(%1)").arg(QString::fromUtf8(tag));
    const QString line = QStringLiteral("%1 | grid=%2 | held rows=%3 | %4").arg(where, grid).arg(heldRows).arg(eventText(event, detail));
    // The row count is part of the line: the same event with 2, then 3, then 3 held rows gives two
    // failures.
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
    SetHeldEditsWatch(&heldEditsEvent);
}

// Refers to the live list, so later events and clearing show through it; copy it to keep a
// snapshot.
const QStringList& GridCheckViolations() { return gridCheckState().violations; }

QList<GridDrop> TakeGridDrops() { return std::exchange(gridCheckState().drops, {}); }

void ClearGridCheckViolations()
{
    // Forgetting the seen lines too lets an identical failure be reported again; recorded drops
    // stay.
    gridCheckState().violations.clear();
    gridCheckState().seen.clear();
}

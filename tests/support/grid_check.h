#pragma once
#include <QString>
#include <QList>
#include <QStringList>

// The check of typed edits that runs during every test: a grid whose rows
// are read again (another list, client, filter, 查找, 刷新 ...) or that is
// given another dataset while it holds edits that were neither written nor
// dropped (the clerk's 否 to "当前更改是否保存？", or a step that rewrites the
// rows itself) loses or misfiles what the clerk typed; so does a held edit
// about to be written under another table or context than it was typed
// under, and a window closed while a grid written on leaving the row still
// holds edits. Each is printed ("GRID CHECK FAIL: ...", naming the test, the
// grid by its object names and how many rows it held) and fails the test
// process. Drops of held edits (each with its reason) are kept for the tests
// that look at them (TakeGridDrops).

// Sets the hook for the test process (InstallTestChecks calls it with the
// test's name, which the printed failures carry).
void InstallGridCheck(const QString& testName);

// A drop of held edits: the grid, the reason as the grid names it, the rows.
struct GridDrop {
    QString grid;
    QString reason;
    int rows = 0;
};
// The drops since the last call, in order.
QList<GridDrop> TakeGridDrops();

// The failures found so far in this process, one line each.
const QStringList& GridCheckViolations();
// Forgets them (the check's own test, after it looked at them).
void ClearGridCheckViolations();

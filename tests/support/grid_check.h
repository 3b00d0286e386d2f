#pragma once
#include <QString>
#include <QStringList>

// The check of typed edits that runs during every test: a grid whose rows
// are read again (another list, client, filter, 查找, 刷新 ...) while it holds
// edits that were neither written nor dropped (the clerk's 否 to
// "当前更改是否保存？", or a step that rewrites the rows itself) loses or
// misfiles what the clerk typed. Each such reopen is printed ("GRID CHECK
// FAIL: ...", naming the test, the grid by its object names and how many
// rows it held) and fails the test process.

// Sets the hook for the test process (InstallTestChecks calls it with the
// test's name, which the printed failures carry).
void InstallGridCheck(const QString& testName);

// The failures found so far in this process, one line each.
const QStringList& GridCheckViolations();
// Forgets them (the check's own test, after it looked at them).
void ClearGridCheckViolations();

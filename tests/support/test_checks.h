#pragma once
#include <QString>

// The checks that run in every test process: each watches what the program
// does inside and between a clerk's actions (the keys a write holds, ...)
// and reports what breaks its rule, naming the test. A check installs its
// hooks in InstallTestChecks and tells its failures in
// ReportTestCheckFailures; a new check is added to both, so that every test
// program runs it.

// Installs every check for the process (RunCorvaneTest calls it with the
// test's name, which the printed failures carry).
void InstallTestChecks(const QString& processName);

// Prints a summary line ("FAIL!  : ...") for each check that found
// something and returns how many did: 0 when every check passed.
int ReportTestCheckFailures();

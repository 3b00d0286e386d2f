#pragma once
#include <QString>
#include <QStringList>

class QObject;

// The checks that run in every test process: each watches what the program
// does inside and between a clerk's actions (the keys a write holds, ...)
// and reports what breaks its rule, naming the test. A check installs its
// hooks in InstallTestChecks and tells its failures in
// ReportTestCheckFailures; a new check is added to both, so that every test
// program runs it.
//
// The programs a test starts (the clerks' worker programs) install the same
// checks: the test names a file for them in CORVANE_TEST_CHECK_LOG, where
// each writes what its checks found, and the test fails when it finds a
// line there at its end.

// Installs every check for the process (RunCorvaneTest calls it with the
// test's name, which the printed failures carry; a worker program with its
// own name, before it connects).
void InstallTestChecks(const QString& processName);

// Prints a summary line ("FAIL!  : ...") for each check that found
// something and returns how many did: 0 when every check passed. In the
// test process it also prints and counts what the programs it started told;
// in a worker program (which calls it as it exits) it tells its summary
// lines to the test.
int ReportTestCheckFailures();

// A check's failure found in a worker program, told to the test that
// started it at once (so that a worker the test kills has told it too). In
// the test process itself it does nothing: the check reports it there.
void TellTestCheckFailure(const QString& line);

// What the programs this test process started have told so far, one line
// each; the file is emptied.
QStringList TakeWorkerCheckFailures();

// Runs a QtTest object under the checks, for a test program with a main of
// its own (the fuzz and file tests, which link only the layers they test):
// the test's exit code, failed also when a check found something.
int RunTestUnderChecks(int argc, char** argv, QObject* test, const QString& processName);

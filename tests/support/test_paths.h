#pragma once

#include <QString>

// A file below the tests' data folder (tests/data/<relative>), and a program
// built beside the test programs (the worker programs of the concurrency
// tests). Only this library knows the absolute folders, so that a test's own
// unit compiles the same in every checkout and the compiler cache serves it
// to a fresh clone.
QString TestDataPath(const QString& relative);
QString TestProgramPath(const QString& name);

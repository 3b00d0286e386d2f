// The main function of a program of grouped tests: the first argument names
// the test (its source file's name), the others go to QtTest.
#include "test_support.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunGroupedTest(argc, argv);
}

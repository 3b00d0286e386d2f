/*
 * Creates the QApplication first, then returns RunCrewshift's result as exit code.
 */
#include "tools/crewshift/windows/cs_change.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunCrewshift();
}

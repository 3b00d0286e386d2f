/*
 * Runs the receive program with Medical as its fixed tool.
 */
#include "tools/receive/receive_tools.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunReceiveTool(ReceiveTool::Medical);
}

/*
 * Joins a relative name to folder paths that the build supplies as macros.
 */
#include "test_paths.h"

#include <QDir>

QString TestDataPath(const QString& relative)
{
    return QStringLiteral(CORVANE_TEST_DATA_DIR "/") + relative;
}

QString TestProgramPath(const QString& name)
{
    return QDir(QStringLiteral(CORVANE_TEST_PROGRAM_DIR)).filePath(name);
}

#include "foundation/program_start.h"

#include "foundation/app_path.h"

#include <QFile>
#include <QProcess>

namespace {
ProgramStarter& starter()
{
    static ProgramStarter s;
    return s;
}
}  // namespace

void SetProgramStarter(ProgramStarter s) { starter() = std::move(s); }

bool StartDetachedProgram(const QString& program, const QStringList& args)
{
    if (starter())
        return starter()(program, args);
    return QProcess::startDetached(program, args);
}

QString ToolPath(const QString& baseName)
{
    for (const QString& name : {baseName, baseName + QStringLiteral(".exe")}) {
        const QString path = GetAppPath() + name;
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

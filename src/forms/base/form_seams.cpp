#include "forms/base/form_seams.h"

#include <QDialog>
#include <QFileDialog>

namespace {
DialogRunner& runner()
{
    static DialogRunner r;
    return r;
}
FileNamePrompt& savePrompt()
{
    static FileNamePrompt p;
    return p;
}
FileNamePrompt& openPrompt()
{
    static FileNamePrompt p;
    return p;
}
PrintReportHook& printHook()
{
    static PrintReportHook h;
    return h;
}
GridReportHook& gridReportHook()
{
    static GridReportHook h;
    return h;
}

// "Excel文件(*.XLS)|*.xls" -> "Excel文件(*.XLS) (*.xls)"
QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts.at(i) + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '))
                + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}
}  // namespace

int ExecDialog(QDialog* dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog->exec();
}
void SetDialogRunner(DialogRunner r) { runner() = std::move(r); }
DialogRunner GetDialogRunner() { return runner(); }

QString PromptSaveFileName(QWidget* parent, const QString& filter)
{
    if (savePrompt())
        return savePrompt()(parent, filter);
    return QFileDialog::getSaveFileName(parent, QString(), QString(), qtFilter(filter));
}

QString PromptOpenFileName(QWidget* parent, const QString& filter)
{
    if (openPrompt())
        return openPrompt()(parent, filter);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), qtFilter(filter));
}

void SetSaveFileNamePrompt(FileNamePrompt p) { savePrompt() = std::move(p); }
void SetOpenFileNamePrompt(FileNamePrompt p) { openPrompt() = std::move(p); }

void SetPrintReportHook(PrintReportHook hook) { printHook() = std::move(hook); }
PrintReportHook GetPrintReportHook() { return printHook(); }
void SetGridReportHook(GridReportHook hook) { gridReportHook() = std::move(hook); }
GridReportHook GetGridReportHook() { return gridReportHook(); }

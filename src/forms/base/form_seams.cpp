/*
 * Keeps one replaceable callback for each modal dialog, file prompt and print command, and
 * supplies the real file dialogs used when no prompt is installed. Each callback lives in a
 * function-local static reached through an accessor that returns a reference, so setters and
 * callers share the same object. The prompts ask their callback first and otherwise build a dialog
 * through NewFileDialog. The save prompt also remembers, for the life of the process, the folder
 * last used for each set of file patterns.
 */
#include "forms/base/form_seams.h"
#include "forms/base/save_prompt.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QStyle>

namespace {
// Returning a reference lets SetDialogRunner assign through the same accessor that ExecDialog
// reads. The static is built on first use, so a call made during start-up does not depend on the
// order in which other globals are constructed.
DialogRunner& runner()
{
    static DialogRunner r;
    return r;
}
SaveNamePrompt& savePrompt()
{
    static SaveNamePrompt p;
    return p;
}
// The folder of the file last saved, by the kind of file (its filter's
// patterns).
QHash<QString, QString>& lastSaveFolders()
{
    static QHash<QString, QString> folders;
    return folders;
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
    // The parts alternate between text and patterns. Qt separates patterns by spaces and filters
    // by ";;", so "A|*.xls;*.xlsx|B|*.txt" becomes "A (*.xls *.xlsx);;B (*.txt)". A last part
    // without a partner is dropped, and a filter without "|" gives an empty string.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts.at(i) + QStringLiteral(" (") + QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '))
                + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

// Icons and kinds from the file name alone: the default provider asks the
// MIME database, which opens a file whose name does not tell its kind.
class NameOnlyIconProvider : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override
    {
        QStyle* style = QApplication::style();
        switch (type) {
        case Computer: return style->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop: return style->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan: return style->standardIcon(QStyle::SP_TrashIcon);
        case Network: return style->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive: return style->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder: return style->standardIcon(QStyle::SP_DirIcon);
        // Leaves the switch for the plain file icon below, which also serves any type value not
        // listed.
        case File: break;
        }
        return style->standardIcon(QStyle::SP_FileIcon);
    }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("文件夹");
        // MatchExtension compares the name with the known patterns and does not read the content.
        // A name that matches none yields the default type, and the suffix is shown instead:
        // "a.xyz" gives "XYZ 文件", a name without a suffix just "文件".
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (!mime.isDefault() && !mime.comment().isEmpty())
            return mime.comment();
        return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
    }
};

NameOnlyIconProvider* nameOnlyIconProvider()
{
    // QFileDialog does not take ownership of its icon provider, so one static instance serves all
    // dialogs and outlives each of them.
    static NameOnlyIconProvider p;
    return &p;
}
}  // namespace

QFileDialog* NewFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& qtFilter)
{
    // Made on the file system root and pointed at its folder only once the
    // provider is in place: listing a folder starts at once.
    auto* dialog = new QFileDialog(parent, caption, QDir::rootPath(), qtFilter);
    // A native dialog would not use the icon provider set below, so this option has to stay for
    // the provider to have an effect.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog->setIconProvider(nameOnlyIconProvider());
    dialog->setDirectory(directory.isEmpty() ? QDir::currentPath() : directory);
    return dialog;
}

QString RunFileDialog(QWidget* parent, bool save, const QString& caption, const QString& directory,
                      const QString& qtFilter, QString* selectedFilter)
{
    // exec() runs a nested event loop in which the parent, and the dialog with it, may be
    // destroyed. The QPointer then turns null, which is why it is tested again after exec() and
    // why the final delete is harmless.
    QPointer<QFileDialog> dialog = NewFileDialog(parent, caption, directory, qtFilter);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString file;
    if (dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty()) {
        file = dialog->selectedFiles().constFirst();
        // Written only on acceptance; after a cancel the caller's variable keeps its former value.
        if (selectedFilter)
            *selectedFilter = dialog->selectedNameFilter();
    }
    delete dialog;
    return file;
}

int ExecDialog(QDialog* dialog)
{
    // An empty std::function tests false, so installing an empty runner brings back the normal
    // exec().
    if (runner())
        return runner()(dialog);
    return dialog->exec();
}
void SetDialogRunner(DialogRunner r) { runner() = std::move(r); }
DialogRunner GetDialogRunner() { return runner(); }

QString PromptSaveFileName(QWidget* parent, const QString& filter) { return PromptSaveFileName(parent, filter, QString()); }

QString PromptSaveFileName(QWidget* parent, const QString& filter, const QString& proposedName)
{
    // An installed prompt answers alone: the remembered folders are neither read nor changed.
    if (savePrompt())
        return savePrompt()(parent, filter, proposedName);
    // the kind of file: the filter's patterns ("*.txt" of "文本文件(*.TXT)|*.txt")
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList patterns;
    // The odd parts are the patterns. Trimming and lower-casing them makes "*.TXT" and "*.txt"
    // share a folder, whatever their descriptions say: "A|*.XLS|B|*.csv" gets the key
    // "*.xls|*.csv". A filter without patterns is its own key.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        patterns << parts.at(i).trimmed().toLower();
    const QString kind = patterns.isEmpty() ? filter : patterns.join(QLatin1Char('|'));
    const QString folder = lastSaveFolders().value(kind, QDir::homePath());
    QPointer<QFileDialog> dialog = NewFileDialog(parent, QString(), folder, qtFilter(filter));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!proposedName.isEmpty())
        dialog->selectFile(proposedName);
    QString file;
    if (dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty())
        file = dialog->selectedFiles().constFirst();
    delete dialog;
    // A cancelled prompt leaves the remembered folder as it was.
    if (!file.isEmpty())
        lastSaveFolders().insert(kind, QFileInfo(file).absolutePath());
    return file;
}

QString PromptOpenFileName(QWidget* parent, const QString& filter)
{
    if (openPrompt())
        return openPrompt()(parent, filter);
    // The empty directory makes NewFileDialog start in the current directory; opening a file does
    // not use or change the save folders.
    return RunFileDialog(parent, false, QString(), QString(), qtFilter(filter));
}

void SetSaveFileNamePrompt(SaveNamePrompt p) { savePrompt() = std::move(p); }
void SetOpenFileNamePrompt(FileNamePrompt p) { openPrompt() = std::move(p); }

void SetPrintReportHook(PrintReportHook hook) { printHook() = std::move(hook); }
// The hook is returned by value, so a caller can go on running its copy even if another hook is
// installed meanwhile.
PrintReportHook GetPrintReportHook() { return printHook(); }
void SetGridReportHook(GridReportHook hook) { gridReportHook() = std::move(hook); }
GridReportHook GetGridReportHook() { return gridReportHook(); }

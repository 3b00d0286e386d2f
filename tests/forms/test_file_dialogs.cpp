#include "forms/base/form_seams.h"
#include "forms/base/save_prompt.h"
#include "foundation/data_module.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileSystemModel>
#include <QProcess>
#include <sys/stat.h>

// The local database keeps SQLite's locks while the program shows file
// dialogs: a second process that writes the file sees and keeps our rows.
namespace {

// The POSIX locks this process holds on a file, from /proc/locks.
int locksHeldOn(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return -1;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString inode = QLatin1Char(':') + QString::number(qulonglong(st.st_ino));
    int n = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList f2 = QString::fromLatin1(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"
        if (f2.size() >= 6 && f2.at(1) == QLatin1String("POSIX") && f2.at(4) == pid && f2.at(5).endsWith(inode))
            ++n;
    }
    return n;
}

// Shows a file dialog on the folder, waits until it has listed the folder
// and asks every entry for its icon and kind, as its view does.
void showFileDialogOn(const QString& folder)
{
    std::unique_ptr<QFileDialog> d(NewFileDialog(nullptr, QStringLiteral("打开"), folder, QStringLiteral("所有文件 (*)")));
    d->setViewMode(QFileDialog::Detail);
    d->show();
    QFileSystemModel* model = d->findChild<QFileSystemModel*>();
    QVERIFY(model);
    const QModelIndex root = model->index(folder);
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(root) >= 3, 30000);   // a loaded machine lists slowly
    for (int r = 0; r < model->rowCount(root); ++r) {
        const QModelIndex i = model->index(r, 0, root);
        model->data(i, Qt::DecorationRole);
        model->type(i);
        model->data(model->index(r, 2, root), Qt::DisplayRole);
    }
    QTest::qWait(200);
    d->close();
}

bool insertRow(const QString& tag, int i)
{
    return ExecSQLCmd(QStringLiteral("insert into A_SQLErr (OprCode,SQLString) values (?,?)"),
                      {tag, QStringLiteral("%1-%2").arg(tag).arg(i)});
}

int rowsOf(const QString& tag)
{
    return GetValue(QStringLiteral("select count(*) from A_SQLErr where OprCode=?"), {tag}).toInt();
}

}  // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    QString file;

    // Runs the save prompt; once its dialog shows, notes its folder and the
    // name filled in, then saves `saveAs` (an absolute path) or cancels.
    static QString prompt(const QString& filter, const QString& proposed, QString* folder, QString* name,
                          const QString& saveAs = QString())
    {
        QTimer::singleShot(0, [=] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            *folder = d->directory().absolutePath();
            *name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                        ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text()
                        : QString();
            if (saveAs.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(saveAs);
            QMetaObject::invokeMethod(d, "accept");
        });
        return PromptSaveFileName(nullptr, filter, proposed);
    }

private Q_SLOTS:
    // The save dialog opens in the home folder with the proposed name filled
    // in; a file saved makes its folder the one the next dialog for that kind
    // of file opens in; other kinds still open at home.
    void theSaveDialogProposesItsNameInTheLastFolder()
    {
        const QString text = QStringLiteral("文本文件(*.TXT)|*.txt");
        const QString home = QDir(QDir::homePath()).absolutePath();
        QString folder, name;
        QCOMPARE(prompt(text, QStringLiteral("工商银行.txt"), &folder, &name), QString());
        QCOMPARE(folder, home);
        QCOMPARE(name, QStringLiteral("工商银行.txt"));

        QTemporaryDir dir;
        const QString saved = QDir(dir.path()).filePath(QStringLiteral("2026-12-16.txt"));
        QCOMPARE(prompt(text, QStringLiteral("2026-12-16.txt"), &folder, &name, saved), saved);
        QCOMPARE(prompt(text, QStringLiteral("建设银行.txt"), &folder, &name), QString());
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QCOMPARE(name, QStringLiteral("建设银行.txt"));
        QCOMPARE(prompt(QStringLiteral("Microsoft Excel (*.xlsx)|*.xlsx"), QString(), &folder, &name), QString());
        QCOMPARE(folder, home);
        QCOMPARE(name, QString());

        // a test's prompt gets the name proposed
        QString seen = QStringLiteral("?");
        SetSaveFileNamePrompt([&](QWidget*, const QString&, const QString& proposed) {
            seen = proposed;
            return QString();
        });
        PromptSaveFileName(nullptr, text, QStringLiteral("工商银行.txt"));
        QCOMPARE(seen, QStringLiteral("工商银行.txt"));
        PromptSaveFileName(nullptr, text);
        QCOMPARE(seen, QString());
        SetSaveFileNamePrompt({});
    }

    void init()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the locks of the local database file");
        db = std::make_unique<TestDatabase>();
        file = ConnectionSpec::fromString(db->connectionString()).database;
    }
    void cleanup() { db.reset(); }

    void dialogOnTheDatabaseFolderKeepsTheLocks()
    {
        QVERIFY(insertRow(QStringLiteral("ours"), 0));
        const int before = locksHeldOn(file + QStringLiteral("-shm"));
        QVERIFY(before > 0);
        showFileDialogOn(QFileInfo(file).absolutePath());
        QCOMPARE(locksHeldOn(file + QStringLiteral("-shm")), before);

        QProcess other;
        other.start(TestProgramPath(QStringLiteral("corvane_db_worker")), {QStringLiteral("writer"), db->connectionString(),
                                                         QStringLiteral("theirs"), QStringLiteral("20"), QStringLiteral("0")});
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("21"));  // it saw our row
        QVERIFY(insertRow(QStringLiteral("ours"), 1));
        QCOMPARE(rowsOf(QStringLiteral("ours")), 2);
        QCOMPARE(rowsOf(QStringLiteral("theirs")), 20);
    }

    // Both processes write at once while a dialog is opened in between.
    // CORVANE_TEST_SOAK_MS lengthens the run (a minute by hand).
    void twoWritersWithADialogInBetween()
    {
        const int ms = qMax(2000, qEnvironmentVariableIntValue("CORVANE_TEST_SOAK_MS"));
        const int pause = 10;
        const int theirs = ms / pause;
        QProcess other;
        other.start(TestProgramPath(QStringLiteral("corvane_db_worker")),
                    {QStringLiteral("writer"), db->connectionString(), QStringLiteral("theirs"), QString::number(theirs),
                     QString::number(pause)});
        QVERIFY(other.waitForStarted());
        QElapsedTimer t;
        t.start();
        int ours = 0;
        bool shown = false;
        while (other.state() != QProcess::NotRunning) {
            QVERIFY(insertRow(QStringLiteral("ours"), ours++));
            if (!shown && t.elapsed() > ms / 3) {
                showFileDialogOn(QFileInfo(file).absolutePath());
                shown = true;
            }
            QTest::qWait(pause);
        }
        if (!shown)   // the other side ran faster than expected: the dialog still comes between writes
            showFileDialogOn(QFileInfo(file).absolutePath());
        QVERIFY(insertRow(QStringLiteral("ours"), ours++));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(rowsOf(QStringLiteral("ours")), ours);
        QCOMPARE(rowsOf(QStringLiteral("theirs")), theirs);
        QCOMPARE(GetFieldValue(QStringLiteral("pragma integrity_check"), QString()), QStringLiteral("ok"));
    }
};

CORVANE_TEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"

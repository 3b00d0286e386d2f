/*
 * Writes, reads and checks the small files in the program folder that pass work to separate tools.
 * An export hand-off goes from FormatExportHandOff through WriteHandOffFile to disk, and comes
 * back through ReadExportHandOff and ParseExportHandOff, which hands out a result only when the
 * whole content passes. The receive token is a fixed word that is consumed by deleting its file.
 * ReadToolList turns the administrator's list into full program paths and passes over lines it
 * cannot use.
 */
#include "foundation/tool_handoff.h"

#include "foundation/app_path.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace handoff {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A value stays on its line.
QString oneLine(QString v)
{
    // Each character becomes its own space, so "a\r\nb" turns into "a", two spaces and "b". A line
    // break left in a value would start a new line, which the parser would read as another key.
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

bool isNumber(const QString& s)
{
    if (s.isEmpty())
        return false;
    // Compared with the ASCII digits rather than by QChar::isDigit, which also accepts the digits
    // of other scripts. Signs and spaces fail too.
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Returns false in every case, so that a caller can set the reason and leave in one return
// statement; a null error just drops the reason.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

}  // namespace

QString ExportFilePath() { return GetAppPath() + QStringLiteral("IntSQL.Txt"); }
QString ReceiveFilePath() { return GetAppPath() + QStringLiteral("RecvDataState.Txt"); }
QString ToolListPath() { return GetAppPath() + QStringLiteral("InterfaceTools.txt"); }

const QStringList& Windows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. ParseExportHandOff compares with these words exactly, including case.
    static const QStringList w{QStringLiteral("send"), QStringLiteral("a04send"), QStringLiteral("check"),
                               QStringLiteral("a04check")};
    return w;
}

const QStringList& Sets()
{
    static const QStringList s{QStringLiteral("正常"), QStringLiteral("增加"), QStringLiteral("减少"), QStringLiteral("补缴"),
                               QStringLiteral("基数变更")};
    return s;
}

QByteArray FormatExportHandOff(const ExportHandOff& h)
{
    QString text;
    const auto line = [&text](const char* key, const QString& value) {
        text += QLatin1String(key) + QLatin1Char('=') + oneLine(value) + QLatin1Char('\n');
    };
    line("window", h.window);
    line("kind", h.kind);
    line("set", h.set);
    line("month", h.month);
    line("code", h.code);
    line("subtype", h.subType);
    line("changetype", h.changeType);
    // An empty list still writes "ids=", which the parser tells apart from a missing line.
    line("ids", h.ids.join(QLatin1Char(',')));
    return text.toUtf8();
}

bool ParseExportHandOff(const QByteArray& content, const QString& ownKind, ExportHandOff* out, QString* error)
{
    if (content.isEmpty())
        return fail(error, QStringLiteral("接口文件是空的"));
    ExportHandOff h;
    bool hasIds = false;
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The line break after the last line leaves an empty piece at the end of the split, which
        // must not count as a malformed line.
        if (line.isEmpty())
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // -1 means there is no "=", 0 means nothing stands before it.
        if (eq <= 0)
            return fail(error, QStringLiteral("“%1”不是“名称=值”的行").arg(line));
        const QString key = line.left(eq);
        // Only the first "=" separates, so "code=a=b" gives the value "a=b". Values are not
        // trimmed, and a repeated key overwrites the earlier one.
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("window"))
            h.window = value;
        else if (key == QLatin1String("kind"))
            h.kind = value;
        else if (key == QLatin1String("set"))
            h.set = value;
        else if (key == QLatin1String("month"))
            h.month = value;
        else if (key == QLatin1String("code"))
            h.code = value;
        else if (key == QLatin1String("subtype"))
            h.subType = value;
        else if (key == QLatin1String("changetype"))
            h.changeType = value;
        else if (key == QLatin1String("ids")) {
            hasIds = true;
            // Splitting an empty text would give one empty item, which isNumber() refuses below;
            // an empty value has to mean no persons.
            h.ids = value.isEmpty() ? QStringList() : value.split(QLatin1Char(','));
        }
        // other keys are left to later versions
    }
    // A key that never came leaves its field empty, so the list check here also catches a missing
    // window line.
    if (!Windows().contains(h.window))
        return fail(error, QStringLiteral("未知的窗口“%1”").arg(h.window));
    if (!IsInsureKind(h.kind))
        return fail(error, QStringLiteral("未知的险种“%1”").arg(h.kind));
    // An empty ownKind accepts every known kind.
    if (!ownKind.isEmpty() && h.kind != ownKind)
        return fail(error, QStringLiteral("险种%1的数据不是本程序导出的险种%2").arg(h.kind, ownKind));
    if (!Sets().contains(h.set))
        return fail(error, QStringLiteral("未知的人员类别“%1”").arg(h.set));
    if (!IsMonthStr(h.month))
        return fail(error, QStringLiteral("月份“%1”不正确").arg(h.month));
    if (h.code.isEmpty())
        return fail(error, QStringLiteral("缺少单位保险编号"));
    if (!hasIds)
        return fail(error, QStringLiteral("缺少人员记录号"));
    // An empty item fails as well: "1,,2" splits into "1", "" and "2".
    for (const QString& id : h.ids)
        if (!isNumber(id))
            return fail(error, QStringLiteral("人员记录号“%1”不正确").arg(id));
    // Assigned only after the last check, so on failure the caller's structure keeps what it held.
    if (out)
        *out = h;
    return true;
}

bool WriteHandOffFile(const QString& path, const QByteArray& content, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(error, f.errorString());
    // Requested before the first byte is written, so that the temporary file is narrowed before it
    // holds the content.
    f.setPermissions(kOwnerOnly);
    if (f.write(content) != content.size()) {
        // The reason is taken before cancelWriting(), which abandons the temporary file and leaves
        // the file at path as it was.
        const QString why = f.errorString();
        f.cancelWriting();
        return fail(error, why);
    }
    if (!f.commit())
        return fail(error, f.errorString());
    QFile::setPermissions(path, kOwnerOnly);
    return true;
}

bool WriteExportHandOff(const ExportHandOff* h, QString* error)
{
    // For a null h the file is emptied rather than left alone, so a tool cannot pick up the
    // previous hand-off.
    return WriteHandOffFile(ExportFilePath(), h ? FormatExportHandOff(*h) : QByteArray(), error);
}

bool WriteReceiveToken(QString* error) { return WriteHandOffFile(ReceiveFilePath(), QByteArrayLiteral("Yes"), error); }

bool ReadExportHandOff(const QString& ownKind, ExportHandOff* out, QString* error)
{
    QFile f(ExportFilePath());
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("%s: %s", qPrintable(ExportFilePath()), qPrintable(f.errorString()));
        return fail(error, QStringLiteral("接口文件无法读取"));
    }
    return ParseExportHandOff(f.readAll(), ownKind, out, error);
}

bool TakeReceiveToken()
{
    QFile f(ReceiveFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // One byte more than "Yes" is asked for, so that longer content shows itself: "Yes" with a
    // line break reads as four bytes and does not match.
    const QByteArray content = f.read(4);
    // Closed before the removal below, since Windows does not delete a file that is held open this
    // way.
    f.close();
    if (content != QByteArrayLiteral("Yes"))
        return false;
    // The token counts only if its file could be deleted; otherwise the same token would be taken
    // again on the next call.
    return QFile::remove(ReceiveFilePath());
}

std::vector<ToolEntry> ReadToolList()
{
    std::vector<ToolEntry> out;
    QFile f(ToolListPath());
    // Without a list file there are simply no tools, and nothing is reported.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString file = line.mid(eq + 1).trimmed();
        // A bare file name is required, so the path built below stays directly in the program
        // folder; "tool.exe" passes, "sub/tool.exe" and ".." do not.
        if (name.isEmpty() || file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) ||
            file == QLatin1String(".") || file == QLatin1String(".."))
            continue;
        const QFileInfo exe(GetAppPath() + file);
        if (!exe.isFile())
            continue;
        out.push_back({name, exe.absoluteFilePath()});
    }
    return out;
}

}  // namespace handoff

/*
 * Appends the selected persons to the Paradox table PersonnA in a folder by working on a copy and
 * renaming it over the table at the end. RunParadoxExport drives the run: it takes the lock,
 * copies the table, reads the centre codes, then checks every person and tests every mapped record
 * against the table's fields before the first append. After the appends the copy is closed,
 * reopened to compare its record count, synced to disk and handed to replaceTable. Failures come
 * back as an ExportOutcome with a message for the clerk, worded largely by the helpers in
 * paradox_export.
 */
#include "tools/export/paradox_export.h"

#include "foundation/decimal.h"
#include "platform/paradox/paradox_table.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <filesystem>
#include <system_error>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace exporttools {

namespace paradox_export {

// Prefix of the messages that name a person; the identity number and the reason follow it
// directly.
const QString kPerson = QStringLiteral("人员：");

// The names are decoded as UTF-8 because callers pass Chinese literals. The match is exact, with
// no trimming here.
bool oneOf(const QString& v, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (v == QString::fromUtf8(n))
            return true;
    return false;
}

// The first empty column of the list gives its message.
QString firstEmpty(const Attributes& a, std::initializer_list<std::pair<const char*, const char*>> checks)
{
    // List order is precedence: with SEX and BIRTHDAY both empty only the SEX message comes back,
    // so reordering entries changes what the clerk is told first.
    for (const auto& [column, message] : checks)
        if (AttrText(a, QString::fromLatin1(column)).isEmpty())
            return QString::fromUtf8(message);
    return {};
}

// Stops at the first failure, in stages: the columns needed of everyone, then those the PRSAREA
// value calls for, then the reason for the increase, and last the wage range.
QString provCheck(const Attributes& a)
{
    QString m = firstEmpty(a, {{"SEX", "性别不能为空！"},
                               {"BIRTHDAY", "出生日期不能为空！"},
                               {"PRSCLASS", "职工身份不能为空！"},
                               {"WorkDate", "参加工作时间不能为空！"},
                               {"Laborform", "用工形式不能为空！"},
                               {"DUTY", "职务不能为空！"},
                               {"SpecPOST", "职称不能为空！"},
                               {"PRSAREA", "职工属地不能为空！"}});
    if (!m.isEmpty())
        return m;
    const QString area = AttrText(a, QStringLiteral("PRSAREA"));
    // These two areas need the address and both degree and hospital columns, with one shared
    // message for the five. 本地 needs Hos1 and Hos2 instead, and for another area neither group is
    // looked at.
    if (oneOf(area, {"常驻外地", "异地安置"})) {
        for (const char* c : {"ADDRESS", "Degree1", "Degree2", "Hospital1", "Hospital2"})
            if (AttrText(a, QString::fromLatin1(c)).isEmpty())
                return QStringLiteral("职工属地为%1详细地址或定点机构1、2级别或定点机构1、2不能为空！").arg(area);
    } else if (area == QStringLiteral("本地")) {
        if (AttrText(a, QStringLiteral("Hos1")).isEmpty() || AttrText(a, QStringLiteral("Hos2")).isEmpty())
            return QStringLiteral("职工属地为%1门诊定点1、2不能为空！").arg(area);
    }
    if (AttrText(a, QStringLiteral("ADDSOURCE")).isEmpty())
        return QStringLiteral("医保增加原因不能为空！");
    // a year's wage or pension reaches no 144000
    const QString sal = AttrText(a, QStringLiteral("LASTYEARTOTALSAL"));
    // An empty wage counts as 0 and passes, unlike in cityCheck. The upper bound is excluded:
    // 143999.99 passes, 144000 is refused.
    const Decimal d = sal.isEmpty() ? Decimal::fromInt(0) : Decimal::fromString(sal);
    if (!d.isValid() || d >= Decimal::fromInt(144000))
        return QStringLiteral("年工资/养老金超出范围！");
    return {};
}

// Has no area-dependent stage like provCheck, but requires a wage that is present and not zero,
// and a month count.
QString cityCheck(const Attributes& a)
{
    QString m = firstEmpty(a, {{"SEX", "性别不能为空！"},
                               {"BIRTHDAY", "出生日期不能为空！"},
                               {"PRSCLASS", "职工身份不能为空！"},
                               {"PRSAREA", "职工属地不能为空！"},
                               {"PersonnalPropCode", "职工性质不能为空！"},
                               {"Laborform", "用工形式不能为空！"},
                               {"FromUnitName", "来源不能为空！"}});
    if (!m.isEmpty())
        return m;
    const QString sal = AttrText(a, QStringLiteral("LASTYEARTOTALSAL"));
    const Decimal d = Decimal::fromString(sal);
    // An empty wage and one that parses to zero get the same message.
    if (sal.isEmpty() || (d.isValid() && d.isZero()))
        return QStringLiteral("工资/养老不能为空！");
    if (AttrText(a, QStringLiteral("ADDSOURCE")).isEmpty())
        return QStringLiteral("增加原因不能为空！");
    const QString months = AttrText(a, QStringLiteral("GetSalMonthCount"));
    const Decimal n = months.isEmpty() ? Decimal::fromInt(0) : Decimal::fromString(months);
    // An empty month count became 0 above, so it fails the lower bound and gets the same message
    // as 0 or 13; 1 and 12 both pass.
    if (!n.isValid() || n < Decimal::fromInt(1) || n > Decimal::fromInt(12))
        return QStringLiteral("领取月数应该在1-12之间！");
    return {};
}

// Words the reason paradox::Table::Check returned, naming both the person and the target field so
// that the clerk can find the value.
QString misfitMessage(paradox::Misfit m, const QString& prsCode, const QString& field)
{
    switch (m) {
    case paradox::Misfit::Width: return kPerson + prsCode + field + QStringLiteral("超过目标表长度！");
    case paradox::Misfit::Gbk: return kPerson + prsCode + field + QStringLiteral("含有GBK无法表示的字符！");
    case paradox::Misfit::Type: return kPerson + prsCode + field + QStringLiteral("与目标表的字段类型不符！");
    // RunParadoxExport rules None out before calling. Without a default label, a compiler with
    // switch warnings can point out a Misfit value added later.
    case paradox::Misfit::None: break;
    }
    return {};
}

// Returns a reference to one static function, so what SetParadoxRecordProbe assigns is what a run
// reads. It starts empty, and the run tests for that before calling it.
std::function<bool(int)>& recordProbe()
{
    static std::function<bool(int)> probe;
    return probe;
}

// Same arrangement as recordProbe; copyWhole takes an empty function as no limit.
std::function<qint64(const QString&)>& copyFault()
{
    static std::function<qint64(const QString&)> fault;
    return fault;
}

// Opens the table; an existing table that is damaged gives its reason.
bool openTable(paradox::Table* t, const QString& file, QString* damage)
{
    QString why;
    // Only a failed CheckFile fills *damage. An empty name or a failed Open returns false and
    // leaves it untouched, which is how targetError tells a damaged table from one that is missing
    // or cannot be opened.
    if (file.isEmpty())
        return false;
    if (!paradox::Table::CheckFile(file, &why)) {
        *damage = why;
        return false;
    }
    return t->Open(file, &why);
}

QString damagedMessage(const QString& why)
{
    return kTargetFailed + QLatin1Char('\n') + why;
}

// For message texts; the file operations keep the name as Qt gave it.
QString native(const QString& file) { return QDir::toNativeSeparators(file); }

// What a failed file operation's system error means, in the clerk's words.
QString systemReason(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("磁盘空间不足");
#ifdef EDQUOT
    // Guarded, like EROFS below, because not every platform's errno.h defines it.
    case EDQUOT: return QStringLiteral("超出磁盘配额");
#endif
    case EACCES:
    case EPERM: return QStringLiteral("没有写入权限");
#ifdef EROFS
    case EROFS: return QStringLiteral("磁盘只读");
#endif
    case EIO: return QStringLiteral("磁盘读写错误");
    // Also reached with 0, when the failing call set no errno.
    default: return QStringLiteral("读写出错");
    }
}

// Writes the file's data through to the disk.
bool syncHandle(int handle)
{
#ifdef Q_OS_WIN
    // Both calls take the C library descriptor that QFile::handle gives, and both report success
    // as 0.
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// For a file already closed by its writer: it is reopened just to flush it.
bool syncFile(const QString& file)
{
    QFile f(file);
    // ReadWrite because _commit needs a handle with write access on Windows, and because WriteOnly
    // alone would truncate the file.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return syncHandle(f.handle());
}

// Why the table cannot be replaced by a copy without losing what it is: a
// symbolic link would be replaced by a file of its own and the table it
// names left unwritten, a file of several names would keep the old records
// under the others. Empty for a plain file.
QString linkedTable(const QString& table)
{
    if (QFileInfo(table).isSymLink())
        return QStringLiteral("目标表%1是指向其他文件的链接，本工具不能通过链接追加，请把路径设为该表实际所在的文件夹！")
            .arg(native(table));
#ifndef Q_OS_WIN
    struct stat st {};
    // lstat looks at the name itself; a count of 2 or more means another directory entry shares
    // the same data. If lstat fails the table passes here, and a table that cannot be read then
    // fails in copyWhole.
    if (::lstat(QFile::encodeName(table).constData(), &st) == 0 && st.st_nlink > 1)
        return QStringLiteral("目标表%1另有硬链接（同一文件有多个名称），本工具不能追加，请改为单独的表文件！")
            .arg(native(table));
#endif
    return {};
}

// Copies `from` into a new file `to` with the same permissions, and owner and
// group where the system allows, written through to the disk when `sync`. A
// copy that fails part-way is removed; *why is the reason in the clerk's words
// (the system's text goes to standard error).
bool copyWhole(const QString& from, const QString& to, bool sync, QString* why)
{
    QFile in(from), out(to);
    // A leftover from a killed run would make the NewOnly open below fail.
    QFile::remove(to);
    int error = 0;
    QString engineText;
    // Keeps the error before the cleanup can overwrite errno, and returns false so that a step can
    // leave with "return fail(...)".
    const auto fail = [&](int err, const QString& text) {
        error = err;
        engineText = text;
        return false;
    };
    // The steps sit in a lambda so that every failure among them passes through the single cleanup
    // after it.
    const auto copy = [&] {
        if (!in.open(QIODevice::ReadOnly))
            return fail(errno, in.errorString());
        // NewOnly refuses a file that has appeared since the removal. Unbuffered lets each write
        // report a full disk at once, and leaves nothing in Qt's buffer when the handle is synced.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return fail(errno, out.errorString());
        // The working copy later takes over the table's name, so without this the table would end
        // up with the default rights of a new file.
        out.setPermissions(in.permissions());
#ifndef Q_OS_WIN
        struct stat st {};
        // Giving a file to another owner usually needs privileges, so a refusal does not fail the
        // copy. The second call passes -1 as owner, which leaves the owner unchanged and sets the
        // group alone.
        if (::fstat(in.handle(), &st) == 0 && ::fchown(out.handle(), st.st_uid, st.st_gid) != 0)
            (void)!::fchown(out.handle(), uid_t(-1), st.st_gid);   // the group alone where the owner cannot be given
#endif
        // -1 means no limit; a limit of 0 or more comes only from the test hook.
        const qint64 limit = copyFault() ? copyFault()(to) : -1;
        qint64 written = 0;
        while (!in.atEnd()) {
            QByteArray chunk = in.read(1 << 16);
            // An empty read counts as a failure only together with the error flag; otherwise the
            // loop goes on to its atEnd test.
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                return fail(errno, in.errorString());
            bool full = false;
            // Cuts the chunk so that exactly limit bytes reach the file. With a limit of 100000
            // and a longer file, the first chunk of 65536 goes in whole, the second is cut to
            // 34464, and then the copy fails as on a full disk.
            if (limit >= 0 && written + chunk.size() > limit) {
                chunk.truncate(int(limit - written));
                full = true;
            }
            // Cleared so that a write that fails without setting errno gets the general wording,
            // not that of some earlier error.
            errno = 0;
            if (out.write(chunk) != chunk.size())
                return fail(errno, out.errorString());
            written += chunk.size();
            if (full)
                return fail(ENOSPC, QStringLiteral("No space left on device (test)"));
        }
        if (sync && !syncHandle(out.handle()))
            return fail(errno, QStringLiteral("fsync failed"));
        return true;
    };
    if (copy())
        return true;
    // Closed before the removal, because Windows does not delete a file that is still open.
    out.close();
    QFile::remove(to);
    *why = systemReason(error);
    // Called only for the line on standard error; its return value is not needed, since *why
    // already holds the clerk's wording.
    EngineFailure(native(to), engineText);
    return false;
}

// The copy `work` takes the place of `table`; the table as it was is kept as
// `backup`, whose former content stays until the new one is whole. The one
// step that changes the table is a rename, whole or not.
bool replaceTable(const QString& table, const QString& work, const QString& backup, QString* why)
{
    namespace fs = std::filesystem;
    const auto path = [](const QString& f) { return fs::path(QFile::encodeName(f).toStdString()); };
    // For PersonnA.DB this is PersonnA.DB.bak.new, distinct from the working copy PersonnA.DB.new.
    // Writing the backup under an interim name keeps the former one until the new one is complete
    // and synced.
    const QString nextBackup = backup + QStringLiteral(".new");
    QString reason;
    if (!copyWhole(table, nextBackup, true, &reason)) {
        *why = QStringLiteral("无法写入原表的备份%1（%2），原有的备份未改动，没有导出任何人员").arg(native(backup), reason);
        return false;
    }
    std::error_code ec;
    // std::filesystem is used because its rename replaces an existing target, while QFile::rename
    // refuses one.
    fs::rename(path(nextBackup), path(backup), ec);
    if (ec) {
        // The former backup still has its name, so only the interim copy is dropped.
        QFile::remove(nextBackup);
        *why = EngineFailure(QStringLiteral("无法以新备份替换%1，原有的备份未改动").arg(native(backup)),
                             QString::fromLocal8Bit(ec.message()));
        return false;
    }
    // Up to here the table's name still leads to the old records. If this rename fails the table
    // is unchanged, the backup already holds that same content, and the caller's WorkFile removes
    // the working copy.
    fs::rename(path(work), path(table), ec);
    if (ec) {
        *why = EngineFailure(QStringLiteral("无法以写好的副本替换%1").arg(native(table)), QString::fromLocal8Bit(ec.message()));
        return false;
    }
    return true;
}

}  // namespace paradox_export

QString CheckParadoxPerson(Tool tool, const Attributes& a, const QString& prsCode)
{
    // A tool other than ProvMedical gets the city checks; MapParadoxPerson divides the fields by
    // the same test, so the two have to change together.
    const QString m = tool == Tool::ProvMedical ? paradox_export::provCheck(a) : paradox_export::cityCheck(a);
    return m.isEmpty() ? QString() : paradox_export::kPerson + prsCode + m;
}

// Built through small helpers: text drops empty values, stored passes a column's text on, coded
// first translates it with GetAgencyCode and the given list, and date adds only valid dates.
// RunParadoxExport tests the fields in the order they are added here, so that order decides which
// misfit is reported first.
ParadoxRecord MapParadoxPerson(Tool tool, const Dictionary& dict, const Attributes& a, const Selection& selection,
                               int row, const CenterCodes& center)
{
    ParadoxRecord r;
    const bool prov = tool == Tool::ProvMedical;
    const auto text = [&](const char* field, const QString& value) {
        if (!value.isEmpty())
            r.emplace_back(QString::fromLatin1(field), value);
    };
    const auto stored = [&](const char* field, const char* column) { text(field, AttrText(a, QString::fromLatin1(column))); };
    const auto coded = [&](const char* field, const char* column, const char* list) {
        text(field, GetAgencyCode(dict, tool, AttrText(a, QString::fromLatin1(column)), QString::fromLatin1(list)));
    };
    const auto date = [&](const char* field, const char* column) {
        const QDate d = AttrDate(a, QString::fromLatin1(column));
        if (d.isValid())
            r.emplace_back(QString::fromLatin1(field), d);
    };
    text("CENTERCODE", center.centerCode);
    text("UNITSSN", center.unitSsn);
    // Identity number and name come from the selected row and the two codes above from the Center
    // table, while most other fields come from the person's attributes.
    text("IDCARDNO", selection.Text(row, QStringLiteral("PrsCode")));
    text("PERSONNALNAME", selection.Text(row, QStringLiteral("PrsName")));
    coded("SEX", "SEX", "001");
    date("BIRTHDAY", "BIRTHDAY");
    coded("PERSONNALCLASSCODE", "PRSCLASS", "002");
    coded("PERSONNALPROPCODE", "PERSONNALPROPCODE", "012");
    stored("ISFININVEST", "ISFININVEST");
    // The same target field takes a code translated through list 003 for one tool and the stored
    // value as it stands for the other.
    if (prov)
        coded("OFFICIALCODE", "OFFICIALCODE", "003");
    else
        stored("OFFICIALCODE", "OFFICIALCODE");
    coded("PERSONNALAREACODE", "PRSAREA", "004");
    coded("PERWORKSTATECODE", "Laborform", "005");
    date("JOINWORKDATE", "WORKDATE");
    stored("LASTYEARTOTALSAL", "LASTYEARTOTALSAL");
    stored("ADDRESS", "ADDRESS");
    if (prov) {
        coded("NATION", "NATION", "006");
        coded("DUTY", "DUTY", "007");
        coded("POST", "SpecPOST", "008");
        coded("ADDSOURCE", "ADDSOURCE", "010");
        coded("DEGREE1", "DEGREE1", "019");
        coded("DEGREE2", "DEGREE2", "019");
        coded("MARRY", "boolMarry", "009");
        stored("AUTHORIZED", "AUTHORIZED");
        stored("HOSPITAL1", "HOSPITAL1");
        stored("HOSPITAL2", "HOSPITAL2");
        coded("ARCHIVESSAVE", "ARCHIVESSAVE", "011");
        coded("Hos1", "Hos1", "020");
        coded("Hos2", "Hos2", "020");
    } else {
        // Same column and list as ADDSOURCE in the provincial branch, but under a different target
        // field.
        coded("AddRsnCode", "ADDSOURCE", "010");
        text("WorkID", selection.Text(row, QStringLiteral("UnitPrsID")));
        stored("GetSalMonthCount", "GetSalMonthCount");
        stored("FromUnitName", "FromUnitName");
    }
    return r;
}

// RunParadoxExport calls this before it knows whether PersonnA was found; without the guard an
// empty name would turn into a file called just ".new".
QString ParadoxWorkFile(const QString& file) { return file.isEmpty() ? QString() : file + QStringLiteral(".new"); }

// Neither this nor ParadoxLockFile guards against an empty name: the run calls them only after it
// has ruled one out.
QString ParadoxBackupFile(const QString& file) { return file + QStringLiteral(".bak"); }

QString ParadoxLockFile(const QString& file) { return file + QStringLiteral(".lock"); }

void SetParadoxRecordProbe(std::function<bool(int)> probe) { paradox_export::recordProbe() = std::move(probe); }

void SetParadoxCopyFault(std::function<qint64(const QString&)> fault) { paradox_export::copyFault() = std::move(fault); }

ExportOutcome RunParadoxExport(Tool tool, const QString& folder, const Selection& selection, const Dictionary& dict,
                               const QSqlDatabase& db)
{
    using paradox_export::kPerson;
    // The one outcome that every exit returns. Its state starts as Done, so only the failure paths
    // set it, and an empty selection ends as Done with 0 written.
    ExportOutcome out;
    const int count = int(selection.rows.size());
    if (count == 0) {
        out.message = kNothingExported;   // nothing opened, nothing written
        return out;
    }
    // the folder the path names now
    paradox::Table center, personnA;
    const QString personnAFile = paradox::Table::FindFile(folder, QStringLiteral("PersonnA"));
    const QString work = ParadoxWorkFile(personnAFile);
    QString damage;
    const auto targetError = [&] {
        out.state = ExportOutcome::TargetError;
        out.message = damage.isEmpty() ? kTargetFailed : paradox_export::damagedMessage(damage);
        return out;
    };
    // The tests short-circuit: Center is opened only in a folder that exists. A missing folder or
    // PersonnA leaves damage empty and gives the plain message, while a damaged Center adds its
    // reason.
    if (!QFileInfo(folder).isDir() ||
        !paradox_export::openTable(&center, paradox::Table::FindFile(folder, QStringLiteral("Center")), &damage) ||
        personnAFile.isEmpty())
        return targetError();
    // a table under a link would not be the one written
    const QString linked = paradox_export::linkedTable(personnAFile);
    if (!linked.isEmpty()) {
        out.state = ExportOutcome::Refused;
        out.message = linked;
        return out;
    }
    // one run at a time writes into the folder: the copy, its name and the
    // backup are the run's own (the lock of a run that was killed is taken over)
    QLockFile lock(ParadoxLockFile(personnAFile));
    // With 0 a lock does not go stale by age, so a long run is not overtaken. QLockFile still
    // takes over a lock whose process on this computer has ended.
    lock.setStaleLockTime(0);
    // Does not wait. A lock held by another run is Refused, while a lock file that cannot be
    // created is Failed, with its own message.
    if (!lock.tryLock(0)) {
        if (lock.error() == QLockFile::LockFailedError) {
            out.state = ExportOutcome::Refused;
            out.message = kParadoxBusy.arg(paradox_export::native(lock.fileName()));
        } else {
            out.state = ExportOutcome::Failed;
            out.message = QStringLiteral("导出失败：无法在%1建立锁文件%2（没有写入权限或磁盘已满）")
                              .arg(paradox_export::native(folder), QFileInfo(lock.fileName()).fileName());
        }
        return out;
    }
    // the records go into a copy: the table stays as it is until the last one
    // (written through to the disk once they are in)
    QString copyWhy;
    if (!paradox_export::copyWhole(personnAFile, work, false, &copyWhy)) {
        out.state = ExportOutcome::Failed;
        out.message = QStringLiteral("导出失败：无法在%1建立PersonnA的副本%2（%3），没有导出任何人员")
                          .arg(paradox_export::native(folder), QFileInfo(work).fileName(), copyWhy);
        return out;
    }
    // whatever ends the run before the copy takes the table's place removes it
    struct WorkFile {
        QString file;
        paradox::Table* table;
        bool keep = false;
        // Declared after lock and personnA, so it is destroyed before them: the copy goes while
        // the folder is still locked, and the table pointer is still valid. Close comes first
        // because Windows does not delete an open file.
        ~WorkFile()
        {
            table->Close();
            if (!keep)
                QFile::remove(file);
        }
    } workFile{work, &personnA};
    // The copy has the same bytes as the table, so checking it checks the table too; that is why
    // damage found here is reported as the target's.
    if (!paradox_export::openTable(&personnA, work, &damage)) {
        if (!damage.isEmpty())   // name the table, not its copy
            damage.replace(QDir::toNativeSeparators(work), QDir::toNativeSeparators(personnAFile));
        return targetError();
    }
    CenterCodes codes;
    // Only the first record of Center is used. If there is none, or a field is missing, the code
    // stays empty and MapParadoxPerson leaves it out.
    if (center.RecordCount() > 0) {
        std::vector<QVariant> first;
        QString why;
        if (!center.ReadRecord(0, &first, &why))
            return targetError();
        const auto value = [&](const QString& name) {
            const int f = center.FieldIndex(name);
            return f < 0 ? QString() : VariantToText(first[size_t(f)]).trimmed();
        };
        codes.centerCode = value(QStringLiteral("CENTERCODE"));
        codes.unitSsn = value(QStringLiteral("UNITSSN"));
    }
    center.Close();
    // a keyed table's index would go stale with every record appended
    if (personnA.KeyFieldCount() > 0 || !paradox::Table::FindFile(folder, QStringLiteral("PersonnA"), QStringLiteral("PX")).isEmpty()) {
        // Either sign is enough: key fields in the table itself, or a PersonnA file with the
        // extension PX beside it.
        out.state = ExportOutcome::Refused;
        out.message = kKeyedPersonnA;
        return out;
    }
    // every person passes the checks before anything is written
    std::vector<Attributes> attributes(static_cast<size_t>(count));
    QStringList prsIds;
    for (int i = 0; i < count; ++i)
        prsIds << selection.Text(i, QStringLiteral("PrsID"));
    // One read fetches all persons, keyed by PrsID, so the order of the database's answer does not
    // matter; the loop below lines them up with the selection's rows.
    QHash<QString, Attributes> byId;
    QString why;
    if (!ReadAttributesOf(db, tool, prsIds, &byId, &why)) {
        out.state = ExportOutcome::Failed;
        out.message = EngineFailure(kReadPersonsFailed, why);
        return out;
    }
    for (int i = 0; i < count; ++i) {
        // A PrsID missing from byId gives a default-constructed Attributes, not an error; the
        // check on the next line judges it like any other person.
        attributes[size_t(i)] = byId.value(prsIds.at(i));
        const QString m = CheckParadoxPerson(tool, attributes[size_t(i)], selection.Text(i, QStringLiteral("PrsCode")));
        if (!m.isEmpty()) {
            out.state = ExportOutcome::Refused;
            out.message = m;
            return out;
        }
    }
    // and every record fits the table
    std::vector<std::vector<QVariant>> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString prsCode = selection.Text(i, QStringLiteral("PrsCode"));
        std::vector<QVariant>& values = records[size_t(i)];
        // One empty QVariant per table field, so fields the mapping omits stay unset. Values go in
        // by the table's own index, so the mapping need not follow the column order.
        values.assign(personnA.Fields().size(), QVariant());
        for (const auto& [name, value] : MapParadoxPerson(tool, dict, attributes[size_t(i)], selection, i, codes)) {
            const int f = personnA.FieldIndex(name);
            // Only mapped fields are looked up, so a field the table lacks stops the run only when
            // some person has a value for it.
            if (f < 0) {
                out.state = ExportOutcome::Refused;
                out.message = QStringLiteral("目标表PersonnA缺少%1字段，不能继续！").arg(name);
                return out;
            }
            const paradox::Misfit m = personnA.Check(f, value);
            if (m != paradox::Misfit::None) {
                out.state = ExportOutcome::Refused;
                out.message = paradox_export::misfitMessage(m, prsCode, name);
                return out;
            }
            values[size_t(f)] = value;
        }
    }
    const int before = personnA.RecordCount();
    // the engine's own text goes to standard error, the clerk reads ours
    const auto failed = [&](const QString& reason, const QString& engineText = QString()) {
        out.state = ExportOutcome::Failed;
        out.message = EngineFailure(QStringLiteral("导出失败：") + reason, engineText);
        // The count so far refers to a copy that is about to be deleted, so a failed run reports
        // 0.
        out.written = 0;
        return out;
    };
    for (const std::vector<QVariant>& values : records) {
        // The reason is built before failed resets written: after 4 appended records the message
        // names person 5.
        if (!personnA.Append(values, &why))
            return failed(QStringLiteral("第%1人未能写入，没有导出任何人员").arg(out.written + 1), why);
        ++out.written;
        if (paradox_export::recordProbe() && !paradox_export::recordProbe()(out.written))
            return failed(QStringLiteral("中止"));
    }
    // Closed so that the check below opens the file anew instead of trusting the state left by the
    // appends.
    personnA.Close();
    // the copy must read back whole (a full disk may have cut it, the
    // library may have broken a layout it cannot append to) before it takes
    // the table's place
    const auto unreadable = [&](const QString& reason, const QString& engineText = QString()) {
        int spare = 0;
        QString sound;
        // Looks at the original, still untouched table: if it is sound but has spare blocks, its
        // layout is given as the cause. Otherwise the caller's own reason stands.
        if (paradox::Table::CheckFile(personnAFile, &sound, &spare) && spare > 0)
            return failed(kParadoxLayout, engineText.isEmpty() ? reason : engineText);
        return failed(reason, engineText);
    };
    if (!personnA.Open(work, &why))
        return unreadable(QStringLiteral("PersonnA的副本无法读回"), why);
    // With 120 records before and 3 persons selected, the copy has to show 123.
    const bool whole = personnA.RecordCount() == before + count;
    // Closed before the sync and the rename, since Windows can refuse to rename a file that is
    // open.
    personnA.Close();
    if (!whole)
        return unreadable(QStringLiteral("PersonnA的副本未能完整写入"));
    // Has to come before the rename: otherwise a power loss could leave the table's name on a file
    // whose data never reached the disk.
    if (!paradox_export::syncFile(work))
        return failed(QStringLiteral("PersonnA的副本未能写入磁盘"));
    if (!paradox_export::replaceTable(personnAFile, work, ParadoxBackupFile(personnAFile), &why))
        return failed(why);
    // The copy now bears the table's name, so the destructor has nothing left to remove.
    workFile.keep = true;
    // Here state is still Done and written equals count.
    out.message = kExportDone;
    return out;
}

}  // namespace exporttools

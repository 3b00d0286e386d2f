#include "tools/export/paradox_export.h"

#include "foundation/decimal.h"
#include "platform/paradox/paradox_table.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace exporttools {

namespace paradox_export {

const QString kPerson = QStringLiteral("人员：");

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
    for (const auto& [column, message] : checks)
        if (AttrText(a, QString::fromLatin1(column)).isEmpty())
            return QString::fromUtf8(message);
    return {};
}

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
    const Decimal d = sal.isEmpty() ? Decimal::fromInt(0) : Decimal::fromString(sal);
    if (!d.isValid() || d >= Decimal::fromInt(144000))
        return QStringLiteral("年工资/养老金超出范围！");
    return {};
}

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
    if (sal.isEmpty() || (d.isValid() && d.isZero()))
        return QStringLiteral("工资/养老不能为空！");
    if (AttrText(a, QStringLiteral("ADDSOURCE")).isEmpty())
        return QStringLiteral("增加原因不能为空！");
    const QString months = AttrText(a, QStringLiteral("GetSalMonthCount"));
    const Decimal n = months.isEmpty() ? Decimal::fromInt(0) : Decimal::fromString(months);
    if (!n.isValid() || n < Decimal::fromInt(1) || n > Decimal::fromInt(12))
        return QStringLiteral("领取月数应该在1-12之间！");
    return {};
}

QString misfitMessage(paradox::Misfit m, const QString& prsCode, const QString& field)
{
    switch (m) {
    case paradox::Misfit::Width: return kPerson + prsCode + field + QStringLiteral("超过目标表长度！");
    case paradox::Misfit::Gbk: return kPerson + prsCode + field + QStringLiteral("含有GBK无法表示的字符！");
    case paradox::Misfit::Type: return kPerson + prsCode + field + QStringLiteral("与目标表的字段类型不符！");
    case paradox::Misfit::None: break;
    }
    return {};
}

std::function<bool(int)>& recordProbe()
{
    static std::function<bool(int)> probe;
    return probe;
}

// Opens the table; an existing table that is damaged gives its reason.
bool openTable(paradox::Table* t, const QString& file, QString* damage)
{
    QString why;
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

// Writes the file's data through to the disk.
bool syncFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_WIN
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

// The copy `work` takes the place of `table`; the table as it was is kept as
// `backup`. The one step that changes the table is a rename, whole or not.
bool replaceTable(const QString& table, const QString& work, const QString& backup, QString* why)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path from = fs::path(QFile::encodeName(table).toStdString());
    fs::copy_file(from, fs::path(QFile::encodeName(backup).toStdString()), fs::copy_options::overwrite_existing, ec);
    if (ec) {
        *why = QStringLiteral("无法保留原表%1：%2").arg(QDir::toNativeSeparators(backup), QString::fromLocal8Bit(ec.message()));
        return false;
    }
    fs::rename(fs::path(QFile::encodeName(work).toStdString()), from, ec);
    if (ec) {
        *why = QStringLiteral("无法以写好的副本替换%1：%2").arg(QDir::toNativeSeparators(table), QString::fromLocal8Bit(ec.message()));
        return false;
    }
    return true;
}

}  // namespace paradox_export

QString CheckParadoxPerson(Tool tool, const Attributes& a, const QString& prsCode)
{
    const QString m = tool == Tool::ProvMedical ? paradox_export::provCheck(a) : paradox_export::cityCheck(a);
    return m.isEmpty() ? QString() : paradox_export::kPerson + prsCode + m;
}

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
    text("IDCARDNO", selection.Text(row, QStringLiteral("PrsCode")));
    text("PERSONNALNAME", selection.Text(row, QStringLiteral("PrsName")));
    coded("SEX", "SEX", "001");
    date("BIRTHDAY", "BIRTHDAY");
    coded("PERSONNALCLASSCODE", "PRSCLASS", "002");
    coded("PERSONNALPROPCODE", "PERSONNALPROPCODE", "012");
    stored("ISFININVEST", "ISFININVEST");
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
        coded("AddRsnCode", "ADDSOURCE", "010");
        text("WorkID", selection.Text(row, QStringLiteral("UnitPrsID")));
        stored("GetSalMonthCount", "GetSalMonthCount");
        stored("FromUnitName", "FromUnitName");
    }
    return r;
}

QString ParadoxWorkFile(const QString& file) { return file.isEmpty() ? QString() : file + QStringLiteral(".new"); }

QString ParadoxBackupFile(const QString& file) { return file + QStringLiteral(".bak"); }

void SetParadoxRecordProbe(std::function<bool(int)> probe) { paradox_export::recordProbe() = std::move(probe); }

ExportOutcome RunParadoxExport(Tool tool, const QString& folder, const Selection& selection, const Dictionary& dict,
                               const QSqlDatabase& db)
{
    using paradox_export::kPerson;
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
    if (!QFileInfo(folder).isDir() ||
        !paradox_export::openTable(&center, paradox::Table::FindFile(folder, QStringLiteral("Center")), &damage) ||
        personnAFile.isEmpty())
        return targetError();
    // the records go into a copy: the table stays as it is until the last one
    QFile::remove(work);
    if (!QFile::copy(personnAFile, work)) {
        out.state = ExportOutcome::Failed;
        out.message = QStringLiteral("导出失败：无法在%1建立PersonnA的副本").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    // whatever ends the run before the copy takes the table's place removes it
    struct WorkFile {
        QString file;
        paradox::Table* table;
        bool keep = false;
        ~WorkFile()
        {
            table->Close();
            if (!keep)
                QFile::remove(file);
        }
    } workFile{work, &personnA};
    if (!paradox_export::openTable(&personnA, work, &damage)) {
        if (!damage.isEmpty())   // name the table, not its copy
            damage.replace(QDir::toNativeSeparators(work), QDir::toNativeSeparators(personnAFile));
        return targetError();
    }
    CenterCodes codes;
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
        out.state = ExportOutcome::Refused;
        out.message = kKeyedPersonnA;
        return out;
    }
    // every person passes the checks before anything is written
    std::vector<Attributes> attributes(static_cast<size_t>(count));
    QStringList prsIds;
    for (int i = 0; i < count; ++i)
        prsIds << selection.Text(i, QStringLiteral("PrsID"));
    QHash<QString, Attributes> byId;
    QString why;
    if (!ReadAttributesOf(db, tool, prsIds, &byId, &why)) {
        out.state = ExportOutcome::Failed;
        out.message = EngineFailure(kReadPersonsFailed, why);
        return out;
    }
    for (int i = 0; i < count; ++i) {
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
        values.assign(personnA.Fields().size(), QVariant());
        for (const auto& [name, value] : MapParadoxPerson(tool, dict, attributes[size_t(i)], selection, i, codes)) {
            const int f = personnA.FieldIndex(name);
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
        out.written = 0;
        return out;
    };
    for (const std::vector<QVariant>& values : records) {
        if (!personnA.Append(values, &why))
            return failed(QStringLiteral("第%1人未能写入，没有导出任何人员").arg(out.written + 1), why);
        ++out.written;
        if (paradox_export::recordProbe() && !paradox_export::recordProbe()(out.written))
            return failed(QStringLiteral("中止"));
    }
    personnA.Close();
    // the copy must read back whole (a full disk may have cut it) before it
    // takes the table's place
    if (!personnA.Open(work, &why))
        return failed(QStringLiteral("PersonnA的副本无法读回"), why);
    const bool whole = personnA.RecordCount() == before + count;
    personnA.Close();
    if (!whole)
        return failed(QStringLiteral("PersonnA的副本未能完整写入"));
    if (!paradox_export::syncFile(work))
        return failed(QStringLiteral("PersonnA的副本未能写入磁盘"));
    if (!paradox_export::replaceTable(personnAFile, work, ParadoxBackupFile(personnAFile), &why))
        return failed(why);
    workFile.keep = true;
    out.message = kExportDone;
    return out;
}

}  // namespace exporttools

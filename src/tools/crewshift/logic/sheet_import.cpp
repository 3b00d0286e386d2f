#include "tools/crewshift/logic/sheet_import.h"

#include "clients/logic/change_import.h"
#include "clients/logic/import_map.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "tools/crewshift/logic/change_register.h"

#include <QDate>
#include <QSqlQuery>

namespace crewshift {

namespace sheet_import {

// Columns of the additions' sheet (0-based): A name, B number, C household
// kind, D archive number, E first employment; per kind i the flag, rate
// class, base and period at 5+4i..8+4i; the personal numbers at 29+i, the
// unit numbers at 35+i.
constexpr int kName = 0, kNumber = 1, kHKKind = 2, kArchCode = 3, kWorkDate = 4;
int flagCol(int kind) { return 5 + 4 * kind; }
int classCol(int kind) { return 6 + 4 * kind; }
int baseCol(int kind) { return 7 + 4 * kind; }
int periodCol(int kind) { return 8 + 4 * kind; }
int prsCodeCol(int kind) { return 29 + kind; }
int unitCodeCol(int kind) { return 35 + kind; }
// The removals' and base changes' kind columns E..J.
int kindCol(int kind) { return 4 + kind; }

const QString kYes = QStringLiteral("是");

QString named(const QString& b) { return QStringLiteral("身份证号为：") + b + QStringLiteral("\t错误原因："); }

bool baseValue(const QString& cell, Decimal* value)
{
    const Decimal d = Decimal::fromString(cell.trimmed());
    if (!d.isValid() || d < Decimal::fromInt(0))
        return false;
    *value = d;
    return true;
}

// A cell of column E as a date by the sheet's rules; false when it is none.
bool workDate(const QString& cell, QDate* date)
{
    const dataimport::ImportDate d = dataimport::NormalizeImportDate(cell.trimmed(), QStringLiteral("参工日期"));
    if (!d.error.isEmpty() || !d.date.isValid())
        return false;
    // a text of no date shape reads as the placeholder
    if (d.date == QDate(1950, 1, 1) && !cell.trimmed().startsWith(QLatin1String("1950")))
        return false;
    *date = d.date;
    return true;
}

// The 18-character form of a 15- or 18-character number whose birth date
// is a real date; empty when it is none.
QString number18(const QString& n)
{
    if (n.size() != 15 && n.size() != 18)
        return QString();
    bool ok = true;
    const QString n18 = n.size() == 15 ? IDCard15To18(n, &ok) : n;
    if (!ok)
        return QString();
    const QDate born = QDate::fromString(n18.mid(6, 8), QStringLiteral("yyyyMMdd"));
    return born.isValid() ? n18 : QString();
}

struct Person {
    QString prsId, unitId, unitName;
    QString flags[6];
};

bool readPerson(const QString& prsId, Person* p)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select p.UnitID,coalesce(u.UnitName,p.UnitName),p.boolA01,p.boolA02,p.boolA03,p.boolA04,"
                                  "p.boolA05,p.boolA06 from E_UnitPerson p left join E_UnitInfo u on u.UnitID=p.UnitID "
                                  "where p.PrsID=? order by p.ID"),
                   {prsId}, nullptr, true) ||
        !q.next())
        return false;
    p->prsId = prsId;
    p->unitId = q.value(0).toString();
    p->unitName = q.value(1).toString();
    for (int i = 0; i < 6; ++i)
        p->flags[i] = q.value(2 + i).toString();
    return true;
}

QString otherUnitLine(const QString& b, const Person& p)
{
    return named(b) + QStringLiteral("该人员属于") + p.unitName + QStringLiteral("，不能导入到本单位");
}

QString subNameOf(const QString& rateClass, const QString& kind)
{
    return GetFieldValue(QStringLiteral("select InsureSubName from D_InsureSubTypeName where InsureBILIName=? and InsureID=?"),
                         {rateClass, kind}, QString());
}

bool exec(const QString& sql, const SqlParams& params, QString* error) { return ExecQuiet(sql, params, error); }

// The rows the import replaces (table, extra condition from code).
struct Replaced {
    QString table, cond;
};
std::vector<Replaced> replacedOf(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Add:
        return {{QStringLiteral("B_WagePrsChange"), QStringLiteral(" and ChangeType='增加'")},
                {QStringLiteral("B_WageBKChange"), QString()}};
    case SheetKind::Remove: return {{QStringLiteral("B_WagePrsChange"), QStringLiteral(" and ChangeType='减少'")}};
    case SheetKind::Basic: return {{QStringLiteral("B_WageChangeBasic"), QString()}};
    }
    return {};
}
// The tables whose budget stamps keep an import off the month.
QStringList guardedOf(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Add: return {QStringLiteral("B_WagePrsChange"), QStringLiteral("B_WageBKChange")};
    case SheetKind::Remove: return {QStringLiteral("B_WagePrsChange")};
    case SheetKind::Basic: return {QStringLiteral("B_WageChangeBasic")};
    }
    return {};
}

// Writes one additions row: the person (new or known), his completion, his
// change rows. *prsId gets the person.
bool writeAddition(const dataimport::SheetCells& sheet, int r, const SheetImportOptions& o, const Person* known,
                   const QString& newCode, const QString& n18, const QStringList& unitDefaults, const QDate& today,
                   QString* error)
{
    const auto cell = [&](int col) { return sheet.cell(r, col).trimmed(); };
    QStringList cols;
    SqlParams values;
    const auto set = [&](const QString& col, const QVariant& v) {
        cols << col;
        values << v;
    };
    const bool isNew = known == nullptr;
    if (!cell(kHKKind).isEmpty() || isNew)
        set(QStringLiteral("HKKind"), cell(kHKKind));
    if (!cell(kArchCode).isEmpty() || isNew)
        set(QStringLiteral("ArchCode"), cell(kArchCode));
    QDate wd;
    if (!cell(kWorkDate).isEmpty() && workDate(cell(kWorkDate), &wd))
        set(QStringLiteral("WorkDate"), wd);
    for (int i = 0; i < 6; ++i) {
        const QString k = Kinds()[i];
        const QString rateClass = cell(classCol(i));
        if (!rateClass.isEmpty() || isNew) {
            set(k + QStringLiteral("SubTypeName"), rateClass);
            set(k + QStringLiteral("SubType"), rateClass.isEmpty() ? QString() : subNameOf(rateClass, k));
        }
        Decimal base;
        if (!cell(baseCol(i)).isEmpty() && baseValue(cell(baseCol(i)), &base))
            set(k + QStringLiteral("Basic"), base.toVariant());
        if (!cell(prsCodeCol(i)).isEmpty() || isNew)
            set(QStringLiteral("Prs%1Code").arg(k), cell(prsCodeCol(i)));
        if (!cell(unitCodeCol(i)).isEmpty())
            set(QStringLiteral("Unit%1Code").arg(k), cell(unitCodeCol(i)));
        else if (isNew)
            set(QStringLiteral("Unit%1Code").arg(k), unitDefaults.value(i));
    }
    QString prsId;
    if (isNew) {
        prsId = newCode;
        const QChar sexDigit = n18.at(16);
        set(QStringLiteral("PrsID"), prsId);
        set(QStringLiteral("Birthday"), QDate::fromString(n18.mid(6, 8), QStringLiteral("yyyyMMdd")));
        if (sexDigit.isDigit())
            set(QStringLiteral("Sex"), sexDigit.digitValue() % 2 == 0 ? QStringLiteral("女") : QStringLiteral("男"));
        set(QStringLiteral("UnitID"), o.unitId);
        set(QStringLiteral("UnitName"), o.unitName);
        set(QStringLiteral("PrsName"), sheet.cell(r, kName).remove(QLatin1Char(' ')));
        set(QStringLiteral("PrsCode"), n18);
        set(QStringLiteral("PrsCode18"), n18);
        set(QStringLiteral("ByTime"), today);
        set(QStringLiteral("ByOprName"), o.oprCode);
        set(QStringLiteral("PrsIntState"), 2);
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        if (!exec(QStringLiteral("insert into E_UnitPerson (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  values, error))
            return false;
        if (!RecordExists(QStringLiteral("select ID from E_UnitPrsRela where UnitID=? and PrsID=?"), {o.unitId, prsId}) &&
            !exec(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState,SubUnitName,DeptName,ContractType,"
                                 "WorkStation,Duty,InDate,ByTime,ByOprName) select UnitID,PrsID,PrsState,SubUnitName,"
                                 "DeptName,ContractType,WorkStation,Duty,?,?,? from E_UnitPerson where PrsID=?"),
                  {today, today, o.oprCode, prsId}, error))
            return false;
    } else {
        prsId = known->prsId;
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral("=?");
            values << prsId;
            if (!exec(QStringLiteral("update E_UnitPerson set %1 where PrsID=?").arg(sets.join(QLatin1Char(','))), values,
                      error))
                return false;
        }
    }
    if (!dataimport::CompleteNewPerson(prsId, error, dataimport::RateSource::RateClass) ||
        !AddPersonChange(o.month, {prsId}, kChangeAdd, error))
        return false;
    for (int i = 0; i < 6; ++i)
        if (cell(flagCol(i)) == kYes && !AddInsureChange(o.month, {prsId}, kChangeAdd, Kinds()[i], error, Insured::No))
            return false;
    for (int i = 0; i < 6; ++i)
        if (!cell(periodCol(i)).isEmpty() && !AddBackPayChange(o.month, {prsId}, cell(periodCol(i)), Kinds()[i], error))
            return false;
    return true;
}

}  // namespace sheet_import

SheetKind SheetKindFromPath(const QString& path, SheetKind current)
{
    SheetKind kind = current;
    if (path.contains(QStringLiteral("增加")) || path.contains(QStringLiteral("新增")))
        kind = SheetKind::Add;
    if (path.contains(QStringLiteral("减少")))
        kind = SheetKind::Remove;
    if (path.contains(QStringLiteral("基数变更")))
        kind = SheetKind::Basic;
    return kind;
}

QString ImportButtonCaption(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Add: return QStringLiteral("增加导入");
    case SheetKind::Remove: return QStringLiteral("减少导入");
    case SheetKind::Basic: return QStringLiteral("基数变更导入");
    }
    return QString();
}

QString SheetImportDoneText(int rows)
{
    return QStringLiteral("成功处理") + QString::number(rows) + QStringLiteral("人，请查看变动记录，并可做相应的调整！");
}

QStringList FindPersonsByIDCard(const QString& number)
{
    const QString n = number.trimmed();
    QStringList ids;
    QSqlQuery q(Connection());
    const bool ok = n.size() == 15
                        ? OpenQuery(q, QStringLiteral("select PrsID from E_UnitPerson where PrsCode=? or PrsCode18=? order by ID"),
                                    {n, IDCard15To18(n)}, nullptr, true)
                        : OpenQuery(q, QStringLiteral("select PrsID from E_UnitPerson where PrsCode=? order by ID"), {n},
                                    nullptr, true);
    while (ok && q.next())
        ids << q.value(0).toString();
    return ids;
}

QStringList CheckAdditionRows(const dataimport::SheetCells& sheet, int startRow, const QString& unitId, const QDate& today)
{
    using namespace sheet_import;
    QStringList errors;
    static const QList<std::pair<int, const char*>> numberChecks = {
        {29, "养老个人编号长度不够，必须8位"}, {30, "失业个人编号长度不够，必须8位"}, {31, "工伤个人编号长度不够，必须8位"},
        {35, "养老单位编号长度不够，必须8位"}, {36, "失业单位编号长度不够，必须8位"}, {37, "工伤单位编号长度不够，必须8位"}};
    for (int r = std::max(startRow, 1) - 1; r < sheet.rowCount(); ++r) {
        const QString b = sheet.cell(r, kNumber);
        const QString n = b.trimmed();
        if (n.isEmpty())
            continue;
        const auto cell = [&](int col) { return sheet.cell(r, col).trimmed(); };
        const QString n18 = number18(n);
        if (n18.isEmpty())
            errors << QStringLiteral("身份证号：") + n + QStringLiteral("\t格式错误");
        for (int i = 0; i < 6; ++i) {
            std::optional<int> months;
            const QString period = cell(periodCol(i));
            if (!period.isEmpty() && !ParsePeriod(period, &months))
                errors << named(b) + period + QStringLiteral("补缴区间格式错误");
        }
        for (int i = 0; i < 6; ++i) {
            const QString rateClass = cell(classCol(i));
            if (!rateClass.isEmpty() &&
                !RecordExists(QStringLiteral("select ID from D_InsureSubTypeName where InsureBILIName=? and InsureID=?"),
                              {rateClass, Kinds()[i]}))
                errors << named(b) + rateClass + QStringLiteral("保险子类型不存在");
        }
        for (int i = 0; i < 6; ++i) {
            Decimal base;
            if (!cell(baseCol(i)).isEmpty() && !baseValue(cell(baseCol(i)), &base))
                errors << named(b) + cell(baseCol(i)) + QStringLiteral("基数不是有效的数字");
        }
        for (const auto& [col, text] : numberChecks)
            if (!cell(col).isEmpty() && cell(col).size() != 8)
                errors << named(b) + cell(col) + QString::fromUtf8(text);
        QDate wd;
        if (!cell(kWorkDate).isEmpty()) {
            if (!workDate(cell(kWorkDate), &wd))
                errors << named(b) + cell(kWorkDate) + QStringLiteral("参工日期，不是有效的日期格式");
        } else if (!n18.isEmpty()) {
            // the year difference, as a calendar-year count
            const int age = today.year() - n18.mid(6, 4).toInt();
            if (age >= 40)
                errors << named(b) + QStringLiteral("人员年龄大于40，参工日期不能为空！");
        }
        if (n18.isEmpty())
            continue;
        const QStringList found = FindPersonsByIDCard(n18);
        if (found.size() > 1) {
            errors << named(b) + QStringLiteral("人员库中身份证号有多个");
        } else if (found.size() == 1) {
            Person p;
            if (readPerson(found.first(), &p) && p.unitId != unitId)
                errors << otherUnitLine(b, p);
        }
    }
    return errors;
}

SheetImportResult RunSheetImport(const dataimport::SheetCells& sheet, const SheetImportOptions& o)
{
    using namespace sheet_import;
    SheetImportResult res;
    dataimport::Outcome& out = res.outcome;
    if (o.unitId.isEmpty()) {
        out.refusal = kSelectUnit;
        return res;
    }
    if (!IsMonthStr(o.month)) {
        out.refusal = kBadMonth;
        return res;
    }
    if (!o.ask || !o.ask(kAskImport)) {
        res.declined = true;
        return res;
    }
    if (sheet.rowCount() == 0) {
        out.refusal = kNoSheet;
        return res;
    }
    const QDate today = GetServerQDate();
    const int first = std::max(o.startRow, 1) - 1;
    const int last = sheet.rowCount();
    if (o.kind == SheetKind::Add) {
        const QStringList errors = CheckAdditionRows(sheet, o.startRow, o.unitId, today);
        if (!errors.isEmpty()) {
            res.checksFailed = true;
            out.errors = errors;
            out.errors << kChecksFailed;
            return res;
        }
    }
    // who each row names, read before anything is written
    struct RowPerson {
        QStringList found;
        Person person;
    };
    std::vector<RowPerson> persons(size_t(std::max(last - first, 0)));
    int unknown = 0;
    for (int r = first; r < last; ++r) {
        const QString b = sheet.cell(r, kNumber);
        QString n = b.trimmed();
        if (n.isEmpty())
            continue;
        if (o.kind == SheetKind::Add)
            n = number18(n);
        RowPerson& rp = persons[size_t(r - first)];
        rp.found = FindPersonsByIDCard(n);
        if (rp.found.size() == 1)
            readPerson(rp.found.first(), &rp.person);
        if (rp.found.isEmpty())
            ++unknown;
        if (rp.found.isEmpty() && o.kind == SheetKind::Remove && o.tell)
            o.tell(QString::number(r - 1) + QStringLiteral("身份证号为：") + b + QStringLiteral("人导入失败，系统中不存在此人！"));
    }

    TransactionGuard tx;
    if (!tx.started()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return res;
    }
    QString why;
    for (const QString& table : guardedOf(o.kind))
        if (RecordExists(QStringLiteral("select ID from %1 where UnitID=? and TheMonth=? and coalesce(WageListID,'')<>''").arg(table),
                         {o.unitId, o.month})) {
            tx.rollback();
            out.refusal = kStampedOverwrite;
            return res;
        }
    for (const Replaced& d : replacedOf(o.kind))
        if (!exec(QStringLiteral("delete from %1 where UnitID=? and TheMonth=? and coalesce(WageListID,'')=''").arg(d.table) +
                      d.cond,
                  {o.unitId, o.month}, &why)) {
            tx.rollback();
            out.failure = dataimport::ImportFailedText(why);
            return res;
        }
    QStringList unitDefaults;
    QStringList newCodes;
    if (o.kind == SheetKind::Add) {
        for (const QString& k : Kinds())
            unitDefaults << GetFieldValue(QStringLiteral("select Unit%1Code from E_UnitInfo where UnitID=?").arg(k), {o.unitId},
                                          QString());
        if (unknown > 0) {
            newCodes = GetMaxCodes(QStringLiteral("E_UnitPerson"), QStringLiteral("PrsID"), QStringLiteral("P"), 6, unknown);
            if (newCodes.size() != unknown) {
                tx.rollback();
                out.failure = dataimport::ImportFailedText(QStringLiteral("人员编号无法生成"));
                return res;
            }
        }
    }
    int codesUsed = 0;
    QHash<QString, QString> created;   // 18-character number -> the person this run stored
    for (int r = first; r < last; ++r) {
        if (o.progress && !o.progress(r + 1, last)) {
            tx.rollback();
            out.failure = dataimport::kImportCancelled;
            return res;
        }
        const QString a = sheet.cell(r, kName);
        const QString b = sheet.cell(r, kNumber);
        if (b.trimmed().isEmpty())
            continue;
        const QString rowNo = QString::number(r - 1);
        const RowPerson& rp = persons[size_t(r - first)];
        const auto failRow = [&](const QString& reason) {
            out.errors << QStringLiteral("身份证号：") + b + QStringLiteral("\t个人姓名：") + a + QStringLiteral("\t错误原因：") + reason;
        };
        if (rp.found.size() > 1) {
            out.errors << named(b) + QStringLiteral("身份证号重复");
            out.successes << rowNo + (o.kind == SheetKind::Add ? QStringLiteral(" 身份证号为：") : QStringLiteral("身份证号为：")) + b +
                                 (o.kind == SheetKind::Add      ? QStringLiteral("更新失败，多个身份证号")
                                  : o.kind == SheetKind::Remove ? QStringLiteral("减少失败，多个身份证号")
                                                                : QStringLiteral("基数变更失败，多个身份证号"));
            continue;
        }
        if (rp.found.isEmpty() && o.kind != SheetKind::Add) {
            out.errors << QStringLiteral("身份证号：") + b + QStringLiteral("\t个人姓名：") + a + QStringLiteral("\t在系统中不存在");
            out.successes << rowNo + QStringLiteral("身份证号为：") + b + QStringLiteral("人导入失败，系统中不存在此人！");
            continue;
        }
        // a number met again after this run stored its person: that person
        Person again;
        const QString key18 = o.kind == SheetKind::Add ? number18(b.trimmed()) : QString();
        const Person* known = rp.found.isEmpty() ? nullptr : &rp.person;
        if (!known && created.contains(key18) && readPerson(created.value(key18), &again))
            known = &again;
        if (known && known->unitId != o.unitId) {
            out.errors << otherUnitLine(b, *known);
            continue;
        }
        // base changes: every filled cell a number, else nothing of the row
        std::vector<std::pair<int, Decimal>> bases;
        if (o.kind == SheetKind::Basic) {
            bool good = true;
            for (int i = 0; i < 6; ++i) {
                const QString c = sheet.cell(r, kindCol(i)).trimmed();
                Decimal d;
                if (c.isEmpty())
                    continue;
                if (!baseValue(c, &d)) {
                    out.errors << named(b) + c + QStringLiteral("基数不是有效的数字");
                    good = false;
                } else {
                    bases.emplace_back(i, d);
                }
            }
            if (!good)
                continue;
        }
        TransactionGuard row;
        bool ok = row.started();
        why = ok ? QString() : LastTransactionError();
        QString result;
        switch (o.kind) {
        case SheetKind::Add: {
            const QString code = known ? QString() : newCodes.value(codesUsed);
            ok = ok && writeAddition(sheet, r, o, known, code, key18, unitDefaults, today, &why);
            if (ok && !known) {
                ++codesUsed;
                created.insert(key18, code);
            }
            result = rowNo + QStringLiteral(" 身份证号为：") + b +
                     (known ? QStringLiteral("保险增加导入完成") : QStringLiteral("新增导入完成"));
            break;
        }
        case SheetKind::Remove: {
            bool marked = false;
            for (int i = 0; ok && i < 6; ++i)
                if (sheet.cell(r, kindCol(i)).trimmed() == kYes) {
                    marked = true;
                    ok = AddInsureChange(o.month, {known->prsId}, kChangeRemove, Kinds()[i], &why, Insured::Yes);
                }
            if (ok && !marked) {
                ok = AddPersonChange(o.month, {known->prsId}, kChangeRemove, &why);
                for (int i = 0; ok && i < 6; ++i)
                    ok = AddInsureChange(o.month, {known->prsId}, kChangeRemove, Kinds()[i], &why, Insured::Yes);
            }
            result = rowNo + QStringLiteral("身份证号为：") + b + QStringLiteral("人减少导入成功！");
            break;
        }
        case SheetKind::Basic:
            for (const auto& [i, d] : bases)
                if (ok && known->flags[i] == QLatin1String("1"))
                    ok = AddBasicChange(o.month, {known->prsId}, d, Kinds()[size_t(i)], &why);
            result = rowNo + QStringLiteral("身份证号为：") + b + QStringLiteral("基数变更导入成功！");
            break;
        }
        if (ok && !row.commit()) {
            ok = false;
            why = LastTransactionError();
        }
        if (!ok) {
            row.rollback();
            failRow(why);
            continue;
        }
        if (known && o.kind == SheetKind::Add)
            res.notes << QStringLiteral("身份证号：") + b + QStringLiteral("\t个人姓名：") + a +
                             QStringLiteral("\t信息提示：人员库中存在此人员的身份证号，请核查是否正确！");
        out.successes << result;
    }
    if (!tx.commit()) {
        tx.rollback();
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        out.errors.clear();
        out.successes.clear();
        res.notes.clear();
        return res;
    }
    out.counted = int(out.successes.size());
    if (!out.errors.isEmpty()) {
        out.errors << dataimport::kErrorListClosing;
        out.message = dataimport::kDoneWithErrors;
        return res;
    }
    QString logError;
    out.logFile = dataimport::WriteImportLog(kImportLogName, out.successes + res.notes, &logError);
    out.message = SheetImportDoneText(out.counted);
    return res;
}

}  // namespace crewshift

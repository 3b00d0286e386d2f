/*
 * Keeps each client's print layouts in its E_UnitInfo row, hands them out as temporary files, and
 * builds the select texts behind the printed summary. A layout travels from the row, or on first
 * use from a default file, to a working file through PrepareSlot, and back from a file into the
 * row through StoreSlot. Both do their database writes in one all-or-nothing transaction. The
 * working file is deleted with its WorkingLayout, so an edited layout has to be stored while that
 * object lives. The summary builders share one column list and run nothing themselves.
 */
#include "wages/logic/wage_layouts.h"
#include "foundation/step_failure.h"

#include "foundation/app_path.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace wagelayouts {

namespace {

QString reportFolder() { return GetAppPath() + QStringLiteral("Report/"); }

// The result tells whether the file could be opened; an empty file gives true with an empty array.
bool readFile(const QString& path, QByteArray* out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}

}  // namespace

QString DefaultFile(int slot)
{
    const QString name = slot == 3 ? QStringLiteral("rptgzhzmodel.rls") : QStringLiteral("rptgzmodel.rls");
    const QDir dir(reportFolder());
    // Listing the folder and comparing names finds a file spelled "RptGzModel.RLS" even where the
    // file system distinguishes case, and returns its real spelling.
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    // Without a match the expected path is still returned, so PrepareSlot fails to read it and can
    // name it in its message.
    return reportFolder() + name;
}

WorkingLayout::~WorkingLayout()
{
    // The name is empty in a default-built or moved-from object, so only the last holder removes
    // the file.
    if (!m_file.isEmpty())
        QFile::remove(m_file);
}

WorkingLayout PrepareSlot(const QString& unitId, int slot, QString* message)
{
    WorkingLayout out;
    message->clear();
    // This also keeps the column names pasted together below within the three that exist.
    if (slot < 1 || slot > 3)
        return out;
    const QString name = QStringLiteral("ReportName%1").arg(slot), file = QStringLiteral("ReportFile%1").arg(slot);
    // Declared outside the block so the bytes outlive the transaction, which ends before the
    // working file is written.
    QByteArray layout;
    {
        TransactionGuard guard(TransactionGuard::AllOrNothing);
        if (!guard.started()) {
            *message = LastTransactionError();
            return out;
        }
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select %1,%2 from E_UnitInfo where UnitID=?").arg(name, file), {unitId}, message, true))
            return out;
        if (!q.next())
            return out;   // no such client: nothing to print
        // The name alone decides whether the slot is filled: null or blanks count as empty, even
        // if layout bytes are present.
        const bool filled = !q.value(0).toString().trimmed().isEmpty();
        layout = q.value(1).toByteArray();
        // Closes the select before the update and the commit that follow.
        q.finish();
        if (!filled) {
            const QString def = DefaultFile(slot);
            if (!readFile(def, &layout)) {
                *message = QStringLiteral("报表文件【%1】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")
                               .arg(QDir::toNativeSeparators(def));
                return out;
            }
            QString error;
            // Name and bytes are written together because a name without bytes would pass for a
            // filled slot next time. Client "A01" with slot 2 gets the name "A012.rls".
            if (!ExecStep(QStringLiteral("update E_UnitInfo set %1=?,%2=? where UnitID=?").arg(name, file),
                           {unitId + QString::number(slot) + QStringLiteral(".rls"), layout, unitId}, &error)) {
                *message = error;
                return out;
            }
        }
        if (!guard.commit()) {
            *message = LastTransactionError();
            return out;
        }
    }
    // the working file: a name of its own, whatever the client's code holds
    QDir().mkpath(reportFolder());
    QString safe = unitId;
    // Other characters could break the path: "12/3" with slot 2 gives a file starting "12_32_".
    // Codes that become alike still get separate files, as QTemporaryFile fills in the XXXXXX
    // uniquely.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    QTemporaryFile tmp(reportFolder() + safe + QString::number(slot) + QStringLiteral("_XXXXXX.rls"));
    // The local object would otherwise delete the file on return. WorkingLayout takes over that
    // duty, so the failure branch below has to remove the file itself.
    tmp.setAutoRemove(false);
    // The size comparison catches a short write, and the flush brings out an error still hidden in
    // the buffer.
    if (!tmp.open() || tmp.write(layout) != layout.size() || !tmp.flush()) {
        // Taken before remove(), which may change the error text.
        const QString why = tmp.errorString();
        tmp.remove();
        *message = QStringLiteral("无法写入报表文件：") + why;
        return out;
    }
    tmp.close();
    out.m_file = tmp.fileName();
    return out;
}

// Reads the file before opening the transaction, so an unreadable one changes nothing. The slot's
// own name is not written here: PrepareSlot must have set it earlier, or its next call takes the
// slot as empty and puts the default back.
bool StoreSlot(const QString& unitId, int slot, const QString& file, bool alsoPaySlip, QString* error)
{
    QByteArray layout;
    if (!readFile(file, &layout)) {
        *error = QStringLiteral("无法读取报表文件：") + file;
        return false;
    }
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        *error = LastTransactionError();
        return false;
    }
    if (!ExecStep(QStringLiteral("update E_UnitInfo set ReportFile%1=? where UnitID=?").arg(slot), {layout, unitId}, error))
        return false;
    // Slot 1 gets a name only if it has none, such as "A011.rls" for client "A01"; the name makes
    // PrepareSlot keep these bytes.
    if (alsoPaySlip &&
        !ExecStep(QStringLiteral("update E_UnitInfo set ReportFile1=?,ReportName1=case when coalesce(ReportName1,'')='' then ? "
                                  "else ReportName1 end where UnitID=?"),
                   {layout, unitId + QStringLiteral("1.rls"), unitId}, error))
        return false;
    if (!guard.commit()) {
        *error = LastTransactionError();
        return false;
    }
    return true;
}

namespace {
// Every fee column of the summary row, each summed under its own name.
QString summedColumns(bool insuranceOnly)
{
    QStringList cols{QStringLiteral("monthfee1"), QStringLiteral("PrsCount"), QStringLiteral("managefee"), QStringLiteral("tieshui")};
    // Yields UBKA01Fee, UBKA05Fee and so on to UBKA02Fee, then the same six with PBK.
    for (const char* f : {"UBK%1Fee", "PBK%1Fee"})
        for (const char* k : {"A01", "A05", "A04", "A03", "A06", "A02"})
            cols << QString::fromLatin1(f).arg(QLatin1String(k));
    cols << QStringLiteral("Ubk1") << QStringLiteral("Pbk1") << QStringLiteral("Ubk2") << QStringLiteral("Pbk2")
         << QStringLiteral("Ubk3") << QStringLiteral("Pbk3") << QStringLiteral("CompoYLJ") << QStringLiteral("UnitGBFee")
         << QStringLiteral("UnitZGFee");
    // Other1Fee to Other3Fee further down are a separate group and are summed in both cases.
    if (!insuranceOnly) {
        cols << QStringLiteral("GHFee");
        for (int i = 1; i <= 10; ++i)
            cols << QStringLiteral("PrsOtherFee%1").arg(i);
        for (int i = 1; i <= 10; ++i)
            cols << QStringLiteral("UnitOtherFee%1").arg(i);
    }
    cols << QStringLiteral("UnitContractFee") << QStringLiteral("UnitGBTotalFee") << QStringLiteral("GBAgedFee")
         << QStringLiteral("GBMediFee") << QStringLiteral("ZGFee") << QStringLiteral("ContractFee") << QStringLiteral("GBTotalFee")
         << QStringLiteral("YFWage") << QStringLiteral("FactWage");
    for (const char* k : {"A01", "A05", "A04", "A03", "A06", "A02"})
        cols << QStringLiteral("Unit%1Fee").arg(QLatin1String(k));
    cols << QStringLiteral("sds");
    for (const char* k : {"A01", "A05", "A04", "A03", "A06", "A02"})
        cols << QStringLiteral("Prs%1Fee").arg(QLatin1String(k));
    for (int i = 1; i <= 3; ++i)
        cols << QStringLiteral("Other%1Fee").arg(i);
    for (int i = 1; i <= 3; ++i)
        cols << QStringLiteral("Other%1TieShuiFee").arg(i);
    QStringList sums;
    // The coalesce makes a column that is null in every row sum to 0; a list without fee rows
    // still gives null.
    for (const QString& c : cols)
        sums << QStringLiteral("sum(coalesce(%1,0)) as %1").arg(c);
    return sums.join(QLatin1Char(','));
}
}  // namespace

// Without a group by, the aggregates give exactly one row, so the months need max(). Three fee
// rows give a deptcount of 3. The parameters follow the order of the question marks, two of which
// stand in the select list.
SqlFragment SummaryRowSql(const QString& unitId, const QString& unitName, const QString& wageListId, bool insuranceOnly)
{
    return {QStringLiteral("select count(*) as deptcount,? as unitid,? as UnitName,max(TheMonth) as TheMonth,max(WageMonth) as "
                           "WageMonth,%1 from B_MonthUnitFee where WageListID=?")
                .arg(summedColumns(insuranceOnly)),
            {unitId, unitName, wageListId}};
}

// The months are bound instead of aggregated, so they appear even when the list has no fee rows.
SqlFragment SummaryRowSql(const QString& unitId, const QString& unitName, const QString& theMonth, const QString& wageMonth,
                          const QString& wageListId)
{
    return {QStringLiteral("select count(*) as deptcount,? as unitid,? as UnitName,? as TheMonth,? as WageMonth,%1 from "
                           "B_MonthUnitFee where WageListID=?")
                .arg(summedColumns(false)),
            {unitId, unitName, theMonth, wageMonth, wageListId}};
}

// The kind is pasted in because a column name cannot be bound. The flag is read from the person's
// row; the wage row only ties the person to the month.
QString InsuredCountSql(const QString& kind)
{
    return QStringLiteral("select count(a.ID) from E_UnitPerson a,B_MonthWage b where a.UnitID=? and b.PrsID=a.PrsID and "
                          "b.WageMonth=? and a.bool%1='1'")
        .arg(kind);
}

}  // namespace wagelayouts

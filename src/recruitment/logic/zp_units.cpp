/*
 * Adds and updates recruiting companies in e_ZPUnit, copies client companies into it from
 * e_unitinfo, and builds the SELECTs for the list, the picker and the search. SaveZPUnit and
 * CopyClientUnits take the same lock inside their transactions before they look at names or codes,
 * so neither decides on a state the other is about to change. Values and columns are matched by
 * position: zpUnitValues has to keep the order of both the update and the insert.
 */
#include "recruitment/logic/zp_units.h"
#include "recruitment/logic/like_conditions.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"

namespace zpunits {

namespace {

// ListSQL and SearchSQL both select this list, so the result has the same columns whichever of
// them filled it.
const char* const kZPUnitListColumns =
    "ID,UnitID,UnitName,ShortName,CustomType,Http,Phone,Address,Post,BankName,AccountCode,RegFund,CorpSize,"
    "CorpPrsCount,ComeMarket,MarketPlace,VocaType,LinkPrsName,LinkPrsPhone,LinkPrsSex,LinkPrsMobile,LinkPrsEMail,"
    "LinkPrsDept,LinkPrsDuty,LinkPrsFax,ByTime,ByOprName,Remark,ServiceItem,AccountName";

// Returns 23 values in the order of the update's SET list and of the insert's columns from
// UnitName to Remark. A new field has to go to the same place in all three; a slip between
// neighbours, such as phone and fax, would be stored without an error.
SqlParams zpUnitValues(const TZPUnit& u)
{
    return {u.unitName, u.shortName, u.customType, u.regFund, u.corpSize, u.comeMarket, u.marketPlace, u.vocaType,
            u.linkPrsName, u.linkPrsSex, u.linkPrsPhone, u.linkPrsFax, u.linkPrsDept, u.linkPrsDuty, u.linkPrsMobile,
            u.linkPrsEmail, u.http, u.address, u.post, u.phone, u.bankName, u.accountCode, u.remark};
}

// The name is compared as given, without trimming.
bool zpNameTaken(const QString& name)
{
    return RecordExists(QStringLiteral("select 1 from e_ZPUnit where UnitName=?"), {name});
}

// The additions and the copy of recruiting companies take turns.
const QString kZPUnitLock = QStringLiteral("zp-units");

// Serves as the target list of the copy and, with two names replaced by expressions, as its source
// list. Both tables therefore need these columns, and CorpPrsCount and ByTime may stand in it only
// once, because the replacement changes each occurrence.
const char* const kCopyColumns =
    "UnitID,UnitName,ShortName,CustomType,RegFund,CorpSize,CorpPrsCount,ComeMarket,MarketPlace,ServiceItem,VocaType,"
    "LinkPrsName,LinkPrsSex,LinkPrsPhone,LinkPrsMobile,LinkPrsDept,LinkPrsDuty,LinkPrsEMail,LinkPrsFax,Http,Address,"
    "Post,Phone,BankName,AccountName,AccountCode,ByTime,ByOprName";

}  // namespace

QStringList CustomTypeItems() { return {QStringLiteral("劳务派遣"), QStringLiteral("人事代理"), QStringLiteral("中介")}; }

// Checks name and customer type, then works in one transaction that either updates the row or
// tests the name again, draws a code and inserts. The field returned is the name of the dialog's
// control, not of the column.
TSaveOutcome SaveZPUnit(const TZPUnit& u, const QString& id)
{
    TSaveOutcome out;
    if (u.unitName.trimmed().isEmpty()) {
        out.message = QStringLiteral("单位名称不能为空");
        out.field = QStringLiteral("edtUnitName");
        return out;
    }
    if (u.customType.trimmed().isEmpty()) {
        out.message = QStringLiteral("客户类型不能为空");
        out.field = QStringLiteral("cmbCustomType");
        return out;
    }
    const bool adding = id.trimmed().isEmpty();
    const QString taken = QStringLiteral("已经存在此单位名称，请重新录入！");
    // This first test spares the clerk a transaction when the name is plainly taken. It does not
    // decide: another clerk may add the same name before the lock is held, so the test is repeated
    // there.
    if (adding && zpNameTaken(u.unitName)) {
        out.message = taken;
        out.field = QStringLiteral("edtUnitName");
        return out;
    }
    // A taken name and a database error both make the lambda return false; this flag tells them
    // apart so that the right message is shown afterwards.
    bool refused = false;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            refused = false;
            // the name and the next code are read after another clerk's addition is in
            if (!LockStep(kZPUnitLock, err))
                return false;
            if (!adding) {
                SqlParams p = zpUnitValues(u);
                p << id.trimmed().toLongLong();
                // The ID was appended behind the 23 values to meet "where ID=?". The pictures are
                // stored only if the update succeeded, and a failure there fails the whole save.
                return RunStatement(QStringLiteral("update e_ZPUnit set UnitName=?,ShortName=?,CustomType=?,RegFund=?,"
                                                   "CorpSize=?,ComeMarket=?,MarketPlace=?,VocaType=?,LinkPrsName=?,"
                                                   "LinkPrsSex=?,LinkPrsPhone=?,LinkPrsFax=?,LinkPrsDept=?,LinkPrsDuty=?,"
                                                   "LinkPrsMobile=?,LinkPrsEMail=?,Http=?,Address=?,Post=?,Phone=?,"
                                                   "BankName=?,AccountCode=?,Remark=? where ID=?"),
                                    p, err)
                       && suppliers::StoreRowPictures(QStringLiteral("e_ZPUnit"), id.trimmed().toLongLong(), u.photo1, u.photo2, err);
            }
            if (zpNameTaken(u.unitName)) {
                refused = true;
                return false;
            }
            // Drawn under the lock, since two additions that read the highest code at the same
            // time could arrive at the same next one.
            out.code = GetMaxCode(QStringLiteral("e_ZPunit"), QStringLiteral("unitid"), QStringLiteral("Z"), 5);
            if (out.code.isEmpty()) {
                *err = QStringLiteral("no code");
                return false;
            }
            SqlParams p{out.code};
            // The code, the 23 values, the date and the operator make 26 values for the 26 columns
            // of the insert.
            p << zpUnitValues(u) << GetServerDate() << OperatorInfo.OprName;
            if (!RunStatement(QStringLiteral("insert into e_ZPUnit (UnitID,UnitName,ShortName,CustomType,RegFund,CorpSize,"
                                             "ComeMarket,MarketPlace,VocaType,LinkPrsName,LinkPrsSex,LinkPrsPhone,"
                                             "LinkPrsFax,LinkPrsDept,LinkPrsDuty,LinkPrsMobile,LinkPrsEMail,Http,Address,"
                                             "Post,Phone,BankName,AccountCode,Remark,ByTime,ByOprName) "
                                             "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                              p, err))
                return false;
            // The new row's ID is needed only to store pictures, so without any the lookup is left
            // out.
            if (u.photo1.isEmpty() && u.photo2.isEmpty())
                return true;
            const QVariant newId = GetValue(QStringLiteral("select max(ID) from e_ZPUnit where UnitID=?"), {out.code});
            return newId.isValid() && suppliers::StoreRowPictures(QStringLiteral("e_ZPUnit"), newId, u.photo1, u.photo2, err);
        },
        &error, TransactionGuard::AllOrNothing);
    // The code is cleared because its row was not kept. Only the taken name points to a control;
    // after a database error the field stays empty.
    if (refused || !done) {
        out.message = refused ? taken : suppliers::SaveFailedText();
        out.field = refused ? QStringLiteral("edtUnitName") : QString();
        out.code.clear();
        return out;
    }
    out.ok = true;
    return out;
}

// Changes only the select list; the target list keeps the plain names, so the expressions land in
// the columns they were made for.
bool CopyClientUnits(QString* error)
{
    // The ledger keeps the employee count as text and the entry time with its
    // hour: a count that is no plain number is not copied, the time gives its date.
    QString select = QLatin1String(kCopyColumns);
    // Stripping the digits from both ends must leave nothing: " 120 " gives 120, while "120人"
    // leaves "人" and becomes null, as the case has no else. At most nine digits are taken, so the
    // largest value, 999999999, still fits a 32-bit integer.
    select.replace(QStringLiteral("CorpPrsCount"),
                   QStringLiteral("case when length(trim(CorpPrsCount)) between 1 and 9 "
                                  "and trim(trim(CorpPrsCount),'0123456789')='' then cast(trim(CorpPrsCount) as int) end"));
    // Outside Postgres the time is cut as text: "2024-03-05 14:30:00" gives "2024-03-05".
    select.replace(QStringLiteral("ByTime"), IsPostgres() ? QStringLiteral("cast(ByTime as date)")
                                                          : QStringLiteral("substr(ByTime,1,10)"));
    // Clients without a code are passed over. Because codes already present are left out, the copy
    // can be run again and adds only what is new; companies copied earlier are not updated.
    const QString sql = QStringLiteral("insert into E_ZPUnit (%1) select %2 from e_unitinfo "
                                       "where coalesce(UnitID,'')<>'' and not exists "
                                       "(select 1 from e_zpunit z where z.UnitID=e_unitinfo.UnitID)")
                            .arg(QLatin1String(kCopyColumns), select);
    // the codes already copied are looked for after another clerk's copy is in
    return RunInTransaction([&](QString* err) { return LockStep(kZPUnitLock, err) && RunStatement(sql, {}, err); }, error);
}

QString ListColumns() { return QLatin1String(kZPUnitListColumns); }

SqlFragment ListSQL() { return {QStringLiteral("select %1 from e_ZPUnit").arg(ListColumns()), {}}; }

// The name's value must be added before those of the clients in charge, because their ? marks come
// in that order. The sort goes on last, after both optional conditions.
SqlFragment PickerSQL(const QString& name, bool admin)
{
    SqlFragment f{QStringLiteral("select ID,UnitID,UnitName,ShortName from e_ZPunit where 1=1"), {}};
    if (!name.isEmpty()) {
        f.sql += QStringLiteral(" and UnitName like ?") + LikeEscapeClause();
        f.params << LikeText(name, LikeMatch::Infix);
    }
    if (!admin) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and UnitID in (") + charge.sql + QStringLiteral(")");
        f.params << charge.params;
    }
    f.sql += QStringLiteral(" order by UnitName");
    return f;
}

// The "where 1=1" gives each condition added after it something to follow with "and", whichever
// fields are filled.
SqlFragment SearchSQL(const TZPUnitQuery& q, const SqlFragment& frameCondition)
{
    SqlFragment f{QStringLiteral("select %1 from e_ZPUnit where 1=1").arg(ListColumns()), {}};
    AddLikeConditions(f, {{q.unitName, "UnitName", LikeMatch::Prefix},
                      {q.linkPrsName, "LinkPrsName", LikeMatch::Prefix},
                      {q.customType, "CustomType", LikeMatch::Infix}});
    AddCustomCondition(f, frameCondition);
    return f;
}

QByteArray ReadPicture(const QVariant& id, int which)
{
    return suppliers::ReadRowPicture(QStringLiteral("e_ZPUnit"), id, which);
}

}  // namespace zpunits

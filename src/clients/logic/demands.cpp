/*
 * Keeps customer demands in B_DemControl and their follow-up entries in B_DemDetail, and builds
 * the queries that list them. The two tables meet only through the text number in customerid, so
 * saving and deleting a demand must also look after its entries. The save functions turn form text
 * into typed values first and write only when every field is readable; the load functions turn a
 * row back into text. The query builders run nothing: they return SQL with its parameters in the
 * order of the question marks, or an empty fragment for an unknown programme.
 */
#include "clients/logic/demands.h"

#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QDate>
#include <QSqlQuery>

namespace demands {

// The number is unique among demands but only indexed among entries, since one demand can have
// many. No link between the tables is declared here; SaveDemand and DeleteDemand keep them in
// step.
void DeclareDemandTables(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("clients"), R"(
table B_DemControl
  id id
  customerid varchar(20) not null
  unitid varchar(20)
  unitname varchar(200)
  conprogram varchar(20)
  pxcontent varchar(200)
  submitdate,trandate date
  deadline varchar(50)
  oprname varchar(20)
  zprenshu,tjrenshu,lyrenshu int
  sgdate date
  copinion text
  createdate datetime
  PXSuccessPre numeric(18,2)
  unique customerid
  index unitid
table B_DemDetail
  id id
  customerid varchar(20)
  demdate,enddate date
  gw varchar(50)
  zprenshu,tjrenshu,lyrenshu int
  sgdate date
  Qdcount,yzcount,diffcount int
  teacher varchar(50)
  demremark varchar(500)
  PXSuccessPre numeric(18,2)
  demoprname varchar(20)
  createtime datetime
  index customerid
)");
}

// The parts are joined in a fixed order, so each choice of boxes has exactly one text: recruit and
// other give "招聘其它", no box gives an empty text. programmeCondition lists these texts and
// LoadDemand splits them again, so a changed word or order no longer matches the rows already
// stored.
QString DemandProgramme(bool recruit, bool train, bool other)
{
    QString s;
    if (recruit)
        s += QStringLiteral("招聘");
    if (train)
        s += QStringLiteral("培训");
    if (other)
        s += QStringLiteral("其它");
    return s;
}

namespace {

// The condition on B_DemControl (under `alias`) of the demands whose
// programme text holds the programme, narrowed by each given filter.
bool programmeCondition(const QString& programme, const QString& alias, const QString& customerId,
                        const QString& unitId, const QString& submitDate, const QString& tranDate, SqlFragment& f)
{
    // Refused before anything is added to f; the callers then return an empty fragment instead of
    // their half-built select.
    if (programme != QStringLiteral("招聘") && programme != QStringLiteral("培训") && programme != QStringLiteral("其它"))
        return false;
    // every programme text the three boxes can give that holds the programme
    QStringList marks;
    // Bit 0 stands for recruit, bit 1 for train, bit 2 for other; mask 0 is left out because its
    // text is empty. For "培训" the masks 2, 3, 6 and 7 match, which gives four marks and four
    // parameters.
    for (int mask = 1; mask < 8; ++mask) {
        const QString text = DemandProgramme(mask & 1, mask & 2, mask & 4);
        if (text.contains(programme)) {
            marks << QStringLiteral("?");
            f.params << text;
        }
    }
    f.sql += alias + QStringLiteral("conprogram in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // Adds one condition with its parameter, or nothing for a blank value. The column name goes
    // into the SQL as it stands, so it must be a fixed name as in the calls below; the value is
    // always bound.
    auto narrow = [&](const char* column, const QString& value, bool isDate) {
        if (value.trimmed().isEmpty())
            return;
        f.sql += QStringLiteral(" and ") + alias + QLatin1String(column) + QStringLiteral("=?");
        f.params << (isDate ? QVariant(QDate::fromString(value.trimmed(), Qt::ISODate)) : QVariant(value.trimmed()));
    };
    narrow("customerid", customerId, false);
    narrow("unitid", unitId, false);
    narrow("submitdate", submitDate, true);
    narrow("trandate", tranDate, true);
    return true;
}

}  // namespace

// One row per demand, whether or not it has entries. The column names carry no alias because only
// B_DemControl is read.
SqlFragment DemandsOfProgrammeSQL(const QString& programme, const QString& customerId, const QString& unitId,
                                  const QString& submitDate, const QString& tranDate)
{
    SqlFragment f;
    f.sql = QStringLiteral("select * from B_DemControl where ");
    if (!programmeCondition(programme, QString(), customerId, unitId, submitDate, tranDate, f))
        return {};
    f.sql += QStringLiteral(" order by customerid");
    return f;
}

// The proposed number gets no special treatment later: SaveDemand tests it against both tables
// like one typed by hand.
QString NextDemandNumber()
{
    return GetMaxCode(QStringLiteral("B_DemControl"), QStringLiteral("customerid"), QStringLiteral("K"), 8);
}

namespace {

// A date field: null when empty; false with a message when unreadable.
bool readDate(const QString& caption, const QString& text, QVariant& out, QString* error)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // A null that still carries the date type, so an emptied field clears its column.
        out = QVariant(QMetaType::fromType<QDate>());
        return true;
    }
    const QDate d = QDate::fromString(t, Qt::ISODate);
    // Catches text in another format as well as impossible days such as 2024-02-30. The message is
    // written without a test for null, so error must point to a string.
    if (!d.isValid()) {
        *error = caption + QStringLiteral("不是有效的日期！");
        return false;
    }
    out = d;
    return true;
}

// A count field: 0 when empty.
bool readCount(const QString& caption, const QString& text, QVariant& out, QString* error)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    // The whole text must be an integer: "12" passes, "2.5" and "3人" do not.
    const int n = t.toInt(&ok);
    if (!ok) {
        *error = caption + QStringLiteral("必须是整数！");
        return false;
    }
    out = n;
    return true;
}

}  // namespace

// An empty id inserts a demand, any other id updates that row. Field errors end the call before
// the transaction starts. error must not be null; newId may be, and is filled only after an
// insert.
bool SaveDemand(const TDemand& d, QString* error, QString* newId)
{
    if (d.unitId.trimmed().isEmpty()) {
        *error = QStringLiteral("请选择客户！");
        return false;
    }
    const QString number = d.customerId.trimmed();
    if (number.isEmpty()) {
        *error = QStringLiteral("请填写编号！");
        return false;
    }
    QVariant submit, tran, sg, zp, tj, ly;
    // The chain stops at the first unreadable field, so error holds the message for that one.
    if (!readDate(QStringLiteral("提交时间"), d.submitDate, submit, error) ||
        !readDate(QStringLiteral("传递时间"), d.tranDate, tran, error) ||
        !readDate(QStringLiteral("上岗时间"), d.sgdate, sg, error) ||
        !readCount(QStringLiteral("招聘人数"), d.zprenshu, zp, error) ||
        !readCount(QStringLiteral("推荐人数"), d.tjrenshu, tj, error) ||
        !readCount(QStringLiteral("录用人数"), d.lyrenshu, ly, error))
        return false;
    const bool isNew = d.id.trimmed().isEmpty();
    const qint64 id = isNew ? 0 : d.id.trimmed().toLongLong();
    const QString programme = DemandProgramme(d.recruit, d.train, d.other);
    const QVariant deadline = d.deadline.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(d.deadline);
    // The number check, the renumbering of the entries and the write of the demand belong in one
    // transaction: a renumbering done by half would part the entries from their demand.
    return RunInTransaction(
        [&](QString* err) {
            // entries join their demand by number: two demands never share
            // one, and a number still held by entries of no demand stays unused
            QString former;
            // Stays empty for a new demand. As number is never empty here, a new demand always
            // goes through the check for a used number.
            if (!isNew) {
                QSqlQuery cur(Connection());
                if (!OpenQuery(cur, QStringLiteral("select customerid from B_DemControl where id=?"), {id}, err, true))
                    return false;
                // The row can be gone since the form was opened; without this stop the update
                // would simply match nothing.
                if (!cur.next()) {
                    *err = QStringLiteral("该需求已被删除！");
                    return false;
                }
                former = cur.value(0).toString();
            }
            // An unchanged number skips the check, because the demand's own entries in B_DemDetail
            // would count as a use of it.
            if (number != former) {
                SqlParams used{number, number};
                QString usedSql = QStringLiteral("select 1 from B_DemControl where customerid=?");
                // An edited demand must not collide with itself. Its id goes in at index 1, so the
                // parameters become number, id, number, in the order of the question marks once
                // the second select is appended.
                if (!isNew) {
                    usedSql += QStringLiteral(" and id<>?");
                    used.insert(1, id);
                }
                if (RecordExists(usedSql + QStringLiteral(" union all select 1 from B_DemDetail where customerid=?"), used)) {
                    *err = QStringLiteral("编号“%1”已被其它需求使用，请换一个编号！").arg(number);
                    return false;
                }
            }
            if (isNew) {
                // A new demand starts with its three counts at 0, no sgdate and an empty
                // pxcontent; the counts and sgdate from the form are written by the update further
                // down.
                if (!RunStatement(QStringLiteral("insert into B_DemControl (unitid,unitname,customerid,conprogram,pxcontent,"
                                                 "submitdate,trandate,deadline,zprenshu,lyrenshu,tjrenshu,sgdate,copinion,"
                                                 "oprname,createdate) values (?,?,?,?,'',?,?,?,0,0,0,null,?,?,") +
                                      SqlNowFunc() + QStringLiteral(")"),
                                  {d.unitId.trimmed(), d.unitName, number, programme, submit, tran, deadline, d.copinion,
                                   d.oprName},
                                  err))
                    return false;
                // The number is unique in B_DemControl, so it finds exactly the row just inserted.
                if (newId)
                    *newId = GetFieldValue(QStringLiteral("select id from B_DemControl where customerid=?"), {number}, QString());
                return true;
            }
            // a renumbered demand takes its entries along
            if (number != former &&
                !RunStatement(QStringLiteral("update B_DemDetail set customerid=? where customerid=?"), {number, former}, err))
                return false;
            // the training item is kept: this editor has no field for it
            return RunStatement(QStringLiteral("update B_DemControl set unitid=?,unitname=?,customerid=?,conprogram=?,"
                                               "submitdate=?,trandate=?,deadline=?,zprenshu=?,lyrenshu=?,tjrenshu=?,sgdate=?,"
                                               "copinion=?,oprname=? where id=?"),
                                {d.unitId.trimmed(), d.unitName, number, programme, submit, tran, d.deadline, zp, ly, tj, sg,
                                 d.copinion, d.oprName, id},
                                err);
        },
        error);
}

// Removes a demand together with its entries in one transaction.
bool DeleteDemand(const QString& id, QString* error)
{
    return RunInTransaction(
        [&](QString* err) {
            // Read before anything is deleted: the entries know the demand by its number, not its
            // id, and the number goes with the row.
            const QString number =
                GetFieldValue(QStringLiteral("select customerid from B_DemControl where id=?"), {id.toLongLong()}, QString());
            // With no number found, no entries are deleted, so rows with an empty customerid are
            // left alone.
            if (!number.isEmpty() &&
                !RunStatement(QStringLiteral("delete from B_DemDetail where customerid=?"), {number}, err))
                return false;
            return RunStatement(QStringLiteral("delete from B_DemControl where id=?"), {id.toLongLong()}, err);
        },
        error);
}

// An entry needs at least a start date or an operator. An empty id inserts, any other id updates;
// the demand's number is required only for the insert.
bool SaveDemEntry(const TDemEntry& e, QString* error)
{
    if (e.demDate.trimmed().isEmpty() && e.demOprName.trimmed().isEmpty()) {
        *error = QStringLiteral("请填写管控记录！");
        return false;
    }
    QVariant dem, end, sg, zp, tj, ly, qd, yz, diff;
    if (!readDate(QStringLiteral("开始日期"), e.demDate, dem, error) ||
        !readDate(QStringLiteral("结束日期"), e.endDate, end, error) ||
        !readDate(QStringLiteral("上岗时间"), e.sgdate, sg, error) ||
        !readCount(QStringLiteral("招聘人数"), e.zprenshu, zp, error) ||
        !readCount(QStringLiteral("推荐人数"), e.tjrenshu, tj, error) ||
        !readCount(QStringLiteral("录用人数"), e.lyrenshu, ly, error) ||
        !readCount(QStringLiteral("已建渠道数"), e.qdCount, qd, error) ||
        !readCount(QStringLiteral("已招人数"), e.yzCount, yz, error) ||
        !readCount(QStringLiteral("人员差额"), e.diffCount, diff, error))
        return false;
    // An empty rate is stored as null, whereas an empty count is stored as 0.
    QVariant rate(QMetaType::fromType<QString>());
    if (!e.pxSuccessPre.trimmed().isEmpty()) {
        const Decimal r = ParseAmount(QStringLiteral("培训合格率"), e.pxSuccessPre.trimmed(), error);
        if (!r.isValid())
            return false;
        rate = r.toVariant();
    }
    // These fourteen values fill the first fourteen question marks of both statements below, so
    // their order must match both column lists. The insert appends the demand's number as the last
    // value, the update the entry's id.
    const SqlParams values{dem, end, e.gw, zp, tj, ly, sg, qd, yz, diff, e.teacher, e.demRemark, rate, e.demOprName};
    if (e.id.trimmed().isEmpty()) {
        if (e.customerId.trimmed().isEmpty()) {
            *error = QStringLiteral("请先选择客户需求！");
            return false;
        }
        return RunStatement(QStringLiteral("insert into B_DemDetail (demdate,enddate,gw,zprenshu,tjrenshu,lyrenshu,"
                                           "sgdate,Qdcount,yzcount,diffcount,teacher,demremark,PXSuccessPre,demoprname,"
                                           "customerid,createtime) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,") +
                                SqlNowFunc() + QStringLiteral(")"),
                            SqlParams(values) << e.customerId.trimmed(), error);
    }
    // customerid and createtime are not in the list, so an edit leaves the entry with its demand
    // and keeps its creation time.
    return RunStatement(QStringLiteral("update B_DemDetail set demdate=?,enddate=?,gw=?,zprenshu=?,tjrenshu=?,"
                                       "lyrenshu=?,sgdate=?,Qdcount=?,yzcount=?,diffcount=?,teacher=?,demremark=?,"
                                       "PXSuccessPre=?,demoprname=? where id=?"),
                        SqlParams(values) << e.id.trimmed().toLongLong(), error);
}

// Removes a single entry; the counts held in the demand's own row are not touched.
bool DeleteDemEntry(const QString& id, QString* error)
{
    return RunStatement(QStringLiteral("delete from B_DemDetail where id=?"), {id.toLongLong()}, error);
}

// Gives false both when the query fails and when no row has the id, without a message; out is then
// left as it was.
bool LoadDemand(const QString& id, TDemand& out)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select id,customerid,unitid,unitname,conprogram,submitdate,trandate,deadline,oprname,"
                                  "zprenshu,tjrenshu,lyrenshu,sgdate,copinion from B_DemControl where id=?"),
                   {id.toLongLong()}, nullptr, true) ||
        !q.next())
        return false;
    // The index is the position in the select list above, so a column added in the middle shifts
    // every number below.
    auto text = [&q](int i) { return VariantToText(q.value(i)); };
    const QString programme = text(4);
    out = TDemand();
    out.id = text(0);
    out.customerId = text(1);
    out.unitId = text(2);
    out.unitName = text(3);
    // Reverses DemandProgramme: "培训其它" sets train and other and leaves recruit off.
    out.recruit = programme.contains(QStringLiteral("招聘"));
    out.train = programme.contains(QStringLiteral("培训"));
    out.other = programme.contains(QStringLiteral("其它"));
    out.submitDate = text(5);
    out.tranDate = text(6);
    out.deadline = text(7);
    out.oprName = text(8);
    out.zprenshu = text(9);
    out.tjrenshu = text(10);
    out.lyrenshu = text(11);
    out.sgdate = text(12);
    out.copinion = text(13);
    return true;
}

bool LoadDemEntry(const QString& id, TDemEntry& out)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select id,customerid,demdate,enddate,gw,zprenshu,tjrenshu,lyrenshu,sgdate,Qdcount,"
                                  "yzcount,diffcount,teacher,demremark,PXSuccessPre,demoprname from B_DemDetail where id=?"),
                   {id.toLongLong()}, nullptr, true) ||
        !q.next())
        return false;
    auto text = [&q](int i) { return VariantToText(q.value(i)); };
    // Filled by position: the select list must keep the field order of TDemEntry, or values land
    // in the wrong fields.
    out = {text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7),
           text(8), text(9), text(10), text(11), text(12), text(13), text(14), text(15)};
    return true;
}

// Reads B_DemDetail alone, so it also finds entries whose number no demand holds.
SqlFragment DemandEntriesSQL(const QString& customerId)
{
    return {QStringLiteral("select * from B_DemDetail where customerid=? order by id"), {customerId}};
}

// Each filter that is given narrows the result, and an empty one is left out; "where 1=1" lets
// each of them start with "and". The inner join gives one row per entry, so a demand without
// entries does not appear. Parameters must be added in the same order as the conditions.
SqlFragment DemandEntryQuerySQL(const TDemandQuery& query)
{
    SqlFragment f;
    f.sql = QStringLiteral(
        "select a.unitid,a.unitname,a.customerid,a.conprogram,a.pxcontent,a.submitdate,a.trandate,b.demdate,"
        "b.demremark,b.qdcount,b.yzcount,b.diffcount,b.demoprname,b.tjrenshu,b.zprenshu,b.lyrenshu,b.sgdate,b.gw,"
        "b.pxsuccesspre from B_DemControl a join B_DemDetail b on a.customerid=b.customerid where 1=1");
    QStringList marks;
    // Unit codes come separated by "/", and blank pieces are dropped: "U1/ /U2/" gives two marks,
    // for U1 and U2.
    for (const QString& code : query.unitIds.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (code.trimmed().isEmpty())
            continue;
        marks << QStringLiteral("?");
        f.params << code.trimmed();
    }
    // No codes means no restriction by unit; an empty "in ()" would not be valid SQL in common
    // databases.
    if (!marks.isEmpty())
        f.sql += QStringLiteral(" and a.unitid in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!query.customType.isEmpty()) {
        f.sql += QStringLiteral(" and a.unitid in (select UnitID from E_UnitInfo where CustomType=?)");
        f.params << query.customType;
    }
    // The range counts only when both ends are valid dates; a single one is ignored. Both end days
    // are included, and entries without a demdate drop out.
    if (query.from.isValid() && query.to.isValid()) {
        f.sql += QStringLiteral(" and b.demdate between ? and ?");
        f.params << query.from << query.to;
    }
    // Matches by prefix, so "01" takes in Dept_ID "01" as well as "0102". The escape character in
    // the SQL and the one given to LikePattern must stay the same.
    if (!query.deptId.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and a.unitid in (select UnitID from E_UnitInfo where Dept_ID like ? escape '!')");
        f.params << LikePattern(query.deptId.trimmed(), LikeMatch::Prefix, QLatin1Char('!'));
    }
    // The id settles the order of entries of one demand that share a date.
    f.sql += QStringLiteral(" order by a.customerid,b.demdate,b.id");
    return f;
}

// Unjoined, it gives one row per demand; joined, one row per entry, and demands without entries
// are missing. The joined rows repeat the demand's zprenshu: a demand for 5 with three entries
// would add up to 15.
SqlFragment DemandStatisticsSQL(const QString& programme, const QString& unitId, bool joined)
{
    if (!joined)
        return DemandsOfProgrammeSQL(programme, QString(), unitId);
    // the same demands, each with its entries
    SqlFragment f;
    f.sql = QStringLiteral("select a.conprogram,a.unitid,a.unitname,a.customerid,a.pxcontent,a.zprenshu,b.demdate,b.gw,"
                           "b.teacher,b.demremark,b.PXSuccessPre,b.demoprname from B_DemControl a join B_DemDetail b "
                           "on a.customerid=b.customerid where ");
    // The alias is needed here because customerid exists in both joined tables and would be
    // ambiguous without it.
    if (!programmeCondition(programme, QStringLiteral("a."), QString(), unitId, QString(), QString(), f))
        return {};
    f.sql += QStringLiteral(" order by a.customerid,b.demdate,b.id");
    return f;
}

}  // namespace demands

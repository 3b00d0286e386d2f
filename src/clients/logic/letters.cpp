/*
 * Keeps certificate letters from template to issued record. A template supplies the texts,
 * placeholders in a text are replaced with values selected for one person, and the finished letter
 * is stored with its date and operator. Filling and saving are separate steps: SaveLetter stores
 * the texts exactly as given, so they must be filled beforehand. The tables are declared here too,
 * with seeds for the first placeholders and the print layout.
 */
#include "clients/logic/letters.h"

#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/user_query.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>
#include <vector>

namespace letters {

namespace {
// The stored placeholder statements contain this very text, so changing it would leave the rows
// already in d_zmxpara without their person.
const QString kPersonMarker = QStringLiteral("@prsid");

// The placeholders of a new database: the person's name, identity number,
// client company and dispatch date.
bool seedPlaceholders(QSqlDatabase& db, QString* error)
{
    const char* const rows[][2] = {
        {"#姓名#", "select PrsName from E_UnitPerson where PrsID='@prsid'"},
        {"#身份证号#", "select PrsCode from E_UnitPerson where PrsID='@prsid'"},
        {"#单位名称#", "select UnitName from E_UnitPerson where PrsID='@prsid'"},
        {"#派遣日期#", "select SendDate from E_UnitPerson where PrsID='@prsid'"},
    };
    // Prepared once and run for each row, the two values being replaced by position. The first
    // failure ends the seeding; rows inserted before it are not removed here.
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("insert into d_zmxpara (paraname,paravalue) values (?,?)"))) {
        *error = q.lastError().text();
        return false;
    }
    for (const auto& row : rows) {
        q.bindValue(0, QString::fromUtf8(row[0]));
        q.bindValue(1, QString::fromUtf8(row[1]));
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// The letter page of a new database: title, opening, body, closing, the
// signing organisation and the date at its foot, the agency's name below.
const char kLetterLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<corvane-report version="1">
  <page width="210" height="297" orientation="portrait" left="20" top="25" right="20" bottom="20" printdialog="0"/>
  <variable name="title" value="''"/>
  <variable name="nr1" value="''"/>
  <variable name="nr2" value="''"/>
  <variable name="nr3" value="''"/>
  <variable name="DW" value="''"/>
  <variable name="RQ" value="''"/>
  <variable name="CorpName" value="''"/>
  <band type="title" height="240">
    <text x="0" y="0" w="170" h="16" font="宋体" size="20" bold="1" align="center" valign="center">[title]</text>
    <text x="0" y="26" w="170" h="10" font="宋体" size="12" align="left" valign="center">[nr1]</text>
    <text x="0" y="40" w="170" h="120" font="宋体" size="12" align="left" valign="top" wrap="1">[nr2]</text>
    <text x="0" y="164" w="170" h="10" font="宋体" size="12" align="left" valign="center">[nr3]</text>
    <text x="80" y="188" w="90" h="10" font="宋体" size="12" align="right" valign="center">[DW]</text>
    <text x="80" y="200" w="90" h="10" font="宋体" size="12" align="right" valign="center">[RQ]</text>
    <text x="0" y="226" w="170" h="8" font="宋体" size="9" align="center" valign="center">[CorpName]</text>
  </band>
</corvane-report>
)";

// The table also holds other reports, so the layout is looked for by name first. The check and the
// insert both take the name from LetterLayoutName, which keeps them in step.
bool seedLetterLayout(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("select count(*) from a_sysreport where ReportName=?"))) {
        *error = q.lastError().text();
        return false;
    }
    q.addBindValue(LetterLayoutName());
    if (!q.exec() || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    if (q.value(0).toInt() > 0)
        return true;   // a layout of the users' own stays
    QSqlQuery ins(db);
    if (!ins.prepare(QStringLiteral("insert into a_sysreport (ReportName,ExtName,Content) values (?,?,?)"))) {
        *error = ins.lastError().text();
        return false;
    }
    // Bound in the order of the column list: ReportName, ExtName, Content. The layout goes as a
    // QByteArray, which Qt binds as binary data and not as text.
    ins.addBindValue(LetterLayoutName());
    ins.addBindValue(QStringLiteral(".rls"));
    ins.addBindValue(QByteArray(kLetterLayout));
    if (!ins.exec()) {
        *error = ins.lastError().text();
        return false;
    }
    return true;
}
}  // namespace

// b_zmx holds its own copy of the template texts and no link to d_zmxtype, so changing or deleting
// a template leaves issued letters as they were. The shared text columns have the same sizes in
// both tables; widen them together, or a template's text may not fit its letter. The index on
// ByOprName serves the filter in IssuedLettersSQL.
void DeclareLetterTables(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("clients"), R"(
table d_zmxtype
  ID id
  TypeName varchar(50)
  Title varchar(100)
  Nr1 varchar(500)
  Nr2 text
  Nr3 varchar(500)
  DW varchar(100)
table d_zmxpara
  ID id
  paraname varchar(50)
  paravalue text
table b_zmx
  ID id
  TypeName varchar(50)
  Title varchar(100)
  UnitID varchar(20)
  PrsName varchar(20)
  PrsID varchar(20)
  Nr1 varchar(500)
  Nr2 text
  Nr3 varchar(500)
  DW varchar(100)
  RQ varchar(20)
  ByDate datetime
  ByOprName varchar(20)
  Remark varchar(200)
  index ByOprName
)");
    s.seed(QStringLiteral("letter placeholders"), QStringLiteral("d_zmxpara"), seedPlaceholders);
    s.seed(QStringLiteral("letter layout"), QStringLiteral("a_sysreport"), seedLetterLayout);
}

QString LetterBlank()
{
    return QString(13, QLatin1Char(' '));
}

// Placeholders are applied one after another in ID order, so a name that is part of a longer name
// should have the later row, or it would be replaced inside the longer one. If "#姓名#" gives
// nothing, "兹证明#姓名#" becomes "兹证明" and 13 spaces. When the placeholder table cannot be read, the
// text comes back unchanged.
QString FillLetterPlaceholders(const QString& text, const QString& prsId)
{
    std::vector<std::pair<QString, QString>> paras;
    {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select paraname,paravalue from d_zmxpara order by ID"), {}, nullptr, true))
            return text;
        // All rows are copied out and the query ends with this block, before any placeholder
        // statement runs.
        while (q.next())
            paras.emplace_back(q.value(0).toString(), q.value(1).toString());
    }
    QString out = text;
    for (const auto& [name, statement] : paras) {
        // An empty name must be skipped: contains would be true for it and replace would put the
        // value between all characters. The test looks at out, not text, so a name brought in by
        // an earlier value is still filled, and a statement whose name does not occur is not run.
        if (name.isEmpty() || !out.contains(name))
            continue;
        bool ok = false;
        QString value = RunMarkedSelect(statement, kPersonMarker, prsId, &ok);
        if (!ok || value.isEmpty())
            value = LetterBlank();
        out.replace(name, value, Qt::CaseSensitive);
    }
    return out;
}

// A failed query and a missing name both give false, and out is then untouched. Templates may
// share a name; the lowest ID wins.
bool FindLetterTemplate(const QString& typeName, TLetterTemplate& out)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select Title,Nr1,Nr2,Nr3,DW from d_zmxtype where TypeName=? order by ID"),
                   {typeName}, nullptr, true) ||
        !q.next())
        return false;
    // Filled by position, so the select list must follow the field order of TLetterTemplate after
    // typeName.
    out = {typeName,           q.value(0).toString(), q.value(1).toString(),
           q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
    return true;
}

// Gives an empty list when the query fails. Where a name repeats, looking it up with
// FindLetterTemplate finds the first of them each time.
QStringList LetterTemplateNames()
{
    QStringList names;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select TypeName from d_zmxtype order by ID")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

// The checks trim, but the texts are stored as typed: a name entered with a leading space keeps
// it. error must not be null.
bool AddLetterTemplate(const TLetterTemplate& t, QString* error)
{
    if (t.typeName.trimmed().isEmpty()) {
        *error = QStringLiteral("证明信名称不能空！");
        return false;
    }
    if (t.nr2.trimmed().isEmpty()) {
        *error = QStringLiteral("证明信内容不能空！");
        return false;
    }
    return RunStatement(QStringLiteral("insert into d_zmxtype (TypeName,Title,Nr1,Nr2,Nr3,DW) values (?,?,?,?,?,?)"),
                        {t.typeName, t.title, t.nr1, t.nr2, t.nr3, t.dw}, error);
}

// Goes by ID because names can repeat; a delete by name would take all templates that share it.
bool DeleteLetterTemplate(const QVariant& id, QString* error)
{
    return RunStatement(QStringLiteral("delete from d_zmxtype where ID=?"), {id}, error);
}

// 5 March 2024 gives "2024年03月05日", which fits the RQ column of 20. An invalid date gives an empty
// text.
QString LetterDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString LetterLayoutName()
{
    return QStringLiteral("证明信");
}

QStringList LetterReportVariables()
{
    // These must match the variable names in kLetterLayout, letter case included; a change to one
    // needs the same change in the other.
    return {QStringLiteral("title"), QStringLiteral("nr1"), QStringLiteral("nr2"), QStringLiteral("nr3"),
            QStringLiteral("DW"),    QStringLiteral("RQ"),  QStringLiteral("CorpName")};
}

// Inserts each time, so saving the same letter twice leaves two records. RQ is the date text
// printed on the letter, while ByDate is the server's date at saving; the two may differ.
bool SaveLetter(const TLetter& l, QString* error)
{
    if (l.typeName.trimmed().isEmpty()) {
        *error = QStringLiteral("证明信名称不能空！");
        return false;
    }
    if (l.prsId.isEmpty()) {
        *error = QStringLiteral("请调入人员信息！");
        return false;
    }
    return RunStatement(QStringLiteral("insert into b_zmx (TypeName,Title,UnitID,PrsName,PrsID,Nr1,Nr2,Nr3,DW,RQ,"
                                       "ByDate,ByOprName) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                        {l.typeName, l.title, l.unitId, l.prsName, l.prsId, l.nr1, l.nr2, l.nr3, l.dw, l.rq,
                         GetServerQDate(), OperatorInfo.OprName},
                        error);
}

SqlFragment IssuedLettersSQL()
{
    SqlFragment f;
    f.sql = QStringLiteral("select ID,TypeName,PrsName,UnitID,ByDate,ByOprName,Title,Nr1,Nr2,Nr3,DW,RQ,PrsID from b_zmx");
    // Compares with the name SaveLetter wrote into ByOprName, so the filter goes by name and not
    // by an operator code. The parameter is added only together with its "?".
    if (!HasAdminFlag()) {
        f.sql += QStringLiteral(" where ByOprName=?");
        f.params << OperatorInfo.OprName;
    }
    // Letters of the same ByDate are ordered by ID, the later record first.
    f.sql += QStringLiteral(" order by ByDate desc, ID desc");
    return f;
}

}  // namespace letters

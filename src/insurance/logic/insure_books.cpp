/*
 * Hands out the insurance books and the medical card kept on E_UnitPerson, builds the register's
 * searches and prepares the yearly print. Functions returning an SqlFragment only build a
 * statement with its bound values; HandOutBook and BookYearPrintLines run theirs. The register
 * search and the yearly print share searchWhere, so the same search selects the same persons in
 * both. A kind becomes part of column names and cannot be bound, so it is checked before it is put
 * into a statement, and a refused kind gives empty sql. The yearly print depends on its rows
 * arriving ordered by insurance number.
 */
#include "insurance/logic/insure_books.h"
#include "foundation/step_failure.h"

#include "foundation/shipped_layouts.h"

#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "insurance/logic/person_insure.h"
#include "insurance/logic/prs_change_query.h"

#include <QDate>
#include <algorithm>
#include <iterator>
#include <QSqlError>
#include <QXmlStreamWriter>

namespace {
// These two texts are the stored values of the state columns, compared and written as they stand.
// Changing one would cut off the rows already saved with the old text.
const QString kWritten = QStringLiteral("已写本");
const QString kHandedOut = QStringLiteral("已领取");

// Shared by both hand-out lists. The medical list appends its own columns after these, so the
// pension columns keep the same positions in either result.
const char* const kPensionColumns =
    "ID,unitid,prsid,prsname,unitname,prscode,Sex,boolA01,prsA01Code,PrsA01State,PrsA01Remark,AgedBookState,A01Basic,"
    "inA01Date,A01UnitRate,A01PrsRate,PrsState,AgedBookGoByPrs,AgedBookGoByDate,AgedBookGoByOprName";

// The escape character here must stay the one named in the statements' escape clause; otherwise a
// % or _ typed by the user would act as a wildcard.
QString contains(const QString& text) { return LikePattern(text, LikeMatch::Infix, QLatin1Char('\\')); }

// The search's condition on E_UnitPerson (no alias), appended to "where 1=1".
// The kind is one of A01..A06 (checked by the callers).
QString searchWhere(const TBookSearch& s, SqlParams* p)
{
    // Each condition adds its text to w and its value to p in the same step, because the marks are
    // bound by position. A condition added out of step would shift the values after it.
    const QString k = s.kind;
    QString w;
    const auto equal = [&](const QString& column, const QString& value) {
        // A blank field adds neither text nor value, so an empty search leaves only what the
        // caller's own where clause says.
        if (value.trimmed().isEmpty())
            return;
        w += QStringLiteral(" and ") + column + QStringLiteral("=?");
        *p << value.trimmed();
    };
    const auto like = [&](const QString& column, const QString& value) {
        if (value.trimmed().isEmpty())
            return;
        w += QStringLiteral(" and ") + column + QStringLiteral(" like ? escape '\\'");
        *p << contains(value.trimmed());
    };
    like(QStringLiteral("PrsName"), s.prsName);
    like(QStringLiteral("PrsCode"), s.prsCode);
    equal(QStringLiteral("UnitID"), s.unitId);
    // The code belongs to the company, not to the person's row, so it is turned into unit ids by a
    // subquery. Only the kind is put into the text; the typed code is bound.
    if (!s.unitInsureCode.trimmed().isEmpty()) {
        w += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where Unit%1Code=?)").arg(k);
        *p << s.unitInsureCode.trimmed();
    }
    equal(QStringLiteral("Prs%1Code").arg(k), s.prsInsureCode);
    if (s.onlyInsured)
        w += QStringLiteral(" and bool%1='1'").arg(k);
    equal(QStringLiteral("PrsState"), s.prsState);
    equal(QStringLiteral("AgedBookCode"), s.bookCode);
    equal(QStringLiteral("AgedBookState"), s.bookState);
    // A subquery instead of a join keeps a person with several change rows in that month to one
    // line in the result.
    if (!s.breakMonth.trimmed().isEmpty()) {
        w += QStringLiteral(" and PrsID in (select PrsID from B_A01PrsChange where TheMonth=? and boolEffect='1')");
        *p << s.breakMonth.trimmed();
    }
    return w;
}
}  // namespace

// The pension list shows the rows with AgedBookState equal to the written state; a null state does
// not match. ID closes the sort so that persons with the same company and name keep a steady order
// between two reads.
SqlFragment BookHandOutListSQL(TBookItem item)
{
    SqlFragment f;
    if (item == TBookItem::PensionBook) {
        f.sql = QStringLiteral("select %1 from E_UnitPerson where AgedBookState=? order by unitname,prsname,ID")
                    .arg(QLatin1String(kPensionColumns));
        f.params << kWritten;
        return f;
    }
    // a medical book written while the pension book has already left would
    // otherwise never be listed again
    f.sql = QStringLiteral("select %1,MediBookState,MediBookGoByPrs,MediBookGoByDate,MediBookGoByOprName,MediCardState,"
                           "MediCardGoByPrs,MediCardGoByDate,MediCardGoByOprName from E_UnitPerson "
                           "where AgedBookState=? or MediBookState=? order by unitname,prsname,ID")
                .arg(QLatin1String(kPensionColumns));
    // One value for each of the two marks: the pension state first, then the medical state.
    f.params << kWritten << kWritten;
    return f;
}

// Checks the input, then makes the change in a single update whose where clause also tests the
// present state. The count of changed rows tells whether it took place, so no separate read is
// needed before it. *message is written on each refusal and left alone on success.
bool HandOutBook(TBookItem item, qlonglong personId, const QString& receiver, const QString& date, QString* message)
{
    if (receiver.trimmed().isEmpty()) {
        *message = QStringLiteral("请填写领取人！");
        return false;
    }
    if (date.trimmed().isEmpty()) {
        *message = QStringLiteral("请填写领取日期！");
        return false;
    }
    // ISODate refuses dates that do not exist: 2024-02-30 gives an invalid QDate and ends here,
    // before the database is touched.
    const QDate day = QDate::fromString(date.trimmed(), Qt::ISODate);
    if (!day.isValid()) {
        *message = QStringLiteral("领取日期不是有效的日期！");
        return false;
    }
    QString sql;
    // The order follows the marks of the updates below: new state, receiver, date, operator, then
    // the ID. The two books append the state they require as a sixth value; the card's statement
    // has five marks and gets nothing more.
    SqlParams params{kHandedOut, receiver.trimmed(), day, OperatorInfo.OprName, personId};
    switch (item) {
    case TBookItem::PensionBook:
        sql = QStringLiteral("update E_UnitPerson set AgedBookState=?,AgedBookGoByPrs=?,AgedBookGoByDate=?,"
                             "AgedBookGoByOprName=? where ID=? and AgedBookState=?");
        // This value fills "and AgedBookState=?". If two windows show the same written book, the
        // first update turns it to handed out, and the second then matches no row.
        params << kWritten;
        break;
    case TBookItem::MedicalBook:
        sql = QStringLiteral("update E_UnitPerson set MediBookState=?,MediBookGoByPrs=?,MediBookGoByDate=?,"
                             "MediBookGoByOprName=? where ID=? and MediBookState=?");
        params << kWritten;
        break;
    case TBookItem::MedicalCard:
        // the card goes out from any state
        sql = QStringLiteral("update E_UnitPerson set MediCardState=?,MediCardGoByPrs=?,MediCardGoByDate=?,"
                             "MediCardGoByOprName=? where ID=?");
        break;
    }
    // The statement is prepared and run here by hand because the number of changed rows is needed
    // afterwards.
    QSqlQuery q(Connection());
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        // The database's own text goes to the failure report, while the caller gets the general
        // message.
        ReportFailedStatement(sql, q.lastError().text());
        *message = kStatementFailedText;
        return false;
    }
    // No changed row is not an SQL error. For a book it means that the state is no longer the
    // written one or the person's row is gone; for the card, which has no state condition, only
    // that no row has this ID.
    if (q.numRowsAffected() == 0) {
        *message = item == TBookItem::MedicalBook ? QStringLiteral("当前人员的医疗保险本没有写本，不能领取！")
                   : item == TBookItem::PensionBook ? QStringLiteral("当前人员的养老保险本没有写本，不能领取！")
                                                    : QStringLiteral("当前人员已不在列表中，请刷新！");
        return false;
    }
    return true;
}

// ---- the register ----

QString BookListSelect(const QString& kind)
{
    // The kind is about to become part of column names, so any other value ends here with an empty
    // list. Only the form of the kind is tested; whether the operator may use it is tested by the
    // functions that build whole statements.
    if (!IsInsureKind(kind))
        return {};
    return PrsInsureSelectList(kind) +
           QStringLiteral(",PrsState,AgedBookCode,AgedBookState,AgedBookGoByDate,AgedBookGoByPrs,AgedBookGoByOprName");
}

SqlFragment BookSearchSQL(const TBookSearch& s)
{
    SqlFragment f;
    // A refused kind leaves f.sql empty, which a caller must test before running it, as
    // BookYearPrintLines does.
    if (!prsquery::KindAllowed(s.kind))
        return f;
    const QString where = searchWhere(s, &f.params);
    // "where 1=1" gives the conditions something to follow, since each one starts with " and ".
    // The year of the search has no effect here; only the yearly print uses it.
    f.sql = QStringLiteral("select ") + BookListSelect(s.kind) + QStringLiteral(" from E_UnitPerson where 1=1") + where +
            QStringLiteral(" order by PrsID");
    return f;
}

SqlFragment BookUnitPersonsSQL(const QString& kind, const QString& unitId, bool onlyInsured)
{
    SqlFragment f;
    if (!prsquery::KindAllowed(kind))
        return f;
    f.sql = QStringLiteral("select ") + BookListSelect(kind) + QStringLiteral(" from E_UnitPerson where UnitID=?");
    f.params << unitId;
    if (onlyInsured)
        f.sql += QStringLiteral(" and bool%1='1'").arg(kind);
    // Added last because the optional insured condition has to stand before the order clause.
    f.sql += QStringLiteral(" order by PrsID");
    return f;
}

SqlFragment BookUnitListSQL(const QString& kind, const QString& nameText)
{
    SqlFragment f;
    if (!prsquery::KindAllowed(kind))
        return f;
    // An empty name text searches for "contains nothing in particular" and so lists every company
    // with a name that is insured in the kind.
    f.sql = QStringLiteral("select UnitID,UnitName from E_UnitInfo where bool%1='1' and UnitName like ? escape '\\' "
                           "order by UnitName collate pinyin")
                .arg(kind);
    f.params << contains(nameText.trimmed());
    return f;
}

// ---- the yearly print ----

SqlFragment BookYearReceivedSQL(const TBookSearch& s)
{
    SqlFragment f;
    if (!prsquery::KindAllowed(s.kind))
        return f;
    // The person search becomes a subquery on the insurance number, so received rows are found by
    // number and not by the person's present company or name. The names printed are those stored
    // with the received row.
    QString sql = QStringLiteral("select PrsInsureCode,PayMonth,PrsCode,UnitInsurecode,EmpCode,PrsName,UnitName,BasePay,"
                                 "PrsPay,UnitPay from B_A01Recv where PrsInsureCode in (select Prs%1Code from E_UnitPerson "
                                 "where Prs%1Code is not null")
                      .arg(s.kind);
    // The search's values go into f.params before the year's, matching the marks: the subquery
    // stands in front of the year condition. The closing bracket ends the subquery, so the year
    // applies to the received rows.
    sql += searchWhere(s, &f.params) + QLatin1Char(')');
    if (!s.year.trimmed().isEmpty()) {
        sql += QStringLiteral(" and substr(PayMonth,1,4)=?");
        f.params << s.year.trimmed();
    }
    // BookYearPrintLines starts a new block whenever the number changes, so PrsInsureCode must
    // stay the first sort key. PayMonth and ID then fix the order of several rows within one
    // month.
    f.sql = sql + QStringLiteral(" order by PrsInsureCode,PayMonth,ID");
    return f;
}

// Reads the rows once and collects them for one insurance number in a slot per grid month. When
// the number changes, and once more after the last row, the slots are written out in grid order. A
// number without a row in some month gets an empty line there, so with twelve grid months it
// prints at least twelve lines.
std::vector<recv::SearchLine> BookYearPrintLines(const TBookSearch& s, QString* error)
{
    std::vector<recv::SearchLine> out;
    const SqlFragment f = BookYearReceivedSQL(s);
    if (f.sql.isEmpty())
        return out;
    const QStringList months = recv::TemplateMonths();
    // a month's place in the month grid by its number (-1: not in the grid)
    int place[100];
    std::fill(std::begin(place), std::end(place), -1);
    const auto number = [](const QString& m) {
        return m.size() == 2 && m.at(0).isDigit() && m.at(1).isDigit() ? m.at(0).digitValue() * 10 + m.at(1).digitValue() : -1;
    };
    // Turns the grid around: if the grid's third entry is "03", number gives 3 and place[3]
    // becomes 2. Two digits reach 99 at most, which is why place has 100 entries.
    for (int i = 0; i < months.size(); ++i)
        if (const int n = number(months.at(i)); n >= 0)
            place[n] = i;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, f.sql, f.params, error, true))
        return out;
    // The rows come ordered by number: each number's months are laid out
    // as soon as its rows are read.
    QString current;
    std::vector<std::vector<recv::SearchLine>> byMonth(size_t(months.size()));
    bool any = false;
    // Writes the block of the current number and makes the slots ready for the next one. It does
    // nothing before the first row has been read, so no block without a number appears.
    const auto flush = [&] {
        if (!any)
            return;
        for (int i = 0; i < months.size(); ++i) {
            std::vector<recv::SearchLine>& rows = byMonth[size_t(i)];
            if (rows.empty()) {
                recv::SearchLine empty;
                // An empty line still carries the month and the number, since the print groups by
                // number and shows the month; received is not set for it.
                empty.month = months.at(i);
                empty.prsInsureCode = current;
                out.push_back(std::move(empty));
            } else {
                for (recv::SearchLine& l : rows)
                    out.push_back(std::move(l));
                // The lines have been moved out, but the vector would keep its emptied elements
                // and print them again under the next number.
                rows.clear();
            }
        }
        any = false;
    };
    const auto money = [](const QVariant& v) {
        if (v.isNull())
            return QString();
        // a text with two decimals is shown as the server wrote it
        if (v.typeId() == QMetaType::QString) {
            QString t = v.toString();
            const qsizetype dot = t.indexOf(QLatin1Char('.'));
            // "12.50" has its point at 2, which is 5 - 3, so it is returned untouched. "12.5" has
            // its point at 2 but length 4, so it goes through the conversion below and gets two
            // decimals.
            if (dot > 0 && dot == t.size() - 3)
                return t;
        }
        return MoneyFromVariant(v).toString(2);
    };
    while (q.next()) {
        QString code = q.value(0).toString();
        if (code != current) {
            // The old block must be written before current changes, because flush puts current
            // into the empty lines.
            flush();
            current = code;
        }
        any = true;   // the number prints its months even when no row falls in one
        QString payMonth = q.value(1).toString();
        // For "202403" the two characters from position 4 are "03", which gives 3. Without a year
        // in the search, 202303 and 202403 fall into the same slot, the earlier first.
        const int at = number(payMonth.mid(4, 2));
        if (at < 0 || place[at] < 0)
            continue;   // a month the grid does not hold
        recv::SearchLine l;
        l.prsInsureCode = std::move(code);
        l.month = months.at(place[at]);
        l.payMonth = std::move(payMonth);
        l.received = true;
        l.prsCode = q.value(2).toString();
        l.unitInsureCode = q.value(3).toString();
        l.empCode = q.value(4).toString();
        l.prsName = q.value(5).toString();
        l.unitName = q.value(6).toString();
        l.basePay = money(q.value(7));
        l.prsPay = money(q.value(8));
        l.unitPay = money(q.value(9));
        byMonth[size_t(place[at])].push_back(std::move(l));
    }
    // The loop writes a block only when a new number follows, so the last number's block is
    // written here.
    flush();
    return out;
}

// ---- the print layout ----

QByteArray BookPrintLayoutContent()
{
    // The fields are those of the printed lines (the received data query's
    // captions): one group per insurance number, a line per month.
    struct Column {
        // The widths add up to 190, the page width of 210 less the margins of 10 on each side.
        // Widening one column means narrowing another.
        const char* caption;
        const char* field;
        double width;
        bool amount;
    };
    static const Column columns[] = {
        {"月份", "月份", 12, false},         {"保险月份", "保险月份", 18, false}, {"姓名", "姓名", 18, false},
        {"身份证号", "身份证号", 36, false}, {"单位编号", "单位编号", 20, false}, {"核定基数", "核定基数", 20, true},
        {"个人缴费", "个人缴费", 18, true},  {"单位缴费", "单位缴费", 18, true},  {"单位名称", "单位名称", 30, false},
    };
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("corvane-report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeEmptyElement(QStringLiteral("page"));
    for (const auto& [name, value] : {std::pair{"width", "210"}, {"height", "297"}, {"orientation", "portrait"},
                                      {"left", "10"}, {"top", "10"}, {"right", "10"}, {"bottom", "10"},
                                      {"printdialog", "0"}})
        w.writeAttribute(QLatin1String(name), QLatin1String(value));
    w.writeEmptyElement(QStringLiteral("variable"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("TheYear"));
    w.writeAttribute(QStringLiteral("value"), QStringLiteral("''"));
    // Attributes have to be written before the body text, since the writer closes the start tag at
    // the first characters.
    const auto text = [&w](double x, double y, double width, double height, const QString& body, double size, bool bold,
                           const char* align, bool framed, const char* format = nullptr) {
        w.writeStartElement(QStringLiteral("text"));
        w.writeAttribute(QStringLiteral("x"), QString::number(x));
        w.writeAttribute(QStringLiteral("y"), QString::number(y));
        w.writeAttribute(QStringLiteral("w"), QString::number(width));
        w.writeAttribute(QStringLiteral("h"), QString::number(height));
        if (framed) {
            w.writeAttribute(QStringLiteral("frame"), QStringLiteral("ltrb"));
            w.writeAttribute(QStringLiteral("framewidth"), QStringLiteral("0.2"));
        }
        w.writeAttribute(QStringLiteral("font"), QStringLiteral("宋体"));
        w.writeAttribute(QStringLiteral("size"), QString::number(size));
        if (bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("align"), QLatin1String(align));
        w.writeAttribute(QStringLiteral("valign"), QStringLiteral("center"));
        if (format)
            w.writeAttribute(QStringLiteral("format"), QLatin1String(format));
        w.writeCharacters(body);
        w.writeEndElement();
    };
    // Leaves the band element open so that the texts written next lie inside it. Each call
    // therefore needs its own writeEndElement after the band's texts.
    const auto band = [&w](const char* type, double height, const char* field = nullptr) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), QLatin1String(type));
        w.writeAttribute(QStringLiteral("height"), QString::number(height));
        if (field)
            w.writeAttribute(QStringLiteral("field"), QString::fromUtf8(field));
    };
    band("title", 20);
    text(0, 0, 190, 10, QStringLiteral("社保接收数据查询"), 16, true, "center", false);
    text(0, 12, 190, 6, QStringLiteral("年度：[TheYear]"), 10, false, "left", false);
    w.writeEndElement();
    band("columnheader", 7);
    double x = 0;
    for (const Column& c : columns) {
        text(x, 0, c.width, 7, QString::fromUtf8(c.caption), 9, true, "center", true);
        x += c.width;
    }
    w.writeEndElement();
    band("groupheader", 7, "个人编号");
    text(0, 1, 190, 6, QStringLiteral("个人编号：[个人编号]"), 9, true, "left", false);
    w.writeEndElement();
    band("data", 6);
    // Starts again at the left edge and adds the same widths as the header did, so that each value
    // stands under its caption.
    x = 0;
    for (const Column& c : columns) {
        text(x, 0, c.width, 6, QLatin1Char('[') + QString::fromUtf8(c.field) + QLatin1Char(']'), 9, false,
             c.amount ? "right" : "left", true, c.amount ? "N2" : nullptr);
        x += c.width;
    }
    w.writeEndElement();
    band("pagefooter", 8);
    text(0, 2, 190, 5, QStringLiteral("第[PAGE]页 共[PAGES]页"), 9, false, "center", false);
    w.writeEndElement();
    // Closes the corvane-report element; the call before it closed the page footer.
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void DeclareBookPrintLayout(schema::Schema& s)
{
    // The function passed here captures nothing, so it can run after this function has returned.
    // Its result tells the seeding whether the layout could be planted.
    s.seed(QStringLiteral("received data print layout"), QStringLiteral("a_sysreport"), [](QSqlDatabase& db, QString* err) {
        // a layout the users stored already stays
        return shippedlayouts::Plant(db, QStringLiteral("社保接收数据查询"), BookPrintLayoutContent(), err);
    });
}

/*
 * Fills, stores and prints the two letters written for a person whose archive has left. A form
 * gets its TLetter either from the stored row through LoadLetter or from the person's and
 * company's rows through ProposeLetter, and both fill it by walking LetterTextColumns and
 * LetterDateColumns. SaveLetter walks the same two lists to build its statement, and the letter's
 * id picks the path: 0 inserts and draws a number, any other id updates that row. LetterLayout
 * names the same columns in square brackets, so a column renamed in a list has to be renamed in
 * the layout and the table too.
 */
#include "archives/logic/arch_letters.h"
#include "foundation/step_failure.h"

#include "archives/logic/arch_out.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/shipped_layouts.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"

#include <QSqlError>
#include <QSqlQuery>

namespace archletters {

namespace {

QString letterTable(TLetterKind kind) { return kind == TLetterKind::Intro ? QStringLiteral("B_JSX") : QStringLiteral("B_GZMove"); }

// The word a date's message names it by.
QString letterDateCaption(const QString& column)
{
    if (column == QLatin1String("bddate"))
        return QStringLiteral("报到");
    if (column == QLatin1String("ffdate"))
        return QStringLiteral("工资发至");
    // bydate, the only other name in the date lists, is answered by this last line.
    return QStringLiteral("介绍信");
}

// The date the three fields make; invalid when they make none.
QDate letterDate(const TDateParts& p)
{
    // Takes plain ASCII digits only, with blanks around them allowed. toInt alone would also
    // accept a sign such as "+5", and isDigit alone would accept digits of other scripts. An empty
    // field fails, and so does a number too large for an int, because toInt then clears ok.
    const auto number = [](const QString& t, int* n) {
        const QString s = t.trimmed();
        bool ok = !s.isEmpty();
        for (const QChar c : s)
            ok = ok && c.isDigit() && c.unicode() < 128;
        *n = ok ? s.toInt(&ok) : 0;
        return ok;
    };
    // The year needs exactly four digits, so "24" is refused instead of becoming the year 24.
    // Month and day may have one digit or two: "3" and "03" mean the same.
    int y = 0, m = 0, d = 0;
    if (!number(p.year, &y) || !number(p.month, &m) || !number(p.day, &d) || p.year.trimmed().size() != 4)
        return {};
    // QDate itself rejects impossible days: 2023, 2, 30 gives an invalid date, which the caller
    // tests with isValid.
    return QDate(y, m, d);
}

// Runs a statement of the caller's transaction; the rows changed, or -1.
int letterRun(const QString& sql, const SqlParams& params, QString* error)
{
    // Uses the shared connection, which is what puts the statement inside the caller's
    // transaction. Callers compare the result with the exact row count they expect, so -1 counts
    // as a failure without a test of its own.
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        *error = StatementFailed(q);
        return -1;
    }
    // Values are bound by position, so their order must be that of the question marks in the text.
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = StatementFailed(q);
        return -1;
    }
    return q.numRowsAffected();
}

struct TLetterPerson {
    QString prsName, sex, unitName, duty, zcUnitName, grgb, customType, vocaType;
};

// The left join keeps a person whose company row is missing; his company fields are then empty. An
// unknown person or a failed query gives a record of empty texts and no error, so the proposed
// letter opens with blanks.
TLetterPerson letterPerson(const QString& prsId)
{
    TLetterPerson p;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select a.PrsName,a.Sex,b.UnitName,a.Duty,a.ZCUnitName,a.grgb,b.CustomType,b.VocaType "
                                    "from E_UnitPerson a left join E_UnitInfo b on a.UnitID=b.UnitID where a.PrsID=?"),
                  {prsId}, nullptr, true) &&
        q.next()) {
        // The indexes follow the select list, and the braces below follow the field order of
        // TLetterPerson. Adding a column means changing all three together.
        const auto v = [&q](int i) { return q.value(i).toString().trimmed(); };
        p = {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7)};
    }
    return p;
}

}  // namespace

QString LetterCaption(TLetterKind kind)
{
    return kind == TLetterKind::Intro ? QStringLiteral("档案转出证明信") : QStringLiteral("工资转移介绍信");
}

// Each condition appends its text and its value together, which keeps the question marks and the
// parameters in the same order. The join is an inner one, so a person whose company has no row is
// not listed.
SqlFragment LetterPersonsSql(TLetterKind kind, const TLetterFilter& f)
{
    SqlFragment q{QStringLiteral("select b.UnitName,b.CustomType,b.VocaType,a.ID,a.PrsID,a.PrsName,a.Sex,a.DeptName,a.grgb,"
                                 "a.Duty,a.ZCUnitName,a.UnitID from E_UnitPerson a,E_UnitInfo b where a.ArchNeed='已转出' "
                                 "and a.UnitID=b.UnitID"),
                  {}};
    if (!f.unitId.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and a.UnitID=?");
        q.params << f.unitId.trimmed();
    }
    if (!f.prsName.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and a.PrsName like ?") + LikeEscapeClause();
        q.params << LikeText(f.prsName.trimmed(), LikeMatch::Infix);
    }
    // The wage letter ignores the type filter, since only the introduction letter distinguishes
    // workers from cadres.
    if (kind == TLetterKind::Intro && f.type != TLetterFilter::All) {
        q.sql += QStringLiteral(" and a.grgb=?");
        q.params << (f.type == TLetterFilter::Worker ? QStringLiteral("工人") : QStringLiteral("干部"));
    }
    q.sql += QStringLiteral(" order by a.UnitID,a.PrsID");
    return q;
}

TDateParts DateParts(const QDate& date)
{
    // An invalid date gives three empty fields instead of zeros. A valid one is padded: 5 March
    // 2024 gives "2024", "03" and "05".
    if (!date.isValid())
        return {};
    return {date.toString(QStringLiteral("yyyy")), date.toString(QStringLiteral("MM")), date.toString(QStringLiteral("dd"))};
}

TDateParts DatePartsOf(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    // The column may arrive as a date type or as text. For text the first ten characters are read
    // as an ISO date, so "2024-03-05 08:30:00" is cut to "2024-03-05". Text that does not parse
    // makes an invalid date, which DateParts turns into empty fields.
    if (stored.typeId() == QMetaType::QDate || stored.typeId() == QMetaType::QDateTime)
        return DateParts(stored.toDate());
    return DateParts(QDate::fromString(stored.toString().trimmed().left(10), Qt::ISODate));
}

const QStringList& LetterTextColumns(TLetterKind kind)
{
    // Built once and returned by reference, so the list stays valid for callers that keep the
    // reference. The loops add name1 to name4, sex1 to sex4 and so on: five groups of four, one
    // for each line of the list of persons printed below the letter.
    static const QStringList intro = [] {
        QStringList c = {"yearid", "code", "junit", "name", "prscount", "tounit", "ddyy", "dacl", "gzzyz", "remark"};
        for (const char* list : {"name", "sex", "yuunit", "yuduty", "grade"})
            for (int i = 1; i <= 4; ++i)
                c << QString::fromLatin1(list) + QString::number(i);
        c << QStringLiteral("type") << QStringLiteral("title");
        return c;
    }();
    // This list has no remark, because the wage form does not show one; SaveLetter supplies it
    // when it inserts.
    static const QStringList wage = {"yearid", "code", "oldunit", "newunit", "name",    "sex",     "duty",  "ctype",
                                     "utype",  "grade", "gradegz", "jngz",   "jngrade", "jngradegz", "byname"};
    return kind == TLetterKind::Intro ? intro : wage;
}

const QStringList& LetterDateColumns(TLetterKind kind)
{
    // SaveLetter checks the dates in list order and stops at the first bad one, so for the wage
    // letter a bad ffdate is reported before a bad bydate.
    static const QStringList intro = {"bydate", "bddate"};
    static const QStringList wage = {"ffdate", "bydate"};
    return kind == TLetterKind::Intro ? intro : wage;
}

QString IntroTypeOf(const QString& grgb)
{
    const QString g = grgb.trimmed();
    return g == QStringLiteral("工人") || g == QLatin1String("1") ? QStringLiteral("职工") : QStringLiteral("干部");
}

QString IntroTitleOf(const QString& type)
{
    return type == QStringLiteral("干部") ? QStringLiteral("干 部 介 绍 信") : QStringLiteral("企 业 职 工 流 动 介 绍 信");
}

bool LoadLetter(TLetterKind kind, const QString& prsId, TLetter* letter, QString* error)
{
    // Cleared first, because a false with an empty error means that the person has no letter,
    // while a false with a text means that the read failed.
    error->clear();
    QSqlQuery q(Connection());
    // Should a person have several rows, the one with the lowest ID is taken.
    if (!OpenQuery(q, QStringLiteral("select * from %1 where prsid=? order by ID").arg(letterTable(kind)), {prsId}, error,
                   true))
        return false;
    if (!q.next())
        return false;
    // Filled in a local and copied out at the end, so the caller's letter is unchanged whenever
    // this returns false.
    TLetter l;
    l.id = q.value(QStringLiteral("ID")).toLongLong();
    l.prsId = prsId;
    for (const QString& c : LetterTextColumns(kind))
        l.text.insert(c, q.value(c).toString());
    for (const QString& c : LetterDateColumns(kind))
        l.dates.insert(c, DatePartsOf(q.value(c)));
    // the wage letter is handled by whoever works on it now
    if (kind == TLetterKind::Wage)
        l.text.insert(QStringLiteral("byname"), OperatorInfo.OprName);
    *letter = l;
    return true;
}

// Nothing is stored here: the id stays 0 and the code stays empty until SaveLetter inserts the
// letter.
TLetter ProposeLetter(TLetterKind kind, const QString& prsId)
{
    const TLetterPerson p = letterPerson(prsId);
    const QDate today = GetServerQDate();
    TLetter l;
    l.prsId = prsId;
    // Each column gets an entry first, empty for texts and today for dates. The calls to set below
    // then overwrite those that have a default, and the rest stay blank in the form.
    for (const QString& c : LetterTextColumns(kind))
        l.text.insert(c, QString());
    for (const QString& c : LetterDateColumns(kind))
        l.dates.insert(c, DateParts(today));
    auto set = [&l](const char* column, const QString& value) { l.text.insert(QString::fromLatin1(column), value); };
    set("yearid", today.toString(QStringLiteral("yyyy")));
    set("name", p.prsName);
    if (kind == TLetterKind::Intro) {
        // The title depends on the type just found: a mark of "1" gives 职工 and with it the title
        // for workers, and an empty mark gives 干部 and the cadre title.
        const QString type = IntroTypeOf(p.grgb);
        set("type", type);
        set("title", IntroTitleOf(type));
        set("prscount", QStringLiteral("壹"));
        set("ddyy", QStringLiteral("工作调动"));
        set("dacl", QStringLiteral("自带"));
        set("gzzyz", QStringLiteral("随转"));
        set("name1", p.prsName);
        set("sex1", p.sex);
        set("yuunit1", p.unitName);
        set("yuduty1", p.duty);
        set("tounit", p.zcUnitName);
        // a personnel-agency client is addressed by its own name; any other
        // by the agency's
        set("junit", p.customType == CustomTypeAgency ? p.unitName : GetSysPara(QStringLiteral("CorpName"), QString()));
    } else {
        set("oldunit", p.unitName);
        set("newunit", p.zcUnitName);
        set("sex", p.sex);
        set("duty", p.duty);
        set("ctype", p.vocaType);
        set("utype", p.vocaType);
        set("byname", OperatorInfo.OprName);
        for (const char* amount : {"gradegz", "jngz", "jngradegz"})
            set(amount, QStringLiteral(".00"));
    }
    return l;
}

// Works in three stages: the dates are checked before any transaction is opened, the row is
// written under a lock, and only after the commit is *letter changed. A failed save therefore
// leaves the form's letter as it was, and an unsaved one keeps id 0, so that saving again is still
// an insert.
TLetterSave SaveLetter(TLetterKind kind, TLetter* letter, QString* message)
{
    const QString table = letterTable(kind);
    // the introduction letter is dated the day it is stored
    const QDate today = GetServerQDate();
    QHash<QString, QDate> dates;
    for (const QString& c : LetterDateColumns(kind)) {
        // What the form holds for this date is not even checked, because the server's day replaces
        // it.
        if (kind == TLetterKind::Intro && c == QLatin1String("bydate")) {
            dates.insert(c, today);
            continue;
        }
        const QDate d = letterDate(letter->dates.value(c));
        if (!d.isValid()) {
            *message = letterDateCaption(c) + QStringLiteral("日期不正确，请重新输入！");
            return TLetterSave::BadDate;
        }
        dates.insert(c, d);
    }

    QStringList columns;
    SqlParams values;
    // The number is kept out of the common columns so that an update can never change it; the
    // insert adds it separately. From here on columns and values must grow in step, one value for
    // each column.
    for (const QString& c : LetterTextColumns(kind))
        if (c != QLatin1String("code")) {
            columns << c;
            values << letter->value(c);
        }
    for (const QString& c : LetterDateColumns(kind)) {
        columns << c;
        values << dates.value(c);
    }
    columns << QStringLiteral("byoprname") << QStringLiteral("byoprcode");
    values << OperatorInfo.OprName << OperatorInfo.OprCode;

    // These outlive the transaction step, which fills them by reference: stale chooses the message
    // afterwards, and code and id go into the letter on success.
    bool stale = false;
    QString code = letter->value(QStringLiteral("code"));
    qint64 id = letter->id;
    QString error;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // Reset at the start of the step, so that a value left by an earlier run could not
            // decide the result of a later one.
            stale = false;
            // one letter of a kind per person: a second clerk storing the
            // same person's letter waits here and then finds it
            if (!LockStep(QStringLiteral("archive-letter:%1:%2").arg(table, letter->prsId), e))
                return false;
            if (id != 0) {
                QStringList sets;
                for (const QString& c : columns)
                    sets << c + QStringLiteral("=?");
                // The id is appended to a copy of the values, as the last parameter, to meet the
                // question mark of the where clause.
                const int n = letterRun(QStringLiteral("update %1 set %2 where ID=?").arg(table, sets.join(QLatin1Char(','))),
                                        SqlParams(values) << id, e);
                // No row changed means that the letter with this ID is gone, which is reported as
                // another clerk's work. A failed statement gives -1 and stays an ordinary error
                // with its text in *e.
                stale = n == 0;
                return n == 1;
            }
            // one letter of a kind per person: another clerk's meanwhile stands
            bool read = false;
            // The flag and the value answer different questions: read says whether the query ran,
            // and an invalid value after a good read means that the person has no letter yet.
            const QVariant other =
                GetValue(QStringLiteral("select ID from %1 where prsid=?").arg(table), {letter->prsId}, &read);
            if (!read) {
                *e = QStringLiteral("无法读取%1").arg(LetterCaption(kind));
                return false;
            }
            if (other.isValid()) {
                // Returning false undoes the transaction. *e stays empty here, because the stale
                // flag selects the message instead.
                stale = true;
                return false;
            }
            // Drawn after the check above, so a save refused as stale never reaches the numbering.
            code = GetMaxCode(table, QStringLiteral("code"), QString(), 4);
            if (code.isEmpty()) {
                *e = QStringLiteral("无法取得%1的编号").arg(LetterCaption(kind));
                return false;
            }
            QStringList insertColumns = columns;
            SqlParams insertValues = values;
            insertColumns << QStringLiteral("code") << QStringLiteral("prsid");
            insertValues << code << letter->prsId;
            // The wage form has no remark, so a new row gets an empty one here, while an update
            // leaves the stored remark alone.
            if (kind == TLetterKind::Wage) {
                insertColumns << QStringLiteral("remark");
                insertValues << QStringLiteral("");
            }
            if (letterRun(QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(table, insertColumns.join(QLatin1Char(',')), BoundMarks(insertColumns.size())),
                          insertValues, e) != 1)
                return false;
            // The new ID is read back through the number just written, inside the same
            // transaction. This relies on a number standing only once in its table.
            id = GetValue(QStringLiteral("select ID from %1 where code=?").arg(table), {code}, &read).toLongLong();
            if (!read || id == 0) {
                *e = QStringLiteral("无法读取%1").arg(LetterCaption(kind));
                return false;
            }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    if (!ok) {
        *message = stale ? archout::OutStaleMessage(letter->value(QStringLiteral("name")))
                         : QStringLiteral("错误原因：") + error;
        return stale ? TLetterSave::Stale : TLetterSave::Failed;
    }
    letter->id = id;
    letter->text.insert(QStringLiteral("code"), code);
    // The form gets back the dates as stored, in padded form: a month typed as "3" returns as
    // "03", and the introduction letter shows its new bydate.
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        letter->dates.insert(it.key(), DateParts(it.value()));
    return TLetterSave::Saved;
}

SqlFragment LetterPrintSql(TLetterKind kind, qint64 id)
{
    // Selects the whole row because the layout refers to the columns by name.
    return {QStringLiteral("select * from %1 where ID=?").arg(letterTable(kind)), {id}};
}

QByteArray LetterLayout(TLetterKind kind)
{
    using shippedlayouts::FormText;
    shippedlayouts::Form f;
    f.variables = {QStringLiteral("CorpName")};
    const QString longDate = QStringLiteral("D:yyyy年MM月dd日");
    // Adds one text at x, y with its width and height. Font size and weight are not parameters, so
    // they are set through f.texts.back() directly after the call; a put slipped in between would
    // take them instead.
    const auto put = [&f](double x, double y, double w, double h, const QString& text, const QString& frame = QString(),
                          const QString& align = QStringLiteral("left"), const QString& format = QString()) {
        FormText t;
        t.x = x;
        t.y = y;
        t.w = w;
        t.h = h;
        t.text = text;
        t.frame = frame;
        t.align = align;
        t.format = format;
        f.texts.push_back(t);
    };
    const QString c = QStringLiteral("center"), r = QStringLiteral("right"), box = QStringLiteral("ltrb");
    if (kind == TLetterKind::Intro) {
        put(0, 8, 190, 14, QStringLiteral("[title]"), QString(), c);
        f.texts.back().size = 20;
        f.texts.back().bold = true;
        put(100, 26, 90, 8, QStringLiteral("【[yearid]】字第[code]号"), QString(), r);
        put(0, 38, 150, 8, QStringLiteral("[junit]"));
        put(0, 50, 190, 8, QStringLiteral("    兹介绍[name]同志等[prscount]名到[tounit]贵处"));
        put(0, 60, 190, 8, QStringLiteral("工作，请接洽。"));
        put(100, 70, 90, 8, QStringLiteral("[CorpName]"), QString(), r);
        put(100, 79, 90, 8, QStringLiteral("[bydate]"), QString(), r, longDate);
        put(0, 90, 60, 8, QStringLiteral("（附名单）"));
        // The widths add up to 190, the full width of the form, so the table ends flush with the
        // title above it.
        const double widths[] = {30, 20, 60, 45, 35};
        const char* heads[] = {"姓名", "性别", "原工作部门", "原职务", "级别"};
        const char* fields[] = {"name", "sex", "yuunit", "yuduty", "grade"};
        double x = 0;
        // x moves on by each column's width, so the third column starts at 50. Rows are 8 high
        // below the heading at 98: row 1 lies at 106 and row 4 at 130, ending at 138, where the
        // remarks block begins.
        for (int col = 0; col < 5; ++col) {
            put(x, 98, widths[col], 8, QString::fromUtf8(heads[col]), box, c);
            // Joins the field name and the row number into a column name: "name" and 1 give
            // [name1], as in LetterTextColumns.
            for (int row = 1; row <= 4; ++row)
                put(x, 98 + 8 * row, widths[col], 8, QStringLiteral("[%1%2]").arg(QLatin1String(fields[col])).arg(row), box, c);
            x += widths[col];
        }
        put(0, 138, 15, 30, QStringLiteral("附 记"), box, c);
        // The three stacked cells leave out the edges between them (ltr, lr, lrb), so together
        // they look like one box 30 high, matching the cells on both sides.
        put(15, 138, 95, 10, QStringLiteral("调动原因：[ddyy]"), QStringLiteral("ltr"));
        put(15, 148, 95, 10, QStringLiteral("档案材料：[dacl]"), QStringLiteral("lr"));
        put(15, 158, 95, 10, QStringLiteral("工资转移证：[gzzyz]"), QStringLiteral("lrb"));
        put(110, 138, 15, 30, QStringLiteral("备 注"), box, c);
        put(125, 138, 65, 30, QStringLiteral("[remark]"), box);
        put(90, 174, 100, 8, QStringLiteral("限[bddate]前报到"), QString(), r, longDate);
    } else {
        put(0, 8, 190, 14, QStringLiteral("工 资 转 移 介 绍 信"), QString(), c);
        f.texts.back().size = 20;
        f.texts.back().bold = true;
        put(100, 26, 90, 8, QStringLiteral("【[yearid]】劳字第[code]号"), QString(), r);
        put(0, 36, 30, 10, QStringLiteral("原 单 位"), box, c);
        put(30, 36, 160, 10, QStringLiteral("[oldunit]"), box);
        put(0, 46, 30, 10, QStringLiteral("调往单位"), box, c);
        put(30, 46, 160, 10, QStringLiteral("[newunit]"), box);
        put(0, 56, 20, 10, QStringLiteral("姓名"), box, c);
        put(20, 56, 40, 10, QStringLiteral("[name]"), box, c);
        put(60, 56, 20, 10, QStringLiteral("性别"), box, c);
        put(80, 56, 30, 10, QStringLiteral("[sex]"), box, c);
        put(110, 56, 30, 10, QStringLiteral("职务(工种)"), box, c);
        put(140, 56, 50, 10, QStringLiteral("[duty]"), box, c);
        put(0, 66, 30, 10, QStringLiteral("产业类型"), box, c);
        put(30, 66, 65, 10, QStringLiteral("[ctype]"), box);
        put(95, 66, 30, 10, QStringLiteral("企业类型"), box, c);
        put(125, 66, 65, 10, QStringLiteral("[utype]"), box);
        // This cell spans the three rows from 76 to 106. Beside it each row fills the remaining
        // 170: 85 + 85, then 25 + 60 twice, then 42 + 43 + 85. A changed width has to be balanced
        // within its row.
        put(0, 76, 20, 30, QStringLiteral("标 准 工 资"), box, c);
        put(20, 76, 85, 10, QStringLiteral("等级工资"), box, c);
        put(105, 76, 85, 10, QStringLiteral("岗位技能工资"), box, c);
        put(20, 86, 25, 10, QStringLiteral("等 级"), box, c);
        put(45, 86, 60, 10, QStringLiteral("[grade]"), box, c);
        put(105, 86, 25, 10, QStringLiteral("技能等级"), box, c);
        put(130, 86, 60, 10, QStringLiteral("[jngrade]"), box, c);
        put(20, 96, 42, 10, QStringLiteral("工资额[gradegz]元"), box, c);
        put(62, 96, 43, 10, QStringLiteral("工资额[jngz]元"), box, c);
        put(105, 96, 85, 10, QStringLiteral("工资额[jngradegz]元"), box, c);
        put(0, 106, 190, 10, QStringLiteral("工资发至[ffdate]止"), box, QStringLiteral("left"), longDate);
        put(0, 124, 70, 8, QStringLiteral("经办人：[byname]"));
        put(70, 124, 120, 8, QStringLiteral("签发机关(盖章) [CorpName]"), QString(), r);
        put(100, 134, 90, 8, QStringLiteral("[bydate]"), QString(), r, longDate);
    }
    return shippedlayouts::FormLayout(f);
}

void DeclareLetterLayouts(schema::Schema& s)
{
    // The && stops at the first failure, so err keeps the text of the layout that could not be
    // planted.
    s.seed(QStringLiteral("archive letter layouts"), [](QSqlDatabase& db, QString* err) {
        return shippedlayouts::Plant(db, LetterCaption(TLetterKind::Intro), LetterLayout(TLetterKind::Intro), err) &&
               shippedlayouts::Plant(db, LetterCaption(TLetterKind::Wage), LetterLayout(TLetterKind::Wage), err);
    });
}

}  // namespace archletters

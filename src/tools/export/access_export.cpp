/*
 * Appends the selected persons to an agency's SQLite file, one row per person. RunAccessExport
 * drives the run: it opens the target through DestConnection, reads the table's columns (and, for
 * unemployment, the client's code), has CheckAccessPerson pass every person, and then numbers,
 * maps and inserts them one after another. NextDestCode and MapAccessPerson touch no database
 * themselves; they work on what the run has already read. The target connection lives under one
 * fixed name, so two runs must not overlap, and its destructor undoes whatever was not committed.
 */
#include "tools/export/access_export.h"

#include "foundation/decimal.h"
#include "foundation/like_pattern.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace exporttools {

namespace access_export {

const QString kPerson = QStringLiteral("人员：");
constexpr const char* kDestConnection = "corvane_tool_dest";

// Goes through the checks in the order given and stops at the first empty column, so the order of
// a list decides which message the clerk sees. AttrText trims, so a column of blanks counts as
// empty too.
QString firstEmpty(const Attributes& a, std::initializer_list<std::pair<const char*, const char*>> checks)
{
    for (const auto& [column, message] : checks)
        if (AttrText(a, QString::fromLatin1(column)).isEmpty())
            return QString::fromUtf8(message);
    return {};
}

// An amount that is empty or reads as zero ("0", "0.00").
bool zeroAmount(const QString& text)
{
    // Only text that reads as a number can count as zero; other non-empty text passes here.
    const Decimal d = Decimal::fromString(text);
    return text.isEmpty() || (d.isValid() && d.isZero());
}

// Puts the one selection value into a small attribute map so that AttrDate's handling of dates,
// date-times and ISO text serves the selection as well. The key has to be upper case because
// AttrDate looks it up that way.
QDate selectionDate(const Selection& s, int row, const QString& field)
{
    Attributes one;
    one.insert(field.toUpper(), s.Value(row, field));
    return AttrDate(one, field);
}

// The target file's own connection, opened for one run.
class DestConnection
{
public:
    bool open(const QString& file, QString* error)
    {
        // SQLite creates a missing file on opening, so the caller has to make sure beforehand that
        // the file exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kDestConnection));
        db.setDatabaseName(file);
        if (!db.open()) {
            *error = db.lastError().text();
            return false;
        }
        // Set only after a successful open; the destructor rolls back only when it is set.
        m_open = true;
        return true;
    }
    // The false keeps Qt from reopening a closed connection when it is merely looked up.
    QSqlDatabase db() const { return QSqlDatabase::database(QLatin1String(kDestConnection), false); }
    ~DestConnection()
    {
        // When open() was never called, no connection carries the name and there is nothing to
        // take down.
        if (!QSqlDatabase::contains(QLatin1String(kDestConnection)))
            return;
        {
            // The handle lives in its own block because Qt wants every copy of a connection gone
            // before removeDatabase; otherwise it warns that the connection is still in use. After
            // a successful commit the rollback finds no transaction and changes nothing.
            QSqlDatabase d = db();
            if (m_open && d.isOpen())
                d.rollback();   // nothing left half-written
            d.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(kDestConnection));
    }

private:
    bool m_open = false;
};

}  // namespace access_export

QString CheckAccessPerson(Tool tool, const Attributes& a, const QString& prsCode)
{
    // Each later step runs only while m is still empty, so the amount keeps its place between the
    // two groups of text fields. A person with WageNum "0.00" and no Phone is told about the wage,
    // not the phone.
    QString m;
    if (tool == Tool::Unemployment) {
        m = access_export::firstEmpty(a, {{"SEX", "性别不能为空！"},
                                          {"BIRTHDAY", "出生日期不能为空！"},
                                          {"Degree", "国家职业资格等级不能为空！"},
                                          {"Laborform", "用工形式不能为空！"},
                                          {"NATION", "民族不能为空！"},
                                          {"HKKind", "户口性质不能为空！"},
                                          {"HighestEdu", "文化程度不能为空！"},
                                          {"SpecPOST", "专业技术职称不能为空！"}});
        if (m.isEmpty() && access_export::zeroAmount(AttrText(a, QStringLiteral("WageNum"))))
            m = QStringLiteral("月工资额不能为空！");
        if (m.isEmpty())
            m = access_export::firstEmpty(a, {{"AreaCode", "行政区域代码不能为空！"}, {"Phone", "联系电话不能为空！"}});
    } else {
        m = access_export::firstEmpty(a, {{"SEX", "性别不能为空！"}, {"BIRTHDAY", "出生日期不能为空！"}, {"NATION", "民族不能为空！"}});
        if (m.isEmpty() && access_export::zeroAmount(AttrText(a, QStringLiteral("WageNum"))))
            m = QStringLiteral("工资不能为空！");
        if (m.isEmpty())
            m = access_export::firstEmpty(a, {{"WorkName", "工种不能为空！"}, {"PrsStatus", "个人身份不能为空！"}});
    }
    return m.isEmpty() ? QString() : access_export::kPerson + prsCode + m;
}

bool NextDestCode(const QString& greatest, const QString& prefix, QString* next)
{
    if (greatest.isEmpty()) {
        *next = prefix + QStringLiteral("000001");
        return true;
    }
    // With prefix "1234" and greatest "1234000041" the digits are "000041" and the next code is
    // "1234000042". Without a prefix, "000041" gives "000042". Fewer than six characters are read
    // as they are; none at all, or anything that is no number, makes the function return false.
    const QString digits = prefix.isEmpty() ? greatest.left(6) : greatest.mid(prefix.size(), 6);
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n < 0)
        return false;
    *next = prefix + QStringLiteral("%1").arg(n + 1, 6, 10, QLatin1Char('0'));
    return true;
}

ParadoxRecord MapAccessPerson(Tool tool, const Dictionary& dict, const Attributes& a, const Selection& selection, int row,
                              const QString& code, const QString& unitCode, const QDate& today)
{
    ParadoxRecord r;
    // An empty value adds no field, so its column is left out of the insert and the table's own
    // default applies. Records of different persons can therefore have different sets of columns.
    const auto text = [&](const char* field, const QString& value) {
        if (!value.isEmpty())
            r.emplace_back(QString::fromLatin1(field), value);
    };
    // The two sources differ: sel reads the handed-over selection row, attr the person's
    // attributes from E_UnitPerson. A column read through sel has to be listed in ReadColumns for
    // the tool, or its absence would pass as an empty value.
    const auto sel = [&](const char* column) { return selection.Text(row, QString::fromLatin1(column)); };
    const auto attr = [&](const char* column) { return AttrText(a, QString::fromLatin1(column)); };
    // A value the dictionary does not know comes back empty, and its field is then left out by
    // text.
    const auto coded = [&](const QString& value, const char* list) {
        return GetAgencyCode(dict, tool, value, QString::fromLatin1(list));
    };
    if (tool == Tool::Unemployment) {
        const QDate birth = access_export::selectionDate(selection, row, QStringLiteral("BIRTHDAY"));
        const QDate work = access_export::selectionDate(selection, row, QStringLiteral("WORKDATE"));
        const QDate send = access_export::selectionDate(selection, row, QStringLiteral("SendDATE"));
        text("f1", code);
        text("f2", sel("PrsName"));
        text("f3", sel("PrsCode"));
        text("f4", birth.isValid() ? birth.toString(QStringLiteral("yyyyMM")) : QString());
        text("f5", sel("Sex"));
        text("f6", coded(sel("Nation"), "006"));
        text("f7", sel("HKKind"));
        text("f8", coded(sel("HighestEdu"), "014"));
        text("f9", coded(attr("Degree"), "015"));
        text("f10", sel("ADDRESS"));
        text("f1001", coded(attr("AreaCode"), "018"));
        text("f11", attr("Phone"));
        text("f12", sel("Post"));
        text("f13", unitCode);
        text("f17", work.isValid() ? work.toString(QStringLiteral("yyyyMM")) : QString());
        text("f1701", send.isValid() ? send.toString(QStringLiteral("yyyyMMdd")) : QString());
        // Counts the years from the start of work to 1999 and never goes below zero: 1990 gives 9,
        // while 2005 or a missing date gives 0.
        text("f1900", QString::number(work.isValid() ? std::max(0, 1999 - work.year()) : 0));
        text("f1901", QStringLiteral("0"));
        int months = 0;
        if (send.isValid()) {
            // Both dates are moved to the first of their month, so the day of the month has no
            // influence. A start in the current month gives 0 days and thus 1; without a start
            // date the result stays 0.
            const qint64 days = QDate(send.year(), send.month(), 1).daysTo(QDate(today.year(), today.month(), 1));
            months = int(double(days) / 30.4375) + 1;
        }
        text("f21", QString::number(months));
        text("f23", coded(attr("Zhiye"), "017"));
        text("f24", coded(attr("SpecPOST"), "008"));
        text("f25", coded(sel("Laborform"), "005"));
        text("f58", QStringLiteral("正常"));
        text("f59", attr("WageNum"));
        text("f002", today.toString(QStringLiteral("yyyyMM")));
    } else {
        // The injury record takes its dates from the attributes, where the unemployment record
        // takes them from the selection. An unreadable date becomes empty text and its field is
        // dropped.
        const auto isoDate = [&](const char* column) {
            const QDate d = AttrDate(a, QString::fromLatin1(column));
            return d.isValid() ? d.toString(Qt::ISODate) : QString();
        };
        text("AAC001", sel("PrsInsureCode"));
        text("AAC002", sel("PrsCode"));
        text("AAC003", sel("PrsName"));
        text("AAC004", coded(attr("SEX"), "001"));
        text("AAC005", coded(attr("NATION"), "006"));
        text("AAC006", isoDate("BIRTHDAY"));
        text("AAC007", isoDate("WORKDATE"));
        text("AAC009", coded(attr("HKKind"), "013"));
        text("AAC010", attr("HKAddress"));
        text("AAC011", coded(attr("HighestEdu"), "014"));
        text("AAC012", coded(attr("PrsStatus"), "021"));
        text("AAC013", coded(attr("Laborform"), "005"));
        text("AAC014", coded(attr("SpecPOST"), "008"));
        text("AAC015", coded(attr("Degree"), "015"));
        text("AAC017", coded(attr("boolMarry"), "009"));
        text("AAC019", coded(attr("SpecWork"), "016"));
        text("AAC020", coded(attr("DUTY"), "007"));
        text("AAC040", attr("WageNum"));
        text("AACA02", attr("WorkName"));
        text("AAE005", attr("Phone"));
        text("AAE006", attr("ADDRESS"));
        text("AAE007", attr("Post"));
        text("AAB001", sel("UnitInsureCode"));
    }
    return r;
}

ExportOutcome RunAccessExport(Tool tool, const QString& file, const Selection& selection, const Dictionary& dict,
                              const QSqlDatabase& db, const QDate& today)
{
    ExportOutcome out;
    const int count = int(selection.rows.size());
    if (count == 0) {
        out.message = kNothingExported;   // nothing opened, nothing written
        return out;
    }
    // the run is one transaction of the target: a failure leaves it as it was
    const QString kExportFailed = QStringLiteral("导出失败，目标数据库未做任何修改！");
    // Resets the count because rows already inserted are rolled back when dest goes out of scope
    // on the return.
    const auto fail = [&](ExportOutcome::State state, const QString& message) {
        out.state = state;
        out.message = message;
        out.written = 0;
        return out;
    };
    // the file the path names now; never made
    access_export::DestConnection dest;
    QString why;
    if (!QFileInfo(file).isFile() || !dest.open(file, &why))
        return fail(ExportOutcome::TargetError, EngineFailure(kTargetFailed, why));
    // This handle, the queries and the cached inserts are declared after dest and so are destroyed
    // before it, which lets its destructor remove the connection. Keep that order when adding
    // handles.
    QSqlDatabase target = dest.db();
    const bool unemployment = tool == Tool::Unemployment;
    const QString table = unemployment ? QStringLiteral("zhigong") : QStringLiteral("recordtable");
    QString unitCode;
    QSqlQuery q(target);
    if (unemployment) {
        if (!q.exec(QStringLiteral("select * from danwei")))
            return fail(ExportOutcome::TargetError, EngineFailure(kTargetFailed, q.lastError().text()));
        // Only the first danwei row counts, and the column is found whatever its case. No row or
        // no F1 column is not an error: unitCode stays empty and the codes are numbered without a
        // prefix.
        const int f1 = q.record().indexOf(QStringLiteral("F1"));
        if (q.next() && f1 >= 0)
            unitCode = q.value(f1).toString().trimmed();
        q.finish();
    }
    // a file that is no database, or lacks the table, is no target
    if (!q.exec(QStringLiteral("select * from %1 where 1=2").arg(table)))
        return fail(ExportOutcome::TargetError, EngineFailure(kTargetFailed, q.lastError().text()));
    // The query returns no rows but still describes the table; these names are what the mapped
    // fields are matched against below.
    const QSqlRecord columns = q.record();
    q.finish();
    // every person passes the checks before anything is written
    std::vector<Attributes> attributes(static_cast<size_t>(count));
    QStringList prsIds;
    for (int i = 0; i < count; ++i)
        prsIds << selection.Text(i, QStringLiteral("PrsID"));
    QHash<QString, Attributes> byId;
    if (!ReadAttributesOf(db, tool, prsIds, &byId, &why))
        return fail(ExportOutcome::Failed, EngineFailure(kReadPersonsFailed, why));
    for (int i = 0; i < count; ++i) {
        // A person without a row in E_UnitPerson gets empty attributes and is therefore refused by
        // the first check, on the missing sex.
        attributes[size_t(i)] = byId.value(prsIds.at(i));
        const QString m = CheckAccessPerson(tool, attributes[size_t(i)], selection.Text(i, QStringLiteral("PrsCode")));
        if (!m.isEmpty())
            return fail(ExportOutcome::Refused, m);
    }
    // one transaction: the codes are numbered on from the greatest read inside it
    if (!target.transaction())
        return fail(ExportOutcome::TargetError, EngineFailure(kTargetFailed, target.lastError().text()));
    // Drops the first two characters of the client code: "AB1234" numbers under "1234". A code of
    // two characters or fewer leaves no prefix, and the greatest code of the whole table is taken.
    const QString prefix = unitCode.mid(2);
    QString greatest;
    if (unemployment) {
        QSqlQuery m(target);
        bool ok = false;
        if (prefix.isEmpty()) {
            ok = m.exec(QStringLiteral("select max(f1) from zhigong"));
        } else {
            ok = m.prepare(QStringLiteral("select max(f1) from zhigong where f1 like ?") + LikeEscapeClause());
            m.addBindValue(LikeText(prefix, LikeMatch::Prefix));
            ok = ok && m.exec();
        }
        if (!ok)
            return fail(ExportOutcome::Failed, EngineFailure(QStringLiteral("无法生成职工编号，不能继续！"), m.lastError().text()));
        // max() returns one row even when nothing matches; its null becomes empty text, which
        // NextDestCode answers with number 000001.
        if (m.next())
            greatest = m.value(0).toString().trimmed();
    }
    QHash<QString, QSqlQuery> inserts;
    for (int i = 0; i < count; ++i) {
        QString code;
        if (unemployment) {
            if (!NextDestCode(greatest, prefix, &code))
                return fail(ExportOutcome::Failed,
                            QStringLiteral("无法在职工编号“%1”之后生成新的职工编号，不能继续！").arg(greatest));
            // The next person counts on from this code, so the table is not asked again and codes
            // within the run do not repeat.
            greatest = code;
        }
        const ParadoxRecord rec =
            MapAccessPerson(tool, dict, attributes[size_t(i)], selection, i, code, unitCode, today);
        QStringList names, marks;
        for (const auto& [name, value] : rec) {
            // The lookup ignores case, and the insert then uses the table's own spelling. Only
            // fields with a value get here, so a column the table lacks stops the run at the first
            // person who needs it; rows inserted before that are rolled back.
            const int f = columns.indexOf(name);
            if (f < 0)
                return fail(ExportOutcome::Refused, QStringLiteral("目标表%1缺少%2字段，不能继续！").arg(table, name));
            names << columns.fieldName(f);
            marks << QStringLiteral("?");
        }
        // the column names come from the fixed mapping, matched against the table;
        // one prepared statement for each set of columns
        const QString key = names.join(QLatin1Char(','));
        auto ins = inserts.find(key);
        if (ins == inserts.end()) {
            ins = inserts.insert(key, QSqlQuery(target));
            if (!ins->prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, key, marks.join(QLatin1Char(',')))))
                return fail(ExportOutcome::Failed, EngineFailure(kExportFailed, ins->lastError().text()));
        }
        // Values are bound by position, in the same order in which names and marks were built from
        // rec. Executing the statement starts the positions over, so a cached statement takes the
        // next person's values from its first mark.
        for (const auto& field : rec)
            ins->addBindValue(field.second);
        if (!ins->exec())
            return fail(ExportOutcome::Failed, EngineFailure(kExportFailed, ins->lastError().text()));
        ++out.written;
    }
    // Until this succeeds nothing is final; a failed commit is reported with zero rows written.
    if (!target.commit())
        return fail(ExportOutcome::Failed, EngineFailure(kExportFailed, target.lastError().text()));
    out.message = kExportDone;
    return out;
}

}  // namespace exporttools

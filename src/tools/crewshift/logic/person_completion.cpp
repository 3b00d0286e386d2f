/*
 * Fills in the derived and missing columns of persons in E_UnitPerson through SQL that covers many
 * rows at once. PersonCompletionSql builds the column names, one value expression per column and
 * the values to bind; the in-place update joins them into set pairs, and the staged insert makes
 * them the head of its select list. Binding is by position, so whoever adds a question mark must
 * append its value at the same point in the sequence. For new persons the order is Open, the
 * caller's bulk insert, InsertCompleted, then Clear.
 */
#include "tools/crewshift/logic/person_completion.h"

#include "foundation/id_table.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "tools/crewshift/logic/change_register.h"

#include <QDate>

namespace crewshift {

namespace person_completion {

// The dates whose 1950-01-01 placeholder a stored person loses again.
const QStringList& placeholderDates()
{
    // The names go into the SQL as they stand; each one adds an output column and one bound date
    // to the completion.
    static const QStringList dates = {QStringLiteral("inA01Date"),   QStringLiteral("inA02Date"),
                                      QStringLiteral("inA03Date"),   QStringLiteral("inA04Date"),
                                      QStringLiteral("inA05Date"),   QStringLiteral("inA06Date"),
                                      QStringLiteral("GraduteDate"), QStringLiteral("WorkDate"),
                                      QStringLiteral("ContractBeginDate"), QStringLiteral("ContractEndDate"),
                                      QStringLiteral("SendDate")};
    return dates;
}

// The persons reach the statement as a list of change writers takes them:
// bound one by one, SQLite looks each bound name up among all the others.
bool completeAll(const QStringList& ids, const QString& unitId, const QList<QStringList>& rateClasses, QString* error)
{
    // The row is the updated table itself. An SQL update computes its right-hand sides from the
    // old row, so the order of the set pairs does not affect the result.
    PersonCompletion c = PersonCompletionSql(QStringLiteral("E_UnitPerson"), unitId, rateClasses);
    QStringList sets;
    for (qsizetype i = 0; i < c.columns.size(); ++i)
        sets << c.columns.at(i) + QLatin1Char('=') + c.values.at(i);
    // The list has to live until the update has run: a long one stands in an id table that is
    // emptied when the list goes out of scope.
    const ChangePersons persons(ids);
    // This may append the persons to the parameters, which fits because the where clause follows
    // the set clause. Asking for it before the completion is built would shift every bound value.
    const QString in = persons.in(&c.params, error);
    // An empty text means the id table could not be written; the reason is already in *error and
    // no update is tried.
    return !in.isEmpty() &&
           ExecQuiet(QStringLiteral("update E_UnitPerson set ") + sets.join(QLatin1Char(',')) +
                         QStringLiteral(" where PrsID in (%1)").arg(in),
                     c.params, error);
}

}  // namespace person_completion

// The whole completion as one pass over a row. Each value reads only
// columns of the row as it stands, so that one pass gives what the fix-ups
// one after the other give, with one new row version per person. A value
// that depends on the client or the rate class is read once for the client
// and for each rate class named (`rateClasses`), and per person only for
// any other.
PersonCompletion PersonCompletionSql(const QString& row, const QString& unitId, const QList<QStringList>& rateClasses)
{
    PersonCompletion c;
    // Qualifies a column with its row and notes it once in reads, which tells Open what a staging
    // table must hold. The prefix matters inside the subqueries, where a bare UnitID could mean
    // the looked-up table's own column.
    const auto col = [&row, &c](const QString& column) {
        if (!c.reads.contains(column))
            c.reads << column;
        return row + QLatin1Char('.') + column;
    };
    // Both lists grow together, so the value at index i belongs to the column at index i.
    const auto set = [&c](const QString& column, const QString& value) {
        c.columns << column;
        c.values << value;
    };
    // the client's name
    set(QStringLiteral("UnitName"),
        QStringLiteral("case when %1=? then (select u.UnitName from E_UnitInfo u where u.UnitID=? order by u.ID limit 1) "
                       "else (select u.UnitName from E_UnitInfo u where u.UnitID=%1 order by u.ID limit 1) end")
            .arg(col(QStringLiteral("UnitID"))));
    // One value for the comparison and one for the lookup by client; the else branch looks up by
    // the row's own UnitID and binds nothing.
    c.params << unitId << unitId;
    // the date placeholders and the marriage words
    for (const QString& d : person_completion::placeholderDates()) {
        set(d, QStringLiteral("case when %1=? then null else %1 end").arg(col(d)));
        c.params << QDate(1950, 1, 1);
    }
    set(QStringLiteral("boolMarry"), QStringLiteral("case when %1='未' then '未婚' when %1='已' then '已婚' else %1 end")
                                         .arg(col(QStringLiteral("boolMarry"))));
    // each kind's fixed personal amount
    for (const QString& k : Kinds()) {
        set(k + QStringLiteral("Fixed"),
            QStringLiteral("(select t.PrsOtherPay from D_InsureType t where t.InsureID=? order by t.ID limit 1)"));
        // This amount has no fallback to the stored one: where D_InsureType lacks the kind, the
        // column becomes null.
        c.params << k;
    }
    // the missing rates from the rate class
    for (int i = 0; i < Kinds().size(); ++i) {
        const QString& k = Kinds()[i];
        const QString className = col(k + QStringLiteral("SubTypeName"));
        for (const QString& rate : {QStringLiteral("UnitRate"), QStringLiteral("PrsRate")}) {
            // The two-argument arg replaces both marks in one pass, so the second leaves a literal
            // %1 behind. That one is filled later, with a question mark for a named class or with
            // the row's column for any other.
            const QString byClass = QStringLiteral("(select s.%1 from D_InsureSubTypeName s where s.InsureID=? and "
                                                   "s.InsureBILIName=%2 order by s.ID limit 1)")
                                        .arg(rate, QStringLiteral("%1"));
            QString pick = QStringLiteral("case when %1 is null then null").arg(className);
            // value(i) gives an empty list past the end, so a caller may pass no classes at all;
            // then only the null and else branches remain.
            for (const QString& rateClass : rateClasses.value(i)) {
                pick += QStringLiteral(" when %1=? then ").arg(className) + byClass.arg(QStringLiteral("?"));
                // Three marks per named class: the comparison, then the kind and the class of the
                // lookup. A class X of A01 binds X, A01, X.
                c.params << rateClass << k << rateClass;
            }
            pick += QStringLiteral(" else ") + byClass.arg(className) + QStringLiteral(" end");
            // The else branch binds just the kind. The coalesce around the whole choice replaces a
            // null rate only, so a stored rate of 0 stays.
            c.params << k;
            set(k + rate, QStringLiteral("coalesce(%1,%2)").arg(col(k + rate), pick));
        }
    }
    set(QStringLiteral("PrsState"), QStringLiteral("case when coalesce(%1,'')<>'离职' then '在职' else %1 end")
                                        .arg(col(QStringLiteral("PrsState"))));
    // An 18-character number is taken in upper case, so a final x becomes X. A 15-character one is
    // converted unless it ends in 996 to 999; these, and numbers of other lengths, keep the stored
    // PrsCode18.
    const QString prsCode = col(QStringLiteral("PrsCode"));
    set(QStringLiteral("PrsCode18"), QStringLiteral("case when length(%1)=18 then upper(%1) "
                                                    "when length(%1)=15 and substr(%1,13,3) not in ('999','998','997','996') "
                                                    "then %2 else %3 end")
                                         .arg(prsCode, SqlIDCard15To18(prsCode), col(QStringLiteral("PrsCode18"))));
    // the client's bases, insurance numbers and fee where the person has
    // none, for the persons of the client when it is stored
    const QString ofUnit =
        QStringLiteral("%1=? and exists (select 1 from E_UnitInfo b where b.UnitID=?)").arg(col(QStringLiteral("UnitID")));
    // Holds one mark and ofUnit two, which is why each value below that uses both binds the client
    // three times.
    const auto unitValue = [](const QString& column) {
        return QStringLiteral("(select b.%1 from E_UnitInfo b where b.UnitID=? limit 1)").arg(column);
    };
    for (const QString& k : Kinds()) {
        // Null, zero and negative bases count as missing, and a client without a base gives 0. The
        // exists test in ofUnit keeps the persons' bases from turning into 0 when the client is
        // not stored.
        const QString b = k + QStringLiteral("Basic");
        set(b, QStringLiteral("case when %1 and coalesce(%2,0)<=0 then coalesce(%3,0) else %2 end").arg(ofUnit, col(b), unitValue(b)));
        c.params << unitId << unitId << unitId;
    }
    for (const QString& k : Kinds()) {
        // Null and empty text both count as missing here; a client without the number can leave
        // the column null.
        const QString code = QStringLiteral("Unit%1Code").arg(k);
        set(code, QStringLiteral("case when %1 and coalesce(%2,'')='' then %3 else %2 end").arg(ofUnit, col(code), unitValue(code)));
        c.params << unitId << unitId << unitId;
    }
    set(QStringLiteral("ManageFee"), QStringLiteral("case when %1 and %2 is null then %3 else %2 end")
                                         .arg(ofUnit, col(QStringLiteral("ManageFee")), unitValue(QStringLiteral("ManageFee"))));
    // Only a null fee is filled, so a fee of 0 is kept.
    c.params << unitId << unitId << unitId;
    return c;
}

// An empty list succeeds at once, since the text for the in clause needs at least one person and
// an empty text means failure.
bool CompleteImportedPersons(const QStringList& prsIds, const QString& unitId, const QList<QStringList>& rateClasses,
                             QString* error)
{
    return prsIds.isEmpty() || person_completion::completeAll(prsIds, unitId, rateClasses, error);
}

QString OpenPersonScratch(const QString& prefix, const QStringList& columns, QString* error)
{
    const schema::Table* t = schema::Declared().find(QStringLiteral("E_UnitPerson"));
    const schema::Engine engine = schema::EngineOf(Connection());
    QStringList defs{StagedPersons::kOrderColumn + QStringLiteral(" integer")};
    for (const QString& column : columns) {
        const schema::Column* col = t ? t->column(column) : nullptr;
        // An identity column is refused like an undeclared one. If the schema lacks the table
        // altogether, the first column named fails here.
        if (!col || col->type == schema::ColType::Identity) {
            if (error)
                *error = QStringLiteral("E_UnitPerson has no column %1 to stage").arg(column);
            return QString();
        }
        QString def = column + QLatin1Char(' ') + schema::ColumnTypeSql(*col, engine);
        if (!col->defaultSql.isEmpty())
            def += QStringLiteral(" default ") + col->defaultSql;
        defs << def;
    }
    // one scratch table per set of columns; no constraints: the writes into
    // E_UnitPerson check
    const QString table = prefix + QString::number(qHash(columns.join(QLatin1Char(',')).toLower()), 16);
    // The name hashes the lower-cased column list, so spelling a column in another case reaches
    // the same table.
    if (!OpenScratchTable(table, defs.join(QLatin1Char(',')), error, &ExecQuiet))
        return QString();
    return table;
}

bool StagedPersons::Open(const QStringList& filled, QString* error)
{
    QStringList columns;
    // The completion is built here for its reads alone, which depend on neither the client nor the
    // rate classes. Names are compared without case, as SQL does, because a column defined twice
    // would make the table's creation fail.
    for (const QString& column : filled + PersonCompletionSql(QStringLiteral("E_UnitPerson"), QString(), {}).reads)
        if (!columns.contains(column, Qt::CaseInsensitive))
            columns << column;
    m_table = OpenPersonScratch(QStringLiteral("cs_staged_"), columns, error);
    m_columns = columns;
    return !m_table.isEmpty();
}

bool StagedPersons::InsertCompleted(const QString& unitId, const QList<QStringList>& rateClasses, QString* error) const
{
    const PersonCompletion c = PersonCompletionSql(m_table, unitId, rateClasses);
    // The completed values come first because they alone carry marks; the staged columns appended
    // after them bind nothing.
    QStringList columns = c.columns, values = c.values;
    for (const QString& column : m_columns)
        if (!c.columns.contains(column, Qt::CaseInsensitive)) {
            // Columns the completion reads but does not set, such as UnitID, PrsCode and the rate
            // class names, are copied as staged. Those it does set are skipped, since an insert
            // may name a column only once.
            columns << column;
            values << m_table + QLatin1Char('.') + column;
        }
    return ExecQuiet(QStringLiteral("insert into E_UnitPerson (%1) select %2 from %3 order by %3.%4")
                         .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), m_table, kOrderColumn),
                     c.params, error);
}

bool StagedPersons::Clear(QString* error) const { return EmptyScratchTable(m_table, error, &ExecQuiet); }


}  // namespace crewshift

#include "tools/crewshift/logic/sheet_import_parts.h"

#include "accounts/logic/ledger_rows.h"
#include "clients/logic/change_import.h"
#include "clients/logic/import_map.h"
#include "foundation/bulk_write.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "tools/crewshift/logic/change_register.h"
#include "tools/crewshift/logic/person_completion.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

// The additions: a client's monthly sheet of the persons who join an
// insurance kind (new persons stored, known ones completed), with their
// back payments. Its checks run first and write nothing; the rows go in
// batches, one savepoint each, a batch that fails written again row by row.
namespace crewshift::sheet_import {

// Columns of the additions' sheet (0-based) after name and number: C
// household kind, D archive number, E first employment; per kind i the
// flag, rate class, base and period at 5+4i..8+4i; the personal numbers at
// 29+i, the unit numbers at 35+i.
constexpr int kHKKind = 2, kArchCode = 3, kWorkDate = 4;
int flagCol(int kind) { return 5 + 4 * kind; }
int classCol(int kind) { return 6 + 4 * kind; }
int baseCol(int kind) { return 7 + 4 * kind; }
int periodCol(int kind) { return 8 + 4 * kind; }
int prsCodeCol(int kind) { return 29 + kind; }
int unitCodeCol(int kind) { return 35 + kind; }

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

// The rate classes of the kinds, each read once per run: whether the kind
// has the class, and its sub-type name.
class RateClasses
{
public:
    bool exists(const QString& rateClass, const QString& kind)
    {
        const QString key = kind + QLatin1Char('\n') + rateClass;
        auto it = m_exists.constFind(key);
        if (it == m_exists.constEnd())
            it = m_exists.insert(key, RecordExists(QStringLiteral("select ID from D_InsureSubTypeName where InsureBILIName=? "
                                                                  "and InsureID=?"),
                                                   {rateClass, kind}));
        return it.value();
    }
    QString subName(const QString& rateClass, const QString& kind)
    {
        const QString key = kind + QLatin1Char('\n') + rateClass;
        auto it = m_subNames.constFind(key);
        if (it == m_subNames.constEnd())
            it = m_subNames.insert(key, GetFieldValue(QStringLiteral("select InsureSubName from D_InsureSubTypeName where "
                                                                     "InsureBILIName=? and InsureID=?"),
                                                      {rateClass, kind}, QString()));
        return it.value();
    }

private:
    QHash<QString, bool> m_exists;
    QHash<QString, QString> m_subNames;
};

// Message boxes answered at once with the cautious answer, unshown, while
// it lives.
class QuietBoxes
{
public:
    QuietBoxes() : m_saved(GetMsgBoxHandler())
    {
        SetMsgBoxHandler([](const QString&, const QString&, int style) {
            switch (style & 0x0F) {
            case MB_OKCANCEL:
            case MB_YESNOCANCEL: return int(IDCANCEL);
            case MB_YESNO: return int(IDNO);
            default: return int(IDOK);
            }
        });
    }
    ~QuietBoxes() { SetMsgBoxHandler(m_saved); }
    QuietBoxes(const QuietBoxes&) = delete;
    QuietBoxes& operator=(const QuietBoxes&) = delete;

private:
    MsgBoxHandler m_saved;
};

// What the additions' writing shares across the rows of a run.
struct AdditionContext {
    const dataimport::SheetCells& sheet;
    const SheetImportOptions& o;
    QStringList unitDefaults;   // the client's insurance numbers A01..A06
    QDate today;
    RateClasses rateClasses;    // read inside the run's transaction
    // the dates and bases of column E and the base columns, each text read
    // once: a sheet repeats a handful of them over thousands of rows
    QHash<QString, std::optional<QDate>> workDates;
    QHash<QString, std::optional<Decimal>> bases;

    std::optional<QDate> workDateOf(const QString& text) { return readOnce(workDates, text, workDate); }
    std::optional<Decimal> baseOf(const QString& text) { return readOnce(bases, text, baseValue); }

    // The value `read` gives the text (none when it says false), kept in `seen`.
    template <typename T>
    static std::optional<T> readOnce(QHash<QString, std::optional<T>>& seen, const QString& text,
                                     bool (*read)(const QString&, T*))
    {
        auto it = seen.constFind(text);
        if (it == seen.constEnd()) {
            T value;
            it = seen.insert(text, read(text, &value) ? std::optional<T>(value) : std::nullopt);
        }
        return it.value();
    }
};

// One additions row to write: the person already stored (known) or the
// new person's code and 18-character number.
struct AdditionRow {
    int r = 0;
    std::optional<Person> known;
    QString prsId;   // known: his PrsID; new: the code given to him
    QString n18;
};

// The person columns of each kind an additions row writes, named once.
struct KindColumns {
    QString subTypeName, subType, basic, prsCode, unitCode;
};
const std::vector<KindColumns>& kindColumns()
{
    static const std::vector<KindColumns> columns = [] {
        std::vector<KindColumns> all;
        for (const QString& k : Kinds())
            all.push_back({k + QStringLiteral("SubTypeName"), k + QStringLiteral("SubType"), k + QStringLiteral("Basic"),
                           QStringLiteral("Prs%1Code").arg(k), QStringLiteral("Unit%1Code").arg(k)});
        return all;
    }();
    return columns;
}

// The person columns an additions row writes and their values: for a known
// person only the filled cells, for a new one the whole row.
void personFields(AdditionContext& c, const AdditionRow& row, QStringList* cols, SqlParams* values)
{
    const int r = row.r;
    const auto cell = [&](int col) { return c.sheet.cell(r, col).trimmed(); };
    const auto set = [&](const QString& col, const QVariant& v) {
        *cols << col;
        *values << v;
    };
    const bool isNew = !row.known;
    // a new person fills about 45 columns
    cols->reserve(cols->size() + 48);
    values->reserve(values->size() + 48);
    if (!cell(kHKKind).isEmpty() || isNew)
        set(QStringLiteral("HKKind"), cell(kHKKind));
    if (!cell(kArchCode).isEmpty() || isNew)
        set(QStringLiteral("ArchCode"), cell(kArchCode));
    if (const QString text = cell(kWorkDate); !text.isEmpty())
        if (const std::optional<QDate> wd = c.workDateOf(text))
            set(QStringLiteral("WorkDate"), *wd);
    for (int i = 0; i < 6; ++i) {
        const QString& k = Kinds()[i];
        const KindColumns& kc = kindColumns()[size_t(i)];
        const QString rateClass = cell(classCol(i));
        if (!rateClass.isEmpty() || isNew) {
            set(kc.subTypeName, rateClass);
            set(kc.subType, rateClass.isEmpty() ? QString() : c.rateClasses.subName(rateClass, k));
        }
        if (const QString text = cell(baseCol(i)); !text.isEmpty())
            if (const std::optional<Decimal> base = c.baseOf(text))
                set(kc.basic, base->toVariant());
        if (!cell(prsCodeCol(i)).isEmpty() || isNew)
            set(kc.prsCode, cell(prsCodeCol(i)));
        if (!cell(unitCodeCol(i)).isEmpty())
            set(kc.unitCode, cell(unitCodeCol(i)));
        else if (isNew)
            set(kc.unitCode, c.unitDefaults.value(i));
    }
    if (!isNew)
        return;
    const QChar sexDigit = row.n18.at(16);
    set(QStringLiteral("PrsID"), row.prsId);
    set(QStringLiteral("Birthday"), birthDate(row.n18));
    if (sexDigit.isDigit())
        set(QStringLiteral("Sex"), sexDigit.digitValue() % 2 == 0 ? QStringLiteral("女") : QStringLiteral("男"));
    set(QStringLiteral("UnitID"), c.o.unitId);
    set(QStringLiteral("UnitName"), c.o.unitName);
    set(QStringLiteral("PrsName"), c.sheet.cell(r, kName).remove(QLatin1Char(' ')));
    set(QStringLiteral("PrsCode"), row.n18);
    set(QStringLiteral("PrsCode18"), row.n18.toUpper());   // the check letter in capitals, as every writer stores it
    set(QStringLiteral("ByTime"), c.today);
    set(QStringLiteral("ByOprName"), c.o.oprCode);
    set(QStringLiteral("PrsIntState"), 2);
}

// A known person's filled cells; one prepared statement per set of columns.
bool updateKnown(AdditionContext& c, const AdditionRow& row, QString* error)
{
    QStringList cols;
    SqlParams values;
    personFields(c, row, &cols, &values);
    if (cols.isEmpty())
        return true;
    QStringList sets;
    for (const QString& col : cols)
        sets << col + QStringLiteral("=?");
    values << row.prsId;
    return exec(QStringLiteral("update E_UnitPerson set %1 where PrsID=?").arg(sets.join(QLatin1Char(','))), values, error);
}

// The filled cells of a batch's known persons: one update per set of
// columns from a scratch table of the rows' values, instead of a statement
// per person.
bool updateKnownRows(AdditionContext& c, const std::vector<const AdditionRow*>& rows, QString* error)
{
    if (rows.size() == 1)
        return updateKnown(c, *rows.front(), error);
    QList<QStringList> layouts;
    std::vector<std::vector<SqlParams>> values;
    QHash<QString, int> layoutOf;
    for (const AdditionRow* row : rows) {
        QStringList cols;
        SqlParams rowValues;
        personFields(c, *row, &cols, &rowValues);
        if (cols.isEmpty())
            continue;
        const QString key = cols.join(QLatin1Char(','));
        auto it = layoutOf.constFind(key);
        if (it == layoutOf.constEnd()) {
            it = layoutOf.insert(key, int(layouts.size()));
            layouts << cols;
            values.emplace_back();
        }
        values[size_t(*it)].push_back(rowValues << row->prsId);
    }
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        const QStringList& cols = layouts[i];
        const QString scratch = OpenPersonScratch(QStringLiteral("cs_known_"), QStringList(cols) << QStringLiteral("PrsID"), error);
        if (scratch.isEmpty())
            return false;
        BulkInsert bulk(scratch, QStringList(cols) << QStringLiteral("PrsID"));
        for (const SqlParams& v : values[size_t(i)])
            bulk.addRow(v);
        if (!bulk.write()) {
            if (error)
                *error = bulk.errorText();
            return false;
        }
        QStringList sets;
        for (const QString& col : cols)
            sets << QStringLiteral("%1=%2.%1").arg(col, scratch);
        if (!exec(QStringLiteral("update E_UnitPerson set %1 from %2 where E_UnitPerson.PrsID=%2.PrsID")
                      .arg(sets.join(QLatin1Char(',')), scratch),
                  {}, error) ||
            !exec(QStringLiteral("delete from ") + scratch, {}, error))
            return false;
    }
    return true;
}

// Rows into `table` in order, by one bulk insert for each run of rows that
// fill the same columns; each row is handed over as it is made.
class RunInserter
{
public:
    RunInserter(const QString& table, QString* error) : m_table(table), m_error(error) {}
    bool add(const QStringList& cols, const SqlParams& values)
    {
        if (m_bulk && cols != m_cols && !flush())
            return false;
        if (!m_bulk) {
            m_bulk.emplace(m_table, cols);
            m_cols = cols;
        }
        m_bulk->addRow(values);
        return true;
    }
    bool flush()
    {
        if (!m_bulk)
            return true;
        const bool ok = m_bulk->write();
        if (!ok && m_error)
            *m_error = m_bulk->errorText();
        m_bulk.reset();
        return ok;
    }

private:
    QString m_table;
    QString* m_error;
    std::optional<BulkInsert> m_bulk;
    QStringList m_cols;
};

// The rows' person columns into `table` in sheet order, numbered in the
// staging order column when `numbered`.
bool insertFields(AdditionContext& c, const std::vector<const AdditionRow*>& rows, const QString& table, bool numbered,
                  QString* error)
{
    RunInserter insert(table, error);
    int order = 0;
    for (const AdditionRow* row : rows) {
        QStringList cols;
        SqlParams values;
        personFields(c, *row, &cols, &values);
        if (numbered) {
            cols << StagedPersons::kOrderColumn;
            values << order++;
        }
        if (!insert.add(cols, values))
            return false;
    }
    return insert.flush();
}

// New persons stored as the rows give them, completed afterwards where
// they are stored. A row on its own (a batch written again row by row) is
// one plain statement, its failure told as the engine words it; rows of a
// batch that fill the same columns, one after the other, go in one bulk
// insert, so that they are stored in sheet order. A row that fails fails
// the whole call (nothing is listed here; the caller keeps the failure's
// message box quiet).
bool insertNew(AdditionContext& c, const std::vector<const AdditionRow*>& rows, QString* error)
{
    if (rows.size() == 1) {
        QStringList cols;
        SqlParams values;
        personFields(c, *rows.front(), &cols, &values);
        return exec(QStringLiteral("insert into E_UnitPerson (%1) values (%2)").arg(cols.join(QLatin1Char(',')), BoundMarks(cols.size())),
                    values, error);
    }
    return insertFields(c, rows, QStringLiteral("E_UnitPerson"), false, error);
}

// The person columns a client-person history row copies.
const QStringList kRelatedColumns{QStringLiteral("UnitID"),   QStringLiteral("PrsID"),        QStringLiteral("PrsState"),
                                  QStringLiteral("SubUnitName"), QStringLiteral("DeptName"), QStringLiteral("ContractType"),
                                  QStringLiteral("WorkStation"), QStringLiteral("Duty")};

// New persons into a staging table made for the columns they fill,
// numbered in sheet order: rows that fill the same columns, one after the
// other, go in one bulk insert.
bool stageNew(AdditionContext& c, const std::vector<const AdditionRow*>& rows, StagedPersons* staged, QString* error)
{
    // the columns first, then the rows as they are made again: holding every
    // row's values until the table is open cost more than making them twice
    QStringList filled = kRelatedColumns;   // the history rows are copied from the staged rows
    QSet<QString> seen(filled.cbegin(), filled.cend());
    for (const AdditionRow* row : rows) {
        QStringList cols;
        SqlParams values;
        personFields(c, *row, &cols, &values);
        for (const QString& col : cols)
            if (!seen.contains(col)) {
                seen.insert(col);
                filled << col;
            }
    }
    return staged->Open(filled, error) && insertFields(c, rows, staged->table(), true, error);
}

// The client-person history rows of new persons who have none with the
// client yet, from the person rows as written before their completion
// (`source`: the staged rows, or the stored rows of `prsIds`).
bool relateNew(AdditionContext& c, const QString& source, const QStringList& prsIds, QString* error)
{
    // the history row is on the job, as the person's completion makes him
    QStringList copied;
    for (const QString& col : kRelatedColumns)
        copied << (col == QLatin1String("PrsState") ? QStringLiteral("case when p.PrsState='离职' then p.PrsState else '在职' end")
                                                     : QStringLiteral("p.") + col);
    const QString sql = QStringLiteral("insert into E_UnitPrsRela (") + kRelatedColumns.join(QLatin1Char(',')) +
                        QStringLiteral(",InDate,ByTime,ByOprName) select ") + copied.join(QLatin1Char(',')) +
                        QStringLiteral(",?,?,? from %1 p where %2 p.PrsID not in (select r.PrsID from E_UnitPrsRela r where "
                                       "r.UnitID=? and r.PrsID is not null)%3");
    if (source != QLatin1String("E_UnitPerson"))
        return exec(sql.arg(source, QString(), QStringLiteral(" order by p.") + StagedPersons::kOrderColumn),
                    {c.today, c.today, c.o.oprCode, c.o.unitId}, error);
    if (prsIds.isEmpty())
        return true;
    const ChangePersons persons(prsIds);
    SqlParams params{c.today, c.today, c.o.oprCode};
    const QString in = persons.in(&params, error);
    return !in.isEmpty() &&
           exec(sql.arg(source, QStringLiteral("p.PrsID in (%1) and").arg(in), QString()), params << c.o.unitId, error);
}

// The change rows of the rows' persons: the person-level additions, the
// kinds marked 是 (a known person only where not insured yet) and the back
// payments, each as one statement per kind (and period) for all the rows.
bool writeChanges(AdditionContext& c, const std::vector<AdditionRow>& rows, QString* error)
{
    QStringList all;
    for (const AdditionRow& row : rows)
        all << row.prsId;
    // the rows' persons reach the server once for the writers that take
    // them all (most kinds and periods of a sheet mark every row)
    const ChangePersons everyone(all);
    const auto add = [&](const QStringList& some, const auto& write) {
        if (some == all)
            return write(everyone);
        const ChangePersons these(some);
        return write(these);
    };
    if (!AddPersonChange(c.o.month, everyone, kChangeAdd, error))
        return false;
    for (int i = 0; i < 6; ++i) {
        QStringList marked;
        for (const AdditionRow& row : rows)
            if (c.sheet.cell(row.r, flagCol(i)).trimmed() == kYes)
                marked << row.prsId;
        if (!marked.isEmpty() && !add(marked, [&](const ChangePersons& persons) {
                return AddInsureChange(c.o.month, persons, kChangeAdd, Kinds()[i], error, Insured::No);
            }))
            return false;
    }
    for (int i = 0; i < 6; ++i) {
        QStringList periods;
        QHash<QString, QStringList> byPeriod;
        for (const AdditionRow& row : rows) {
            const QString period = c.sheet.cell(row.r, periodCol(i)).trimmed();
            if (period.isEmpty())
                continue;
            if (!byPeriod.contains(period))
                periods << period;
            byPeriod[period] << row.prsId;
        }
        for (const QString& period : periods)
            if (!add(byPeriod.value(period), [&](const ChangePersons& persons) {
                    return AddBackPayChange(c.o.month, persons, period, Kinds()[i], error);
                }))
                return false;
    }
    return true;
}

// At most this many rate classes of a kind are read once for a batch; the
// rates of any further one are read per person.
constexpr int kClassesReadOnce = 40;

// Writes the rows' persons (new or known), their completion and their
// change rows; the rows name each person once. On PostgreSQL the new
// persons of a batch go through a staging table and are stored completed
// (rewriting rows just stored costs it a new version of each wide row);
// SQLite, which rewrites a row in place, stores them and completes them
// where they are stored, as it does known persons and a new person on his
// own. Both run the same completion.
bool writeAdditions(AdditionContext& c, const std::vector<AdditionRow>& rows, QString* error)
{
    std::vector<const AdditionRow*> fresh;
    QStringList freshIds, all, knownIds;
    for (const AdditionRow& row : rows) {
        all << row.prsId;
        if (!row.known) {
            fresh.push_back(&row);
            freshIds << row.prsId;
        } else {
            knownIds << row.prsId;
        }
    }
    // the rate classes the rows name (a new person's empty one included),
    // so that their rates are read once
    QList<QStringList> classes;
    for (int i = 0; i < 6; ++i) {
        QStringList named{QStringLiteral("")};
        for (const AdditionRow& row : rows) {
            const QString rateClass = c.sheet.cell(row.r, classCol(i)).trimmed();
            if (named.size() < kClassesReadOnce && !named.contains(rateClass))
                named << rateClass;
        }
        classes << named;
    }
    const bool staged = fresh.size() > 1 && IsPostgres();
    StagedPersons stage;
    if (staged) {
        if (!stageNew(c, fresh, &stage, error) || !stage.InsertCompleted(c.o.unitId, classes, error))
            return false;
    } else if (!fresh.empty() && !insertNew(c, fresh, error)) {
        return false;
    }
    std::vector<const AdditionRow*> known;
    for (const AdditionRow& row : rows)
        if (row.known)
            known.push_back(&row);
    if (!known.empty() && !updateKnownRows(c, known, error))
        return false;
    if (staged)
        return relateNew(c, stage.table(), {}, error) && stage.Clear(error) &&
               CompleteImportedPersons(knownIds, c.o.unitId, classes, error) && writeChanges(c, rows, error);
    return relateNew(c, QStringLiteral("E_UnitPerson"), freshIds, error) &&
           CompleteImportedPersons(all, c.o.unitId, classes, error) && writeChanges(c, rows, error);
}

// The additions' checks with the persons and rate classes read once.
QStringList CheckAdditions(const dataimport::SheetCells& sheet, int startRow, const QString& unitId, const QDate& today,
                           const PersonsByNumber& persons)
{
    RateClasses rateClasses;
    QStringList errors;
    // the kinds as the tool names them ("养老" of 养老保险), for the number columns' names
    QStringList kindNames;
    for (const QString& k : Kinds()) {
        QString name = GetInsureName(k).trimmed();
        if (name.endsWith(QStringLiteral("保险")))
            name.chop(2);
        kindNames << (name.isEmpty() ? k : name);
    }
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
        if (const QString refusal = sheet.identityRefusal(r, kNumber); !refusal.isEmpty())
            errors << QStringLiteral("身份证号：") + n + QLatin1Char('\t') + refusal;
        else if (n18.isEmpty())
            errors << QStringLiteral("身份证号：") + n + QStringLiteral("\t格式错误");
        for (int i = 0; i < 6; ++i) {
            std::optional<int> months;
            const QString period = cell(periodCol(i));
            if (!period.isEmpty() && !ParsePeriod(period, &months))
                errors << named(b) + period + QStringLiteral("补缴区间格式错误");
        }
        for (int i = 0; i < 6; ++i) {
            const QString rateClass = cell(classCol(i));
            if (!rateClass.isEmpty() && !rateClasses.exists(rateClass, Kinds()[i]))
                errors << named(b) + rateClass + QStringLiteral("保险子类型不存在");
        }
        for (int i = 0; i < 6; ++i) {
            Decimal base;
            if (cell(baseCol(i)).isEmpty())
                continue;
            if (const QString why = baseProblem(cell(baseCol(i)), &base); !why.isEmpty())
                errors << named(b) + cell(baseCol(i)) + QStringLiteral("基数") + why;
        }
        // the texts the person row takes fit their columns, alike on both
        // engines (the name only for a person stored by the row; a rate
        // class is one of the kind's, which fit)
        const bool isNew = n18.isEmpty() || !persons.contains(n18);
        const auto fits = [&](const QString& column, const QString& caption, const QString& value) {
            QVariant v = value;
            if (QString why;
                !value.isEmpty() && !CheckColumnValue(QStringLiteral("E_UnitPerson"), column, v, &why, caption))
                errors << named(b) + why;
        };
        if (isNew)
            fits(QStringLiteral("PrsName"), QStringLiteral("姓名"), sheet.cell(r, kName).remove(QLatin1Char(' ')));
        fits(QStringLiteral("HKKind"), QStringLiteral("户口性质"), cell(kHKKind));
        fits(QStringLiteral("ArchCode"), QStringLiteral("档案编号"), cell(kArchCode));
        for (int i = 0; i < 6; ++i) {
            const KindColumns& kc = kindColumns()[size_t(i)];
            fits(kc.prsCode, kindNames.at(i) + QStringLiteral("个人编号"), cell(prsCodeCol(i)));
            fits(kc.unitCode, kindNames.at(i) + QStringLiteral("单位编号"), cell(unitCodeCol(i)));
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
        const auto found = persons.constFind(n18);
        if (found == persons.constEnd())
            continue;
        if (found->size() > 1)
            errors << named(b) + QStringLiteral("人员库中身份证号有多个");
        else if (found->front().unitId != unitId)
            errors << otherUnitLine(b, found->front());
    }
    return errors;
}

// The client's insurance numbers A01..A06, empty when they cannot be read.
QStringList unitInsuranceNumbers(const QString& unitId)
{
    QStringList cols;
    for (const QString& k : Kinds())
        cols << QStringLiteral("Unit%1Code").arg(k);
    QSqlQuery q(Connection());
    const bool read = OpenQuery(q, QStringLiteral("select %1 from E_UnitInfo where UnitID=?").arg(cols.join(QLatin1Char(','))),
                                {unitId}, nullptr, true) &&
                      q.next();
    QStringList numbers;
    for (int i = 0; i < Kinds().size(); ++i)
        numbers << (read ? VariantToText(q.value(i)) : QString());
    return numbers;
}

SheetImportResult RunAdditions(const dataimport::SheetCells& sheet, const SheetImportOptions& o)
{
    SheetImportResult res;
    SheetRun run(sheet, o, res);
    dataimport::Outcome& out = res.outcome;
    if (!run.checkOptions() || !run.lockAndRead({ledger::ClientListsKey(o.unitId), kPersonImportLock, ChangeMonthLock(o.month)}, o.unitId))
        return res;
    prsidentity::NewPersonsLookedUp();
    const QStringList errors = CheckAdditions(sheet, o.startRow, o.unitId, run.today, run.persons);
    if (!errors.isEmpty()) {
        run.tx->rollback();
        res.checksFailed = true;
        out.errors = errors;
        out.errors << kChecksFailed;
        return res;
    }
    const int first = run.first, last = run.last;
    int unknown = 0;
    for (int r = first; r < last; ++r)
        if (!sheet.cell(r, kNumber).trimmed().isEmpty() && run.foundOf(r).empty())
            ++unknown;
    if (!run.clearMonth({QStringLiteral("B_WagePrsChange"), QStringLiteral("B_WageBKChange")},
                        {{QStringLiteral("B_WagePrsChange"), QStringLiteral(" and ChangeType='增加'")},
                         {QStringLiteral("B_WageBKChange"), QString()}}))
        return res;
    const QStringList unitDefaults = unitInsuranceNumbers(o.unitId);
    QStringList newCodes;
    if (unknown > 0) {
        newCodes = GetMaxCodes(QStringLiteral("E_UnitPerson"), QStringLiteral("PrsID"), QStringLiteral("P"), 6, unknown);
        if (newCodes.size() != unknown) {
            run.fail(dataimport::ImportFailedText(QStringLiteral("人员编号无法生成")));
            return res;
        }
    }
    AdditionContext ctx{sheet, o, unitDefaults, run.today, {}};
    int codesUsed = 0;
    QHash<QString, QString> created;   // 18-character number -> the person this run stored

    // The additions are written in batches, one savepoint each; a batch
    // that fails is written again row by row, each row undone alone when it
    // fails. A batch names each person once.
    std::vector<AdditionRow> batch;
    QSet<QString> batchKeys;
    const auto rowDone = [&](const AdditionRow& row) {
        const QString a = sheet.cell(row.r, kName);
        const QString b = sheet.cell(row.r, kNumber);
        if (row.known)
            res.notes << QStringLiteral("身份证号：") + b + QStringLiteral("\t个人姓名：") + a +
                             QStringLiteral("\t信息提示：人员库中存在此人员的身份证号，请核查是否正确！");
        else
            created.insert(row.n18, row.prsId);
        out.successes << QString::number(row.r - 1) + QStringLiteral(" 身份证号为：") + b +
                             (row.known ? QStringLiteral("保险增加导入完成") : QStringLiteral("新增导入完成"));
    };
    const auto flush = [&]() {
        if (batch.empty())
            return;
        int codesAt = codesUsed;
        for (AdditionRow& row : batch)
            if (!row.known)
                row.prsId = newCodes.value(codesAt++);
        bool ok = false;
        if (batch.size() > 1) {
            // the batch's failure shows no box: its rows are written again one
            // by one, and the row that fails is listed
            const QuietBoxes quiet;
            TransactionGuard part(TransactionGuard::AllOrNothing);
            QString ignored;
            ok = part.started() && writeAdditions(ctx, batch, &ignored) && part.commit();
        }
        if (ok) {
            codesUsed = codesAt;
            for (const AdditionRow& row : batch)
                rowDone(row);
        } else {
            for (AdditionRow& row : batch) {
                if (!row.known)
                    row.prsId = newCodes.value(codesUsed);
                TransactionGuard one;
                QString rowWhy = one.started() ? QString() : LastTransactionError();
                bool rowOk = one.started() && writeAdditions(ctx, {row}, &rowWhy);
                if (rowOk && !one.commit()) {
                    rowOk = false;
                    rowWhy = LastTransactionError();
                }
                if (!rowOk) {
                    one.rollback();
                    out.errors << QStringLiteral("身份证号：") + sheet.cell(row.r, kNumber) + QStringLiteral("\t个人姓名：") +
                                      sheet.cell(row.r, kName) + QStringLiteral("\t错误原因：") + rowWhy;
                    continue;
                }
                if (!row.known)
                    ++codesUsed;
                rowDone(row);
            }
        }
        batch.clear();
        batchKeys.clear();
    };
    constexpr size_t kBatchRows = 2000;

    const bool walked = run.eachRow([&](const SheetRun::Row& sheetRow) {
        const QString& b = sheetRow.b;
        const std::vector<Person>& found = sheetRow.found;
        const QString key18 = run.numbers.at(sheetRow.r - first);
        // a number or person met again in the batch, or a row listed as an
        // error: the batch is written first, so that the lines keep the
        // sheet's order and a person's rows are written in turn
        if (found.size() > 1 || batchKeys.contains(QStringLiteral("n:") + key18) ||
            (found.size() == 1 && batchKeys.contains(QStringLiteral("p:") + found.front().prsId)))
            flush();
        if (found.size() > 1) {
            out.errors << named(b) + QStringLiteral("身份证号重复");
            out.successes << sheetRow.rowNo + QStringLiteral(" 身份证号为：") + b + QStringLiteral("更新失败，多个身份证号");
            return;
        }
        // a number met again after this run stored its person: that person
        Person again;
        const Person* known = found.empty() ? nullptr : &found.front();
        if (!known && created.contains(key18) && readPerson(created.value(key18), &again))
            known = &again;
        if (known && known->unitId != o.unitId) {
            flush();
            out.errors << otherUnitLine(b, *known);
            return;
        }
        AdditionRow row;
        row.r = sheetRow.r;
        row.n18 = key18;
        if (known) {
            row.known = *known;
            row.prsId = known->prsId;
            batchKeys.insert(QStringLiteral("p:") + known->prsId);
        }
        batchKeys.insert(QStringLiteral("n:") + key18);
        batch.push_back(std::move(row));
        if (batch.size() >= kBatchRows)
            flush();
    });
    if (!walked)
        return res;
    flush();
    run.finish({QStringLiteral("E_UnitPerson"), QStringLiteral("E_UnitPrsRela")});
    return res;
}

}  // namespace crewshift::sheet_import

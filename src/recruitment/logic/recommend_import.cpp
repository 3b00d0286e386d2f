/*
 * Collects the people a supplier recommends as rows of column-to-text values and stores them in
 * B_PrsAppJob under one batch code. Rows come from a sheet or one at a time from a card; both
 * start from NewRow, which copies in the batch header. Values stay text until SaveRecommendation,
 * where boundValue turns them into typed parameters. The save checks the list first and repeats
 * the checks that depend on the database inside its transaction. Identity numbers are compared
 * through IDCardKey18, so the 15- and 18-character forms of one number meet as equal.
 */
#include "recruitment/logic/recommend_import.h"

#include "foundation/bulk_write.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "recruitment/logic/suppliers.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>

namespace recommend {

namespace recommend_rows {

// RowColumns, the value check and the bulk insert walk this one list, so names and values line up
// by position. A column added here must exist in B_PrsAppJob and, if it is a date, be named in
// isDate.
const char* const kRowColumns[] = {"PrsCode",   "PrsName",    "Sex",       "Birthday",   "Nation",      "HighestEdu",
                                   "Native",    "LiveAddress", "HomePhone", "Mobile",     "WorkStation", "HKKind",
                                   "Remark",    "Port",       "Effect",    "ArchID",     "ArchName",    "ImportCode",
                                   "SendDate",  "ByTime",     "ByOprName"};

bool isDate(const QString& c)
{
    return c == QLatin1String("Birthday") || c == QLatin1String("SendDate") || c == QLatin1String("ByTime");
}

// Makes the typed parameter for one value. Date columns read the first ten characters, so
// 2024-03-05 10:20 becomes 2024-03-05; text that gives no date, empty included, becomes a null of
// date type. Columns other than the dates and PrsCode pass unchanged, spaces included.
QVariant boundValue(const QString& column, const QString& text)
{
    if (isDate(column)) {
        const QDate d = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    if (column == QLatin1String("PrsCode"))
        return IDCardKey18(text.trimmed());
    return text;
}

// True when the batch code is registered under a different supplier. A free code, or one already
// this supplier's, gives false, which lets a later save add people to an existing batch. Without
// the coalesce a null ArchID would make the comparison null and the row would be missed.
bool batchOfAnother(const TBatchHeader& h)
{
    return RecordExists(QStringLiteral("select 1 from B_ArchImport where ImportCode=? and coalesce(ArchID,'')<>?"),
                        {h.importCode.trimmed(), h.archId.trimmed()});
}

// The numbers the batch already holds in the pool (18-character form, a
// capital check letter).
bool numbersOfBatch(const QString& batch, QSet<QString>* out)
{
    // Adds to the set without clearing it. Stored numbers are converted too, so a 15-digit entry
    // in the pool still matches an 18-character one in the list.
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select PrsCode from B_PrsAppJob where ImportCode=?"), {batch}, nullptr, true))
        return false;
    while (q.next())
        out->insert(IDCardKey18(q.value(0).toString().trimmed()));
    return true;
}

// One shared text, because SaveRecommendation compares its refusal with it to choose the caption.
const QString& takenText()
{
    static const QString t = QStringLiteral("此批次号已经被其他供应商占用，请更改批次号");
    return t;
}

}  // namespace recommend_rows

using namespace recommend_rows;

QStringList RowColumns()
{
    QStringList out;
    for (const char* c : kRowColumns)
        out << QLatin1String(c);
    return out;
}

QString BatchProblem(const TBatchHeader& h)
{
    if (h.sendDate.trimmed().isEmpty())
        return QStringLiteral("输送日期不能为空");
    if (h.archId.trimmed().isEmpty() || h.archName.trimmed().isEmpty())
        return QStringLiteral("供应商不能为空");
    if (h.importCode.trimmed().isEmpty())
        return QStringLiteral("推荐批次不能为空");
    if (batchOfAnother(h))
        return takenText();
    return QString();
}

// The pool row is later written from the header values copied here, while the B_ArchImport row is
// written from the header given to the save. The same header therefore has to serve from the first
// row to the save.
TRecommendRow NewRow(const TBatchHeader& h)
{
    TRecommendRow r;
    r.values.insert(QStringLiteral("ArchID"), h.archId.trimmed());
    r.values.insert(QStringLiteral("ArchName"), h.archName.trimmed());
    r.values.insert(QStringLiteral("ImportCode"), h.importCode.trimmed());
    r.values.insert(QStringLiteral("SendDate"), h.sendDate.trimmed());
    r.values.insert(QStringLiteral("ByTime"), GetServerDate());
    r.values.insert(QStringLiteral("ByOprName"), OperatorInfo.OprName);
    return r;
}

// A caption's position is the cell index RowsFromSheet reads, 0 for 姓名 up to 9 for 备注, so the two
// must change together.
QStringList SheetHeader()
{
    return {QStringLiteral("姓名"),     QStringLiteral("性别"),     QStringLiteral("身份证号"), QStringLiteral("学历"),
            QStringLiteral("籍贯"),     QStringLiteral("本市地址"), QStringLiteral("联系电话"), QStringLiteral("求职岗位"),
            QStringLiteral("户口性质"), QStringLiteral("备注")};
}

std::vector<TRecommendRow> RowsFromSheet(const dataimport::SheetCells& cells, const TBatchHeader& h,
                                         const dataimport::Progress& progress)
{
    std::vector<TRecommendRow> rows;
    const int last = cells.rowCount();
    // the columns A..J, except C and G which have rules of their own
    const std::pair<int, const char*> plain[] = {{0, "PrsName"}, {1, "Sex"},         {3, "HighestEdu"}, {4, "Native"},
                                                 {5, "LiveAddress"}, {7, "WorkStation"}, {8, "HKKind"},   {9, "Remark"}};
    // Index 0 is the header row. Progress gets the sheet's own row number, 2 for the first person;
    // when it returns false, the rows read so far are still returned.
    for (int i = 1; i < last; ++i) {
        if (progress && !progress(i + 1, last))
            break;
        TRecommendRow r = NewRow(h);
        for (const auto& [col, column] : plain)
            r.values.insert(QLatin1String(column), cells.cell(i, col).trimmed());
        const QString code = cells.cell(i, 2).trimmed();
        r.values.insert(QStringLiteral("PrsCode"), IDCardKey18(code));
        // A refused cell still becomes a row, marked with its converted number. SaveRecommendation
        // compares the mark with the number the row then holds, so entering a different number
        // lifts the refusal without the mark being cleared.
        if (!cells.identityRefusal(i, 2).isEmpty())
            r.longNumber = IDCardKey18(code);
        const QString birthday = GetBirthdayByIDCard(code);
        if (!birthday.isEmpty())
            r.values.insert(QStringLiteral("Birthday"), birthday);
        const QString phone = cells.cell(i, 6).trimmed();
        r.values.insert(phone.startsWith(QLatin1String("13")) ? QStringLiteral("Mobile") : QStringLiteral("HomePhone"), phone);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Neither warning keeps the person out of the list. The photo is not set here; the returned index
// leads the caller to the new row.
TCardRowOutcome AddCardRow(std::vector<TRecommendRow>& rows, QString& lastRead, const TCardBaseMsg& card,
                           const TBatchHeader& h)
{
    TCardRowOutcome out;
    const QString code = card.code.trimmed();
    if (code.isEmpty() || code == lastRead)
        return out;
    if (GetAgeByIDCard(code) < MinWorkAge)
        out.ageWarning = QStringLiteral("身份证号为%1的人员年龄小于16周岁，请注意！").arg(code);
    // Set before the list is searched, so a card whose person is already listed gives its age
    // warning once and not again at each further reading.
    lastRead = code;
    const QString code18 = IDCardKey18(code);
    for (const TRecommendRow& r : rows)
        if (IDCardKey18(r.value(QStringLiteral("PrsCode")).trimmed()) == code18)
            return out;
    TRecommendRow r = NewRow(h);
    r.values.insert(QStringLiteral("PrsCode"), code);
    r.values.insert(QStringLiteral("PrsName"), card.name);
    r.values.insert(QStringLiteral("Sex"), card.sex);
    r.values.insert(QStringLiteral("Nation"), card.nation);
    r.values.insert(QStringLiteral("LiveAddress"), card.address);
    out.birthdayWarning = CardBirthdayWarning(card);
    r.values.insert(QStringLiteral("Birthday"), out.birthdayWarning.isEmpty() ? card.birthday : QString());
    r.values.insert(QStringLiteral("Port"), card.authority);
    r.values.insert(QStringLiteral("Effect"), card.Validity());
    rows.push_back(std::move(r));
    out.added = int(rows.size()) - 1;
    return out;
}

const std::vector<std::pair<QString, QString>>& UpdateColumns()
{
    static const std::vector<std::pair<QString, QString>> columns = {{QStringLiteral("学历"), QStringLiteral("HighestEdu")},
                                                                    {QStringLiteral("求职岗位"), QStringLiteral("WorkStation")},
                                                                    {QStringLiteral("户口性质"), QStringLiteral("HKKind")}};
    return columns;
}

bool UpdateColumn(std::vector<TRecommendRow>& rows, const QString& column, const QString& value, TUpdateScope scope,
                  int current, const QList<int>& selected)
{
    bool offered = false;
    for (const auto& c : UpdateColumns())
        offered = offered || c.second == column;
    if (!offered)
        return false;
    // Indexes outside the list are skipped, so a current row of -1 changes nothing and the call
    // still returns true.
    auto set = [&](int i) {
        if (i >= 0 && i < int(rows.size()))
            rows[size_t(i)].values.insert(column, value);
    };
    switch (scope) {
    case TUpdateScope::All:
        for (int i = 0; i < int(rows.size()); ++i)
            set(i);
        break;
    case TUpdateScope::Current:
        set(current);
        break;
    case TUpdateScope::Selected:
        for (int i : selected)
            set(i);
        break;
    }
    return true;
}

// No pool or batch row is written before the transaction; the steps ahead of it stop at the first
// problem. A list without rows skips the bulk write, leaving only the batch row to insert.
TRecommendSaveOutcome SaveRecommendation(const TBatchHeader& h, const std::vector<TRecommendRow>& rows)
{
    TRecommendSaveOutcome out;
    out.message = BatchProblem(h);
    if (!out.message.isEmpty())
        return out;
    const QString batch = h.importCode.trimmed();
    QSet<QString> inBatch;
    if (!numbersOfBatch(batch, &inBatch)) {
        out.message = suppliers::SaveFailedText();
        return out;
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        const TRecommendRow& row = rows[size_t(i)];
        const QString code = row.value(QStringLiteral("PrsCode")).trimmed();
        const QString code18 = IDCardKey18(code);
        QString problem;
        // The order decides which message is shown. A number damaged in a numeric cell may still
        // have a valid form, so it is tested before the form.
        if (code.isEmpty())
            problem = QStringLiteral("存在身份证号为空的人，不能保存！");
        else if (!row.longNumber.isEmpty() && code18 == row.longNumber)
            problem = QStringLiteral("身份证号为%1的人：%2").arg(code, dataimport::kIdentityAsNumber);
        else if (!IsIdentityNumberForm(code))
            problem = QStringLiteral("存在错误的身份证号，不能保存！");
        // the batch's numbers and the list's earlier rows
        else if (inBatch.contains(code18))
            problem = QStringLiteral("身份证号为%1的人在当前批次号中已存在，不能保存！").arg(code);
        // Added after the test, or each row would find its own number. With the same new number in
        // the first and third rows, the third is refused and out.row is 2.
        inBatch.insert(code18);
        if (!problem.isEmpty()) {
            out.message = problem;
            out.caption = QStringLiteral("警告");
            out.row = i;
            return out;
        }
    }
    // every value fits its column, on either engine: the row is named
    for (int i = 0; i < int(rows.size()); ++i) {
        QStringList columns;
        SqlParams values;
        for (const char* c : kRowColumns) {
            columns << QLatin1String(c);
            values << boundValue(QLatin1String(c), rows[size_t(i)].value(QLatin1String(c)));
        }
        QString tooLong;
        if (!CheckRowValues(QStringLiteral("B_PrsAppJob"), columns, values, &tooLong)) {
            out.message = tooLong;
            out.caption = QStringLiteral("警告");
            out.row = i;
            return out;
        }
    }
    // Numbers are matched to rows by index in the insert, so a list of another length must stop
    // the save here.
    const QStringList prsIds = GetBillCodes(QStringLiteral("JobApp"), int(rows.size()));
    if (prsIds.size() != int(rows.size())) {
        out.message = suppliers::SaveFailedText();
        return out;
    }
    QString refusal;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            // what was decided on, again: another clerk may have saved meanwhile
            if (!suppliers::LockBatch(batch, err))
                return false;
            if (batchOfAnother(h)) {
                refusal = takenText();
                return false;
            }
            // Only the pool is compared again: the list is the same as before, and its own
            // duplicates were found above.
            QSet<QString> now;
            if (!numbersOfBatch(batch, &now))
                return false;
            for (const TRecommendRow& r : rows) {
                const QString code = r.value(QStringLiteral("PrsCode")).trimmed();
                if (now.contains(IDCardKey18(code))) {
                    refusal = QStringLiteral("身份证号为%1的人在当前批次号中已存在，不能保存！").arg(code);
                    return false;
                }
            }
            // An existing batch row belongs to this supplier, as batchOfAnother has just shown, so
            // it is kept and the people are added to it.
            if (!RecordExists(QStringLiteral("select 1 from B_ArchImport where ImportCode=?"), {batch})
                && !RunStatement(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName,ByTime,ByOprName) "
                                                "values (?,?,?,?,?)"),
                                 {batch, h.archId.trimmed(), h.archName.trimmed(), GetServerDate(), OperatorInfo.OprName}, err))
                return false;
            QStringList columns = RowColumns();
            // These two follow the 21 columns of kRowColumns, and the values below are appended in
            // the same order, 23 to a row.
            columns << QStringLiteral("PrsID") << QStringLiteral("Photo");
            BulkInsert bulk(QStringLiteral("B_PrsAppJob"), columns);
            for (int i = 0; i < int(rows.size()); ++i) {
                const TRecommendRow& r = rows[size_t(i)];
                SqlParams values;
                values.reserve(columns.size());
                for (const char* c : kRowColumns)
                    values << boundValue(QLatin1String(c), r.value(QLatin1String(c)));
                values << prsIds.at(i)
                       << (r.photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(r.photo));
                bulk.addRow(values);
            }
            if (!rows.empty() && !bulk.write()) {
                *err = bulk.errorText();
                return false;
            }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    // Tested before done, which is false after a refusal as well and would replace the precise
    // message with the general one.
    if (!refusal.isEmpty()) {
        out.message = refusal;
        out.caption = refusal == takenText() ? QStringLiteral("提示") : QStringLiteral("警告");
        return out;
    }
    if (!done) {
        out.message = suppliers::SaveFailedText();
        return out;
    }
    out.ok = true;
    out.message = QStringLiteral("保存完成！");
    return out;
}

}  // namespace recommend

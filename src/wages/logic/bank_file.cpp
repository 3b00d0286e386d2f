#include "wages/logic/bank_file.h"

#include "wages/logic/list_lock.h"
#include "foundation/step_failure.h"

#include "foundation/id_table.h"
#include "foundation/decimal.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/text_codec.h"
#include "foundation/transactions.h"

#include <QFile>
#include <algorithm>
#include <QSaveFile>
#include <QSqlQuery>

namespace bankfile {

namespace {

const QString kMoneyColumn = QStringLiteral("factwage");

std::function<bool()>& codecProbe()
{
    static std::function<bool()> probe;
    return probe;
}

int characters(const QString& text)
{
    int n = 0;
    for (int i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

// An item as the lines use it: its column, width and padding resolved once.
struct Placed {
    int column = 0;
    int width = 0;
    QChar pad;            // null: no padding
    bool padBefore = false;
    QString before, after;
};

// Appends the value padded to the width by the item's pad character.
void appendPadded(QString& line, const QString& value, const Placed& item)
{
    const int missing = item.pad.isNull() ? 0 : item.width - characters(value);
    if (missing > 0 && item.padBefore)
        line.append(QString(missing, item.pad));
    line += value;
    if (missing > 0 && !item.padBefore)
        line.append(QString(missing, item.pad));
}

// The ids of the rows a file wrote, for the one statement that marks them.
const QString kWritten = QStringLiteral("bank_file_written");

}  // namespace

const QStringList& ItemColumns()
{
    static const QStringList columns{QStringLiteral("AccountCode"), QStringLiteral("PrsName"),  QStringLiteral("FactWage"),
                                     QStringLiteral("PrsCode"),     QStringLiteral("WageMonth"), QStringLiteral("UnitPrsID")};
    return columns;
}

int ItemColumnIndex(const QString& name)
{
    const QString key = name.trimmed();
    const QStringList& columns = ItemColumns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SeparatorText(const QString& name, const QString& custom)
{
    if (name == QStringLiteral("空格"))
        return QStringLiteral(" ");
    if (name == QStringLiteral("逗号"))
        return QStringLiteral(",");
    if (name == QStringLiteral("分号"))
        return QStringLiteral(";");
    if (name == QStringLiteral("冒号"))
        return QStringLiteral(":");
    if (name == QStringLiteral("自定义"))
        return custom;
    static const QStringList themselves{QStringLiteral("|"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("["),
                                        QStringLiteral("]"), QStringLiteral("{"), QStringLiteral("}")};
    if (themselves.contains(name))
        return name;
    return QString();   // 无, the quotes and any other name
}

namespace {

// Lays rows out as lines by a template: the items resolved once, one line
// buffer for all rows.
class LineMaker
{
public:
    // False with the build's error when an item has no item column.
    bool start(const Layout& layout, Built* out)
    {
        // an empty width keeps the previous item's
        int width = 0;
        for (const Item& item : layout.items) {
            Placed p;
            p.column = ItemColumnIndex(item.fieldName);
            if (p.column < 0) {
                out->error = QStringLiteral("字段名称 %1 设置错误，请更正后重新生成！").arg(item.fieldName);
                return false;
            }
            if (item.width)
                width = *item.width;
            p.width = width;
            if (item.padChar == QStringLiteral("空格"))
                p.pad = QLatin1Char(' ');
            else if (item.padChar == QLatin1String("0"))
                p.pad = QLatin1Char('0');
            p.padBefore = item.padSide == QStringLiteral("前");
            p.before = item.before;
            p.after = item.after;
            m_items.push_back(p);
        }
        m_separator = SeparatorText(layout.separator, layout.custom);
        return true;
    }
    void add(const Row& row, Built* out)
    {
        ++out->visited;
        m_line.clear();
        for (const Placed& item : m_items) {
            if (!m_line.isEmpty())
                m_line += m_separator;
            m_line += item.before;
            appendPadded(m_line, row.values[size_t(item.column)], item);
            m_line += item.after;
        }
        if (!m_line.isEmpty()) {
            out->lines << QString(m_line);   // a copy of its own size: the buffer is reused
            out->rowIds.push_back(row.id);
            out->rowNames << row.name;
        }
    }

private:
    std::vector<Placed> m_items;
    QString m_separator;
    QString m_line;
};

// Reads the rows a file covers, in order, handing each to `each`.
template <typename Each>
bool readRows(const QString& wageListId, const RowFilter& filter, QString* error, Each each)
{
    QString sql = QStringLiteral("select ID,") + ItemColumns().join(QLatin1Char(','))
                  + QStringLiteral(" from B_MonthWage where WageListID=? and coalesce(AccountCode,'')<>''");
    SqlParams params{wageListId};
    if (filter.bySubUnit) {
        sql += QStringLiteral(" and coalesce(SubUnitName,'')=?");
        params << filter.subUnit;
    }
    if (filter.byDept) {
        sql += QStringLiteral(" and coalesce(DeptName,'')=?");
        params << filter.dept;
    }
    sql += QStringLiteral(" order by ID");
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, sql, params, error))
        return false;
    const int name = ItemColumnIndex(QStringLiteral("PrsName"));
    const int money = ItemColumnIndex(kMoneyColumn);
    Row r;
    while (q.next()) {
        r.id = q.value(0).toLongLong();
        for (int i = 0; i < kItemColumnCount; ++i) {
            const QVariant v = q.value(1 + i);
            r.values[size_t(i)] = v.isNull() ? QString() : i == money ? MoneyFromVariant(v).toString(2) : v.toString();
        }
        r.name = r.values[size_t(name)];
        each(r);
    }
    return true;
}

}  // namespace

Built BuildLines(const Layout& layout, const std::vector<Row>& rows)
{
    Built out;
    LineMaker maker;
    if (!maker.start(layout, &out))
        return out;
    out.lines.reserve(qsizetype(rows.size()));
    out.rowIds.reserve(rows.size());
    out.rowNames.reserve(qsizetype(rows.size()));
    for (const Row& row : rows)
        maker.add(row, &out);
    return out;
}

QStringList TemplateNames()
{
    QStringList names;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select modelname from D_ExportModel order by id")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

QString FirstTemplateOf(const QString& bank)
{
    return GetFieldValue(QStringLiteral("select modelname from D_ExportModel where modelname like ?") + LikeEscapeClause() +
                             QStringLiteral(" order by id"),
                         {LikeText(bank, LikeMatch::Prefix)}, QString());
}

bool LoadLayout(const QString& modelName, Layout* layout, QString* error)
{
    *layout = Layout();
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select b.splitchar,b.zdy,a.FieldName,a.ladd,a.radd,a.widthkind,a.widthvalue,a.lrtype,a.lraddchar "
                                  "from D_ExportModel b left join D_ExportModelDetail a on a.modelid=b.modelid "
                                  "where b.id=(select min(id) from D_ExportModel where modelname=?) order by a.orderid,a.id"),
                   {modelName}, error))
        return false;
    while (q.next()) {
        layout->separator = q.value(0).toString();
        layout->custom = q.value(1).toString();
        if (q.value(2).isNull() && q.value(5).isNull())
            continue;   // a template without items
        Item item;
        item.fieldName = q.value(2).toString();
        item.before = q.value(3).toString();
        item.after = q.value(4).toString();
        if (q.value(5).toString() == QStringLiteral("固定宽度")) {
            bool ok = false;
            const int w = q.value(6).toString().trimmed().toInt(&ok);
            if (ok)
                item.width = w;
            item.padSide = q.value(7).toString();
            item.padChar = q.value(8).toString();
        } else {
            item.width = 0;
        }
        layout->items.push_back(item);
    }
    return true;
}

bool LoadRows(const QString& wageListId, const RowFilter& filter, std::vector<Row>* rows, QString* error)
{
    rows->clear();
    return readRows(wageListId, filter, error, [rows](const Row& r) { rows->push_back(r); });
}

Built Create(const QString& modelName, const QString& wageListId, const RowFilter& filter)
{
    Built out;
    Layout layout;
    QString error;
    if (!LoadLayout(modelName, &layout, &error)) {
        out.error = error;
        return out;
    }
    // the lines as the rows are read
    LineMaker maker;
    if (!maker.start(layout, &out))
        return out;
    if (!readRows(wageListId, filter, &error, [&](const Row& r) { maker.add(r, &out); })) {
        out = Built();
        out.error = error;
    }
    return out;
}

QByteArray FileBytes(const QStringList& lines, int* refusedRow)
{
    *refusedRow = -1;
    // the text at once: CR LF cannot be a byte of a multi-byte sequence, so
    // the lines stay apart in the bytes
    static const QString kLineEnd = QStringLiteral("\r\n");
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + kLineEnd.size();
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += kLineEnd;
    }
    QByteArray bytes = ToGbk(text);
    if (GbkReadsBack(text, bytes))
        return bytes;
    // the first line holding a character the bank's GBK does not define
    for (int i = 0; i < lines.size(); ++i)
        if (!GbkReadsBack(lines.at(i), ToGbk(lines.at(i)))) {
            *refusedRow = i;
            return QByteArray();
        }
    *refusedRow = 0;
    return QByteArray();
}

SaveOutcome Save(const QString& path, const QString& wageListId, const Built& built)
{
    SaveOutcome out;
    if (built.lines.isEmpty()) {
        out.message = kNothingToSave;
        return out;
    }
    if (!(codecProbe() ? codecProbe()() : GbkCodecAvailable())) {
        out.message = kNoCodec;
        return out;
    }
    int refused = -1;
    const QByteArray bytes = FileBytes(built.lines, &refused);
    if (refused >= 0) {
        out.message = built.rowNames.value(refused) + QStringLiteral("的数据含有GBK无法表示的字符，不能保存！");
        return out;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        out.message = kSaveFailed + QLatin1Char('\n') + file.errorString();
        file.cancelWriting();
        return out;
    }
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    QString error;
    if (!guard.started()) {
        file.cancelWriting();
        out.message = kSaveFailed + QLatin1Char('\n') + LastTransactionError();
        return out;
    }
    // the rows written, marked by one statement
    const auto failed = [&](const QString& why) {
        file.cancelWriting();
        out.message = kSaveFailed + QLatin1Char('\n') + why;
        return out;
    };
    const listlock::Held held = listlock::HoldList(wageListId, {}, listlock::Exists);
    if (held.failed())
        return failed(held.error);
    if (!idtable::Write(kWritten, built.rowIds, &error))
        return failed(error);
    if (!ExecStep(QStringLiteral("update B_MonthWage set BoolSend='1' where WageListID=? and ID in (select ID from ") + kWritten
                       + QStringLiteral(")"),
                   {wageListId}, &error)
        || !idtable::Drop(kWritten, &error))
        return failed(error);
    // the marks are committed first; only then does the new file take the
    // old one's name, so that a failed commit leaves the old file in place
    if (!guard.commit()) {
        file.cancelWriting();
        out.message = kSaveFailed + QLatin1Char('\n') + LastTransactionError();
        return out;
    }
    if (!file.commit()) {
        // the rows stay marked as visited; building again visits them again
        out.message = kSaveFailed + QLatin1Char('\n') + file.errorString();
        return out;
    }
    out.ok = true;
    out.message = QStringLiteral("保存成功！");
    return out;
}

void SetCodecProbe(std::function<bool()> probe) { codecProbe() = std::move(probe); }

}  // namespace bankfile

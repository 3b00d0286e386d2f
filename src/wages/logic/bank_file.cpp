#include "wages/logic/bank_file.h"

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

QString padded(const QString& value, int width, const Item& item)
{
    const int missing = width - characters(value);
    if (missing <= 0)
        return value;
    QChar pad;
    if (item.padChar == QStringLiteral("空格"))
        pad = QLatin1Char(' ');
    else if (item.padChar == QLatin1String("0"))
        pad = QLatin1Char('0');
    else
        return value;   // no pad character: the bare value
    const QString fill(missing, pad);
    return item.padSide == QStringLiteral("前") ? fill + value : value + fill;
}

// Whether the GB18030 bytes hold a four-byte sequence (a character outside GBK).
bool holdsFourByteSequence(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 < bytes.size()) {
            const auto second = static_cast<unsigned char>(bytes.at(i + 1));
            if (second >= 0x30 && second <= 0x39)
                return true;
        }
        i += 2;
    }
    return false;
}

}  // namespace

const QStringList& ItemColumns()
{
    static const QStringList columns{QStringLiteral("AccountCode"), QStringLiteral("PrsName"),  QStringLiteral("FactWage"),
                                     QStringLiteral("PrsCode"),     QStringLiteral("WageMonth"), QStringLiteral("UnitPrsID")};
    return columns;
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

Built BuildLines(const Layout& layout, const std::vector<Row>& rows)
{
    Built out;
    QStringList known;
    for (const QString& c : ItemColumns())
        known << c.toLower();
    std::vector<QString> keys;
    for (const Item& item : layout.items) {
        const QString key = item.fieldName.trimmed().toLower();
        if (!known.contains(key)) {
            out.error = QStringLiteral("字段名称 %1 设置错误，请更正后重新生成！").arg(item.fieldName);
            return out;
        }
        keys.push_back(key);
    }
    // the widths once: an empty width keeps the previous item's
    std::vector<int> widths;
    int width = 0;
    for (const Item& item : layout.items) {
        if (item.width)
            width = *item.width;
        widths.push_back(width);
    }
    const QString separator = SeparatorText(layout.separator, layout.custom);
    for (const Row& row : rows) {
        ++out.visited;
        QString line;
        for (size_t i = 0; i < layout.items.size(); ++i) {
            const Item& item = layout.items[i];
            if (!line.isEmpty())
                line += separator;
            line += item.before;
            line += padded(row.values.value(keys[i]), widths[i], item);
            line += item.after;
        }
        if (!line.isEmpty()) {
            out.lines << line;
            out.rowIds.push_back(row.id);
            out.rowNames << row.name;
        }
    }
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
    QString sql = QStringLiteral("select ID,PrsName,AccountCode,PrsName,FactWage,PrsCode,WageMonth,UnitPrsID from B_MonthWage "
                                 "where WageListID=? and coalesce(AccountCode,'')<>''");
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
    QStringList keys;
    for (const QString& c : ItemColumns())
        keys << c.toLower();
    while (q.next()) {
        Row r;
        r.id = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        for (int i = 0; i < keys.size(); ++i) {
            const QVariant v = q.value(2 + i);
            if (v.isNull())
                continue;
            r.values.insert(keys.at(i), keys.at(i) == kMoneyColumn ? MoneyFromVariant(v).toString(2) : v.toString());
        }
        rows->push_back(std::move(r));
    }
    return true;
}

Built Create(const QString& modelName, const QString& wageListId, const RowFilter& filter)
{
    Built out;
    Layout layout;
    std::vector<Row> rows;
    QString error;
    if (!LoadLayout(modelName, &layout, &error) || !LoadRows(wageListId, filter, &rows, &error)) {
        out.error = error;
        return out;
    }
    return BuildLines(layout, rows);
}

QByteArray FileBytes(const QStringList& lines, int* refusedRow)
{
    *refusedRow = -1;
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = ToGbk(lines.at(i));
        if (holdsFourByteSequence(line)) {
            *refusedRow = i;
            return QByteArray();
        }
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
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
    // the rows written, a block of keys a statement
    constexpr size_t kBlock = 500;
    for (size_t from = 0; from < built.rowIds.size(); from += kBlock) {
        const size_t to = std::min(built.rowIds.size(), from + kBlock);
        QStringList marks;
        SqlParams params{wageListId};
        for (size_t i = from; i < to; ++i) {
            marks << QStringLiteral("?");
            params << built.rowIds[i];
        }
        if (!ExecQuiet(QStringLiteral("update B_MonthWage set BoolSend='1' where WageListID=? and ID in (%1)")
                           .arg(marks.join(QLatin1Char(','))),
                       params, &error)) {
            file.cancelWriting();
            out.message = kSaveFailed + QLatin1Char('\n') + error;
            return out;
        }
    }
    if (!file.commit()) {
        out.message = kSaveFailed + QLatin1Char('\n') + file.errorString();
        return out;   // the guard rolls the marks back
    }
    if (!guard.commit()) {
        QFile::remove(path);
        out.message = kSaveFailed + QLatin1Char('\n') + LastTransactionError();
        return out;
    }
    out.ok = true;
    out.message = QStringLiteral("保存成功！");
    return out;
}

void SetCodecProbe(std::function<bool()> probe) { codecProbe() = std::move(probe); }

}  // namespace bankfile

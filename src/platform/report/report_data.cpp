/*
 * Collects report rows from a SQL query or an item model into plain lists, so that a report no
 * longer depends on the source once it is built. Both factories first settle the field names, then
 * append rows through addRow. Readers go through value, which answers any bad row or field with an
 * empty QVariant, so rows shorter than the field list do no harm.
 */
#include "platform/report/report_data.h"

#include "foundation/decimal.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace report {

ReportDataSet::ReportDataSet(const QStringList& fields, const QStringList& captions)
    : m_fields(fields), m_captions(captions)
{
    // Missing captions are filled with the field name at the same position, so the captions never
    // run shorter than the fields.
    while (m_captions.size() < m_fields.size())
        m_captions.append(m_fields.at(m_captions.size()));
}

ReportDataSet ReportDataSet::fromQuery(QSqlQuery& query)
{
    const QSqlRecord rec = query.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    ReportDataSet ds(fields);
    // An inactive query still gives its field names, with no rows.
    if (!query.isActive())
        return ds;
    // A forward-only query cannot be rewound, so a fresh one is started with next(); in the other
    // cases first() goes back to the top.
    bool more = query.isForwardOnly() && query.at() == QSql::BeforeFirstRow ? query.next() : query.first();
    for (; more; more = query.next()) {
        QList<QVariant> row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        ds.addRow(row);
    }
    return ds;
}

ReportDataSet ReportDataSet::fromModel(const QAbstractItemModel* model, const QList<int>& columns)
{
    if (!model)
        return ReportDataSet();
    QList<int> cols = columns;
    if (cols.isEmpty())
        for (int c = 0; c < model->columnCount(); ++c)
            cols << c;
    // Field names from the SQL model beneath any proxies.
    const QAbstractItemModel* base = model;
    // Stops at the first model that is not a proxy, or at null when a proxy has no source.
    while (auto proxy = qobject_cast<const QAbstractProxyModel*>(base))
        base = proxy->sourceModel();
    const auto sqlModel = qobject_cast<const QSqlQueryModel*>(base);
    const QSqlRecord rec = sqlModel ? sqlModel->record() : QSqlRecord();
    QStringList fields, captions;
    for (int c : cols) {
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QString name = model->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        // The record is indexed by the outer model's column, which is only tried when both have
        // the same number of columns.
        if (name.isEmpty() && rec.count() == model->columnCount())
            name = rec.fieldName(c);
        if (name.isEmpty())
            name = caption;
        fields << name;
        captions << caption;
    }
    ReportDataSet ds(fields, captions);
    // models that read their rows lazily are read to the end first
    auto* m = const_cast<QAbstractItemModel*>(model);
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    for (int r = 0; r < model->rowCount(); ++r) {
        QList<QVariant> row;
        // EditRole fetches the value behind the cell rather than its display text.
        for (int c : cols)
            row << model->data(model->index(r, c), Qt::EditRole);
        ds.addRow(row);
    }
    const QVariantList shown = model->property("shownColumns").toList();
    std::vector<ShownColumn> columnsShown;
    for (const QVariant& v : shown) {
        const QVariantMap map = v.toMap();
        ShownColumn c;
        c.field = map.value(QStringLiteral("field")).toString();
        c.caption = map.value(QStringLiteral("caption")).toString();
        c.widthPx = map.value(QStringLiteral("width")).toInt();
        c.format = map.value(QStringLiteral("format")).toString();
        // A shown column whose field is not among the chosen ones is dropped.
        if (ds.fieldIndex(c.field) >= 0)
            columnsShown.push_back(c);
    }
    ds.setShownColumns(columnsShown);
    return ds;
}

void ReportDataSet::addRow(const QList<QVariant>& values) { m_rows.push_back(values); }

int ReportDataSet::fieldIndex(const QString& name) const
{
    // With duplicate names the first one wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportDataSet::value(int row, int field) const
{
    // The -1 that fieldIndex returns for an unknown name ends here too.
    if (row < 0 || row >= rowCount() || field < 0)
        return QVariant();
    const QList<QVariant>& r = m_rows[size_t(row)];
    return field < r.size() ? r.at(field) : QVariant();
}

QVariant ReportDataSet::value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

bool ReportDataSet::isNumeric(int field) const
{
    bool any = false;
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant v = value(r, field);
        // Empty values do not decide the type, but a column with nothing else is not numeric, as
        // `any` stays false.
        if (v.isNull() || v.toString().isEmpty())
            continue;
        const int t = v.typeId();
        if (t == QMetaType::QString) {
            // codes such as "0012" are texts, not numbers
            const QString s = v.toString();
            // "0" and "0.5" still pass; "0012" fails on its second character.
            if (!Decimal::fromString(s).isValid() || (s.size() > 1 && s.startsWith(QLatin1Char('0')) &&
                                                      s.at(1) != QLatin1Char('.')))
                return false;
        } else if (t != QMetaType::Int && t != QMetaType::LongLong && t != QMetaType::Double &&
                   t != QMetaType::UInt && t != QMetaType::ULongLong) {
            return false;
        }
        any = true;
    }
    return any;
}

}  // namespace report

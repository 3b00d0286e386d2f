#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QAbstractItemModel;
class QSqlQuery;

namespace report {

// The rows a report prints: field names (for [Field]), captions (column
// titles of the default layout) and the values, read once from a query or a
// model in the order they are shown.
class ReportDataSet
{
public:
    // A column as a grid shows it: the default layout prints these (in this
    // order, widths in screen pixels, values in the value format) instead of
    // every field.
    struct ShownColumn {
        QString field;
        QString caption;
        int widthPx = 0;
        QString format;   // a report value format ("N2"), empty as stored
    };

    ReportDataSet() = default;
    ReportDataSet(const QStringList& fields, const QStringList& captions = {});

    // Every row of an active query from the first on (the query is rewound
    // when it can be). Numbers stay exact when the query runs with
    // QSql::HighPrecision.
    static ReportDataSet fromQuery(QSqlQuery& query);
    // The rows of a model in its current order. `columns` chooses and orders
    // the columns (all when empty). Field names come from the header's
    // Qt::UserRole, else from the SQL record of a QSqlQueryModel beneath, else
    // from the header text; captions from the header text. A model that
    // carries the property "shownColumns" (a list of maps with "field",
    // "caption", "width" and "format") gives its shown columns with it.
    static ReportDataSet fromModel(const QAbstractItemModel* model, const QList<int>& columns = {});

    void addRow(const QList<QVariant>& values);
    int fieldCount() const { return int(m_fields.size()); }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList& fields() const { return m_fields; }
    const QStringList& captions() const { return m_captions; }
    int fieldIndex(const QString& name) const;   // case-insensitive, -1 when absent
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& field) const;
    bool isNumeric(int field) const;             // every non-empty value reads as a number
    void setShownColumns(const std::vector<ShownColumn>& columns) { m_shown = columns; }
    const std::vector<ShownColumn>& shownColumns() const { return m_shown; }

private:
    QStringList m_fields, m_captions;
    std::vector<QList<QVariant>> m_rows;
    std::vector<ShownColumn> m_shown;
};

}  // namespace report

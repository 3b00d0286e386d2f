#pragma once
#include <QHash>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QLineEdit;
class QSqlRecord;

// The "basic information" panels beside lists: one record's values as
// labelled read-only fields, two label/field pairs a row, in the order given.
// Each field is named prefix + column, so tests and the dispatcher find it.
class TRecordPanel : public QWidget
{
public:
    struct Field {
        const char* column;
        const char* caption;
    };
    TRecordPanel(const QString& name, std::initializer_list<Field> fields, const QString& prefix = QStringLiteral("edt"),
                 QWidget* parent = nullptr);

    // Fills every field from the record's column of the same name (case
    // ignored; a column the record lacks leaves its field empty).
    void Show(const QSqlRecord& record);
    void Clear();
    // The field of a column (case ignored); nullptr when the panel has none.
    QLineEdit* Line(const QString& column) const { return m_lines.value(column.toLower()); }
    QString Text(const QString& column) const;
    // Lower-case column -> field, for windows that keep several panels' fields together.
    const QHash<QString, QLineEdit*>& Lines() const { return m_lines; }

private:
    QHash<QString, QLineEdit*> m_lines;
};

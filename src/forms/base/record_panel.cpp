/*
 * Lays out read-only fields from a list of columns and keeps them in a hash keyed by lower-case
 * column name, through which filling, clearing and lookup go.
 */
#include "forms/base/record_panel.h"

#include "forms/base/named_widgets.h"
#include "foundation/statements.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlField>
#include <QSqlRecord>

TRecordPanel::TRecordPanel(const QString& name, std::initializer_list<Field> fields, const QString& prefix, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    int i = 0;
    for (const Field& f : fields) {
        auto* edit = NewNamed<QLineEdit>(prefix + QLatin1String(f.column), this);
        edit->setReadOnly(true);
        // Captions go to grid columns 0 and 2, fields to 1 and 3: the fourth entry (i = 3) gets
        // row 1, caption 2, field 3.
        const int row = i / 2, col = (i % 2) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), this), row, col);
        grid->addWidget(edit, row, col + 1);
        m_lines.insert(QString::fromLatin1(f.column).toLower(), edit);
        ++i;
    }
    // The first unused row takes the spare height: 5 fields give row 3, below rows 0 to 2.
    grid->setRowStretch((i + 1) / 2, 1);
}

void TRecordPanel::Show(const QSqlRecord& record)
{
    Clear();
    for (int c = 0; c < record.count(); ++c)
        if (QLineEdit* edit = m_lines.value(record.fieldName(c).toLower()))
            edit->setText(VariantToText(record.value(c)));
}

void TRecordPanel::Clear()
{
    for (QLineEdit* edit : std::as_const(m_lines))
        edit->clear();
}

QString TRecordPanel::Text(const QString& column) const
{
    const QLineEdit* edit = Line(column);
    return edit ? edit->text() : QString();
}

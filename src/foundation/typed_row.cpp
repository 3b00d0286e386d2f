/*
 * Turns the typed texts of one grid row into an update of a single table row. UpdateRow asks
 * Assignments for the set list and its values, appends the values of the where clause and runs the
 * statement. Assignments looks each field up in the declared schema, lets ruleOf choose how its
 * text is read, and stops at the first refusal. Reasons travel back as text, and an empty result
 * of UpdateRow means stored.
 */
#include "foundation/typed_row.h"

#include "foundation/column_checks.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/step_failure.h"


namespace typedrow {

namespace {

TWriteRule ruleOf(const schema::Column& c)
{
    switch (c.type) {
    case schema::ColType::Numeric:
    case schema::ColType::Float: return TWriteRule::GivenNumber;
    case schema::ColType::Integer:
    case schema::ColType::BigInt:
    case schema::ColType::Identity: return TWriteRule::GivenInt;
    case schema::ColType::Date:
    case schema::ColType::Timestamp: return TWriteRule::GivenDate;
    default: return TWriteRule::Always;
    }
}

}  // namespace

bool Assignments(const QString& table, const QHash<QString, QString>& fields, const QStringList& fixed, QStringList* sets,
                 SqlParams* values, QString* error)
{
    const schema::Table* t = schema::Declared().find(table);
    if (!t) {
        *error = QStringLiteral("表“%1”不存在！").arg(table);
        return false;
    }
    // The hash gives its fields in no fixed order, so each pass appends to sets and values
    // together to keep every "=?" paired with its value. After a refusal both lists may already
    // hold earlier fields and must be dropped, as UpdateRow does.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const schema::Column* c = t->column(it.key());
        if (!c || fixed.contains(c->name, Qt::CaseInsensitive) || c->type == schema::ColType::Identity ||
            c->type == schema::ColType::Blob) {
            *error = QStringLiteral("字段“%1”不能修改！").arg(it.key());
            return false;
        }
        // A fresh collector per field, so that values().first() below is this field's value.
        TRecordColumns one;
        if (!one.add(c->name, it.value(), ruleOf(*c))) {
            const QString caption = ColumnCaptionScope::CaptionOf(c->name);
            *error = caption.isEmpty() ? one.error() : QStringLiteral("%1：%2").arg(caption, one.error());
            return false;
        }
        QVariant v = one.values().first();
        if (!CheckColumnValue(table, c->name, v, error))
            return false;
        *sets << c->name + QStringLiteral("=?");
        *values << v;
    }
    return true;
}

QString UpdateRow(const QString& table, const QHash<QString, QString>& fields, const QStringList& fixed, const QString& where,
                  const SqlParams& whereValues)
{
    QStringList sets;
    SqlParams values;
    QString error;
    if (!Assignments(table, fields, fixed, &sets, &values, &error))
        return error;
    // The placeholders of the set list come first in the text, so the where values must follow:
    // "Pay=?" with "ID=?" binds the pay, then the ID.
    values << whereValues;
    int changed = 0;
    if (!ExecStep(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QLatin1Char(',')), where), values, &error,
                  &changed))
        return error;
    return changed == 0 ? kRowGone : QString();
}

}  // namespace typedrow

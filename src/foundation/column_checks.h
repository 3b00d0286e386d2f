#pragma once
#include "foundation/decimal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Values checked against the declared schema before a writer binds them, so
// that both engines refuse the same values with the same message naming the
// field as the clerk sees it (the caller gives the window's label or the
// sheet's heading; without one the column is named): a varchar(n)/char(n) holds at most n characters (SQLite would store
// any length, PostgreSQL would answer in its own words), a numeric(p,s) takes
// an exact decimal that fits p digits once rounded to s decimals (never
// "1,234.50", "nan" or "inf"), an integer column a whole number in range.

// An amount as typed: a plain exact decimal ("-1234.5", ".25", "1e3"; no
// thousands separators, no NaN or infinity). Invalid otherwise, with *error
// naming the field.
Decimal ParseAmount(const QString& field, const QString& text, QString* error = nullptr);

// Checks one value bound for table.column and replaces it by the form to
// bind: a numeric as its exact decimal text rounded to the column's scale.
// NULL values and columns not declared pass unchanged. False with *error
// ("<caption>的内容超过 n 个字符", or "字段“<column>”..." without a caption)
// when the value does not fit.
bool CheckColumnValue(const QString& table, const QString& column, QVariant& value, QString* error,
                      const QString& caption = QString());
// The same against a declared column found once (bulk writers).
namespace schema { struct Column; }
bool CheckColumnValue(const schema::Column& column, QVariant& value, QString* error, const QString& caption = QString());
// A number a clerk typed or a file brought, as a writer binds it for
// table.column: blank text binds NULL; otherwise `amount` (the text's value,
// read by the writer's own rule) rounded to the column's scale (a column not
// declared holds money: 2 decimals, 16 whole digits). False with *error
// naming the field and quoting the text when the value does not fit, also
// when the rounding itself overflows ("<caption>的值'<text>'超出范围（最多
// 16 位整数）"), or when `amount` is invalid ("...不是有效的数值"); *bound is
// then NULL and must not be written.
bool BindTypedNumber(const QString& table, const QString& column, const QString& caption, const QString& text,
                     const Decimal& amount, QVariant* bound, QString* error);
// The same for a row of columns and their values (in the same order), with
// the fields' captions in that order (a missing or empty one: the column).
bool CheckRowValues(const QString& table, const QStringList& columns, QList<QVariant>& values, QString* error,
                    const QStringList& captions = QStringList());

// The fields of a save as the window shows them: while one lives, a check
// made without a caption names a column it holds by that caption (a window's
// label: "单位名称：" names 单位名称). The entry windows make one around
// their save from their fields' labels; the innermost one counts.
class ColumnCaptionScope
{
public:
    explicit ColumnCaptionScope(const QHash<QString, QString>& captions);   // column -> label
    ~ColumnCaptionScope();
    ColumnCaptionScope(const ColumnCaptionScope&) = delete;
    ColumnCaptionScope& operator=(const ColumnCaptionScope&) = delete;
    // The caption the scopes give a column, or empty.
    static QString CaptionOf(const QString& column);

private:
    QHash<QString, QString> m_captions;   // lower-case column -> caption
    ColumnCaptionScope* m_outer = nullptr;
};

// A text a clerk typed, bound by a save of its own for table.column: checked
// as CheckColumnValue checks it, the refusal naming the field as the window
// shows it ("现档案号的内容超过 50 个字符"). Empty text passes.
bool CheckTypedText(const QString& table, const QString& column, const QString& caption, const QString& text,
                    QString* error);

// A base of insurance or a rate (a percentage) as a clerk types it or an
// agency's file brings it: never below 0; a base below 100,000,000 (a base
// of 1e9 would be stored and multiplied into totals of 1e11), a rate at
// most 100. Empty when the value is sound or invalid (blank), else the
// reason without the field's name ("不能小于0"), for the caller's message
// that names the cell or field.
QString BaseValueProblem(const Decimal& base);
QString RateValueProblem(const Decimal& rate);

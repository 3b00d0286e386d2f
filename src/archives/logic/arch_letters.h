#pragma once
#include "foundation/lookups.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace schema { class Schema; }

namespace archletters {

// The two letters of a person whose archive has left: the introduction
// letter (B_JSX, a cadre or a worker letter) and the wage transfer letter
// (B_GZMove). One letter of each kind per person; its number is drawn when
// it is first stored.

enum class TLetterKind { Intro, Wage };

// The window's caption, also the name of the letter's print layout:
// "档案转出证明信" or "工资转移介绍信".
QString LetterCaption(TLetterKind kind);

// The persons whose archive has left ("已转出"), with their company's name,
// customer type and industry type. Name: contained.
struct TLetterFilter {
    QString unitId, prsName;
    enum Type { All, Worker, Cadre } type = All;   // the introduction letter's 全部/职工/干部
};
SqlFragment LetterPersonsSql(TLetterKind kind, const TLetterFilter& f);

// A date of the form in its three free fields.
struct TDateParts {
    QString year, month, day;
    bool operator==(const TDateParts&) const = default;
};
TDateParts DateParts(const QDate& date);
// The stored value's parts; empty parts when it holds no date.
TDateParts DatePartsOf(const QVariant& stored);

// A letter as its form shows it: texts and dates by column (lower case).
struct TLetter {
    qint64 id = 0;                         // the stored letter; 0 while only proposed
    QString prsId;
    QHash<QString, QString> text;          // code included (empty until stored)
    QHash<QString, TDateParts> dates;
    QString value(const QString& column) const { return text.value(column); }
};

// The form's text columns and date columns of a kind.
const QStringList& LetterTextColumns(TLetterKind kind);
const QStringList& LetterDateColumns(TLetterKind kind);

// The introduction letter's type from the person's cadre/worker mark:
// "工人" or "1" give "职工", anything else "干部"; and the title of a type.
QString IntroTypeOf(const QString& grgb);
QString IntroTitleOf(const QString& type);

// The person's stored letter, or false (*error empty when he has none).
bool LoadLetter(TLetterKind kind, const QString& prsId, TLetter* letter, QString* error);
// A new letter for the person with the form's defaults, from his row, his
// company and the server's date.
TLetter ProposeLetter(TLetterKind kind, const QString& prsId);

enum class TLetterSave { Saved, BadDate, Stale, Failed };
// 保存: a proposed letter is inserted with the next number (drawn now, in
// the same transaction), a stored one updated by its ID. The introduction
// letter's date is the server's date of storing. Dates whose three fields
// make no date refuse with "<报到/介绍信/工资发至>日期不正确，请重新输入！".
// On Saved the letter holds its ID, number and dates as stored; otherwise
// *message says why and nothing is written.
TLetterSave SaveLetter(TLetterKind kind, TLetter* letter, QString* message);

// The stored letter's row, for its print.
SqlFragment LetterPrintSql(TLetterKind kind, qint64 id);

// The print layouts of both letters, laid out like their forms; planted
// once in a database that has none of that name.
QByteArray LetterLayout(TLetterKind kind);
void DeclareLetterLayouts(schema::Schema& s);

}  // namespace archletters

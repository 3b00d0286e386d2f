#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class QDate;

namespace schema { class Schema; }
struct SqlFragment;

namespace letters {

// Certificate letters: templates (d_zmxtype), the placeholders that fill
// their bodies (d_zmxpara) and the letters issued (b_zmx).

void DeclareLetterTables(schema::Schema& s);

// What a placeholder becomes when its statement gives nothing: room for
// handwriting.
QString LetterBlank();

// Fills a letter body for a person: for each placeholder in table order,
// every occurrence of its name (matched in the same letter case) becomes the
// first column of the first row of its statement, run with "@prsid" bound to
// the person's code. A statement that is not a single read-only SELECT,
// fails or gives nothing leaves LetterBlank(). Each placeholder works on the
// text the previous ones left.
QString FillLetterPlaceholders(const QString& text, const QString& prsId);

struct TLetterTemplate {
    QString typeName, title, nr1, nr2, nr3, dw;
};
// The first template of that name; false when there is none.
bool FindLetterTemplate(const QString& typeName, TLetterTemplate& out);
// The template names in table order (equal names repeat).
QStringList LetterTemplateNames();
// Adds a template. Refuses (false, *error the message) without a name
// ("证明信名称不能空！") or a body ("证明信内容不能空！").
bool AddLetterTemplate(const TLetterTemplate& t, QString* error);
// Deletes a template at once.
bool DeleteLetterTemplate(const QVariant& id, QString* error);

// The foot date of a letter: "yyyy年MM月dd日".
QString LetterDateText(const QDate& date);

struct TLetter {
    QString typeName, title, unitId, prsName, prsId, nr1, nr2, nr3, dw, rq;
};
// Records an issued letter with the server date and the operator's name.
// Refuses (false, *error the message) without a template name or a person.
bool SaveLetter(const TLetter& letter, QString* error);

// The name of the letter's print layout and the variables it may declare.
QString LetterLayoutName();
QStringList LetterReportVariables();

// The issued letters, newest first; a non-administrator sees only his own.
SqlFragment IssuedLettersSQL();

}  // namespace letters

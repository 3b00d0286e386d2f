#pragma once
#include <QString>

namespace prsidentity {

// Identity numbers of persons (PrsCode): 15 or 18 characters, stored in the
// 18-character form; "LS" + 16 digits for a person without one. Person codes
// (PrsID): "P" + 6 digits.

inline const QString kPrsCodeWrong = QStringLiteral("身份证号错误，请重新输入！");

// Empty when the number can be stored, else the message to show: a length
// other than 15 or 18, or a 15-character number with a character that is not
// a digit (it has no 18-character form). The characters of an 18-character
// number are not checked, so a temporary number passes.
QString CheckPrsCode(const QString& code);
// The stored form: a 15-character number as its 18-character form, any
// other as typed; the check letter in capitals ("X").
QString PrsCode18(const QString& code);
// yyyy-MM-dd derived from a 15- or 18-character number; empty otherwise.
QString PrsBirthday(const QString& code);
// "女" for an even sex digit (15th of 15, 17th of 18 characters), "男" for an
// odd one; `current` for any other character or length.
QString PrsSex(const QString& code, const QString& current);

// The next temporary number "LS" + 16 digits and the next person code
// "P" + 6 digits over E_UnitPerson; empty when the database cannot answer.
QString NextTempPrsCode();
QString NextPrsID();

// True when a stored person has the typed number as PrsCode or its
// 18-character form as PrsCode18 (any client company, any state), whatever
// the case of the check letter (numbers are stored in capitals). Both
// comparisons are plain column equalities, answered by the indexes of the
// two columns.
bool PrsCodeTaken(const QString& code, bool* ok = nullptr);
// The statement of that test (for its plan).
QString PrsCodeTakenSql();

}  // namespace prsidentity

#pragma once
#include <QString>

#include <functional>
#include <optional>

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

// One person per identity number, whatever step stores him. Every step that
// may store a new person (the person import, the change import's and the
// change register's additions, hiring, the person and personal-client
// entries) runs one rule inside its transaction:
// 1. LockNewPersons as the transaction's first statement: the one key of all
//    these steps (one key, not one a number: an import of many thousand
//    persons would otherwise fill the server's lock table);
// 2. its duplicate test by PrsCode18, the stored 18-character form, never by
//    the typed PrsCode (a person stored with his 15-digit number is found);
// 3. NewPersonsLookedUp, once, right after that test;
// 4. the writes; the clerk is asked nothing while the key is held.
inline const QString kNewPersonLock = QStringLiteral("person-import");
bool LockNewPersons(QString* error = nullptr);
void NewPersonsLookedUp();
// A test's hook, called by NewPersonsLookedUp (a test holds a clerk there).
void SetNewPersonsLookedUpHook(std::function<void()> hook);

// The rule's steps 1 to 3 for one person: inside the caller's transaction,
// whether a person is stored under the 18-character form `code18` (with the
// name `name` as well, when it is not empty); nothing when the lock or the
// test failed (*error says why).
std::optional<bool> LockAndFindNewPerson(const QString& code18, const QString& name, QString* error);

}  // namespace prsidentity

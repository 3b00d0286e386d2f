/*
 * Checks identity numbers, derives birthday and sex from them, gives out the next person codes and
 * looks for a number among the stored persons. PrsCodeTaken answers without a lock.
 * LockAndFindNewPerson takes the new-person lock before it looks, so its answer holds for an
 * insert only while that lock is kept.
 */
#include "clients/logic/person_identity.h"

#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

namespace prsidentity {

// An empty result means accepted. Eighteen characters pass by length, while fifteen must also
// convert to the long form.
QString CheckPrsCode(const QString& code)
{
    if (code.size() == 18)
        return QString();
    if (code.size() != 15)
        return kPrsCodeWrong;
    bool convertible = false;
    IDCard15To18(code, &convertible);
    return convertible ? QString() : kPrsCodeWrong;
}

QString PrsCode18(const QString& code)
{
    return IDCardKey18(code);
}

QString PrsBirthday(const QString& code)
{
    return GetBirthdayByIDCard(code);
}

// The sex digit is the last of 15 characters or the 17th of 18; odd is male, even female, so a 4
// gives 女. Another length or a non-digit there keeps `current`.
QString PrsSex(const QString& code, const QString& current)
{
    int at = -1;
    if (code.size() == 15)
        at = 14;
    else if (code.size() == 18)
        at = 16;
    if (at < 0)
        return current;
    const QChar c = code.at(at);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return current;
    return (c.unicode() - '0') % 2 == 0 ? QStringLiteral("女") : QStringLiteral("男");
}

QString NextTempPrsCode()
{
    return GetMaxCode(QStringLiteral("E_UnitPerson"), QStringLiteral("prscode"), QStringLiteral("LS"), 16);
}

QString NextPrsID()
{
    return GetMaxCode(QStringLiteral("E_UnitPerson"), QStringLiteral("prsid"), QStringLiteral("P"), 6);
}

QString PrsCodeTakenSql()
{
    return QStringLiteral("select 1 from E_UnitPerson where PrsCode=? or PrsCode18=?");
}

// False with *ok false means the query failed, not that the number is free.
bool PrsCodeTaken(const QString& code, bool* ok)
{
    bool good = false;
    const QVariant v = GetValue(PrsCodeTakenSql(), {code.toUpper(), PrsCode18(code)}, &good);
    if (ok)
        *ok = good;
    return v.isValid();
}

namespace {
std::function<void()>& lookedUpHook()
{
    static std::function<void()> hook;
    return hook;
}
}  // namespace

bool LockNewPersons(QString* error)
{
    return LockStep(kNewPersonLock, error);
}

void NewPersonsLookedUp()
{
    if (lookedUpHook())
        lookedUpHook()();
}

void SetNewPersonsLookedUpHook(std::function<void()> hook)
{
    lookedUpHook() = std::move(hook);
}

// No value means the lock or the read failed; callers must not take it for "not found".
std::optional<bool> LockAndFindNewPerson(const QString& code18, const QString& name, QString* error)
{
    if (!LockNewPersons(error))
        return std::nullopt;
    QString sql = QStringLiteral("select 1 from E_UnitPerson where PrsCode18=?");
    SqlParams params{code18};
    if (!name.isEmpty()) {
        sql += QStringLiteral(" and PrsName=?");
        params << name;
    }
    bool ok = false;
    const QVariant found = GetValue(sql, params, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("无法读取人员信息");
        return std::nullopt;
    }
    NewPersonsLookedUp();
    return found.isValid();
}

}  // namespace prsidentity

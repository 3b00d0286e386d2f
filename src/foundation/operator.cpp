/*
 * Checks an operator's code and password against a_operator, fills the global OperatorInfo and
 * stores passwords as salted PBKDF2 hashes. CheckOperatorPassword does the comparison for both
 * Login and VerifyOperatorPassword; its legacy flag tells them to write a new hash while the typed
 * text is still at hand. Login checks the password first, then reads department and group, and
 * fills OperatorInfo only once all of this has succeeded. New hashes take their round count from
 * g_iterations, while a stored hash is checked with the count it carries.
 */
#include "foundation/operator.h"

#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/string_cipher.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <openssl/evp.h>

TOperator* LoginOperator = nullptr;

namespace {
const QLatin1String kHashScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kDefaultIterations = 600000;
// A stored count above this is not a hash of ours (a login would hang on it).
constexpr int kMaxIterations = 10000000;
int g_iterations = kDefaultIterations;

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes; empty on failure.
QByteArray derive(const QString& plain, const QByteArray& salt, int iterations)
{
    const QByteArray pass = plain.toUtf8();
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pass.constData(), int(pass.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return QByteArray();
    return out;
}

// Goes through every byte instead of leaving at the first difference, so the time taken does not
// tell how many leading bytes agree. The differences are gathered by OR: 0x41 against 0x43 leaves
// 0x02 in diff, and no later equal pair can clear it.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QString text(const QSqlQuery& q, const char* field)
{
    return VariantToText(q.value(QLatin1String(field)));
}

// The stored password of an operator; *found false when there is no row.
bool readStoredPassword(const QString& oprCode, QString* stored, bool* found)
{
    QSqlQuery q;
    if (!OpenQuery(q, QStringLiteral("select opr_pass from a_operator where opr_code=?"), {oprCode}, nullptr, true))
        return false;
    *found = q.next();
    *stored = *found ? VariantToText(q.value(0)) : QString();
    return true;
}

// To be called only after plain has matched the stored value, since it overwrites without a check.
// When the write fails the old value stays, and the next successful check asks for the replacement
// again.
void replaceLegacyPassword(const QString& oprCode, const QString& plain)
{
    ExecSQLCmd(QStringLiteral("update a_operator set opr_pass=? where opr_code=?"),
               {HashOperatorPassword(plain), oprCode});
}
}  // namespace

QString LoginFailedText() { return QStringLiteral("用户名或口令错误！"); }
QString LoginGroupMissingText() { return QStringLiteral("数据完整性错误！操作员所在组在数据库中没有定义！"); }

int PasswordHashIterations() { return g_iterations; }
// Kept within 1 to 10000000, so that no new hash carries a count that CheckOperatorPassword
// refuses.
void SetPasswordHashIterations(int iterations) { g_iterations = qBound(1, iterations, kMaxIterations); }

QString HashOperatorPassword(const QString& plain)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray hash = derive(plain, salt, g_iterations);
    // Base64 text contains no "$", so splitting at that sign gives back exactly four parts. The 16
    // salt bytes become 24 characters and the 32 hash bytes 44.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kHashScheme)
        .arg(g_iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool IsOperatorPasswordHash(const QString& stored) { return stored.startsWith(kHashScheme + QLatin1Char('$')); }

bool CheckOperatorPassword(const QString& stored, const QString& typed, bool* legacy, QString* error)
{
    if (legacy)
        *legacy = false;
    if (IsOperatorPasswordHash(stored)) {
        const QStringList parts = stored.split(QLatin1Char('$'));
        bool ok = false;
        // Any number of parts other than four leaves ok false and is refused below. The later
        // value() calls give an empty string for a missing part, so a short value can be taken
        // apart without an index check.
        const int iterations = parts.size() == 4 ? parts.at(1).toInt(&ok) : 0;
        const QByteArray salt = QByteArray::fromBase64(parts.value(2).toLatin1());
        const QByteArray hash = QByteArray::fromBase64(parts.value(3).toLatin1());
        if (!ok || iterations <= 0 || iterations > kMaxIterations || salt.isEmpty() || hash.size() != kHashBytes) {
            // The stored value is never shown: it says the same as a wrong password.
            if (error)
                *error = LoginFailedText();
            return false;
        }
        const QByteArray derived = derive(typed, salt, iterations);
        if (derived.isEmpty() || !sameBytes(derived, hash))
            return false;
        // A hash made with fewer rounds than new ones is renewed.
        if (legacy && iterations < g_iterations)
            *legacy = true;
        return true;
    }
    // The old forms: empty (only an empty password), or the cipher text.
    if (legacy)
        *legacy = true;
    // The flag is already set although the match is not yet known, so callers act on it only after
    // a true result.
    if (stored.isEmpty())
        return typed.isEmpty();
    bool ok = false;
    const QString plain = SystemCipher().DecryptStr(stored, &ok);
    if (!ok) {
        if (error)
            *error = LoginFailedText();
        return false;
    }
    return plain == typed;
}

bool TOperator::Login(QString& Message)
{
    // Cleared first, so a failed second attempt does not keep an earlier success. OperatorInfo is
    // left as it was on every failure.
    FLoginOK = false;
    QSqlQuery q;
    QString err;
    // The code is matched regardless of case. Should two codes differ only in case, the ordering
    // decides which row is used, as only the first is read.
    if (!OpenQuery(q,
                   QStringLiteral("select opr_code,Opr_Name,DEPT_ID,Grp_Code,Sex,Birthday,Address,Phone,Fax,Post,"
                                  "HandPhone,E_Mail,Remark,if_admin,if_alldept,DataLevel,opr_pass "
                                  "from a_operator where lower(opr_code)=lower(?) order by opr_code"),
                   {FOprCode}, &err, true)) {
        Message = err;
        return false;
    }
    if (!q.next()) {
        Message = LoginFailedText();
        return false;
    }
    // The new record is published only when the log-in succeeds.
    TOperatorInfo info;
    info.OprCode = text(q, "opr_code");
    info.OprName = text(q, "Opr_Name");
    info.DeptInfo.DeptID = text(q, "DEPT_ID");
    info.GroupInfo.GrpCode = text(q, "Grp_Code");
    info.Sex = text(q, "Sex");
    // Keeps the date of a value stored with a time: "1980-05-01 00:00:00" becomes "1980-05-01".
    info.Birthday = text(q, "Birthday").left(10);
    info.Address = text(q, "Address");
    info.Phone = text(q, "Phone");
    info.Fax = text(q, "Fax");
    info.Post = text(q, "Post");
    info.HandPhone = text(q, "HandPhone");
    info.EMail = text(q, "E_Mail");
    info.Remark = text(q, "Remark");
    info.IfAdmin = text(q, "if_admin");
    info.IfAllDept = text(q, "if_alldept");
    info.DataLevel = text(q, "DataLevel");
    const QString stored = text(q, "opr_pass");
    // Every needed value has been copied out by now; q is used again for the department and the
    // group.
    q.finish();

    bool legacy = false;
    QString readError;
    if (!CheckOperatorPassword(stored, FPassword, &legacy, &readError)) {
        Message = readError.isEmpty() ? LoginFailedText() : readError;
        return false;
    }

    if (OpenQuery(q,
                  QStringLiteral("select Dept_Name,Charge_Prs,short_name,English_name,Dept_Level,Dept_Phone,"
                                 "Dept_Link,Remark,SUPER_ID from e_Dept where Dept_ID=?"),
                  {info.DeptInfo.DeptID}, &err, true)) {
        // An operator whose department has no row is still let in, with an empty name and level 0;
        // only a failed query ends the log-in. The group below is stricter.
        if (q.next()) {
            TDeptInfo& d = info.DeptInfo;
            d.DeptName = text(q, "Dept_Name");
            d.ChargePrs = text(q, "Charge_Prs");
            d.ShortName = text(q, "short_name");
            d.EnglishName = text(q, "English_name");
            d.DeptLevel = q.value(QStringLiteral("Dept_Level")).toInt();
            d.DeptPhone = text(q, "Dept_Phone");
            d.DeptLink = text(q, "Dept_Link");
            d.Remark = text(q, "Remark");
            d.SuperID = text(q, "SUPER_ID");
        }
        q.finish();
    } else {
        Message = err;
        return false;
    }

    if (!OpenQuery(q, QStringLiteral("select Grp_Name,Remark from a_group where Grp_Code=?"),
                   {info.GroupInfo.GrpCode}, &err, true)) {
        Message = err;
        return false;
    }
    if (!q.next()) {
        // An operator whose group is not defined is not let in.
        Message = LoginGroupMissingText();
        return false;
    }
    info.GroupInfo.GrpName = text(q, "Grp_Name");
    info.GroupInfo.Remark = text(q, "Remark");
    q.finish();

    // Uses the code as read from the row, not as typed: the update compares without lower(), so
    // "abc" typed for a stored "ABC" could miss the row.
    if (legacy)
        replaceLegacyPassword(info.OprCode, FPassword);
    OperatorInfo = info;
    FLoginOK = true;
    Message.clear();
    return true;
}

QStringList TOperator::GetOperatorCodes()
{
    QStringList codes;
    QSqlQuery q;
    // A failed query gives the same empty list as a table without operators.
    if (!OpenQuery(q, QStringLiteral("select opr_code from a_operator order by opr_code")))
        return codes;
    while (q.next())
        codes << VariantToText(q.value(0));
    return codes;
}

bool VerifyOperatorPassword(const QString& oprCode, const QString& typed)
{
    QString stored;
    bool found = false;
    if (!readStoredPassword(oprCode, &stored, &found) || !found)
        return false;
    bool legacy = false;
    if (!CheckOperatorPassword(stored, typed, &legacy))
        return false;
    if (legacy)
        replaceLegacyPassword(oprCode, typed);
    return true;
}

bool SetOperatorPassword(const QString& oprCode, const QString& newPlain)
{
    // An update that matches no row is no SQL error, so this check is what reports an unknown
    // code.
    if (!RecordExists(QStringLiteral("select opr_code from a_operator where opr_code=?"), {oprCode}))
        return false;
    return ExecSQLCmd(QStringLiteral("update a_operator set opr_pass=? where opr_code=?"),
                      {HashOperatorPassword(newPlain), oprCode});
}

#pragma once
#include <QString>
#include <QStringList>

// Operator log-in and operator passwords.
//
// Passwords are stored in a_operator.opr_pass as a salted slow hash
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>". A value still in
// the old cipher form (or empty) is accepted as before and replaced by a hash
// at the login that presents it.

class TOperator
{
public:
    TOperator() = default;
    // The operator code and the password as typed; set before Login.
    QString FOprCode;
    QString FPassword;
    bool FLoginOK = false;

    // True when code and password are valid; OperatorInfo then describes the
    // operator (department and group filled). False with Message set.
    bool Login(QString& Message);
    // Every operator code, ordered.
    static QStringList GetOperatorCodes();
};

// The single instance the login window uses.
extern TOperator* LoginOperator;

// Checks a typed password against the operator's stored one (the password
// change and screen lock windows). A stored value in the old form that
// matches is replaced by a hash.
bool VerifyOperatorPassword(const QString& oprCode, const QString& typed);
// Stores a new password (as a hash) for the operator; true when written.
bool SetOperatorPassword(const QString& oprCode, const QString& newPlain);

// The stored form of a password (a fresh salt each time).
QString HashOperatorPassword(const QString& plain);
bool IsOperatorPasswordHash(const QString& stored);
// Compares a typed password with a stored value of any form. *legacy is set
// when the stored value is in the old form (or empty), or a hash of fewer
// rounds than new ones, and should be replaced; *error ("用户名或口令错误！",
// never the value) when the stored value cannot be read.
bool CheckOperatorPassword(const QString& stored, const QString& typed, bool* legacy = nullptr,
                           QString* error = nullptr);
// The iteration count of new hashes (600000). Only tests lower it.
int PasswordHashIterations();
void SetPasswordHashIterations(int iterations);

// Messages of the log-in.
QString LoginFailedText();       // "用户名或口令错误！"
QString LoginGroupMissingText(); // "数据完整性错误！操作员所在组在数据库中没有定义！"

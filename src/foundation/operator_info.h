#pragma once
#include <QString>

// The logged-in operator, filled at login.
struct TGroupInfo {
    QString GrpCode, GrpName, Remark;
};

struct TDeptInfo {
    QString DeptID, DeptName, ShortName, EnglishName;
    int DeptLevel = 0;
    QString ChargePrs, DeptPhone, DeptLink, Remark, SuperID;
};

struct TOperatorInfo {
    QString OprCode, OprName;
    QString Password;  // never the typed password: checks go against the stored hash
    QString Sex;
    QString Birthday;  // yyyy-MM-dd, empty when not stored
    QString Post, Address, Phone, Fax, HandPhone, EMail, Remark;
    TGroupInfo GroupInfo;
    TDeptInfo DeptInfo;
    QString IfAdmin, IfAllDept, DataLevel;
};

extern TOperatorInfo OperatorInfo;

#pragma once
#include "foundation/business_records.h"
#include "foundation/record_writer.h"

#include <QString>
#include <QStringList>

// Record writers of client companies (E_UnitInfo), persons (E_UnitPerson with
// their contracts E_PrsContract and client history E_UnitPrsRela), contacts
// (E_UnitLinkMan) and customer opinions (B_UserIdea).
//
// Every field is a text (empty = not given) unless declared int. Dates are
// yyyy-MM-dd texts, amounts and rates decimal texts. A text column always
// stores the field (an empty text as an empty string); a date or amount
// column stores NULL when the field is empty. Every value is bound.
//
// Each writer runs its statements in one transaction: either everything is
// stored or nothing. A failure is reported as a save's failure (see
// ReportSaveFailure) and the writer returns false.

namespace records {

// Field names follow the columns they fill (ImagePath: a picture file to
// store as the photo; TPersonInfo.PrsState: the state of the history row).
struct TUnitInfo {
    QString Dept_ID, UnitID, UnitName, UnitSource, ShortName, boolA01, boolA06, boolA05;
    QString boolA04, boolA03, boolA02, UnitA01Code, UnitA06Code, UnitA05Code, UnitA04Code, UnitA03Code;
    QString UnitA02Code, inA01Date, inA06Date, inA05Date, inA04Date, inA03Date, inA02Date, UnitA01State;
    QString UnitA06State, UnitA05State, UnitA04State, UnitA03State, UnitA02State, CustomType, RegFund, CorpSize;
    QString CorpPrsCount, ComeMarket, MarketPlace, ServiceItem, VocaType, LegalPrsName, LegalPrsPhone, LegalPrsCert;
    QString LegalPrsCode, LinkPrsName, LinkPrsSex, LinkPrsPhone, LinkPrsFax, LinkPrsCert, LinkPrsCode, LinkPrsBirth;
    QString LinkPrsAnimal, LinkPrsDept, LinkPrsDuty, LinkPrsHomePhone, LinkPrsHomeAddr, LinkPrsMobile, LinkPrsEmail, LinkPrsFond;
    QString LinkPrsEdu, LinkPrsboolMarry, LinkPrsWork, ChargeBy, A01ChargeBy, A05ChargeBy, A03ChargeBy, A04ChargeBy;
    QString A06ChargeBy, A02ChargeBy, Http, Address, Post, Phone, ManageFee, TieShui;
    QString BankName, AccountName, AccountCode, DateName1, Date1, DateName2, Date2, WorkRange;
    QString boolChargeWage;
    int WageDate = 0;
    QString WageType, Remark, DeveLopPrs, DeveLopDate, DeveLopDept, BillBegin, CWCode, NSRCode;
    QString A01SubType, A02SubType, A03SubType, A04SubType, A05SubType, A06SubType, ManageType, FixedType;
    QString UnitIntState;
};

struct TPersonInfo {
    QString PrsID, boolPersonal, PrsName, CustomType, PrsType, PrsCode, boolA01, boolA06;
    QString boolA05, boolA04, boolA03, boolA02, UnitA01Code, PrsA01Code, PrsA06Code, PrsA05Code;
    QString PrsA04Code, PrsA03Code, PrsA02Code, PrsA01Remark, PrsA06Remark, PrsA05Remark, PrsA04Remark, PrsA03Remark;
    QString PrsA02Remark, inA01Date, inA06Date, inA05Date, inA04Date, inA03Date, inA02Date, PrsA01State;
    QString PrsA06State, PrsA05State, PrsA04State, PrsA03State, PrsA02State, Sex, Birthday, Nation;
    QString PrsStatus, SpecWork, PrsState, Remark, EmpCode, ImagePath, HKKind, HKAddress;
    QString boolMarry, boolChild, ChildRegDate, ChildDate, PolityVisage, Native;
    int WorkAge = 0;
    QString WorkDate, GraduteSchool, GraduteDate, HighestEdu, SpecName, Address, Post, HomeAddress;
    QString Mobile, HomePhone, Email, BankAccount, AccountName, BankName, UnitID, UnitPrsID;
    QString Laborform, SendDate, ContractBeginDate, ContractEndDate, ContractType, Duty, ContractStopDate, UnitName;
    QString SubUnitName, DeptName, WorkStation, WorkPhone, ArchCode, JYSYZH, LDSCH, ArchType;
    QString ArchNeed, ArchPlace, boolZR, ZRBy, ZRDate, ZRUnitName, boolArch, ArchBy;
    QString ArchDate, boolXJ, XJBy, XJDate, boolLH, LHBy, LHDate, LHPlace;
    QString FromPrsName, FromUnitName, ArchManage, ArchOrgin, other1, other2, other3, other4;
    QString other5, other6, other7, other8, other9, other10, other11, other12;
    QString other13, other14, other15, other16, other17, other18, other19, other20;
    QString archremark, AgedBookState, MediBookState, A01Fixed, A02Fixed, A03Fixed, A04Fixed, A05Fixed;
    QString A06Fixed, UnitA02Code, UnitA03Code, UnitA04Code, UnitA05Code, UnitA06Code, A01Basic, A02Basic;
    QString A03Basic, A04Basic, A05Basic, A06Basic, A01UnitRate, A02UnitRate, A03UnitRate, A04UnitRate;
    QString A05UnitRate, A06UnitRate, A01PrsRate, A02PrsRate, A03PrsRate, A04PrsRate, A05PrsRate, A06PrsRate;
    QString A01SubType, A02SubType, A03SubType, A04SubType, A05SubType, A06SubType, A01SubTypeName, A02SubTypeName;
    QString A03SubTypeName, A04SubTypeName, A05SubTypeName, A06SubTypeName, ManageFee, PrsIntState;
};

struct TLinkManInfo {
    QString PrsID, PrsName, PrsCode, Sex, Birthday, PrsState, Remark, ImagePath;
    QString boolMarry, WorkDate, GraduteSchool, GraduteDate, HighestEdu, SpecName, UnitAddress, UnitPost;
    QString HomeAddress, HomePost, PostTo, Mobile, UnitPhone, UnitFax, UnitPhone1, UnitPhone2;
    QString HomePhone, HandPhone, Email, Duty, UnitID, UnitName, DeptName, WorkStation;
    QString Tech, Animal, ActName, boolMain, fond, QQ, QQName, MSN;
    QString MSNName, WorkInfo, OtherInfo;
};

struct TUserIdeaInfo {
    QString UnitID, UnitName, PrsID, PrsName, SortName, IdeaDate, Idea, Resolve;
    QString ResolveDate, DoPrs, Remark, UserIdeaReturn, UserOpinion;
};

// The column map of each record, derived from its writers' rules: copies
// into the record every field whose column `values` holds (any letter case),
// or only those of `only` when it is given. Fields the values do not hold
// stay as they are; WorkAge and WageDate are ints of their own.
void ReadValues(TUnitInfo& info, const TRecordValues& values);
void ReadValues(TPersonInfo& info, const TRecordValues& values, const QStringList& only = {});
void ReadValues(TLinkManInfo& info, const TRecordValues& values);
void ReadValues(TUserIdeaInfo& info, const TRecordValues& values);

// Inserts a client company (UnitID made by the caller); UnitState "正常" when
// UnitIntState is "2"; ByTime and ByOprName from the server date and operator.
bool InsertUnitInfo(TUnitInfo UnitInfo);
// Rewrites the company of row ID (the integer identity) except UnitID,
// UnitIntState, UnitState, ByTime and ByOprName. True also when no row has ID.
bool UpdateUnitInfo(TUnitInfo UnitInfo, const QString& ID);

// Inserts a person (PrsID made by the caller) with its photo, fills missing
// insurance defaults from the client, and writes the first contract row and
// the client history row.
bool InsertPersonInfo(TPersonInfo PersonInfo);
// A new person as a step stores him: in one transaction (a savepoint inside
// the caller's), the rule of person_identity.h (the key of all steps that
// store new persons, then the test by the 18-character form of p.PrsCode,
// and by the name `sameName` too when it is not empty), then the next person
// code into p.PrsID and the rows of InsertPersonInfo. Taken: such a person is
// stored, nothing written. Failed: nothing written, *error says why; nothing
// is shown, so that a caller with a transaction of its own shows it after
// that transaction has ended.
enum class TNewPersonSave { Stored, Taken, Failed };
TNewPersonSave InsertNewPerson(TPersonInfo& p, const QString& sameName, QString* error);
// Rewrites the person of row ID except the archive movement columns (the
// client's row read for share first: a client gone is refused with
// "单位不存在：<client>", nothing written), fills
// missing insurance defaults, replaces the photo when ImagePath is given and
// adds a history row for a client the person has none for.
bool UpdatePersonInfo(TPersonInfo PersonInfo, const QString& ID);
// Rewrites only the 22 archive columns of row ID.
bool UpdatePersonArchInfo(TPersonInfo PersonInfo, const QString& ID);
// Renews (Renew true) or stops the person's labour contract. The person's
// client is read again in the transaction: a person filed under another
// client than PersonInfo.UnitID (moved since the dialog was loaded), or gone,
// is refused with nothing written (kContractPersonMoved /
// kContractPersonGone under "提示").
bool SavePrsContract(TPersonInfo PersonInfo, const QString& PrsID, bool Renew);
inline const QString kContractPersonMoved =
    QStringLiteral("该人员的所在单位已被他人更改，本次操作没有保存，请关闭后重新打开本窗口！");
inline const QString kContractPersonGone = QStringLiteral("该人员已被他人删除，本次操作没有保存！");

// Inserts a contact under a new key "P" + 5 digits (the record's PrsID is
// not used) with its photo.
bool InsertLinkMan(TLinkManInfo LinkManInfo);
// Rewrites the contact of row ID except PrsID and PrsState; replaces the
// photo when ImagePath is given.
bool UpdateLinkMan(TLinkManInfo LinkManInfo, const QString& ID);

bool InsertUserIdea(TUserIdeaInfo UserIdeaInfo);
// Rewrites the 13 columns of the opinion of row ID (ByTime, ByOprName kept).
bool UpdateUserIdea(TUserIdeaInfo UserIdeaInfo, const QString& ID);

}  // namespace records

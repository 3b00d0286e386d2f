/*
 * Stores and loads client companies, persons, contacts and customer opinions as rows of their
 * tables. Rule tables tie column names to QString members, and the same tables drive both reading
 * a record and building its insert and update columns. A writer first checks ids, fields and
 * pictures, adds the derived columns and stamps, and only then opens a transaction for its
 * statements. Persons are the involved case: their saves also touch contracts, client history and
 * insurance defaults, so a failed step has to undo the earlier ones. Most failures go through one
 * shared report, while adding a new person can hand its reason to the caller.
 */
#include "clients/logic/client_records.h"
#include "accounts/logic/ledger_rows.h"
#include "clients/logic/person_identity.h"

#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

#include <QFile>
#include <QSqlQuery>

namespace records {

namespace {

// How a field is stored by one writer (the record writer's rules).
using Rule = TWriteRule;
// Short unqualified names, so that each row of the tables below stays readable. They must stand
// before FieldRule, whose archive member defaults to No.
constexpr Rule No = TWriteRule::No, Always = TWriteRule::Always, GivenDate = TWriteRule::GivenDate,
               GivenNumber = TWriteRule::GivenNumber, GivenInt = TWriteRule::GivenInt,
               GivenIntText = TWriteRule::GivenIntText, RequiredInt = TWriteRule::RequiredInt,
               GivenText = TWriteRule::GivenText;
using Columns = TRecordColumns;

// One column of a record type R, with a separate rule for each kind of writer. Keeping the rules
// side by side lets one table serve reading, insert, update and archive saves, so a column added
// to a table reaches all of them at once.
template <class R>
struct FieldRule {
    // Used both as the SQL column name and as the lookup key when a record is read back, so it has
    // to match the database column and not merely the C++ member.
    const char* name;
    // Only QString members can be listed. The address is taken relative to R, so one static table
    // serves whichever record is passed to addFields or readValues.
    QString R::*member;
    Rule insert;
    Rule update;
    // Tables without an archive save leave this out and get No. Only the person table spells it
    // out.
    Rule archive = No;
};

// UnitID is the one column here whose insert and update rules differ: Always on insert and No on
// update. UnitIntState, WageDate, UnitState and the ByTime and ByOprName stamps are not listed, so
// ReadValues does not fill them and the writers add those they need by hand.
const FieldRule<TUnitInfo> kUnitFields[] = {
    {"Dept_ID", &TUnitInfo::Dept_ID, Always, Always},
    {"UnitID", &TUnitInfo::UnitID, Always, No},
    {"UnitName", &TUnitInfo::UnitName, Always, Always},
    {"UnitSource", &TUnitInfo::UnitSource, Always, Always},
    {"ShortName", &TUnitInfo::ShortName, Always, Always},
    {"boolA01", &TUnitInfo::boolA01, Always, Always},
    {"boolA06", &TUnitInfo::boolA06, Always, Always},
    {"boolA05", &TUnitInfo::boolA05, Always, Always},
    {"boolA04", &TUnitInfo::boolA04, Always, Always},
    {"boolA03", &TUnitInfo::boolA03, Always, Always},
    {"boolA02", &TUnitInfo::boolA02, Always, Always},
    {"UnitA01Code", &TUnitInfo::UnitA01Code, Always, Always},
    {"UnitA06Code", &TUnitInfo::UnitA06Code, Always, Always},
    {"UnitA05Code", &TUnitInfo::UnitA05Code, Always, Always},
    {"UnitA04Code", &TUnitInfo::UnitA04Code, Always, Always},
    {"UnitA03Code", &TUnitInfo::UnitA03Code, Always, Always},
    {"UnitA02Code", &TUnitInfo::UnitA02Code, Always, Always},
    {"inA01Date", &TUnitInfo::inA01Date, GivenDate, GivenDate},
    {"inA06Date", &TUnitInfo::inA06Date, GivenDate, GivenDate},
    {"inA05Date", &TUnitInfo::inA05Date, GivenDate, GivenDate},
    {"inA04Date", &TUnitInfo::inA04Date, GivenDate, GivenDate},
    {"inA03Date", &TUnitInfo::inA03Date, GivenDate, GivenDate},
    {"inA02Date", &TUnitInfo::inA02Date, GivenDate, GivenDate},
    {"UnitA01State", &TUnitInfo::UnitA01State, Always, Always},
    {"UnitA06State", &TUnitInfo::UnitA06State, Always, Always},
    {"UnitA05State", &TUnitInfo::UnitA05State, Always, Always},
    {"UnitA04State", &TUnitInfo::UnitA04State, Always, Always},
    {"UnitA03State", &TUnitInfo::UnitA03State, Always, Always},
    {"UnitA02State", &TUnitInfo::UnitA02State, Always, Always},
    {"CustomType", &TUnitInfo::CustomType, Always, Always},
    {"RegFund", &TUnitInfo::RegFund, Always, Always},
    {"CorpSize", &TUnitInfo::CorpSize, Always, Always},
    {"CorpPrsCount", &TUnitInfo::CorpPrsCount, Always, Always},
    {"ComeMarket", &TUnitInfo::ComeMarket, Always, Always},
    {"MarketPlace", &TUnitInfo::MarketPlace, Always, Always},
    {"ServiceItem", &TUnitInfo::ServiceItem, Always, Always},
    {"VocaType", &TUnitInfo::VocaType, Always, Always},
    {"LegalPrsName", &TUnitInfo::LegalPrsName, Always, Always},
    {"LegalPrsPhone", &TUnitInfo::LegalPrsPhone, Always, Always},
    {"LegalPrsCert", &TUnitInfo::LegalPrsCert, Always, Always},
    {"LegalPrsCode", &TUnitInfo::LegalPrsCode, Always, Always},
    {"LinkPrsName", &TUnitInfo::LinkPrsName, Always, Always},
    {"LinkPrsSex", &TUnitInfo::LinkPrsSex, Always, Always},
    {"LinkPrsPhone", &TUnitInfo::LinkPrsPhone, Always, Always},
    {"LinkPrsFax", &TUnitInfo::LinkPrsFax, Always, Always},
    {"LinkPrsCert", &TUnitInfo::LinkPrsCert, Always, Always},
    {"LinkPrsCode", &TUnitInfo::LinkPrsCode, Always, Always},
    {"LinkPrsBirth", &TUnitInfo::LinkPrsBirth, GivenDate, GivenDate},
    {"LinkPrsAnimal", &TUnitInfo::LinkPrsAnimal, Always, Always},
    {"LinkPrsDept", &TUnitInfo::LinkPrsDept, Always, Always},
    {"LinkPrsDuty", &TUnitInfo::LinkPrsDuty, Always, Always},
    {"LinkPrsHomePhone", &TUnitInfo::LinkPrsHomePhone, Always, Always},
    {"LinkPrsHomeAddr", &TUnitInfo::LinkPrsHomeAddr, Always, Always},
    {"LinkPrsMobile", &TUnitInfo::LinkPrsMobile, Always, Always},
    {"LinkPrsEmail", &TUnitInfo::LinkPrsEmail, Always, Always},
    {"LinkPrsFond", &TUnitInfo::LinkPrsFond, Always, Always},
    {"LinkPrsEdu", &TUnitInfo::LinkPrsEdu, Always, Always},
    {"LinkPrsboolMarry", &TUnitInfo::LinkPrsboolMarry, Always, Always},
    {"LinkPrsWork", &TUnitInfo::LinkPrsWork, Always, Always},
    {"ChargeBy", &TUnitInfo::ChargeBy, Always, Always},
    {"A01ChargeBy", &TUnitInfo::A01ChargeBy, Always, Always},
    {"A05ChargeBy", &TUnitInfo::A05ChargeBy, Always, Always},
    {"A03ChargeBy", &TUnitInfo::A03ChargeBy, Always, Always},
    {"A04ChargeBy", &TUnitInfo::A04ChargeBy, Always, Always},
    {"A06ChargeBy", &TUnitInfo::A06ChargeBy, Always, Always},
    {"A02ChargeBy", &TUnitInfo::A02ChargeBy, Always, Always},
    {"Http", &TUnitInfo::Http, Always, Always},
    {"Address", &TUnitInfo::Address, Always, Always},
    {"Post", &TUnitInfo::Post, Always, Always},
    {"Phone", &TUnitInfo::Phone, Always, Always},
    {"ManageFee", &TUnitInfo::ManageFee, GivenNumber, GivenNumber},
    {"TieShui", &TUnitInfo::TieShui, GivenNumber, GivenNumber},
    {"BankName", &TUnitInfo::BankName, Always, Always},
    {"AccountName", &TUnitInfo::AccountName, Always, Always},
    {"AccountCode", &TUnitInfo::AccountCode, Always, Always},
    {"DateName1", &TUnitInfo::DateName1, Always, Always},
    {"Date1", &TUnitInfo::Date1, GivenDate, GivenDate},
    {"DateName2", &TUnitInfo::DateName2, Always, Always},
    {"Date2", &TUnitInfo::Date2, GivenDate, GivenDate},
    {"WorkRange", &TUnitInfo::WorkRange, Always, Always},
    {"boolChargeWage", &TUnitInfo::boolChargeWage, Always, Always},
    {"WageType", &TUnitInfo::WageType, Always, Always},
    {"Remark", &TUnitInfo::Remark, Always, Always},
    {"DeveLopPrs", &TUnitInfo::DeveLopPrs, Always, Always},
    {"DeveLopDate", &TUnitInfo::DeveLopDate, GivenDate, GivenDate},
    {"DeveLopDept", &TUnitInfo::DeveLopDept, Always, Always},
    {"BillBegin", &TUnitInfo::BillBegin, GivenNumber, GivenNumber},
    {"CWCode", &TUnitInfo::CWCode, Always, Always},
    {"NSRCode", &TUnitInfo::NSRCode, Always, Always},
    {"A01SubType", &TUnitInfo::A01SubType, Always, Always},
    {"A02SubType", &TUnitInfo::A02SubType, Always, Always},
    {"A03SubType", &TUnitInfo::A03SubType, Always, Always},
    {"A04SubType", &TUnitInfo::A04SubType, Always, Always},
    {"A05SubType", &TUnitInfo::A05SubType, Always, Always},
    {"A06SubType", &TUnitInfo::A06SubType, Always, Always},
    {"ManageType", &TUnitInfo::ManageType, GivenIntText, GivenIntText},
    {"FixedType", &TUnitInfo::FixedType, GivenInt, GivenInt},
};
// The third rule splits the work between UpdatePersonInfo and UpdatePersonArchInfo. Columns such
// as ArchPlace, boolZR and ZRDate carry No for update and a writing rule for archive, while
// ArchCode, ArchNeed and ArchManage carry Always in both, so either save writes them. PrsID and
// boolPersonal have No in both later rules. PrsIntState, PrsState, WorkAge, ContractStopDate and
// ImagePath are not listed, so a caller must fill them in the record by other means than
// ReadValues.
const FieldRule<TPersonInfo> kPersonFields[] = {
    {"PrsID", &TPersonInfo::PrsID, Always, No, No},
    {"boolPersonal", &TPersonInfo::boolPersonal, Always, No, No},
    {"PrsName", &TPersonInfo::PrsName, Always, Always, No},
    {"CustomType", &TPersonInfo::CustomType, Always, Always, No},
    {"PrsType", &TPersonInfo::PrsType, Always, Always, No},
    {"PrsCode", &TPersonInfo::PrsCode, Always, Always, No},
    {"boolA01", &TPersonInfo::boolA01, Always, Always, No},
    {"boolA06", &TPersonInfo::boolA06, Always, Always, No},
    {"boolA05", &TPersonInfo::boolA05, Always, Always, No},
    {"boolA04", &TPersonInfo::boolA04, Always, Always, No},
    {"boolA03", &TPersonInfo::boolA03, Always, Always, No},
    {"boolA02", &TPersonInfo::boolA02, Always, Always, No},
    {"UnitA01Code", &TPersonInfo::UnitA01Code, Always, Always, No},
    {"PrsA01Code", &TPersonInfo::PrsA01Code, Always, Always, No},
    {"PrsA06Code", &TPersonInfo::PrsA06Code, Always, Always, No},
    {"PrsA05Code", &TPersonInfo::PrsA05Code, Always, Always, No},
    {"PrsA04Code", &TPersonInfo::PrsA04Code, Always, Always, No},
    {"PrsA03Code", &TPersonInfo::PrsA03Code, Always, Always, No},
    {"PrsA02Code", &TPersonInfo::PrsA02Code, Always, Always, No},
    {"PrsA01Remark", &TPersonInfo::PrsA01Remark, Always, Always, No},
    {"PrsA06Remark", &TPersonInfo::PrsA06Remark, Always, Always, No},
    {"PrsA05Remark", &TPersonInfo::PrsA05Remark, Always, Always, No},
    {"PrsA04Remark", &TPersonInfo::PrsA04Remark, Always, Always, No},
    {"PrsA03Remark", &TPersonInfo::PrsA03Remark, Always, Always, No},
    {"PrsA02Remark", &TPersonInfo::PrsA02Remark, Always, Always, No},
    {"inA01Date", &TPersonInfo::inA01Date, GivenDate, GivenDate, No},
    {"inA06Date", &TPersonInfo::inA06Date, GivenDate, GivenDate, No},
    {"inA05Date", &TPersonInfo::inA05Date, GivenDate, GivenDate, No},
    {"inA04Date", &TPersonInfo::inA04Date, GivenDate, GivenDate, No},
    {"inA03Date", &TPersonInfo::inA03Date, GivenDate, GivenDate, No},
    {"inA02Date", &TPersonInfo::inA02Date, GivenDate, GivenDate, No},
    {"PrsA01State", &TPersonInfo::PrsA01State, Always, Always, No},
    {"PrsA06State", &TPersonInfo::PrsA06State, Always, Always, No},
    {"PrsA05State", &TPersonInfo::PrsA05State, Always, Always, No},
    {"PrsA04State", &TPersonInfo::PrsA04State, Always, Always, No},
    {"PrsA03State", &TPersonInfo::PrsA03State, Always, Always, No},
    {"PrsA02State", &TPersonInfo::PrsA02State, Always, Always, No},
    {"Sex", &TPersonInfo::Sex, Always, Always, No},
    {"Birthday", &TPersonInfo::Birthday, GivenDate, GivenDate, No},
    {"Nation", &TPersonInfo::Nation, Always, Always, No},
    {"PrsStatus", &TPersonInfo::PrsStatus, Always, Always, No},
    {"SpecWork", &TPersonInfo::SpecWork, Always, Always, No},
    {"Remark", &TPersonInfo::Remark, Always, Always, No},
    {"EmpCode", &TPersonInfo::EmpCode, Always, Always, No},
    {"HKKind", &TPersonInfo::HKKind, Always, Always, No},
    {"HKAddress", &TPersonInfo::HKAddress, Always, Always, No},
    {"boolMarry", &TPersonInfo::boolMarry, Always, Always, No},
    {"boolChild", &TPersonInfo::boolChild, Always, Always, No},
    {"ChildRegDate", &TPersonInfo::ChildRegDate, GivenDate, GivenDate, No},
    {"ChildDate", &TPersonInfo::ChildDate, GivenDate, GivenDate, No},
    {"PolityVisage", &TPersonInfo::PolityVisage, Always, Always, No},
    {"Native", &TPersonInfo::Native, Always, Always, No},
    {"WorkDate", &TPersonInfo::WorkDate, GivenDate, GivenDate, No},
    {"GraduteSchool", &TPersonInfo::GraduteSchool, Always, Always, No},
    {"GraduteDate", &TPersonInfo::GraduteDate, GivenDate, GivenDate, No},
    {"HighestEdu", &TPersonInfo::HighestEdu, Always, Always, No},
    {"SpecName", &TPersonInfo::SpecName, Always, Always, No},
    {"Address", &TPersonInfo::Address, Always, Always, No},
    {"Post", &TPersonInfo::Post, Always, Always, No},
    {"HomeAddress", &TPersonInfo::HomeAddress, Always, Always, No},
    {"Mobile", &TPersonInfo::Mobile, Always, Always, No},
    {"HomePhone", &TPersonInfo::HomePhone, Always, Always, No},
    {"Email", &TPersonInfo::Email, Always, Always, No},
    {"BankAccount", &TPersonInfo::BankAccount, Always, Always, No},
    {"AccountName", &TPersonInfo::AccountName, Always, Always, No},
    {"BankName", &TPersonInfo::BankName, Always, Always, No},
    {"UnitID", &TPersonInfo::UnitID, Always, Always, No},
    {"UnitPrsID", &TPersonInfo::UnitPrsID, Always, Always, No},
    {"Laborform", &TPersonInfo::Laborform, Always, Always, No},
    {"SendDate", &TPersonInfo::SendDate, GivenDate, GivenDate, No},
    {"ContractBeginDate", &TPersonInfo::ContractBeginDate, GivenDate, GivenDate, No},
    {"ContractEndDate", &TPersonInfo::ContractEndDate, GivenDate, GivenDate, No},
    {"ContractType", &TPersonInfo::ContractType, Always, Always, No},
    {"Duty", &TPersonInfo::Duty, Always, Always, No},
    {"UnitName", &TPersonInfo::UnitName, Always, Always, No},
    {"SubUnitName", &TPersonInfo::SubUnitName, Always, Always, No},
    {"DeptName", &TPersonInfo::DeptName, Always, Always, No},
    {"WorkStation", &TPersonInfo::WorkStation, Always, Always, No},
    {"WorkPhone", &TPersonInfo::WorkPhone, Always, Always, No},
    {"ArchCode", &TPersonInfo::ArchCode, Always, Always, Always},
    {"JYSYZH", &TPersonInfo::JYSYZH, Always, Always, Always},
    {"LDSCH", &TPersonInfo::LDSCH, Always, Always, Always},
    {"ArchType", &TPersonInfo::ArchType, Always, No, Always},
    {"ArchNeed", &TPersonInfo::ArchNeed, Always, Always, Always},
    {"ArchPlace", &TPersonInfo::ArchPlace, Always, No, Always},
    {"boolZR", &TPersonInfo::boolZR, Always, No, Always},
    {"ZRBy", &TPersonInfo::ZRBy, Always, No, Always},
    {"ZRDate", &TPersonInfo::ZRDate, GivenDate, No, GivenDate},
    {"ZRUnitName", &TPersonInfo::ZRUnitName, Always, No, Always},
    {"boolArch", &TPersonInfo::boolArch, Always, No, Always},
    {"ArchBy", &TPersonInfo::ArchBy, Always, No, Always},
    {"ArchDate", &TPersonInfo::ArchDate, GivenDate, No, GivenDate},
    {"boolXJ", &TPersonInfo::boolXJ, Always, No, Always},
    {"XJBy", &TPersonInfo::XJBy, Always, No, Always},
    {"XJDate", &TPersonInfo::XJDate, GivenDate, No, GivenDate},
    {"boolLH", &TPersonInfo::boolLH, Always, No, Always},
    {"LHBy", &TPersonInfo::LHBy, Always, No, Always},
    {"LHDate", &TPersonInfo::LHDate, GivenDate, No, GivenDate},
    {"LHPlace", &TPersonInfo::LHPlace, Always, No, Always},
    {"FromPrsName", &TPersonInfo::FromPrsName, Always, Always, No},
    {"FromUnitName", &TPersonInfo::FromUnitName, Always, Always, No},
    {"ArchManage", &TPersonInfo::ArchManage, Always, Always, Always},
    {"ArchOrgin", &TPersonInfo::ArchOrgin, Always, Always, Always},
    {"other1", &TPersonInfo::other1, Always, Always, No},
    {"other2", &TPersonInfo::other2, Always, Always, No},
    {"other3", &TPersonInfo::other3, Always, Always, No},
    {"other4", &TPersonInfo::other4, Always, Always, No},
    {"other5", &TPersonInfo::other5, Always, Always, No},
    {"other6", &TPersonInfo::other6, Always, Always, No},
    {"other7", &TPersonInfo::other7, Always, Always, No},
    {"other8", &TPersonInfo::other8, Always, Always, No},
    {"other9", &TPersonInfo::other9, Always, Always, No},
    {"other10", &TPersonInfo::other10, Always, Always, No},
    {"other11", &TPersonInfo::other11, Always, Always, No},
    {"other12", &TPersonInfo::other12, Always, Always, No},
    {"other13", &TPersonInfo::other13, GivenNumber, GivenNumber, No},
    {"other14", &TPersonInfo::other14, GivenNumber, GivenNumber, No},
    {"other15", &TPersonInfo::other15, GivenNumber, GivenNumber, No},
    {"other16", &TPersonInfo::other16, GivenNumber, GivenNumber, No},
    {"other17", &TPersonInfo::other17, GivenNumber, GivenNumber, No},
    {"other18", &TPersonInfo::other18, GivenNumber, GivenNumber, No},
    {"other19", &TPersonInfo::other19, GivenDate, GivenDate, No},
    {"other20", &TPersonInfo::other20, GivenDate, GivenDate, No},
    {"archremark", &TPersonInfo::archremark, Always, Always, No},
    {"AgedBookState", &TPersonInfo::AgedBookState, Always, Always, No},
    {"MediBookState", &TPersonInfo::MediBookState, Always, Always, No},
    {"A01Fixed", &TPersonInfo::A01Fixed, GivenNumber, GivenNumber, No},
    {"A02Fixed", &TPersonInfo::A02Fixed, GivenNumber, GivenNumber, No},
    {"A03Fixed", &TPersonInfo::A03Fixed, GivenNumber, GivenNumber, No},
    {"A04Fixed", &TPersonInfo::A04Fixed, GivenNumber, GivenNumber, No},
    {"A05Fixed", &TPersonInfo::A05Fixed, GivenNumber, GivenNumber, No},
    {"A06Fixed", &TPersonInfo::A06Fixed, GivenNumber, GivenNumber, No},
    {"UnitA02Code", &TPersonInfo::UnitA02Code, GivenText, Always, No},
    {"UnitA03Code", &TPersonInfo::UnitA03Code, GivenText, Always, No},
    {"UnitA04Code", &TPersonInfo::UnitA04Code, GivenText, Always, No},
    {"UnitA05Code", &TPersonInfo::UnitA05Code, GivenText, Always, No},
    {"UnitA06Code", &TPersonInfo::UnitA06Code, GivenText, Always, No},
    {"A01Basic", &TPersonInfo::A01Basic, GivenNumber, GivenNumber, No},
    {"A02Basic", &TPersonInfo::A02Basic, GivenNumber, GivenNumber, No},
    {"A03Basic", &TPersonInfo::A03Basic, GivenNumber, GivenNumber, No},
    {"A04Basic", &TPersonInfo::A04Basic, GivenNumber, GivenNumber, No},
    {"A05Basic", &TPersonInfo::A05Basic, GivenNumber, GivenNumber, No},
    {"A06Basic", &TPersonInfo::A06Basic, GivenNumber, GivenNumber, No},
    {"A01UnitRate", &TPersonInfo::A01UnitRate, GivenNumber, GivenNumber, No},
    {"A02UnitRate", &TPersonInfo::A02UnitRate, GivenNumber, GivenNumber, No},
    {"A03UnitRate", &TPersonInfo::A03UnitRate, GivenNumber, GivenNumber, No},
    {"A04UnitRate", &TPersonInfo::A04UnitRate, GivenNumber, GivenNumber, No},
    {"A05UnitRate", &TPersonInfo::A05UnitRate, GivenNumber, GivenNumber, No},
    {"A06UnitRate", &TPersonInfo::A06UnitRate, GivenNumber, GivenNumber, No},
    {"A01PrsRate", &TPersonInfo::A01PrsRate, GivenNumber, GivenNumber, No},
    {"A02PrsRate", &TPersonInfo::A02PrsRate, GivenNumber, GivenNumber, No},
    {"A03PrsRate", &TPersonInfo::A03PrsRate, GivenNumber, GivenNumber, No},
    {"A04PrsRate", &TPersonInfo::A04PrsRate, GivenNumber, GivenNumber, No},
    {"A05PrsRate", &TPersonInfo::A05PrsRate, GivenNumber, GivenNumber, No},
    {"A06PrsRate", &TPersonInfo::A06PrsRate, GivenNumber, GivenNumber, No},
    {"A01SubType", &TPersonInfo::A01SubType, GivenText, GivenText, No},
    {"A02SubType", &TPersonInfo::A02SubType, GivenText, GivenText, No},
    {"A03SubType", &TPersonInfo::A03SubType, GivenText, GivenText, No},
    {"A04SubType", &TPersonInfo::A04SubType, GivenText, GivenText, No},
    {"A05SubType", &TPersonInfo::A05SubType, GivenText, GivenText, No},
    {"A06SubType", &TPersonInfo::A06SubType, GivenText, GivenText, No},
    {"A01SubTypeName", &TPersonInfo::A01SubTypeName, Always, Always, No},
    {"A02SubTypeName", &TPersonInfo::A02SubTypeName, Always, Always, No},
    {"A03SubTypeName", &TPersonInfo::A03SubTypeName, Always, Always, No},
    {"A04SubTypeName", &TPersonInfo::A04SubTypeName, Always, Always, No},
    {"A05SubTypeName", &TPersonInfo::A05SubTypeName, Always, Always, No},
    {"A06SubTypeName", &TPersonInfo::A06SubTypeName, Always, Always, No},
    {"ManageFee", &TPersonInfo::ManageFee, GivenNumber, GivenNumber, No},
};
// PrsState carries Always on insert and No on update, so the value given at creation is not part
// of a later edit. PrsID is missing on purpose of the key: InsertLinkMan draws it inside its
// transaction. ImagePath is missing too, because it names a file to read and not a column.
const FieldRule<TLinkManInfo> kLinkManFields[] = {
    {"PrsName", &TLinkManInfo::PrsName, Always, Always},
    {"PrsCode", &TLinkManInfo::PrsCode, Always, Always},
    {"Sex", &TLinkManInfo::Sex, Always, Always},
    {"Birthday", &TLinkManInfo::Birthday, GivenDate, GivenDate},
    {"PrsState", &TLinkManInfo::PrsState, Always, No},
    {"Remark", &TLinkManInfo::Remark, Always, Always},
    {"boolMarry", &TLinkManInfo::boolMarry, Always, Always},
    {"WorkDate", &TLinkManInfo::WorkDate, GivenDate, GivenDate},
    {"GraduteSchool", &TLinkManInfo::GraduteSchool, Always, Always},
    {"GraduteDate", &TLinkManInfo::GraduteDate, GivenDate, GivenDate},
    {"HighestEdu", &TLinkManInfo::HighestEdu, Always, Always},
    {"SpecName", &TLinkManInfo::SpecName, Always, Always},
    {"UnitAddress", &TLinkManInfo::UnitAddress, Always, Always},
    {"UnitPost", &TLinkManInfo::UnitPost, Always, Always},
    {"HomeAddress", &TLinkManInfo::HomeAddress, Always, Always},
    {"HomePost", &TLinkManInfo::HomePost, Always, Always},
    {"PostTo", &TLinkManInfo::PostTo, Always, Always},
    {"Mobile", &TLinkManInfo::Mobile, Always, Always},
    {"UnitPhone", &TLinkManInfo::UnitPhone, Always, Always},
    {"UnitFax", &TLinkManInfo::UnitFax, Always, Always},
    {"UnitPhone1", &TLinkManInfo::UnitPhone1, Always, Always},
    {"UnitPhone2", &TLinkManInfo::UnitPhone2, Always, Always},
    {"HomePhone", &TLinkManInfo::HomePhone, Always, Always},
    {"HandPhone", &TLinkManInfo::HandPhone, Always, Always},
    {"Email", &TLinkManInfo::Email, Always, Always},
    {"Duty", &TLinkManInfo::Duty, Always, Always},
    {"UnitID", &TLinkManInfo::UnitID, Always, Always},
    {"UnitName", &TLinkManInfo::UnitName, Always, Always},
    {"DeptName", &TLinkManInfo::DeptName, Always, Always},
    {"WorkStation", &TLinkManInfo::WorkStation, Always, Always},
    {"Tech", &TLinkManInfo::Tech, Always, Always},
    {"Animal", &TLinkManInfo::Animal, Always, Always},
    {"ActName", &TLinkManInfo::ActName, Always, Always},
    {"boolMain", &TLinkManInfo::boolMain, Always, Always},
    {"fond", &TLinkManInfo::fond, Always, Always},
    {"QQ", &TLinkManInfo::QQ, Always, Always},
    {"QQName", &TLinkManInfo::QQName, Always, Always},
    {"MSN", &TLinkManInfo::MSN, Always, Always},
    {"MSNName", &TLinkManInfo::MSNName, Always, Always},
    {"WorkInfo", &TLinkManInfo::WorkInfo, Always, Always},
    {"OtherInfo", &TLinkManInfo::OtherInfo, Always, Always},
};
// Insert and update rules agree in every row, so the two opinion writers differ only in the stamps
// and in the row they address.
const FieldRule<TUserIdeaInfo> kUserIdeaFields[] = {
    {"UnitID", &TUserIdeaInfo::UnitID, Always, Always},
    {"UnitName", &TUserIdeaInfo::UnitName, Always, Always},
    {"PrsID", &TUserIdeaInfo::PrsID, Always, Always},
    {"PrsName", &TUserIdeaInfo::PrsName, Always, Always},
    {"SortName", &TUserIdeaInfo::SortName, Always, Always},
    {"IdeaDate", &TUserIdeaInfo::IdeaDate, GivenDate, GivenDate},
    {"Idea", &TUserIdeaInfo::Idea, Always, Always},
    {"Resolve", &TUserIdeaInfo::Resolve, Always, Always},
    {"ResolveDate", &TUserIdeaInfo::ResolveDate, GivenDate, GivenDate},
    {"DoPrs", &TUserIdeaInfo::DoPrs, Always, Always},
    {"Remark", &TUserIdeaInfo::Remark, Always, Always},
    {"UserIdeaReturn", &TUserIdeaInfo::UserIdeaReturn, Always, Always},
    {"UserOpinion", &TUserIdeaInfo::UserOpinion, Always, Always},
};

// Builds the text for a rejected value: "12a" with the integer message reads '12a' 不是有效的整数.
QString notValid(const QString& value, const char* what)
{
    // The two-argument form of arg replaces both markers in one pass, so a value that itself
    // contains "%2" is shown as typed. Two chained arg calls would substitute into it.
    return QStringLiteral("'%1' %2").arg(value, QString::fromUtf8(what));
}

// Selects which of the three rules in a FieldRule addFields applies.
enum class Use { Insert, Update, Archive };

// Adds a whole rule table to the column set in table order. It stops at the first field the set
// rejects, returns false and leaves the reason in c.error(), so a caller must give up the set and
// must not build a statement from it. N is deduced from the array, which is why the tables are
// passed by reference.
template <class R, size_t N>
bool addFields(Columns& c, const FieldRule<R> (&rules)[N], const R& record, Use use)
{
    for (const FieldRule<R>& f : rules) {
        // Insert and Update are tested by name and everything else takes the archive rule, so a
        // new value in Use would silently fall into archive until it gets a branch here.
        const Rule r = use == Use::Insert ? f.insert : use == Use::Update ? f.update : f.archive;
        // The field goes to the set even when its rule is No; what a rule means is decided in add,
        // not here.
        if (!c.add(QLatin1String(f.name), record.*(f.member), r))
            return false;
    }
    return true;
}

// The writers' failure report.
bool reportFailure(const QString& error) { return ReportSaveFailure(error); }

// Copies the fields whose column the values hold (all of `only` when given).
template <class R, size_t N>
void readValues(R& record, const FieldRule<R> (&rules)[N], const TRecordValues& values, const QStringList& only)
{
    // Walks the rule table rather than the values, so columns the table does not know are ignored.
    for (const FieldRule<R>& f : rules) {
        const QString column = QLatin1String(f.name);
        // An empty list means no restriction. The comparison ignores case: a list holding
        // "prsname" lets PrsName through and skips Sex.
        if (!only.isEmpty() && !only.contains(column, Qt::CaseInsensitive))
            continue;
        const QVariant value = TRecordWriter::Value(values, column);
        // A column missing from the values leaves the member as it was. Reading into a record that
        // is already filled therefore merges, and a caller wanting a clean result has to start
        // from a fresh record.
        if (value.isValid())
            record.*(f.member) = VariantToText(value);
    }
}

// Runs one statement; the error text in *error.
bool run(const QString& sql, const SqlParams& params, QString* error) { return RunStatement(sql, params, error); }

// Turns the row id a form passes as text into a number. Surrounding blanks are accepted, so " 42 "
// gives 42, while an empty text or "12a" gives false with a message in *error. The update writers
// that take an ID call it before anything else, so a bad id never reaches a where clause.
bool parseId(const QString& id, qlonglong* value, QString* error)
{
    bool ok = false;
    *value = id.trimmed().toLongLong(&ok);
    // The message quotes the id untrimmed, exactly as it was passed in.
    if (!ok)
        *error = notValid(id, "不是有效的整数");
    return ok;
}

// Loads the whole picture into memory. The writers call it before they open a transaction, so a
// file that can't be opened stops the save with nothing written and no database lock is held while
// the disk is read.
bool readPicture(const QString& path, QByteArray* bytes, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件 %1：%2").arg(path, f.errorString());
        // *bytes is untouched here, so the caller must go by the return value and not by the
        // content.
        return false;
    }
    *bytes = f.readAll();
    return true;
}

// Runs a writer's steps in one transaction; any failure rolls all back and is
// reported once. The steps stop at their first failed statement, so none of
// them needs a savepoint of its own.
template <class Steps>
bool inTransaction(Steps steps)
{
    QString error;
    // The steps write their reason into this error through the pointer they are handed. When the
    // transaction succeeds the right side is not evaluated, so nothing is shown; otherwise the
    // result of the report becomes the result of the writer.
    return RunInTransaction(steps, &error, TransactionGuard::AllOrNothing) || reportFailure(error);
}

// ---- person helpers ----

// Inside the writer's transaction, before its other statements: the row of
// the client the person is filed under (none for a personal client), read for
// share and kept against the client's deletion until the transaction ends.
// A client gone meanwhile: false with "单位不存在：<client>".
bool holdPersonClient(const QString& unitId, QString* error)
{
    // The trimmed text is used for the lookup and for the message, so a client id padded with
    // blanks still finds its row.
    const QString unit = unitId.trimmed();
    // No client means there is nothing to lock, and the save goes on.
    if (unit.isEmpty())
        return true;
    bool exists = false;
    // A false here is a failed statement, which is different from a client that is absent: absence
    // arrives in exists, and only that case gets the message below.
    if (!ledger::ShareClient(unit, &exists, error))
        return false;
    if (!exists)
        *error = QStringLiteral("单位不存在：") + unit;
    return exists;
}

// The text is fixed, with fourteen columns and fourteen placeholders filled by position. A change
// to the column list must be made in insertContract as well, in the same place.
const QString kContractInsert = QStringLiteral(
    "insert into E_PrsContract (UnitID,PrsID,PrsName,UnitName,SubUnitName,DeptName,WorkStation,SendDate,"
    "ContractBeginDate,ContractEndDate,ContractType,Duty,ByTime,ByOprName) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

// `today`: the server date the action read once.
bool insertContract(const TPersonInfo& p, const QString& prsId, const QString& today, QString* error)
{
    // Only values() of this set is used with the fixed statement above, so the adds must follow
    // its column order. Swapping two of them, say DeptName and WorkStation, would still run and
    // would store each text in the other column.
    Columns c;
    c.add(QStringLiteral("UnitID"), p.UnitID, Always);
    // The id comes as a parameter and not from p, because SavePrsContract identifies the person by
    // its own PrsID argument.
    c.add(QStringLiteral("PrsID"), prsId, Always);
    c.add(QStringLiteral("PrsName"), p.PrsName, Always);
    c.add(QStringLiteral("UnitName"), p.UnitName, Always);
    c.add(QStringLiteral("SubUnitName"), p.SubUnitName, Always);
    c.add(QStringLiteral("DeptName"), p.DeptName, Always);
    c.add(QStringLiteral("WorkStation"), p.WorkStation, Always);
    // Dates are the adds whose refusal is tested: a date the set does not accept ends the insert
    // with its message, and the caller's transaction rolls back.
    if (!c.add(QStringLiteral("SendDate"), p.SendDate, GivenDate) ||
        !c.add(QStringLiteral("ContractBeginDate"), p.ContractBeginDate, GivenDate) ||
        !c.add(QStringLiteral("ContractEndDate"), p.ContractEndDate, GivenDate)) {
        *error = c.error();
        return false;
    }
    c.add(QStringLiteral("ContractType"), p.ContractType, Always);
    c.add(QStringLiteral("Duty"), p.Duty, Always);
    c.add(QStringLiteral("ByTime"), today, Always);
    c.add(QStringLiteral("ByOprName"), OperatorInfo.OprName, Always);
    // Asked after the last add so that the check covers the stamps too. The table is named only
    // for this check; the statement itself names it again.
    if (!c.fits(QStringLiteral("E_PrsContract"))) {
        *error = c.error();
        return false;
    }
    return run(kContractInsert, c.values(), error);
}

// The client history row of the person's (possibly new) client, when missing.
bool ensureHistoryRow(const TPersonInfo& p, const QString& today, QString* error)
{
    // The pair of client and person is the key of the history. A person returning to an earlier
    // client keeps the row of the first stay, and its department, duty and start date are not
    // refreshed. Running the same save twice adds no second row.
    if (RecordExists(QStringLiteral("select id from E_UnitPrsRela where UnitID=? and PrsID=?"), {p.UnitID, p.PrsID}))
        return true;
    Columns c;
    // The first element is written as std::pair so that the compiler can deduce the type of the
    // list; the other braces are then converted to it. Without it the loop would not compile. Each
    // pair holds its own copy of the text, so the references stay valid through the loop.
    for (const auto& [name, value] : {std::pair{"UnitID", p.UnitID}, {"PrsID", p.PrsID}, {"PrsState", p.PrsState},
                                      {"SubUnitName", p.SubUnitName}, {"DeptName", p.DeptName},
                                      {"ContractType", p.ContractType}, {"WorkStation", p.WorkStation},
                                      {"Duty", p.Duty}})
        c.add(QLatin1String(name), value, Always);
    // The entry date in the history is the start of the contract, not the day of the save. The day
    // of the save goes to ByTime below.
    if (!c.add(QStringLiteral("InDate"), p.ContractBeginDate, GivenDate)) {
        *error = c.error();
        return false;
    }
    c.add(QStringLiteral("ByTime"), today, Always);
    c.add(QStringLiteral("ByOprName"), OperatorInfo.OprName, Always);
    if (!c.fits(QStringLiteral("E_UnitPrsRela"))) {
        *error = c.error();
        return false;
    }
    return run(c.insertSql(QStringLiteral("E_UnitPrsRela")), c.values(), error);
}

// Takes client and person from the record, not from a row id. UpdatePersonInfo must therefore be
// given a record whose PrsID belongs to the same person as its ID argument.
bool fillInsureDefaults(const TPersonInfo& p, QString* error)
{
    // The SQL and its parameters are built together and must be run as a pair.
    const SqlFragment f = FillPrsInsureFromUnitSQL(p.UnitID, p.PrsID);
    return run(f.sql, f.params, error);
}

}  // namespace

// ---- client companies ----

void ReadValues(TUnitInfo& info, const TRecordValues& values) { readValues(info, kUnitFields, values, {}); }
// The one overload with a column filter. It lets a caller refresh part of a person, for example
// only UnitID and UnitName, and keep the rest of the record as edited.
void ReadValues(TPersonInfo& info, const TRecordValues& values, const QStringList& only)
{
    readValues(info, kPersonFields, values, only);
}
void ReadValues(TLinkManInfo& info, const TRecordValues& values) { readValues(info, kLinkManFields, values, {}); }
void ReadValues(TUserIdeaInfo& info, const TRecordValues& values) { readValues(info, kUserIdeaFields, values, {}); }

// Stores the client under the UnitID the record already carries; no number is drawn here. The
// columns are complete and checked before the transaction opens, so a rejected field costs no
// database write.
bool InsertUnitInfo(TUnitInfo UnitInfo)
{
    Columns c;
    // The short circuit matters: if UnitIntState is refused the table is not added, and c.error()
    // still tells of the first problem.
    if (!c.add(QStringLiteral("UnitIntState"), UnitInfo.UnitIntState, RequiredInt) ||
        !addFields(c, kUnitFields, UnitInfo, Use::Insert))
        return reportFailure(c.error());
    c.set(QStringLiteral("WageDate"), UnitInfo.WageDate);
    // UnitState is derived and not taken from the record. A UnitIntState of "2" gives
    // UnitStateNormal, while "1" or any other text gives an empty state. UpdateUnitInfo sets
    // neither of the two, so editing a client does not change its state.
    c.set(QStringLiteral("UnitState"), UnitInfo.UnitIntState == QLatin1String("2") ? UnitStateNormal : QString());
    c.set(QStringLiteral("ByTime"), GetServerDate());
    c.set(QStringLiteral("ByOprName"), OperatorInfo.OprName);
    if (!c.fits(QStringLiteral("e_unitinfo")))
        return reportFailure(c.error());
    return inTransaction([&](QString* error) { return run(c.insertSql(QStringLiteral("e_unitinfo")), c.values(), error); });
}

// Writes the editable columns of the row with this id. The ByTime and ByOprName stamps are not
// set, so they keep what the insert stored.
bool UpdateUnitInfo(TUnitInfo UnitInfo, const QString& ID)
{
    Columns c;
    qlonglong id = 0;
    QString error;
    if (!parseId(ID, &id, &error))
        return reportFailure(error);
    if (!addFields(c, kUnitFields, UnitInfo, Use::Update))
        return reportFailure(c.error());
    c.set(QStringLiteral("WageDate"), UnitInfo.WageDate);
    if (!c.fits(QStringLiteral("e_unitinfo")))
        return reportFailure(c.error());
    SqlParams params = c.values();
    // The id is appended after the column values because the where clause comes last in the
    // update. Adding a column to c after this point would put the parameters out of step with the
    // statement.
    params << id;
    return inTransaction([&](QString* e) { return run(c.updateSql(QStringLiteral("e_unitinfo"), QStringLiteral("id")), params, e); });
}

// ---- persons ----

namespace {
// What a new person's rows take from outside the database: read before the
// transaction, which holds the key of new persons (the server's date and the
// picture file); a failure is the save's own, shown by its caller.
struct NewPersonInputs {
    // One date for all rows of the save: ByTime of the person, the contract and the history row
    // are equal even if midnight passes meanwhile.
    QString today;
    // Stays empty when the record names no picture; writeNewPerson then skips the photo statement.
    QByteArray photo;
};

// Both insert paths for persons call this first. It shows nothing itself, so InsertPersonInfo can
// report the error and InsertNewPerson can pass it on.
bool readNewPersonInputs(const TPersonInfo& p, NewPersonInputs* in, QString* error)
{
    const QDate today = ReadServerQDate(error);
    // An invalid date stands for a failed read. The save ends here rather than storing rows with a
    // blank ByTime.
    if (!today.isValid())
        return false;
    in->today = today.toString(QStringLiteral("yyyy-MM-dd"));
    // No picture counts as success. A named picture that can't be opened fails the whole save, and
    // since no transaction is open yet, nothing needs to be undone.
    return p.ImagePath.isEmpty() || readPicture(p.ImagePath, &in->photo, error);
}

// A new person's rows, inside the caller's transaction; false with the
// reason in *error, nothing shown.
bool writeNewPerson(const TPersonInfo& p, const NewPersonInputs& in, QString* error)
{
    // The steps run in this order: person row, photo, insurance defaults, first contract, client
    // history. PrsID must already be set in p, as the later statements find the person by it. A
    // false return relies on the caller's transaction to remove what was written before.
    Columns c;
    if (!c.add(QStringLiteral("PrsIntState"), p.PrsIntState, RequiredInt) ||
        !addFields(c, kPersonFields, p, Use::Insert)) {
        *error = c.error();
        return false;
    }
    c.set(QStringLiteral("WorkAge"), p.WorkAge);
    // Derived like the state of a client: a PrsIntState of "2" makes the person PrsStateOnJob, and
    // any other value leaves the state empty.
    c.set(QStringLiteral("PrsState"), p.PrsIntState == QLatin1String("2") ? PrsStateOnJob : QString());
    // A normalised key of PrsCode. InsertNewPerson searches with the same function, so the column
    // has to be rewritten wherever PrsCode is; UpdatePersonInfo does so as well.
    c.set(QStringLiteral("PrsCode18"), IDCardKey18(p.PrsCode));
    const QString& today = in.today;
    c.set(QStringLiteral("ByTime"), today);
    c.set(QStringLiteral("ByOprName"), OperatorInfo.OprName);
    if (!c.fits(QStringLiteral("e_unitperson"))) {
        *error = c.error();
        return false;
    }
    if (!run(c.insertSql(QStringLiteral("e_unitperson")), c.values(), error))
        return false;
    // Found by prsid because the id of the new row is not known here. It must follow the insert,
    // or the update would match no row.
    if (!p.ImagePath.isEmpty() &&
        !run(QStringLiteral("update e_unitperson set Photo=? where prsid=?"), {in.photo, p.PrsID}, error))
        return false;
    // The chain stops at the first failure, so *error holds the reason of the step that failed.
    // The history row takes its state from p.PrsState, not from the state derived above.
    return fillInsureDefaults(p, error) && insertContract(p, p.PrsID, today, error) && ensureHistoryRow(p, today, error);
}
}  // namespace

// Stores a person whose PrsID the caller has already chosen, without looking for a duplicate.
// InsertNewPerson is the way in that searches first and draws the number itself.
bool InsertPersonInfo(TPersonInfo PersonInfo)
{
    // Read outside the transaction, so the key of new persons is not held while a file is loaded.
    NewPersonInputs in;
    QString error;
    if (!readNewPersonInputs(PersonInfo, &in, &error))
        return reportFailure(error);
    // a new row of e_unitperson, under the key of every step that stores new persons
    return inTransaction([&](QString* e) { return prsidentity::LockNewPersons(e) && writeNewPerson(PersonInfo, in, e); });
}

// Adds a person unless the same one is already there, and says which of three things happened.
// Nothing is shown to the user here. The reason goes to *error, which may be null, and only for
// Failed; a Taken result leaves *error untouched.
TNewPersonSave InsertNewPerson(TPersonInfo& p, const QString& sameName, QString* error)
{
    // Carries the finding out of the steps. They can only return true or false, and a duplicate
    // must return false to end the transaction, which would otherwise look like a failure.
    bool taken = false;
    QString why;
    NewPersonInputs in;
    if (!readNewPersonInputs(p, &in, &why)) {
        if (error)
            *error = why;
        return TNewPersonSave::Failed;
    }
    const bool stored = RunInTransaction(
        [&](QString* e) {
            // Three outcomes: no value means the search itself failed, true means the person
            // exists, false means the way is free. The search and the insert share one
            // transaction, so no other save holding the same key can slip in between.
            const std::optional<bool> found = prsidentity::LockAndFindNewPerson(IDCardKey18(p.PrsCode), sameName, e);
            if (!found)
                return false;
            if (*found) {
                taken = true;
                // Returned without a reason in *e, since the result below is told from the taken
                // flag and not from the text.
                return false;
            }
            // the company again under the key: one deleted meanwhile takes
            // no person (its deletion holds the same key)
            if (!p.UnitID.trimmed().isEmpty() &&
                !RecordExists(QStringLiteral("select 1 from E_UnitInfo where UnitID=?"), {p.UnitID.trimmed()})) {
                *e = QStringLiteral("单位不存在：") + p.UnitID.trimmed();
                return false;
            }
            // p is the caller's own record, so the number is visible to the caller afterwards. It
            // stays there even if a later step fails and the rows are rolled back; PrsID is
            // meaningful only when the result is Stored.
            p.PrsID = prsidentity::NextPrsID();
            if (p.PrsID.isEmpty()) {
                *e = QStringLiteral("无法生成人员编号");
                return false;
            }
            // Uses the PrsID just set, because p is passed on by reference.
            return writeNewPerson(p, in, e);
        },
        &why, TransactionGuard::AllOrNothing);
    // The order of these tests counts: the flag is looked at only when nothing was stored, and an
    // error is passed on only when the flag is not set.
    if (stored)
        return TNewPersonSave::Stored;
    if (taken)
        return TNewPersonSave::Taken;
    if (error)
        *error = why;
    return TNewPersonSave::Failed;
}

// Saves the editable part of a person together with what depends on it. The row is addressed by
// ID, while the insurance defaults and the history use p.PrsID and p.UnitID, so both must describe
// the same person. PrsID itself, PrsState and archive-only columns such as ArchPlace are left to
// other writers.
bool UpdatePersonInfo(TPersonInfo PersonInfo, const QString& ID)
{
    const TPersonInfo& p = PersonInfo;
    qlonglong id = 0;
    QString error;
    if (!parseId(ID, &id, &error))
        return reportFailure(error);
    Columns c;
    if (!addFields(c, kPersonFields, p, Use::Update))
        return reportFailure(c.error());
    c.set(QStringLiteral("WorkAge"), p.WorkAge);
    // Recomputed on each edit: if PrsCode changed and this did not, later duplicate searches would
    // still compare against the old code.
    c.set(QStringLiteral("PrsCode18"), IDCardKey18(p.PrsCode));
    const QString today = GetServerDate();
    // The stamps are overwritten, so after an edit they name the last operator who saved and no
    // longer the one who created the row.
    c.set(QStringLiteral("ByTime"), today);
    c.set(QStringLiteral("ByOprName"), OperatorInfo.OprName);
    if (!c.fits(QStringLiteral("e_unitperson")))
        return reportFailure(c.error());
    SqlParams params = c.values();
    // Must be the last value, matching the where clause on id.
    params << id;
    QByteArray photo;
    // An empty ImagePath means the picture was not changed. It does not clear the stored photo.
    if (!p.ImagePath.isEmpty() && !readPicture(p.ImagePath, &photo, &error))
        return reportFailure(error);
    return inTransaction([&](QString* e) {
        // the client's row before anything else, read for share: a deletion
        // under way is waited for, and a client gone takes no person
        if (!holdPersonClient(p.UnitID, e))
            return false;
        if (!run(c.updateSql(QStringLiteral("e_unitperson"), QStringLiteral("id")), params, e))
            return false;
        // Follows the person update, so the defaults are worked out after the new client is on the
        // row.
        if (!fillInsureDefaults(p, e))
            return false;
        if (!p.ImagePath.isEmpty() &&
            !run(QStringLiteral("update e_unitperson set Photo=? where id=?"), {photo, id}, e))
            return false;
        // Needed when the edit moved the person to another client: the new pair of client and
        // person gets a history row, and the row of the former client stays as it is.
        return ensureHistoryRow(p, today, e);
    });
}

// Writes just the columns with an archive rule, plus nothing else: no stamp, no contract and no
// history. It may therefore be used beside UpdatePersonInfo without disturbing the personal data,
// though the few columns with a rule in both saves go to whichever runs last.
bool UpdatePersonArchInfo(TPersonInfo PersonInfo, const QString& ID)
{
    qlonglong id = 0;
    QString error;
    if (!parseId(ID, &id, &error))
        return reportFailure(error);
    Columns c;
    // Both checks share one report, as each leaves its text in c.error(). The length check is
    // skipped when a field has already been refused.
    if (!addFields(c, kPersonFields, PersonInfo, Use::Archive) || !c.fits(QStringLiteral("e_unitperson")))
        return reportFailure(c.error());
    SqlParams params = c.values();
    params << id;
    return inTransaction([&](QString* e) { return run(c.updateSql(QStringLiteral("e_unitperson"), QStringLiteral("id")), params, e); });
}

// Ends or renews the contract of one person. Both paths copy the certification flag to the open
// contracts, update the person and close those contracts. A renewal then adds a fresh contract,
// while a stop marks the person as having left. Two column sets are prepared first: one for the
// person and one for the contracts to be closed.
bool SavePrsContract(TPersonInfo PersonInfo, const QString& PrsID, bool Renew)
{
    const TPersonInfo& p = PersonInfo;
    QString error;
    const QString today = GetServerDate();
    Columns person;
    // As in ensureHistoryRow, the leading std::pair fixes the element type for the rest of the
    // list.
    for (const auto& [name, value] : {std::pair{"UnitID", p.UnitID}, {"UnitPrsID", p.UnitPrsID}, {"PrsName", p.PrsName},
                                      {"UnitName", p.UnitName}, {"SubUnitName", p.SubUnitName},
                                      {"DeptName", p.DeptName}, {"WorkStation", p.WorkStation}})
        person.add(QLatin1String(name), value, Always);
    if (!person.add(QStringLiteral("SendDate"), p.SendDate, GivenDate) ||
        !person.add(QStringLiteral("ContractBeginDate"), p.ContractBeginDate, GivenDate) ||
        !person.add(QStringLiteral("ContractEndDate"), p.ContractEndDate, GivenDate))
        return reportFailure(person.error());
    person.add(QStringLiteral("ContractType"), p.ContractType, Always);
    person.add(QStringLiteral("Duty"), p.Duty, Always);
    // A renewal starts uncertified; a stop records its date and keeps the
    // certification, and a stop without a date marks the contract uncertified.
    if (Renew) {
        person.set(QStringLiteral("ContractStopDate"), QVariant());
        person.set(QStringLiteral("ContractBoolCheck"), QVariant());
    } else if (!p.ContractStopDate.trimmed().isEmpty()) {
        if (!person.add(QStringLiteral("ContractStopDate"), p.ContractStopDate, GivenDate))
            return reportFailure(person.error());
    } else {
        person.set(QStringLiteral("ContractBoolCheck"), QStringLiteral("0"));
    }
    person.set(QStringLiteral("ContractByDate"), today);
    if (!person.fits(QStringLiteral("E_UnitPerson")))
        return reportFailure(person.error());
    SqlParams personParams = person.values();
    // PrsID is the key of this update and comes after all column values. The set must not grow
    // from here on.
    personParams << PrsID;

    // Must hold exactly boolStop and then ContractStopDate, in that order, because the closing
    // statement below is fixed text with two placeholders ahead of the one for PrsID.
    Columns close;
    close.set(QStringLiteral("boolStop"), QStringLiteral("1"));
    // Also used on a renewal: the contract being replaced is closed with the stop date of the
    // record.
    if (!close.add(QStringLiteral("ContractStopDate"), p.ContractStopDate, GivenDate))
        return reportFailure(close.error());

    // The person's client as the form loaded it: a person moved (or deleted)
    // since is refused with nothing written, so that the dialog never moves
    // him back.
    QString stale;
    // The steps answer false for two different reasons. A failed statement fills *e, while a
    // person who is gone or has moved fills stale, and the code after the transaction tells them
    // apart by that.
    const bool saved = RunInTransaction([&](QString* e) {
        {
            // On PostgreSQL the row is locked for update, so the client compared here cannot
            // change before the updates below commit. Other databases get a plain read. The inner
            // block ends the query before the next statement runs.
            QSqlQuery q(Connection());
            if (!OpenQuery(q, QStringLiteral("select UnitID from E_UnitPerson where PrsID=?") +
                                  (IsPostgres() ? QStringLiteral(" for update") : QString()),
                           {PrsID}, e))
                return false;
            // No row for this PrsID: the person was deleted after the form was opened.
            if (!q.next()) {
                stale = kContractPersonGone;
                return false;
            }
            // Blanks around the ids don't count as a move: "A1 " and "A1" are the same client,
            // while "A1" against "B2" refuses the save. Two empty ids are equal too, which lets
            // through a person without a client.
            if (VariantToText(q.value(0)).trimmed() != p.UnitID.trimmed()) {
                stale = kContractPersonMoved;
                return false;
            }
        }
        // the person's certification flag onto its open contracts
        if (!run(QStringLiteral("update E_PrsContract set ContractBoolCheck=(select u.ContractBoolCheck from "
                                "E_UnitPerson u where u.PrsID=E_PrsContract.PrsID limit 1) where PrsID=? and "
                                "coalesce(boolStop,'0')='0' and exists (select 1 from E_UnitPerson u where "
                                "u.PrsID=E_PrsContract.PrsID)"),
                 {PrsID}, e))
            return false;
        // Comes after the copy of the flag on purpose of its content: this update may clear
        // ContractBoolCheck or set it to "0", and the contracts being closed should carry the flag
        // as it stood before.
        if (!run(person.updateSql(QStringLiteral("E_UnitPerson"), QStringLiteral("PrsID")), personParams, e))
            return false;
        // Only a stop changes the state. The leaving day is the server's date of the save, not the
        // stop date in the record, so a stop dated last month still gets today's unWorkDate.
        if (!Renew && !run(QStringLiteral("update E_UnitPerson set PrsState=?,unWorkDate=? where PrsID=?"),
                           {PrsStateLeave, today, PrsID}, e))
            return false;
        // Closing must follow the copy of the flag, because both statements pick the contracts
        // with boolStop of '0' or null; once closed, none would be left to receive the flag.
        SqlParams closeParams = close.values();
        closeParams << PrsID;
        if (!run(QStringLiteral("update E_PrsContract set boolStop=?,ContractStopDate=? where PrsID=? and "
                                "coalesce(boolStop,'0')='0'"),
                 closeParams, e))
            return false;
        // The new contract has to come last. It is written without a boolStop, so if it were
        // inserted before the closing statement it would be counted as open and closed along with
        // the old one.
        return !Renew || insertContract(p, PrsID, today, e);
    }, &error, TransactionGuard::AllOrNothing);
    if (saved)
        return true;
    // A stale form is not a database failure, so the user gets an information box in place of the
    // failure report. Nothing was written, as both checks come before the first update.
    if (!stale.isEmpty()) {
        MsgBox(stale, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return reportFailure(error);
}

// ---- contacts ----

bool InsertLinkMan(TLinkManInfo LinkManInfo)
{
    // The picture is read and the fields are checked before the transaction, so what remains
    // inside is drawing the number and writing the row and its photo.
    const TLinkManInfo& l = LinkManInfo;
    Columns c;
    if (!addFields(c, kLinkManFields, l, Use::Insert))
        return reportFailure(c.error());
    c.set(QStringLiteral("ByDate"), GetServerDate());
    c.set(QStringLiteral("ByOprName"), OperatorInfo.OprName);
    if (!c.fits(QStringLiteral("e_unitlinkman")))
        return reportFailure(c.error());
    QByteArray photo;
    QString error;
    if (!l.ImagePath.isEmpty() && !readPicture(l.ImagePath, &photo, &error))
        return reportFailure(error);
    return inTransaction([&](QString* e) {
        // Drawn within the transaction that uses it, close to the insert. An empty code is treated
        // as failure, since a contact without a number could not be found by the photo update
        // below.
        const QString prsId = GetMaxCode(QStringLiteral("e_unitlinkman"), QStringLiteral("prsid"), QStringLiteral("P"), 5);
        if (prsId.isEmpty()) {
            *e = QStringLiteral("无法取得新的联系人编号");
            return false;
        }
        // The key goes onto a copy, so the set built outside the steps keeps its columns
        // unchanged.
        Columns withKey = c;
        withKey.set(QStringLiteral("PrsID"), prsId);
        if (!run(withKey.insertSql(QStringLiteral("e_unitlinkman")), withKey.values(), e))
            return false;
        // The photo update finds the row by the number just drawn, as the row's id is not known
        // here. Without a picture the insert alone decides the result.
        return l.ImagePath.isEmpty() ||
               run(QStringLiteral("update e_unitlinkman set Photo=? where prsid=?"), {photo, prsId}, e);
    });
}

// Edits a contact found by its row id. The contact's number and its PrsState are not among the
// columns written, so they stay as InsertLinkMan stored them.
bool UpdateLinkMan(TLinkManInfo LinkManInfo, const QString& ID)
{
    const TLinkManInfo& l = LinkManInfo;
    qlonglong id = 0;
    QString error;
    if (!parseId(ID, &id, &error))
        return reportFailure(error);
    Columns c;
    if (!addFields(c, kLinkManFields, l, Use::Update))
        return reportFailure(c.error());
    // The contact's stamp column is named ByDate, unlike ByTime in the client, person and opinion
    // tables. It is renewed on every edit.
    c.set(QStringLiteral("ByDate"), GetServerDate());
    c.set(QStringLiteral("ByOprName"), OperatorInfo.OprName);
    if (!c.fits(QStringLiteral("e_unitlinkman")))
        return reportFailure(c.error());
    SqlParams params = c.values();
    // The same id serves twice: here as the last parameter of the main update, and again for the
    // photo statement.
    params << id;
    QByteArray photo;
    if (!l.ImagePath.isEmpty() && !readPicture(l.ImagePath, &photo, &error))
        return reportFailure(error);
    return inTransaction([&](QString* e) {
        if (!run(c.updateSql(QStringLiteral("e_unitlinkman"), QStringLiteral("id")), params, e))
            return false;
        // With an empty ImagePath the stored photo is kept. Otherwise both updates succeed or
        // neither does, so new data never stands beside an old picture after a failed photo write.
        return l.ImagePath.isEmpty() || run(QStringLiteral("update e_unitlinkman set Photo=? where id=?"), {photo, id}, e);
    });
}

// ---- customer opinions ----

bool InsertUserIdea(TUserIdeaInfo UserIdeaInfo)
{
    // The simplest insert here: table fields, stamps, size check, one statement. The row refers to
    // client and person by the ids and names in the record, and no lookup checks that they exist.
    Columns c;
    if (!addFields(c, kUserIdeaFields, UserIdeaInfo, Use::Insert))
        return reportFailure(c.error());
    c.set(QStringLiteral("ByTime"), GetServerDate());
    c.set(QStringLiteral("ByOprName"), OperatorInfo.OprName);
    if (!c.fits(QStringLiteral("b_useridea")))
        return reportFailure(c.error());
    return inTransaction([&](QString* e) { return run(c.insertSql(QStringLiteral("b_useridea")), c.values(), e); });
}

// Rewrites the listed columns of one opinion, found by its row id. ByTime and ByOprName are not
// set, so the row still shows who entered it, in contrast to the edits of persons and contacts.
bool UpdateUserIdea(TUserIdeaInfo UserIdeaInfo, const QString& ID)
{
    qlonglong id = 0;
    QString error;
    if (!parseId(ID, &id, &error))
        return reportFailure(error);
    Columns c;
    // Either refusal leaves its reason in c.error(), and the size check runs only on a set that
    // was filled completely.
    if (!addFields(c, kUserIdeaFields, UserIdeaInfo, Use::Update) || !c.fits(QStringLiteral("b_useridea")))
        return reportFailure(c.error());
    SqlParams params = c.values();
    // Last again, for the where clause on id.
    params << id;
    return inTransaction([&](QString* e) { return run(c.updateSql(QStringLiteral("b_useridea"), QStringLiteral("id")), params, e); });
}

}  // namespace records

// A clerk at a second workstation, for the tests that run one business step
// from several processes at once. Usage:
//   corvane_step_worker <command> <connection string> [args]
// Each command decides what the window would decide before it writes (what
// is stored already), then says it is ready and waits until the test
// releases the clerks together (ClerkReady), so that all clerks decide
// before any of them writes, then runs the step. Commands:
//   recv-sheet <kind> <month> <n>   receive n sheet rows for the month
//   recv-file <file>                receive a city fixed-width file
//   person-import <unit> <n>        import n new persons for the client
//                                   (operator "clerk", key in A, name in B)
//   catch-up <kind> <year> <base> <unit>...   全部计算 of the clients
//   renew <end date> <prsid>...     register a renewal of the persons
//   renew-undo <check id>...        undo the renewals' register rows, one
//                                   after the other ("undone <n>": how many
//                                   this clerk undid)
//   map-copy <operator>             the column-map copy of a new operator
//   reverse [hold|go] <kind> <unit>/<list>...   费用反审核 (kind "posting") or
//                                   财务结算反记账 ("settlement") of the lists;
//                                   with "hold" each is held once it has taken
//                                   the list's entries, before it opens the
//                                   list's rows (ClerkHold "unbook")
//   settle <unit>/<row id>...       财务结算 of ledger rows at their amount due
//   approve <unit>/<list>...        审核 of the lists
//   month-generate <kind> <month> <unit>...   调入 of the clients' months
//                                   from the persons
//   invoice-save <type> <begin> <end>   saves the invoice numbers of the range
//   month-unbook <kind> <unit>/<month>...   反记账 of the clients'
//                                   insurance months, each held inside its
//                                   transaction once it has checked the
//                                   payable (ClerkHold "unbook")
//   fee-unbook [hold|go] <unit>/<month>...   反记账 of the clients' month
//                                   management fees, each held before it
//                                   removes the receivable (ClerkHold
//                                   "unbook"); with "go" never held
//   collect <hold|go> <unit>/<row id>...   an entry of the client's account
//                                   (单位往来帐登记) collecting each ledger row
//                                   at its amount; with "hold" held before it
//                                   writes the entry
//   fee-generate <hold|go> <unit>/<month>...   生成 of the clients' month
//                                   management fees; with "hold" held before
//                                   it removes the month's rows
//   fee-post <hold|go> <unit>/<month>...   记账 of the clients' month
//                                   management fees; with "hold" held before
//                                   it marks the month's rows
//   stat-init <hold|go> <kind> <month>...   初始化 of the kind's month
//                                   statistics, 覆盖 when the clerk saw rows;
//                                   with "hold" held before its first write
//   stat-lock <hold|go> <kind> <month>...   锁定 of the kind's months; with
//                                   "hold" held before it marks the rows
//   wage-calc <hold|go> <unit>/<list>...   费用计算 of the lists at the
//                                   wage workbench; with "hold" held once it
//                                   has removed the list's fee rows, before
//                                   it writes them again
//   fee-calc <hold|go> <unit>/<list>...   费用计算 of the lists at the fee
//                                   calculation workbench, held as wage-calc
//   recv-fill <send month> <month> <n>   自动核对 of 社保数据核对: the
//                                   settled fees filled into every client's
//                                   list of the month, n rounds
//   wage-items <hold|go> <unit>...  初始化 of the clients' wage items; with
//                                   "hold" held before it writes them
//   entry-delete <hold|go> <entry id>...   删除 of entries of clients'
//                                   accounts; with "hold" held before it
//                                   deletes the entry
//   kpi-init <hold|go> <month>...   初始化 of the months' unit figures, 覆盖
//                                   answered Yes when the clerk saw rows; with
//                                   "hold" held before the first row it
//                                   deletes or writes
//   kpi-statement <hold|go> <unit>/<month>...   调入 of the clients' monthly
//                                   statements; with "hold" held before it
//                                   writes the client's row of the month
//   kpi-summary <hold|go> <month>...   生成 of the months' summaries, 覆盖
//                                   answered Yes when the clerk saw one
//   kpi-generate <hold|go> <month>...   全部生成 of the months' unit figures
//                                   (the clerk saw rows); with "hold" held
//                                   before it fills the rows
//   kpi-generate-unit <hold|go> <unit>/<month>...   单个生成 of the clients'
//                                   rows; "hold" as for kpi-generate
//   service-delete <hold|go> <service code>...   删除 of service types;
//                                   with "hold" held before it deletes
//   fee-save <hold|go> <unit>/<service code>...   保存 of a charge of the
//                                   client for the (uncontracted) service,
//                                   its dialog filled before the round; with
//                                   "hold" held before it writes the charge
//   backup <file> / restore <file>   a backup into / a restore from the
//                                   cabinet that stops at its first table,
//                                   says "working" and waits to be killed
// The commands with several targets run one round a target, each started
// when the test releases the clerks again, and print one line per round: "<i> stored", "<i> refused
// <message>" or "<i> failed <message>"; the exit code is then 0.
// Prints one line: "stored", "refused" or "failed: <why>"; every message
// box goes to stderr. The exit code is 0 unless the step failed.
#include "clients/logic/import_map.h"
#include "clients/logic/life_events.h"
#include "clients/logic/person_import.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/fixed_recv_file.h"
#include "insurance/logic/recv_checks.h"
#include "insurance/logic/recv_steps.h"
#include "insurance/logic/year_catch_up.h"
#include "accounts/logic/fee_register.h"
#include "accounts/logic/invoices.h"
#include "accounts/logic/service_types.h"
#include "accounts/logic/settlement.h"
#include "accounts/logic/unit_account.h"
#include "accounts/logic/unit_month_dzd.h"
#include "accounts/logic/unit_month_fee.h"
#include "accounts/logic/unit_month_kpi.h"
#include "accounts/logic/unit_month_kpi_summary.h"
#include "insurance_month/logic/month_list.h"
#include "insurance_month/logic/month_stat.h"
#include "wages/logic/fee_approval.h"
#include "wages/logic/fee_calc.h"
#include "wages/logic/list_reversal.h"
#include "wages/logic/unit_wage_params.h"
#include "wages/logic/wage_rows.h"
#include "wages/logic/wage_workbench.h"
#include "system/logic/backup_store.h"
#include "shell/schema_registry.h"
#include "clerk_worker_start.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace dataimport;
using namespace lifeevents;
using namespace prsimport;

namespace {

int say(const QString& line, int code = 0)
{
    std::printf("%s\n", line.toUtf8().constData());
    return code;
}

int receiptResult(const recv::ReceiptOutcome& out)
{
    if (out.alreadyReceived)
        return say(QStringLiteral("refused"));
    if (!out.ok)
        return say(QStringLiteral("failed: ") + out.error, 1);
    return say(QStringLiteral("stored"));
}

int recvSheet(const QStringList& a)
{
    recv::SheetReceipt r;
    r.kind = a.value(0);
    r.month = a.value(1);
    const int n = a.value(2).toInt();
    std::vector<recv::SheetRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("某人"),
                        QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')), Decimal::fromString(QStringLiteral("3000")),
                        i + 2});
    r.overwrite = recv::MonthReceived(r.kind, r.month);   // as the window asks
    if (r.overwrite)
        return say(QStringLiteral("refused"));   // this clerk would be asked; he says no
    ClerkReady();
    return receiptResult(recv::ReceiveSheet(r, rows));
}

int recvFile(const QStringList& a)
{
    QFile f(a.value(0));
    if (!f.open(QIODevice::ReadOnly))
        return say(QStringLiteral("failed: ") + f.errorString(), 1);
    const FixedRecvResult file = ParseFixedRecvFile(f.readAll());
    if (!file.ok() || file.records.empty())
        return say(QStringLiteral("failed: ") + file.error, 1);
    const TRecvData& first = file.records.front();
    if (recv::MonthReceived(QStringLiteral("A01"), first.payMonth, first.unitInsureCode))
        return say(QStringLiteral("refused"));
    ClerkReady();
    return receiptResult(recv::ReceiveFixedFile(file.records, false));
}

int personImport(const QStringList& a)
{
    const int n = a.value(1).toInt();
    QList<QStringList> rows{{QStringLiteral("身份证号"), QStringLiteral("姓名")}};
    for (int i = 0; i < n; ++i)
        rows << QStringList{QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i)};
    ImportSheet sheet;
    sheet.usedRows = int(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        sheet.filledRows.push_back(r);
    sheet.text = [rows](int r, int c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString(); };
    PersonImportOptions o;
    o.unitId = a.value(0);
    o.unitName = QStringLiteral("单位") + o.unitId;
    o.mode = QStringLiteral("0");
    o.startRow = QStringLiteral("2");
    o.oprCode = QStringLiteral("clerk");
    o.oprName = QStringLiteral("录入员");
    o.logFolder = QDir::tempPath();
    o.ask = [](const QString&) { return true; };
    bool waited = false;
    // the sheet is read and its numbers looked up; then all clerks write
    o.progress = [&waited, &sheet](int done, int total) {
        if (!waited && done >= total && total == sheet.usedRows) {
            waited = true;
            ClerkReady();
        }
        return true;
    };
    const PersonImportResult r = RunPersonImport(sheet, o);
    if (r.outcome != PersonImportResult::Imported)
        return say(QStringLiteral("failed: ") + r.message, 1);
    return say(r.added > 0 ? QStringLiteral("stored") : QStringLiteral("refused"));
}

int catchUp(const QStringList& a)
{
    catchup::CatchUpInput in;
    const QString year = a.value(1);
    const QString why = catchup::CheckCatchUpInput(a.value(2), year, year + QStringLiteral("01"), year + QStringLiteral("12"), &in);
    if (!why.isEmpty())
        return say(QStringLiteral("failed: ") + why, 1);
    ClerkReady();
    const catchup::Outcome out = catchup::ComputeCatchUp(a.value(0), in, a.mid(3), false);
    if (!out.ok)
        return say(QStringLiteral("failed: ") + out.message, 1);
    return say(QStringLiteral("stored"));
}

int renew(const QStringList& a)
{
    TRenewalPeriod period;
    period.end = QDate::fromString(a.value(0), Qt::ISODate);
    ClerkReady();
    QString error;
    if (RegisterRenewals(a.mid(1), period, &error))
        return say(QStringLiteral("stored"));
    if (error.contains(QStringLiteral("不能重复登记")))
        return say(QStringLiteral("refused"));
    return say(QStringLiteral("failed: ") + error, 1);
}

int renewUndo(const QStringList& a)
{
    ClerkReady();
    int undone = 0;
    for (const QString& id : a) {
        QString error;
        const TRenewalUndo r = UndoRenewal(id.toLongLong(), &error);
        if (r == TRenewalUndo::Undone)
            ++undone;
        else if (r != TRenewalUndo::Failed || !error.contains(QStringLiteral("没有找到这条续签记录")))
            return say(QStringLiteral("failed: %1 %2").arg(int(r)).arg(error), 1);
    }
    return say(QStringLiteral("undone %1").arg(undone));
}

int mapCopy(const QStringList& a)
{
    ClerkReady();
    if (!CopyImportTemplate(a.value(0)))
        return say(QStringLiteral("failed"), 1);
    return say(QStringLiteral("stored"));
}

void sayRound(int i, bool ok, const QString& message)
{
    say(QStringLiteral("%1 %2 %3").arg(i).arg(ok ? QStringLiteral("stored") : QStringLiteral("refused"), message).trimmed());
}

// Whether the clerk was held in this round already.
bool g_held = false;

// A statement hook that holds the clerk before the first statement of the
// round whose text starts with one of `prefixes` (case-insensitive) until
// the test lets him go on.
std::function<bool(const QString&)> holdBefore(const QStringList& prefixes)
{
    return [prefixes](const QString& sql) {
        if (g_held)
            return true;
        for (const QString& prefix : prefixes)
            if (sql.startsWith(prefix, Qt::CaseInsensitive)) {
                g_held = true;
                ClerkHold(QStringLiteral("unbook"));
                break;
            }
        return true;
    };
}

// The start of a round of a step that is held inside.
void nextHeldRound()
{
    g_held = false;
    ClerkReady();
}

// A leading "hold" / "go" of a command's arguments: whether the clerk is
// held, and the arguments after it.
bool takeHold(QStringList* a, bool byDefault = false)
{
    if (a->value(0) == QLatin1String("hold") || a->value(0) == QLatin1String("go"))
        return a->takeFirst() == QLatin1String("hold");
    return byDefault;
}

int reverseLists(const QStringList& args)
{
    QStringList a = args;
    const bool hold = takeHold(&a);
    const listreverse::Kind kind =
        a.takeFirst() == QLatin1String("settlement") ? listreverse::Kind::Settlement : listreverse::Kind::Posting;
    if (hold)
        listreverse::SetStatementHook(holdBefore({QStringLiteral("update B_ShoutPay set boolPay=null")}));
    const QStringList targets = a;
    for (int i = 0; i < targets.size(); ++i) {
        const QStringList t = targets[i].split(QLatin1Char('/'));
        nextHeldRound();
        const listreverse::Outcome out = listreverse::Reverse(kind, t.value(0), t.value(1));
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int settleRows(const QStringList& a)
{
    const QStringList targets = a;
    // the dialogs as the clerk filled them from the rows he chose
    std::vector<settlement::SettleInput> inputs;
    for (const QString& target : targets) {
        const QStringList t = target.split(QLatin1Char('/'));
        settlement::SettleInput in;
        in.unitId = t.value(0);
        in.id = t.value(1);
        in.receivable =
            GetValue(QStringLiteral("select lower(InOut) from B_ShoutPay where ID=?"), {in.id.toLongLong()}).toString() ==
            QLatin1String("in");
        in.fee = in.factFee =
            MoneyFromVariant(GetValue(QStringLiteral("select TotalPay from B_ShoutPay where ID=?"), {in.id.toLongLong()})).toString(2);
        in.feeDate = QStringLiteral("2025-06-10");
        in.feeMonth = GetValue(QStringLiteral("select PayMonth from B_ShoutPay where ID=?"), {in.id.toLongLong()}).toString();
        in.summary = QStringLiteral("结算");
        inputs.push_back(in);
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        ClerkReady();
        const settlement::Outcome out = settlement::SettleRow(inputs[i]);
        sayRound(int(i), out.ok, out.message);
    }
    return 0;
}

int unbookMonths(const QStringList& a)
{
    const QString kind = a.value(0);
    const QStringList targets = a.mid(1);
    monthlist::SetStatementHook(holdBefore({QStringLiteral("update B_%1MonthList set boolSubmit='0'").arg(kind)}));
    for (int i = 0; i < targets.size(); ++i) {
        const QStringList t = targets[i].split(QLatin1Char('/'));
        nextHeldRound();
        const monthlist::Outcome out = monthlist::ReverseBooking(kind, t.value(0), t.value(1));
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int unbookFees(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a, true))
        monthfee::SetStatementHook(holdBefore({QStringLiteral("delete from B_ShoutPay")}));
    const QStringList targets = a;
    for (int i = 0; i < targets.size(); ++i) {
        const QStringList t = targets[i].split(QLatin1Char('/'));
        monthfee::FeeRow row;
        row.unitId = t.value(0);
        row.month = t.value(1);
        row.boolSubmit = QStringLiteral("1");   // as the reversal window lists it
        nextHeldRound();
        const monthfee::Outcome out = monthfee::Reverse(row);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int collectRows(const QStringList& args)
{
    QStringList a = args;
    const bool hold = takeHold(&a);
    const ledger::StatementCheck check = hold ? holdBefore({QStringLiteral("insert into B_UnitFeeInOut")}) : nullptr;
    // the dialogs as the clerk filled them from the rows he picked
    std::vector<unitaccount::EntryInput> inputs;
    for (const QString& target : a) {
        const QStringList t = target.split(QLatin1Char('/'));
        unitaccount::EntryInput in;
        in.unitId = t.value(0);
        in.linkedId = t.value(1);
        in.feeType = GetValue(QStringLiteral("select FeeType from B_ShoutPay where ID=?"), {in.linkedId.toLongLong()}).toString();
        in.kind = unitaccount::KindOfFeeType(in.feeType);
        in.amount =
            MoneyFromVariant(GetValue(QStringLiteral("select TotalPay from B_ShoutPay where ID=?"), {in.linkedId.toLongLong()})).toString(2);
        in.summary = QStringLiteral("收费");
        in.date = QStringLiteral("2025-06-10");
        in.month = QStringLiteral("202506");
        inputs.push_back(in);
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        nextHeldRound();
        const settlement::Outcome out = unitaccount::SaveEntry(inputs[i], check);
        sayRound(int(i), out.ok, out.message);
    }
    return 0;
}

int generateFees(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        monthfee::SetStatementHook(holdBefore({QStringLiteral("delete from B_UnitMonthFee")}));
    for (int i = 0; i < a.size(); ++i) {
        const QStringList t = a[i].split(QLatin1Char('/'));
        nextHeldRound();
        const monthfee::Outcome out = monthfee::Generate(t.value(0), t.value(1));
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int postFees(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        monthfee::SetStatementHook(holdBefore({QStringLiteral("update B_UnitMonthFee set boolSubmit='1'")}));
    for (int i = 0; i < a.size(); ++i) {
        const QStringList t = a[i].split(QLatin1Char('/'));
        monthfee::FeeRow row;
        row.unitId = t.value(0);
        row.unitName = GetValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {row.unitId}).toString();
        row.month = t.value(1);
        row.boolSubmit = QStringLiteral("0");   // as the window lists it
        nextHeldRound();
        const monthfee::Outcome out = monthfee::Post(row);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int initStats(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        monthstat::SetStatementHook(holdBefore({QStringLiteral("delete from"), QStringLiteral("insert into")}));
    const QString kind = a.takeFirst();
    for (int i = 0; i < a.size(); ++i) {
        const bool overwrite = monthstat::StateOf(kind, a[i]).exists;
        nextHeldRound();
        const monthstat::Outcome out = monthstat::Initialize(kind, a[i], overwrite);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int lockStats(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        monthstat::SetStatementHook(holdBefore({QStringLiteral("update")}));
    const QString kind = a.takeFirst();
    for (int i = 0; i < a.size(); ++i) {
        nextHeldRound();
        const monthstat::Outcome out = monthstat::Lock(kind, a[i]);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int calculateLists(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        wagerows::SetStatementHook(holdBefore({QStringLiteral("insert into B_MonthUnitFee")}));
    // the client's fee rows alone (实发工资 not ticked)
    wagebench::CalcOptions o;
    o.rate = QStringLiteral("5");
    o.factWage = false;
    for (int i = 0; i < a.size(); ++i) {
        const QStringList t = a[i].split(QLatin1Char('/'));
        nextHeldRound();
        const wagebench::Outcome out = wagebench::CalculateList(t.value(0), t.value(1), o);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int calculateFees(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        wagerows::SetStatementHook(holdBefore({QStringLiteral("insert into B_MonthUnitFee")}));
    feecalc::CalcOptions o;
    o.rate = QStringLiteral("5");
    o.factWage = false;
    for (int i = 0; i < a.size(); ++i) {
        const QStringList t = a[i].split(QLatin1Char('/'));
        nextHeldRound();
        const feecalc::Outcome out = feecalc::CalculateList(t.value(0), t.value(1), o);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int fillSettledFees(const QStringList& a)
{
    const int n = a.value(2).toInt();
    for (int i = 0; i < n; ++i) {
        ClerkReady();
        QString error;
        const bool ok = recv::FillSettledFees(a.value(0), a.value(1), &error);
        sayRound(i, ok, error);
    }
    return 0;
}

int initWageItems(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        wagerows::SetStatementHook(holdBefore({QStringLiteral("insert into D_WageItem")}));
    for (int i = 0; i < a.size(); ++i) {
        nextHeldRound();
        QString error;
        const wageparams::InitResult r = wageparams::InitWageItems(a[i], &error);
        sayRound(i, r == wageparams::InitResult::Done,
                 r == wageparams::InitResult::HasItems ? QStringLiteral("has items") : error);
    }
    return 0;
}

int deleteEntries(const QStringList& args)
{
    QStringList a = args;
    const ledger::StatementCheck check = takeHold(&a) ? holdBefore({QStringLiteral("delete from B_UnitFeeInOut")}) : nullptr;
    for (int i = 0; i < a.size(); ++i) {
        nextHeldRound();
        const settlement::Outcome out = unitaccount::DeleteEntry(a[i], check);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

// 初始化 of each month: the clerk saw rows (and answered 覆盖 Yes) or none.
int initKpiMonths(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        unitkpi::SetStatementHook(holdBefore({QStringLiteral("delete from B_UnitMonthKPI"), QStringLiteral("insert into B_UnitMonthKPI")}));
    for (int i = 0; i < a.size(); ++i) {
        const bool replace = unitkpi::MonthHasRows(a[i]);
        nextHeldRound();
        const unitkpi::Outcome out = unitkpi::InitializeMonth(a[i], replace);
        sayRound(i, out.ok, out.needsConfirm ? QStringLiteral("已经存在本月数据，是否覆盖？") : out.message);
    }
    return 0;
}

int buildStatements(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        dzd::SetStatementHook(holdBefore({QStringLiteral("insert into B_UnitMonthKPI ")}));
    for (int i = 0; i < a.size(); ++i) {
        const QStringList t = a[i].split(QLatin1Char('/'));
        nextHeldRound();
        const dzd::Outcome out = dzd::Build(t.value(0), t.value(1));
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int generateSummaries(const QStringList& args)
{
    QStringList a = args;
    if (takeHold(&a))
        unitkpi::SetStatementHook(holdBefore({QStringLiteral("delete from B_UnitMonthInsureKPI")}));
    for (int i = 0; i < a.size(); ++i) {
        const bool replace = kpisummary::SummaryExists(a[i]);
        nextHeldRound();
        const kpisummary::Outcome out = kpisummary::GenerateSummary(a[i], replace);
        sayRound(i, out.ok, out.needsConfirm ? QStringLiteral("已经存在本月数据，是否覆盖？") : out.message);
    }
    return 0;
}

// 全部生成 or 单个生成 (targets <unit>/<month>) of the unit figures.
int generateKpi(const QStringList& args, bool single)
{
    QStringList a = args;
    if (takeHold(&a))
        unitkpi::SetStatementHook(holdBefore({QStringLiteral("update B_UnitMonthKPI")}));
    for (int i = 0; i < a.size(); ++i) {
        const QStringList t = a[i].split(QLatin1Char('/'));
        nextHeldRound();
        unitkpi::MonthFilter f;
        f.month = single ? t.value(1) : t.value(0);
        const unitkpi::Outcome out =
            single ? unitkpi::GenerateUnitMonthKPI(f.month, t.value(0), false, t.value(0)) : unitkpi::GenerateMonth(f);
        sayRound(i, out.ok && out.message.isEmpty(), out.ok && out.message.isEmpty() ? QStringLiteral("生成完毕，请查看！") : out.message);
    }
    return 0;
}

int deleteServices(const QStringList& args)
{
    QStringList a = args;
    const bool hold = takeHold(&a);
    const charges::StatementCheck check = hold ? holdBefore({QStringLiteral("delete from D_Service")}) : nullptr;
    for (int i = 0; i < a.size(); ++i) {
        const QVariant id = GetValue(QStringLiteral("select ID from D_Service where ServiceID=?"), {a[i]});
        nextHeldRound();
        const charges::Outcome out = servicetype::DeleteServiceType(id, check);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int saveCharges(const QStringList& args)
{
    QStringList a = args;
    const bool hold = takeHold(&a);
    const charges::StatementCheck check = hold ? holdBefore({QStringLiteral("insert into B_UnitServiceFee")}) : nullptr;
    for (int i = 0; i < a.size(); ++i) {
        const QStringList t = a[i].split(QLatin1Char('/'));
        // the dialog: the service picked from "其他服务项目" and charged
        feereg::Batch b;
        b.payer.id = t.value(0);
        b.payer.name = t.value(0);
        Decimal total;
        bool filled = false;
        for (const feereg::ServiceOffer& o : feereg::OtherServices(b.payer))
            if (o.serviceId == t.value(1))
                filled = feereg::AddService(b, o).ok && feereg::Recalculate(b, &total).ok;
        nextHeldRound();
        if (!filled) {
            sayRound(i, false, QStringLiteral("not offered"));
            continue;
        }
        const charges::Outcome out = feereg::Save(b, check);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int approveLists(const QStringList& a)
{
    const QStringList targets = a;
    for (int i = 0; i < targets.size(); ++i) {
        const QStringList t = targets[i].split(QLatin1Char('/'));
        feeapprove::ApproveInput in;
        in.unitId = t.value(0);
        in.unitName = GetValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {in.unitId}).toString();
        in.wageListId = t.value(1);
        ClerkReady();
        const feeapprove::Outcome out = feeapprove::ApproveList(in);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int generateMonths(const QStringList& a)
{
    const QStringList units = a.mid(2);
    for (int i = 0; i < units.size(); ++i) {
        monthlist::GenerateInput in;
        in.kind = a.value(0);
        in.month = a.value(1);
        in.unitId = units[i];
        in.unitName = GetValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {in.unitId}).toString();
        ClerkReady();
        const monthlist::Outcome out = monthlist::Generate(in);
        sayRound(i, out.ok, out.message);
    }
    return 0;
}

int saveInvoices(const QStringList& a)
{
    const QString why = invoice::CheckRange(a.value(0), a.value(1), a.value(2));
    if (!why.isEmpty())
        return say(QStringLiteral("failed: ") + why, 1);
    const QStringList numbers = invoice::Numbers(a.value(1), a.value(2));
    ClerkReady();
    const charges::Outcome out = invoice::SaveNumbers(a.value(0), numbers);
    return say(out.ok ? QStringLiteral("stored") : QStringLiteral("refused ") + out.message);
}

// A backup or restore that stops at its first table until it is killed.
int holdBackupWork(bool backup, const QString& file)
{
    const BackupProgress hold = [](const QString&, int, int) {
        say(QStringLiteral("working"));
        std::fflush(stdout);
        QThread::sleep(120);
    };
    QString error;
    const bool ok = backup ? BackupDatabase(file, BackupOptions{}, hold, &error)
                           : RestoreDatabase(file, RestoreMode::Append, hold, &error);
    return say(ok ? QStringLiteral("stored") : QStringLiteral("failed: ") + error, ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 100;
    const QString command = args.at(1);
    const QString cs = args.at(2);
    const QStringList rest = args.mid(3);
    if (const int rc = StartClerkWorker(cs, QStringLiteral("admin"), QStringLiteral("系统管理员")))
        return rc;
    int rc = 100;
    if (command == QLatin1String("recv-sheet"))
        rc = recvSheet(rest);
    else if (command == QLatin1String("recv-file"))
        rc = recvFile(rest);
    else if (command == QLatin1String("person-import"))
        rc = personImport(rest);
    else if (command == QLatin1String("catch-up"))
        rc = catchUp(rest);
    else if (command == QLatin1String("renew"))
        rc = renew(rest);
    else if (command == QLatin1String("renew-undo"))
        rc = renewUndo(rest);
    else if (command == QLatin1String("map-copy"))
        rc = mapCopy(rest);
    else if (command == QLatin1String("reverse"))
        rc = reverseLists(rest);
    else if (command == QLatin1String("settle"))
        rc = settleRows(rest);
    else if (command == QLatin1String("approve"))
        rc = approveLists(rest);
    else if (command == QLatin1String("month-generate"))
        rc = generateMonths(rest);
    else if (command == QLatin1String("month-unbook"))
        rc = unbookMonths(rest);
    else if (command == QLatin1String("fee-unbook"))
        rc = unbookFees(rest);
    else if (command == QLatin1String("collect"))
        rc = collectRows(rest);
    else if (command == QLatin1String("fee-generate"))
        rc = generateFees(rest);
    else if (command == QLatin1String("fee-post"))
        rc = postFees(rest);
    else if (command == QLatin1String("stat-init"))
        rc = initStats(rest);
    else if (command == QLatin1String("stat-lock"))
        rc = lockStats(rest);
    else if (command == QLatin1String("wage-calc"))
        rc = calculateLists(rest);
    else if (command == QLatin1String("fee-calc"))
        rc = calculateFees(rest);
    else if (command == QLatin1String("recv-fill"))
        rc = fillSettledFees(rest);
    else if (command == QLatin1String("wage-items"))
        rc = initWageItems(rest);
    else if (command == QLatin1String("entry-delete"))
        rc = deleteEntries(rest);
    else if (command == QLatin1String("kpi-init"))
        rc = initKpiMonths(rest);
    else if (command == QLatin1String("kpi-statement"))
        rc = buildStatements(rest);
    else if (command == QLatin1String("kpi-summary"))
        rc = generateSummaries(rest);
    else if (command == QLatin1String("kpi-generate") || command == QLatin1String("kpi-generate-unit"))
        rc = generateKpi(rest, command == QLatin1String("kpi-generate-unit"));
    else if (command == QLatin1String("service-delete"))
        rc = deleteServices(rest);
    else if (command == QLatin1String("fee-save"))
        rc = saveCharges(rest);
    else if (command == QLatin1String("invoice-save"))
        rc = saveInvoices(rest);
    else if (command == QLatin1String("backup") || command == QLatin1String("restore"))
        rc = holdBackupWork(command == QLatin1String("backup"), rest.value(0));
    std::fflush(stdout);
    DM->Disconnect();
    delete DM;
    return rc;
}

// The month queries: the received-data check by person, the proposed
// receive month, the month data search by client and by code, the fee
// summaries, the monthly statement's figures per client and the system's
// figures beside a settlement sheet.
#include "../insurance/change_fixture.h"
#include "foundation/decimal.h"
#include "insurance_month/logic/month_frame.h"
#include "insurance_month/logic/month_query.h"
#include "test_support.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace changefix;
using namespace monthquery;

namespace {

// The rows of a statement as "field=value" texts of the named fields, one
// line per row, sorted (the check's rows come in no order).
QStringList rows(const QString& sql, const SqlParams& params, const QStringList& fields)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params))
        return {"<failed>"};
    while (q.next()) {
        QStringList line;
        for (const QString& f : fields) {
            const QVariant v = q.value(q.record().indexOf(f) >= 0 ? q.record().indexOf(f) : 0);
            // amounts to the cent on both engines, other fields as they read
            static const QRegularExpression amount("(Fee|Pay|diff|Basic)$", QRegularExpression::CaseInsensitiveOption);
            if (v.isNull())
                line << "-";
            else if (amount.match(f).hasMatch())
                line << Decimal::fromVariant(v).toString(2);
            else
                line << v.toString();
        }
        out << line.join('|');
    }
    out.sort();
    return out;
}

void monthPerson(const QString& kind, const QString& prsId, const QString& name, const QString& code, const QString& month,
                 const QString& base, const QString& unitFee, const QString& prsFee, const QString& insured = "1",
                 const QString& unitId = "U1", const QString& subType = "城镇")
{
    QVERIFY(exec(QString("insert into B_%1MonthPrs (UnitID,UnitName,PrsID,PrsName,prscode,UnitInsureCode,TheMonth,InsureBasic,"
                         "UnitFee,PrsFee,boolInsure,InsureSubType) values (?,?,?,?,?,?,?,?,?,?,?,?)")
                     .arg(kind),
                 {unitId, unitId + "公司", prsId, name, prsId + "0000", code, month, base, unitFee, prsFee, insured, subType}));
}

void received(const QString& prsId, const QString& name, const QString& code, const QString& month, const QString& base,
              const QString& unitPay, const QString& prsPay)
{
    QVERIFY(exec("insert into B_A01Recv (UnitID,UnitName,PrsID,PrsName,PrsCode,UnitInsurecode,PayMonth,BasePay,UnitPay,PrsPay) "
                 "values ('U1','U1公司',?,?,?,?,?,?,?,?)",
                 {prsId, name, prsId + "0000", code, month, base, unitPay, prsPay}));
}

void backPay(const QString& kind, const QString& prsId, const QString& month, const QString& unitFee, const QString& prsFee,
             const QString& submit, const QString& effect, const QString& code = "3307", const QString& unitId = "U1")
{
    QVERIFY(exec(QString("insert into B_%1MonthBK (Unitid,PrsID,PrsName,TheMonth,UnitInsureCode,UnitFee,PrsFee,boolSubmit,"
                         "boolEffect,InsureSubType) values (?,?,?,?,?,?,?,?,?,'城镇')")
                     .arg(kind),
                 {unitId, prsId, prsId + "名", month, code, unitFee, prsFee, submit, effect}));
}

}  // namespace

class TestMonthQuery : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs("s1", true);
        unit("U1");
        unit("U2", "s2");
    }
    void cleanup() { db.reset(); }

    // The check lists the persons whose fee totals differ (not those whose
    // bases only differ), the month-list persons without a received row
    // whose total is not 0, and the received persons missing from the list.
    void recvCheckByFees()
    {
        monthPerson("A01", "R1", "甲", "3307", "202504", "5000", "800.00", "400.00");
        received("R1", "甲", "3307", "202505", "4000", "800.00", "400.00");
        monthPerson("A01", "R2", "乙", "3307", "202504", "4567", "730.86", "365.43");
        received("R2", "乙", "3307", "202505", "4567", "730.00", "365.43");
        monthPerson("A01", "R3", "丙", "3307", "202504", "1875", "300.00", "150.00");
        monthPerson("A01", "R4", "丁", "3307", "202504", "0", "0", "0");
        received("R5", "王五", "3307", "202505", "3000", "480.00", "240.00");
        // other codes, months and persons not insured stay out
        monthPerson("A01", "R6", "戊", "3308", "202504", "1000", "10", "5");
        monthPerson("A01", "R7", "己", "3307", "202504", "1000", "10", "5", "0");
        received("R8", "庚", "3307", "202506", "1000", "10", "5");

        SqlParams params;
        const QString sql = RecvCheckSql("A01", "3307", "202505", "202504", RecvDiff::Fee, &params);
        const QStringList fields{"PrsID", "PrsName", "PrsNameRecv", "TheMonth", "PayMonth", "UnitFee", "PrsFee",
                                 "UnitPay", "PrsPay", "Insurediff"};
        QCOMPARE(rows(sql, params, fields),
                 (QStringList{"R2|乙|乙|202504|202505|730.86|365.43|730.00|365.43|0.00",
                              "R3|丙|-|202504|-|300.00|150.00|-|-|1875.00",
                              "R5|-|王五|-|202505|480.00|240.00|480.00|240.00|-3000.00"}));
    }

    // By names: a differing name, and everyone found on one side only.
    void recvCheckByNames()
    {
        monthPerson("A01", "R1", "甲", "3307", "202504", "5000", "800.00", "400.00");
        received("R1", "甲一", "3307", "202505", "5000", "800.00", "400.00");
        monthPerson("A01", "R2", "乙", "3307", "202504", "5000", "1", "1");
        received("R2", "乙", "3307", "202505", "5000", "2", "2");
        monthPerson("A01", "R4", "丁", "3307", "202504", "0", "0", "0");
        received("R5", "王五", "3307", "202505", "3000", "480.00", "240.00");
        SqlParams params;
        const QString sql = RecvCheckSql("A01", "3307", "202505", "202504", RecvDiff::Name, &params);
        QCOMPARE(rows(sql, params, {"PrsID", "PrsName", "PrsNameRecv"}), (QStringList{"R1|甲|甲一", "R4|丁|-", "R5|-|王五"}));
    }

    void recvInputChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("payMonth");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << "" << "202505" << "202504" << "请选择要核对的单位保险号！";
        QTest::newRow("no receive month") << "3307" << "" << "202504" << "核对的月份不能为空！";
        QTest::newRow("no month") << "3307" << "202505" << " " << "核对的月份不能为空！";
        QTest::newRow("no yyyyMM") << "3307" << "2025-5" << "202504" << "自然月份格式不正确，应为yyyyMM！";
        QTest::newRow("ready") << "3307" << "202505" << "202504" << "";
    }
    void recvInputChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, payMonth);
        QFETCH(QString, month);
        QFETCH(QString, message);
        QCOMPARE(CheckRecvInput(code, payMonth, month), message);
    }

    void proposedReceiveMonth_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("month");
        QTest::newRow("last day of June") << QDate(2025, 6, 30) << "202508";
        QTest::newRow("within June") << QDate(2025, 6, 10) << "202507";
        QTest::newRow("last day of January") << QDate(2025, 1, 31) << "202503";
        QTest::newRow("within January") << QDate(2025, 1, 15) << "202502";
        QTest::newRow("last day of the year") << QDate(2025, 12, 31) << "202602";
    }
    void proposedReceiveMonth()
    {
        QFETCH(QDate, day);
        QFETCH(QString, month);
        QCOMPARE(ProposedReceiveMonth(day), month);
    }

    // A client's load shows the insured persons and the confirmed changes
    // whatever their submit flag, without a state; the load by code shows
    // every row of the month with its state (codes and sub-types as
    // prefixes, an empty code every client); the A04 window shows the
    // confirmed rows only on both loads.
    void searchByClientAndByCode()
    {
        using namespace monthlist;
        monthPerson("A01", "P1", "甲", "3307", "202504", "5000", "800", "400");
        monthPerson("A01", "P2", "乙", "33070", "202504", "5000", "800", "400", "1", "U1", "");
        monthPerson("A01", "P3", "丙", "4400", "202504", "5000", "800", "400", "1", "U2");
        monthPerson("A01", "P4", "丁", "3307", "202504", "5000", "800", "400", "0");
        backPay("A01", "P1", "202504", "300", "150", "0", "1");   // confirmed, never submitted
        backPay("A01", "P2", "202504", "200", "100", "1", "0");   // submitted
        backPay("A01", "P3", "202504", "100", "50", "0", "0", "4400", "U2");
        backPay("A04", "P1", "202504", "30", "15", "1", "0");     // A04: submitted, unconfirmed
        backPay("A04", "P2", "202504", "20", "10", "1", "1");

        SqlParams params;
        QString sql = SearchUnitSql(FrameWindow::DataSearch, Grid::Persons, "A01", "U1", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID"}), (QStringList{"P1", "P2"}));
        sql = SearchUnitSql(FrameWindow::DataSearch, Grid::BackPays, "A01", "U1", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID", "StateName"}), QStringList{"P1|-"});

        sql = SearchCodeSql(FrameWindow::DataSearch, Grid::BackPays, "A01", "", "", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID", "StateName"}), (QStringList{"P1|未成功", "P2|未处理", "P3|未成功"}));
        sql = SearchCodeSql(FrameWindow::DataSearch, Grid::Persons, "A01", "3307", "", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID"}), (QStringList{"P1", "P2"}));
        sql = SearchCodeSql(FrameWindow::DataSearch, Grid::Persons, "A01", "", "城", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID"}), (QStringList{"P1", "P3"}));
        sql = SearchCodeSql(FrameWindow::DataSearch, Grid::Persons, "A01", "33%", "", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID"}), QStringList());

        // kind A04: the generic window shows the submitted back payment, the A04 window does not
        sql = SearchCodeSql(FrameWindow::DataSearch, Grid::BackPays, "A04", "", "", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID", "StateName"}), (QStringList{"P1|未处理", "P2|成功"}));
        sql = SearchCodeSql(FrameWindow::A04DataSearch, Grid::BackPays, "A04", "", "", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID"}), QStringList{"P2"});
        sql = SearchUnitSql(FrameWindow::A04DataSearch, Grid::BackPays, "A04", "U1", "202504", &params);
        QCOMPARE(rows(sql, params, {"PrsID"}), QStringList{"P2"});
    }

    // The unit list: the generic window lists terminated clients with a
    // month list row, the A04 window active ones only.
    void searchUnitLists()
    {
        using namespace monthlist;
        QVERIFY(exec("update E_UnitInfo set UnitState='终止' where UnitID='U2'"));
        for (const char* k : {"A01", "A04"})
            for (const char* u : {"U1", "U2"})
                QVERIFY(exec(QString("insert into B_%1MonthList (UnitID,TheMonth) values (?,'202504')").arg(k), {u}));
        UnitListFilter f;
        f.kind = "A01";
        f.month = "202504";
        f.window = FrameWindow::DataSearch;
        SqlParams params;
        QCOMPARE(rows(UnitListSql(f, &params), params, {"unitid"}), (QStringList{"U1", "U2"}));
        f.kind = "A04";
        f.window = FrameWindow::A04DataSearch;
        QCOMPARE(rows(UnitListSql(f, &params), params, {"unitid"}), QStringList{"U1"});
    }

    // The month totals with the finance code; picked clients bound as a
    // list; the insurance month printed beside them.
    void feeSummaries()
    {
        QVERIFY(exec("update E_UnitInfo set cwcode='C2',CustomType='劳务派遣' where UnitID='U1'"));
        QVERIFY(exec("update E_UnitInfo set cwcode='C1',CustomType='人事代理' where UnitID='U2'"));
        for (const char* u : {"U1", "U2"}) {
            QVERIFY(exec("insert into B_A01MonthTotal (UnitID,TheMonth,UnitFee) values (?,'202511',10)", {u}));
            QVERIFY(exec("insert into B_A01MonthTotal (UnitID,TheMonth,UnitFee) values (?,'202510',10)", {u}));
        }
        FeeSummaryFilter f;
        f.kind = "A01";
        f.month = "202511";
        SqlParams params;
        QCOMPARE(rows(FeeSummarySql(f, &params), params, {"UnitID", "cwcode"}), (QStringList{"U1|C2", "U2|C1"}));
        f.month.clear();
        QCOMPARE(GetRecordCount(FeeSummarySql(f, &params), params), 4);
        f.unitIds = "U2/ /U9'";
        QCOMPARE(rows(FeeSummarySql(f, &params), params, {"UnitID", "TheMonth"}), (QStringList{"U2|202510", "U2|202511"}));
        f.unitIds.clear();
        f.customType = "劳务派遣";
        QCOMPARE(GetRecordCount(FeeSummarySql(f, &params), params), 2);
        f.customType.clear();
        operatorIs("s2", false);
        QCOMPARE(rows(FeeSummarySql(f, &params), params, {"UnitID", "TheMonth"}), (QStringList{"U2|202510", "U2|202511"}));

        QCOMPARE(FeeSummaryInsureMonth("A01", "202511", false), QString("202512"));
        QCOMPARE(FeeSummaryInsureMonth("A04", "202511", false), QString("202512"));
        QCOMPARE(FeeSummaryInsureMonth("A04", "202511", true), QString("202601"));
    }

    // The statement's rows of a client are summed; a client whose total
    // fee of the kind is 0 is not listed.
    void statementFiguresPerClient()
    {
        QVERIFY(exec("update E_UnitInfo set UnitA01Code='3307' where UnitID='U1'"));
        QVERIFY(exec("insert into B_UnitMonthKPI (UnitID,TheMonth,CustomType,UnitA01Fee,A01Fee,A01EndPrsCount) values "
                     "('U1','202504','劳务派遣',100.00,100.00,3)"));
        QVERIFY(exec("insert into B_UnitMonthKPI (UnitID,TheMonth,CustomType,UnitA01Fee,A01Fee,A01EndPrsCount) values "
                     "('U1','202504','劳务派遣',50.00,50.00,2)"));
        QVERIFY(exec("insert into B_UnitMonthKPI (UnitID,TheMonth,CustomType,UnitA01Fee,A01Fee) values "
                     "('U2','202504','劳务派遣',70.00,0)"));
        KpiFilter f;
        f.kind = "A01";
        f.month = "202504";
        SqlParams params;
        QCOMPARE(rows(KpiSql(f, &params), params, {"UnitID", "UnitCode", "TheMonth", "UnitFee", "EndPrsCount"}),
                 QStringList{"U1|3307|202504|150.00|5"});
        f.customType = "人事代理";
        QCOMPARE(GetRecordCount(KpiSql(f, &params), params), 0);
    }

    // The system's figures count each month-list row and each confirmed back
    // payment once, also for a person with two back payments.
    void settlementSheetSystemFigures()
    {
        monthPerson("A01", "P1", "甲", "3307", "202504", "5000", "800.00", "400.00");
        monthPerson("A01", "P2", "乙", "3307", "202504", "3000", "480.00", "240.00");
        monthPerson("A01", "P3", "丙", "3307", "202504", "9000", "9", "9", "0");
        backPay("A01", "P1", "202504", "300.00", "150.00", "1", "1");
        backPay("A01", "P1", "202504", "200.00", "100.00", "1", "1");
        backPay("A01", "P2", "202504", "70.00", "70.00", "1", "0");   // not confirmed
        backPay("A01", "P3", "202504", "80.00", "80.00", "1", "1");   // not insured in the month
        SqlParams params;
        const QString sql = JsdSystemSql("A01", "3307", "202504", &params);
        QCOMPARE(rows(sql, params, {"InsureBasic", "UnitFee", "PrsFee", "UBKFee", "PBKFee"}),
                 QStringList{"8000.00|1280.00|640.00|500.00|250.00"});
        QCOMPARE(rows(JsdSystemSql("A01", "9999", "202504", &params), params, {"InsureBasic"}), QStringList());
    }
};

CORVANE_TEST_MAIN(TestMonthQuery)
#include "test_month_query.moc"

#include "wages/logic/wage_calc.h"

#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "insurance/logic/fee_rule.h"
#include "wages/logic/tax_brackets.h"
#include "wages/logic/wage_rows.h"

#include <QHash>
#include <functional>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

using wagerows::Num;
using wagerows::Rows;
using wagerows::WriteBack;
using wagerows::Z;

namespace wagecalc {

namespace {

const QString kDispatch = QStringLiteral("劳务派遣");
const QString kAgency = QStringLiteral("人事代理");

Decimal zero() { return Decimal::fromInt(0); }

// Text written as '' rather than NULL (a sub-unit left blank).
QString nonNull(const QString& s) { return s.isNull() ? QString::fromLatin1("") : s; }

QStringList numbered(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out;
}

QStringList perKind(const QString& pattern)
{
    QStringList out;
    for (const QString& k : InsureKinds())
        out << pattern.arg(k);
    return out;
}

struct ListHead
{
    QString unitId, wageMonth, theMonth, boolBoon;
};

ListHead readHead(const QString& listId)
{
    ListHead h;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select UnitID,WageMonth,TheMonth,boolBoon from B_WageListOrgin where WageListID=?"),
                  {listId}, nullptr, true) &&
        q.next()) {
        h.unitId = q.value(0).toString();
        h.wageMonth = q.value(1).toString().trimmed();
        h.theMonth = q.value(2).toString().trimmed();
        h.boolBoon = q.value(3).toString().trimmed();
    }
    return h;
}

QString unitText(const QString& unitId, const QString& expr, const QString& def)
{
    return GetFieldValue(QStringLiteral("select %1 from E_UnitInfo where UnitID=?").arg(expr), {unitId}, def).trimmed();
}

// The kinds whose personal contributions are deducted before income tax.
QStringList beforeTaxKinds()
{
    QStringList out;
    for (const QString& k : InsureKinds())
        if (GetFieldValue(QStringLiteral("select BoolBeforeSDS from D_InsureType where InsureID=?"), {k}, QString()).trimmed() ==
            QLatin1String("1"))
            out << k;
    return out;
}

// The taxable amount of a row: the gross wage less the before-tax kinds'
// personal contributions, back payments and fixed extras.
Decimal taxable(const Decimal& gross, const QStringList& kinds, const std::function<Decimal(const QString&)>& z)
{
    if (!gross.isValid())
        return Decimal();
    Decimal x = gross;
    for (const QString& k : kinds)
        x = x - z(QStringLiteral("Prs%1Fee").arg(k)) - z(QStringLiteral("PBK%1Fee").arg(k)) - z(k + QStringLiteral("Fixed"));
    return x;
}

QStringList taxColumns()
{
    QStringList c{QStringLiteral("YFWage")};
    c << perKind(QStringLiteral("Prs%1Fee")) << perKind(QStringLiteral("PBK%1Fee")) << perKind(QStringLiteral("%1Fixed"));
    return c;
}

QString aboveTopMessage(const QString& name)
{
    return QStringLiteral("%1的应纳税所得额超出个人所得税参数的最高结束额，不能计算！").arg(name);
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// ---- the items ----------------------------------------------------------------------

// Unit and personal contribution of one kind: the base held within the
// sub-type's limits times the rate; rows without a known sub-type or base
// pay 0; a paused person pays no personal share.
bool calcKind(const QString& listId, const QString& k, QString* error)
{
    Rows rows;
    if (!rows.read({k + QStringLiteral("Basic"), k + QStringLiteral("UnitRate"), k + QStringLiteral("PrsRate")},
                   {k + QStringLiteral("SubType")}, QStringLiteral("from B_MonthWage where WageListID=?"), {listId}, error))
        return false;
    QHash<QString, BaseLimits> limits;
    {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select InsureSubName,LowBasic,TopBasic from D_InsureSubType where InsureID=? order by ID"),
                       {k}, error, true))
            return false;
        while (q.next())
            if (!limits.contains(q.value(0).toString()))
                limits.insert(q.value(0).toString(), BaseLimits{Num(q.value(1)), Num(q.value(2))});
    }
    QSet<qint64> paused;
    {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select a.ID from B_MonthWage a where a.WageListID=? and exists (select 1 from "
                                         "E_UnitPerson p where p.PrsID=a.PrsID and p.Bool%1Pause='1')")
                              .arg(k),
                       {listId}, error, true))
            return false;
        while (q.next())
            paused.insert(q.value(0).toLongLong());
    }
    WriteBack out(QStringLiteral("B_MonthWage"), {QStringLiteral("Unit%1Fee").arg(k), QStringLiteral("Prs%1Fee").arg(k)});
    for (int r = 0; r < rows.size(); ++r) {
        Decimal unit = zero(), prs = zero();
        const Decimal base = rows.num(r, 0);
        auto found = limits.constFind(rows.text(r, 0));
        if (found != limits.constEnd() && base.isValid() && base > zero()) {
            const InsuranceFees fees = ComputeInsuranceFees(base, found.value(), rows.num(r, 1), rows.num(r, 2));
            unit = fees.unitFee;
            prs = fees.prsFee;
        }
        if (paused.contains(rows.id(r)))
            prs = zero();
        out.add(rows.id(r), {unit.toVariant(), prs.toVariant()});
    }
    return out.write(error);
}

// Monthly income tax. With one list in the wage month the tax of each row;
// with several, the tax of the month's combined amounts per person less the
// tax already charged in the month's other lists.
bool calcSds(const QString& unitId, const QString& listId, QString* error)
{
    taxbrackets::TaxTable tax;
    if (!taxbrackets::LoadTaxTable(&tax, error))
        return false;
    const QStringList kinds = beforeTaxKinds();
    const QString wm = readHead(listId).wageMonth;
    const QString month = wm.isEmpty() ? QStringLiteral("0") : wm;
    const int lists =
        GetFieldValue(QStringLiteral("select count(ID) from B_WageListOrgin where UnitID=? and WageMonth=?"), {unitId, month},
                      QStringLiteral("0"))
            .toInt();
    Rows rows;
    if (!rows.read(taxColumns(), {QStringLiteral("PrsID"), QStringLiteral("PrsName")},
                   QStringLiteral("from B_MonthWage where WageListID=? order by ID"), {listId}, error))
        return false;
    WriteBack out(QStringLiteral("B_MonthWage"), {QStringLiteral("SDS")});
    if (lists == 1) {
        for (int r = 0; r < rows.size(); ++r) {
            bool above = false;
            const Decimal x = taxable(rows.num(r, 0), kinds, [&](const QString& c) { return rows.z(r, c); });
            const Decimal sds = taxbrackets::MonthTax(tax, x, &above);
            if (above)
                return fail(error, aboveTopMessage(rows.text(r, 1)));
            out.add(rows.id(r), {sds.toVariant()});
        }
        return out.write(error);
    }
    // The month's amounts per person over its lists other than cash wages.
    Rows month_rows;
    if (!month_rows.read(taxColumns(), {QStringLiteral("PrsID")},
                         QStringLiteral("from B_MonthWage where UnitID=? and WageMonth=? and WageListID in (select "
                                        "WageListID from B_WageListOrgin where UnitID=? and WageMonth=? and "
                                        "coalesce(boolBoon,'0')<>'2')"),
                         {unitId, month, unitId, month}, error))
        return false;
    const QStringList cols = taxColumns();
    QHash<QString, QHash<QString, Decimal>> sums;
    for (int r = 0; r < month_rows.size(); ++r) {
        QHash<QString, Decimal>& s = sums[month_rows.text(r, 0)];
        for (const QString& c : cols)
            s[c] = Z(s.value(c)) + month_rows.z(r, c);
    }
    // The tax already charged in the month's other lists, of every type.
    QHash<QString, Decimal> charged;
    {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q, QStringLiteral("select PrsID,SDS from B_MonthWage where UnitID=? and WageMonth=? and WageListID<>?"),
                       {unitId, month, listId}, error, true))
            return false;
        while (q.next())
            charged[q.value(0).toString()] = Z(charged.value(q.value(0).toString())) + Z(Num(q.value(1)));
    }
    QHash<QString, Decimal> personTax;
    for (int r = 0; r < rows.size(); ++r) {
        const QString prs = rows.text(r, 0);
        auto s = sums.constFind(prs);
        if (s == sums.constEnd())
            continue;   // keeps its tax
        if (!personTax.contains(prs)) {
            bool above = false;
            const Decimal x = taxable(Z(s.value().value(QStringLiteral("YFWage"))), kinds,
                                      [&](const QString& c) { return Z(s.value().value(c)); });
            const Decimal t = taxbrackets::MonthTax(tax, x, &above);
            if (above)
                return fail(error, aboveTopMessage(rows.text(r, 1)));
            personTax.insert(prs, Z(t) - Z(charged.value(prs)));
        }
        out.add(rows.id(r), {personTax.value(prs).toVariant()});
    }
    return out.write(error);
}

// The year-end bonus tax: the bonus less the part of the threshold the
// month's normal wage leaves unused, taxed in the bracket of its twelfth.
bool calcYearSds(const QString& unitId, const QString& listId, QString* error)
{
    taxbrackets::TaxTable tax;
    if (!taxbrackets::LoadTaxTable(&tax, error))
        return false;
    const QStringList kinds = beforeTaxKinds();
    const QString wm = readHead(listId).wageMonth;
    const QString month = wm.isEmpty() ? QStringLiteral("0") : wm;
    Rows normal;
    if (!normal.read(taxColumns(), {QStringLiteral("PrsID")},
                     QStringLiteral("from B_MonthWage where UnitID=? and WageMonth=? and coalesce(BoolBoon,'0')='0'"),
                     {unitId, month}, error))
        return false;
    const QStringList cols = taxColumns();
    QHash<QString, QHash<QString, Decimal>> sums;
    for (int r = 0; r < normal.size(); ++r) {
        QHash<QString, Decimal>& s = sums[normal.text(r, 0)];
        for (const QString& c : cols)
            s[c] = Z(s.value(c)) + normal.z(r, c);
    }
    Rows rows;
    if (!rows.read({QStringLiteral("YFWage")}, {QStringLiteral("PrsID"), QStringLiteral("PrsName")},
                   QStringLiteral("from B_MonthWage where WageListID=? order by ID"), {listId}, error))
        return false;
    // The bonus of a person: his first row of the list.
    QHash<QString, int> firstRow;
    for (int r = 0; r < rows.size(); ++r)
        if (!firstRow.contains(rows.text(r, 0)))
            firstRow.insert(rows.text(r, 0), r);
    WriteBack out(QStringLiteral("B_MonthWage"), {QStringLiteral("SDS")});
    QHash<QString, Decimal> personTax;
    for (int r = 0; r < rows.size(); ++r) {
        const QString prs = rows.text(r, 0);
        auto s = sums.constFind(prs);
        if (s == sums.constEnd())
            continue;   // no normal wage in the month: keeps its tax
        if (!personTax.contains(prs)) {
            const Decimal x = taxable(Z(s.value().value(QStringLiteral("YFWage"))), kinds,
                                      [&](const QString& c) { return Z(s.value().value(c)); });
            const Decimal left = x - tax.threshold;
            const Decimal unused = left > zero() ? zero() : left.abs();
            const Decimal bonus = rows.num(firstRow.value(prs), 0);
            bool above = false;
            const Decimal t = bonus.isValid() ? taxbrackets::YearBonusTax(tax, bonus - unused, &above) : Decimal();
            if (above)
                return fail(error, aboveTopMessage(rows.text(r, 1)));
            personTax.insert(prs, t);
        }
        out.add(rows.id(r), {personTax.value(prs).toVariant()});
    }
    return out.write(error);
}

// Net pay, the person-side totals and the management fee.
bool calcPrsFee(const QString& unitId, const QString& listId, QString* error)
{
    if (!wagerows::Exec(QStringLiteral("update B_MonthWage set boolDone=null,DoneType=null,pbk2=null where WageListID=?"),
                        {listId}, error))
        return false;
    const QStringList prsOther = numbered(QStringLiteral("PrsOtherFee"), 10);
    const QStringList unitOther = numbered(QStringLiteral("UnitOtherFee"), 10);
    QStringList cols{QStringLiteral("YFWage"), QStringLiteral("SDS"), QStringLiteral("pbk1"), QStringLiteral("ZGFee"),
                     QStringLiteral("GHFee"), QStringLiteral("ContractFee"), QStringLiteral("GBAgedFee"),
                     QStringLiteral("GBMediFee"), QStringLiteral("UnitGBFee"), QStringLiteral("UnitZGFee"),
                     QStringLiteral("UnitContractFee"), QStringLiteral("ManageFee")};
    cols << perKind(QStringLiteral("Prs%1Fee")) << perKind(QStringLiteral("%1Fixed")) << perKind(QStringLiteral("PBK%1Fee"))
         << perKind(QStringLiteral("UBK%1Fee")) << prsOther << unitOther;
    Rows rows;
    if (!rows.read(cols, {}, QStringLiteral("from B_MonthWage where WageListID=?"), {listId}, error))
        return false;
    const bool personBearsFixed = unitText(unitId, QStringLiteral("coalesce(FixedType,0)"), QStringLiteral("0")) ==
                                  QLatin1String("0");
    const QString manageType = unitText(unitId, QStringLiteral("coalesce(ManageType,'0')"), QStringLiteral("0"));
    const Decimal manageFee = Z(Decimal::fromString(unitText(unitId, QStringLiteral("coalesce(ManageFee,0)"), QStringLiteral("0"))));
    WriteBack out(QStringLiteral("B_MonthWage"), {QStringLiteral("pbk3"), QStringLiteral("UBK3"), QStringLiteral("UnitGBTotalFee"),
                                                  QStringLiteral("GBTotalFee"), QStringLiteral("FactWage"),
                                                  QStringLiteral("ManageFee")});
    for (int r = 0; r < rows.size(); ++r) {
        auto z = [&](const QString& c) { return rows.z(r, c); };
        Decimal pbk3 = zero(), ubk3 = zero(), unitGb = z(QStringLiteral("UnitGBFee")) + z(QStringLiteral("UnitZGFee")) +
                                                       z(QStringLiteral("UnitContractFee"));
        Decimal gb = z(QStringLiteral("ZGFee")) + z(QStringLiteral("ContractFee")) + z(QStringLiteral("GBAgedFee")) +
                     z(QStringLiteral("GBMediFee")) + z(QStringLiteral("GHFee"));
        for (const QString& k : InsureKinds()) {
            pbk3 = pbk3 + z(QStringLiteral("PBK%1Fee").arg(k));
            ubk3 = ubk3 + z(QStringLiteral("UBK%1Fee").arg(k));
        }
        for (const QString& c : unitOther)
            unitGb = unitGb + z(c);
        for (const QString& c : prsOther)
            gb = gb + z(c);
        Decimal fact = rows.num(r, QStringLiteral("YFWage"));
        if (fact.isValid()) {
            for (const QString& k : InsureKinds()) {
                fact = fact - z(QStringLiteral("Prs%1Fee").arg(k));
                if (personBearsFixed)
                    fact = fact - z(k + QStringLiteral("Fixed"));
            }
            fact = fact - z(QStringLiteral("SDS")) - pbk3 - z(QStringLiteral("pbk1")) - z(QStringLiteral("ZGFee")) -
                   z(QStringLiteral("GHFee")) - z(QStringLiteral("ContractFee"));
            for (const QString& c : prsOther)
                fact = fact - z(c);
            fact = fact - z(QStringLiteral("GBAgedFee")) - z(QStringLiteral("GBMediFee"));
        }
        Decimal manage = rows.num(r, QStringLiteral("ManageFee"));
        if (manageType == QLatin1String("0")) {
            if (!manage.isValid())
                manage = manageFee;   // a fee typed on the row stays
        } else if (manageType == QLatin1String("2")) {
            const Decimal gross = rows.num(r, QStringLiteral("YFWage"));
            manage = gross.isValid() ? (gross * manageFee).dividedBy(100, 2) : Decimal();
        } else if (manageType == QLatin1String("1")) {
            manage = zero();   // charged once per list on the fee rows
        }
        out.add(rows.id(r), {pbk3.toVariant(), ubk3.toVariant(), unitGb.toVariant(), gb.toVariant(), fact.toVariant(),
                             manage.toVariant()});
    }
    return out.write(error);
}

// The total of each kind.
bool calcInsureFee(const QString& listId, QString* error)
{
    QStringList cols;
    cols << perKind(QStringLiteral("Unit%1Fee")) << perKind(QStringLiteral("Prs%1Fee")) << perKind(QStringLiteral("UBK%1Fee"))
         << perKind(QStringLiteral("PBK%1Fee")) << perKind(QStringLiteral("%1Fixed"));
    Rows rows;
    if (!rows.read(cols, {}, QStringLiteral("from B_MonthWage where WageListID=?"), {listId}, error))
        return false;
    WriteBack out(QStringLiteral("B_MonthWage"), perKind(QStringLiteral("%1Fee")));
    for (int r = 0; r < rows.size(); ++r) {
        SqlParams v;
        for (const QString& k : InsureKinds())
            v << (rows.z(r, QStringLiteral("Unit%1Fee").arg(k)) + rows.z(r, QStringLiteral("Prs%1Fee").arg(k)) +
                  rows.z(r, QStringLiteral("UBK%1Fee").arg(k)) + rows.z(r, QStringLiteral("PBK%1Fee").arg(k)) +
                  rows.z(r, k + QStringLiteral("Fixed")))
                     .toVariant();
        out.add(rows.id(r), v);
    }
    return out.write(error);
}

// ---- the client's fee rows ----

// The sums of a fee row that the gross-up and the amount to charge read.
struct FeeBase
{
    Decimal yfwage, fixed, personItems, unitItems;
};

// P: the gross wage (with the fixed extras when the company bears them),
// or for a row without gross wage the person-side items.
Decimal grossPart(const FeeBase& f, bool companyBearsFixed)
{
    if (f.yfwage.isValid() && f.yfwage > zero())
        return companyBearsFixed ? f.yfwage + f.fixed : f.yfwage;
    return f.personItems;
}

const QStringList& feePersonItems()
{
    static const QStringList c = [] {
        QStringList l = perKind(QStringLiteral("Prs%1Fee"));
        l << perKind(QStringLiteral("%1Fixed")) << QStringLiteral("GbAgedFee") << QStringLiteral("GbMediFee")
          << QStringLiteral("ZGFee") << QStringLiteral("GHFee") << numbered(QStringLiteral("PrsOtherFee"), 10)
          << QStringLiteral("ContractFee") << QStringLiteral("PBK3");
        return l;
    }();
    return c;
}

const QStringList& feeUnitItems()
{
    static const QStringList c = [] {
        QStringList l = perKind(QStringLiteral("Unit%1Fee"));
        l << QStringLiteral("UBK1") << QStringLiteral("UBK3");
        return l;
    }();
    return c;
}

bool calcUnitFee(const QString& unitId, const QString& listId, const QString& rate, QString* error)
{
    const Decimal r = Decimal::fromString(rate.trimmed());
    if (!r.isValid())
        return fail(error, QStringLiteral("贴税比例“%1”不是有效数字！").arg(rate));
    const ListHead head = readHead(listId);
    const QString customType = unitText(unitId, QStringLiteral("CustomType"), QString());
    const bool companyBearsFixed = unitText(unitId, QStringLiteral("coalesce(FixedType,0)"), QStringLiteral("0")) ==
                                   QLatin1String("1");
    const QString manageType = unitText(unitId, QStringLiteral("coalesce(ManageType,'0')"), QStringLiteral("0"));
    const Decimal perList = Z(Decimal::fromString(unitText(unitId, QStringLiteral("coalesce(ManageFee,0)"), QStringLiteral("0"))));
    const bool listFee = manageType == QLatin1String("1");

    if (customType == kDispatch || customType == kAgency) {
        if (!wagerows::Exec(QStringLiteral("delete from B_MonthUnitFee where WageListID=?"), {listId}, error))
            return false;
        // The summed columns in the order they are written.
        QStringList summed{QStringLiteral("YFWage")};
        summed << perKind(QStringLiteral("Unit%1Fee")) << perKind(QStringLiteral("Prs%1Fee"))
               << QStringList{QStringLiteral("SDS"), QStringLiteral("PBK1"), QStringLiteral("UBK3"), QStringLiteral("PBK3"),
                              QStringLiteral("UnitGbFee"), QStringLiteral("UnitZGFee"), QStringLiteral("UnitContractFee"),
                              QStringLiteral("UnitGBTotalFee"), QStringLiteral("GbAgedFee"), QStringLiteral("GbMediFee"),
                              QStringLiteral("ZGFee"), QStringLiteral("ContractFee"), QStringLiteral("GHFee")}
               << numbered(QStringLiteral("PrsOtherFee"), 10) << numbered(QStringLiteral("UnitOtherFee"), 10)
               << perKind(QStringLiteral("UBK%1Fee")) << perKind(QStringLiteral("PBK%1Fee"))
               << QStringLiteral("ManageFee") << perKind(QStringLiteral("%1Fixed"));
        Rows rows;
        if (!rows.read(QStringList(summed) << QStringLiteral("FactWage"), {QStringLiteral("SubUnitName")},
                       QStringLiteral("from B_MonthWage where WageListID=?"), {listId}, error))
            return false;
        const QSet<QString> prsFees = [] {
            QSet<QString> s;
            for (const QString& c : perKind(QStringLiteral("Prs%1Fee")))
                s.insert(c.toLower());
            return s;
        }();
        struct Group {
            QHash<QString, Decimal> sums;
            Decimal fact = Decimal::fromInt(0), gbTotal = Decimal::fromInt(0);
            int count = 0;
        };
        QMap<QString, Group> groups;
        for (int i = 0; i < rows.size(); ++i) {
            Group& g = groups[rows.text(i, 0)];
            const bool paid = !(rows.z(i, QStringLiteral("FactWage")) < zero());
            for (const QString& c : summed) {
                // a dispatch client's person with a negative net pay brings
                // no personal contributions to the fee row
                const bool counts = customType == kAgency || paid || !prsFees.contains(c.toLower());
                g.sums[c.toLower()] = Z(g.sums.value(c.toLower())) + (counts ? rows.z(i, c) : zero());
            }
            if (paid)
                g.fact = g.fact + rows.z(i, QStringLiteral("FactWage"));
            g.gbTotal = g.gbTotal + rows.z(i, QStringLiteral("GbAgedFee")) + rows.z(i, QStringLiteral("GbMediFee")) +
                        rows.z(i, QStringLiteral("ZGFee")) + rows.z(i, QStringLiteral("ContractFee"));
            ++g.count;
        }
        QStringList insertCols{QStringLiteral("UnitID"), QStringLiteral("WageListID"), QStringLiteral("boolBoon"),
                               QStringLiteral("TheMonth"), QStringLiteral("WageMonth"), QStringLiteral("SubUnitName")};
        insertCols << summed << QStringLiteral("GBTotalFee") << QStringLiteral("FactWage") << QStringLiteral("boolinvoice")
                   << QStringLiteral("boolDZ") << QStringLiteral("PrsCount") << QStringLiteral("TieShui")
                   << QStringLiteral("MonthFee1") << QStringLiteral("UnitName");
        // the rows carry the client's name as it is now (the fee grids show it)
        const QString unitName = unitText(unitId, QStringLiteral("UnitName"), QString());
        std::vector<SqlParams> feeRows;
        for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
            const auto s = [&](const QString& c) { return Z(g.value().sums.value(c.toLower())); };
            FeeBase f;
            f.yfwage = s(QStringLiteral("YFWage"));
            f.fixed = zero();
            for (const QString& c : perKind(QStringLiteral("%1Fixed")))
                f.fixed = f.fixed + s(c);
            f.personItems = zero();
            for (const QString& c : feePersonItems())
                f.personItems = f.personItems + s(c);
            f.unitItems = zero();
            for (const QString& c : feeUnitItems())
                f.unitItems = f.unitItems + s(c);
            const Decimal base = grossPart(f, companyBearsFixed) + f.unitItems + s(QStringLiteral("UnitGBTotalFee"));
            const Decimal tieshui = (base * r).dividedBy(100, 2);
            Decimal manage = s(QStringLiteral("ManageFee"));
            Decimal monthFee = RoundMoney(base + manage + tieshui);
            if (listFee) {
                manage = perList;
                monthFee = monthFee + perList;
            }
            SqlParams v{unitId, listId, head.boolBoon, head.theMonth, head.wageMonth, nonNull(g.key())};
            for (const QString& c : summed)
                v << (c == QLatin1String("ManageFee") ? manage : s(c)).toVariant();
            v << g.value().gbTotal.toVariant() << g.value().fact.toVariant() << QStringLiteral("0") << QStringLiteral("0")
              << g.value().count << tieshui.toVariant() << monthFee.toVariant() << unitName;
            feeRows.push_back(v);
        }
        if (feeRows.empty()) {
            // A list without rows still has its one fee row.
            static const QSet<QString> stayNull = [] {
                QSet<QString> s{QStringLiteral("ghfee")};
                for (const QString& c : numbered(QStringLiteral("PrsOtherFee"), 10) + numbered(QStringLiteral("UnitOtherFee"), 10) +
                                            perKind(QStringLiteral("%1Fixed")))
                    s.insert(c.toLower());
                return s;
            }();
            SqlParams v{unitId, listId, head.boolBoon, head.theMonth, head.wageMonth, nonNull(QString())};
            for (const QString& c : summed)
                v << (stayNull.contains(c.toLower()) ? QVariant()
                                                     : (listFee && c == QLatin1String("ManageFee") ? perList : zero()).toVariant());
            v << zero().toVariant() << zero().toVariant() << QStringLiteral("0") << QStringLiteral("0") << 0 << QVariant()
              << QVariant() << unitName;
            feeRows.push_back(v);
        }
        return wagerows::InsertRows(QStringLiteral("B_MonthUnitFee"), insertCols, feeRows, error);
    }
    // Other clients: only the per-list management fee on rows already there.
    if (listFee)
        return wagerows::Exec(QStringLiteral("update B_MonthUnitFee set ManageFee=? where WageListID=?"),
                              {perList.toVariant(), listId}, error) &&
               wagerows::Exec(QStringLiteral("update B_MonthUnitFee set MonthFee1=MonthFee1+? where WageListID=?"),
                              {perList.toVariant(), listId}, error);
    return true;
}

// The amount to charge again, with the welfare and reserve fees typed on
// the fee rows. The gross part is the one "UnitFee" charged.
bool calcUnitFeeTotal(const QString& unitId, const QString& listId, QString* error)
{
    const QString customType = unitText(unitId, QStringLiteral("CustomType"), QString());
    if (customType != kDispatch && customType != kAgency)
        return true;
    const bool companyBearsFixed = unitText(unitId, QStringLiteral("coalesce(FixedType,0)"), QStringLiteral("0")) ==
                                   QLatin1String("1");
    const QStringList extras{QStringLiteral("ManageFee"),        QStringLiteral("TieShui"),          QStringLiteral("CompoYLJ"),
                             QStringLiteral("UnitGBTotalFee"),   QStringLiteral("Other1Fee"),        QStringLiteral("Other2Fee"),
                             QStringLiteral("Other3Fee"),        QStringLiteral("Other1TieshuiFee"), QStringLiteral("Other2TieshuiFee"),
                             QStringLiteral("Other3TieshuiFee")};
    QStringList cols{QStringLiteral("YFWage")};
    cols << feePersonItems() << feeUnitItems() << extras;
    cols.removeDuplicates();
    Rows rows;
    if (!rows.read(cols, {}, QStringLiteral("from B_MonthUnitFee where WageListID=?"), {listId}, error))
        return false;
    WriteBack out(QStringLiteral("B_MonthUnitFee"), {QStringLiteral("MonthFee1")});
    for (int i = 0; i < rows.size(); ++i) {
        FeeBase f;
        f.yfwage = rows.num(i, QStringLiteral("YFWage"));
        f.fixed = f.personItems = f.unitItems = zero();
        for (const QString& c : perKind(QStringLiteral("%1Fixed")))
            f.fixed = f.fixed + rows.z(i, c);
        for (const QString& c : feePersonItems())
            f.personItems = f.personItems + rows.z(i, c);
        for (const QString& c : feeUnitItems())
            f.unitItems = f.unitItems + rows.z(i, c);
        Decimal total = grossPart(f, companyBearsFixed) + f.unitItems;
        for (const QString& c : extras)
            total = total + rows.z(i, c);
        out.add(rows.id(i), {RoundMoney(total).toVariant()});
    }
    return out.write(error);
}

bool runItem(const QString& unitId, const QString& listId, const QString& item, const QString& rate, QString* error)
{
    if (InsureKinds().contains(item))
        return calcKind(listId, item, error);
    if (item == QLatin1String("SDS"))
        return calcSds(unitId, listId, error);
    if (item == QLatin1String("YearSDS"))
        return calcYearSds(unitId, listId, error);
    if (item == QLatin1String("PrsFee"))
        return calcPrsFee(unitId, listId, error);
    if (item == QLatin1String("InsureFee"))
        return calcInsureFee(listId, error);
    if (item == QLatin1String("UnitFee"))
        return calcUnitFee(unitId, listId, rate, error);
    if (item == QLatin1String("UnitFeeTotal"))
        return calcUnitFeeTotal(unitId, listId, error);
    return false;
}

bool knownItem(const QString& item)
{
    static const QStringList others{QStringLiteral("SDS"),       QStringLiteral("YearSDS"), QStringLiteral("PrsFee"),
                                    QStringLiteral("InsureFee"), QStringLiteral("UnitFee"), QStringLiteral("UnitFeeTotal")};
    return InsureKinds().contains(item) || others.contains(item);
}

}  // namespace

const QStringList& NormalListItems()
{
    static const QStringList items{QStringLiteral("A01"),    QStringLiteral("A05"),       QStringLiteral("A03"),
                                   QStringLiteral("A04"),    QStringLiteral("A06"),       QStringLiteral("A02"),
                                   QStringLiteral("SDS"),    QStringLiteral("PrsFee"),    QStringLiteral("InsureFee"),
                                   QStringLiteral("UnitFee")};
    return items;
}

bool CalcWageList(const QString& UnitID, const QString& WageListID, const QString& Item, const QString& Rate, QString* error)
{
    return CalcWageListItems(UnitID, WageListID, {Item}, Rate, error);
}

bool CalcWageListItems(const QString& UnitID, const QString& WageListID, const QStringList& Items, const QString& Rate,
                       QString* error)
{
    for (const QString& item : Items)
        if (!knownItem(item))
            return false;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    for (const QString& item : Items)
        if (!runItem(UnitID, WageListID, item, Rate, error))
            return false;
    if (!guard.commit())
        return fail(error, LastTransactionError());
    return true;
}

QString GetPrevWageListID(const QString& UnitID, const QString& WageMonth)
{
    return GetFieldValue(QStringLiteral("select max(WageListID) from B_WageListOrgin where UnitID=? and WageMonth<? and "
                                        "coalesce(boolBoon,'0')='0'"),
                         {UnitID, WageMonth}, QString());
}

QString GetPrevWageListIDByTheMonth(const QString& UnitID, const QString& TheMonth)
{
    return GetFieldValue(QStringLiteral("select max(WageListID) from B_WageListOrgin where UnitID=? and TheMonth<? and "
                                        "coalesce(boolBoon,'0')='0'"),
                         {UnitID, TheMonth}, QString());
}

bool SetWageListField(const QString& WageListID, const QString& Value, const QString& FieldName, QString* error)
{
    QString field;
    if (FieldName == QLatin1String("WageMonth"))
        field = QStringLiteral("WageMonth");
    else if (FieldName == QLatin1String("TheMonth"))
        field = QStringLiteral("TheMonth");
    else
        return fail(error, QStringLiteral("“%1”不能修改！").arg(FieldName));
    QStringList tables{QStringLiteral("B_WageListOrgin"), QStringLiteral("B_MonthWage"), QStringLiteral("B_MonthUnitFee"),
                       QStringLiteral("B_WagePrsChange")};
    for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A04"), QStringLiteral("A03"), QStringLiteral("A05"),
                             QStringLiteral("A06"), QStringLiteral("A02")})
        tables << QStringLiteral("B_%1PrsChange").arg(k);
    if (field == QLatin1String("TheMonth"))
        tables << QStringLiteral("B_ShoutPay");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    for (const QString& t : tables)
        if (!wagerows::Exec(QStringLiteral("update %1 set %2=? where WageListID=?").arg(t, field), {Value, WageListID}, error))
            return false;
    if (!guard.commit())
        return fail(error, LastTransactionError());
    return true;
}

}  // namespace wagecalc

#include "foundation/row_owners.h"

namespace rowowners {

const std::vector<Owner>& Owners()
{
    static const std::vector<Owner> owners = {
        // a client's wage lists: head, wage rows, fee rows and change rows
        {QStringLiteral("B_WageListOrgin"), QStringLiteral("wagelist:"), QStringLiteral("UnitID")},
        {QStringLiteral("B_MonthWage"), QStringLiteral("wagelist:"), QStringLiteral("UnitID")},
        {QStringLiteral("B_MonthUnitFee"), QStringLiteral("wagelist:"), QStringLiteral("UnitID")},
        {QStringLiteral("B_WagePrsChange"), QStringLiteral("wagelist:"), QStringLiteral("UnitID")},
        // a month's figures of all clients
        {QStringLiteral("B_UnitMonthKPI"), QStringLiteral("unit-kpi-rows:"), QStringLiteral("TheMonth")},
        // a service: its type, the clients' and persons' contracts, the charges
        {QStringLiteral("D_Service"), QStringLiteral("service:"), QStringLiteral("ServiceID"), Events::UpdateDelete},
        {QStringLiteral("E_UnitService"), QStringLiteral("service:"), QStringLiteral("ServiceID")},
        {QStringLiteral("E_PrsService"), QStringLiteral("service:"), QStringLiteral("ServiceID")},
        {QStringLiteral("B_UnitServiceFee"), QStringLiteral("service:"), QStringLiteral("ServiceID")},
        {QStringLiteral("B_PrsServiceFee"), QStringLiteral("service:"), QStringLiteral("ServiceID")},
        // a person new to the ledger
        {QStringLiteral("E_UnitPerson"), QStringLiteral("person-import"), QString(), Events::Insert},
    };
    return owners;
}

bool IsGuarded(const QString& table)
{
    for (const Owner& o : Owners())
        if (o.table.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace rowowners

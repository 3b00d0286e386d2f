#include "foundation/row_owners.h"

#include <QtGlobal>
#include <cstring>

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

const std::vector<Owner>& Moves()
{
    static const std::vector<Owner> moves = {
        // a person moved to another client
        {QStringLiteral("E_UnitPerson"), QStringLiteral("client-row:"), QStringLiteral("UnitID")},
    };
    return moves;
}

bool IsGuarded(const QString& table)
{
    for (const Owner& o : Owners())
        if (o.table.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const std::vector<QString>& ChangeRowArchiveColumns()
{
    static const std::vector<QString> columns = {QStringLiteral("ArchType"), QStringLiteral("boolArch")};
    return columns;
}

const std::vector<ExemptWriter>& ExemptWriters()
{
    static const std::vector<ExemptWriter> writers = {
        // the checks of received data write every client's lists of a month,
        // whatever their state: a key per client of the month would be held at
        // once, and no outcome comes of them that a serial order cannot give
        {"ComputeUnitFeeDifferences", "writes every client's lists of a month whatever their state; no outcome a serial order cannot give"},
        {"MarkUnitFeesChecked", "writes every client's lists of a month whatever their state; no outcome a serial order cannot give"},
        {"MarkCityChecked", "writes every client's lists of a month whatever their state; no outcome a serial order cannot give"},
        // a client's new name spread into its lists' UnitName
        {"SpreadClientRename", "writes only the client's name into its lists, under the client's row"},
        // writers that carry the state they decided on in their own where
        {"DeleteChange", "the change register's deletion carries the state it decided on in its own where"},
        {"WriteChangeRow", "the change register's write carries the state it decided on in its own where"},
        {"StopService", "carries the state it decided on in its own where"},
        {"stopService", "the personal client's stop of a service carries the state it decided on in its own where"},
    };
    return writers;
}

ScopeHook scopeHook = nullptr;
ConnectedHook connectedHook = nullptr;
LevelHook levelHook = nullptr;

WriterScope::WriterScope(Kind kind, const char* name) : m_kind(kind), m_name(name)
{
    if (!scopeHook)
        return;
#ifndef QT_NO_DEBUG
    if (kind == Kind::Exempt) {
        bool listed = false;
        for (const ExemptWriter& w : ExemptWriters())
            listed = listed || std::strcmp(w.name, name) == 0;
        Q_ASSERT_X(listed, "WriterScope", "a writer that is not in ExemptWriters()");
    }
#endif
    scopeHook(true, m_kind, m_name);
}

WriterScope::~WriterScope()
{
    if (scopeHook)
        scopeHook(false, m_kind, m_name);
}

}  // namespace rowowners

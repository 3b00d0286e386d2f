#pragma once
#include "foundation/lookups.h"

#include <QString>

// A client's own three wage print layouts (E_UnitInfo.ReportName1..3 and
// ReportFile1..3): 1 the pay slip, 2 the wage table (both from
// "rptgzmodel.rls"), 3 the summary ("rptgzhzmodel.rls"). The first use of a
// slot stores the default from the Report folder beside the program; from
// then on the slot is the client's own.
namespace wagelayouts {

// The default layout file of a slot (found in the Report folder whatever
// the letter case of its name).
QString DefaultFile(int slot);

// The slot's layout as a working file for one print or design; the file is
// removed when the object goes (also on an error path).
class WorkingLayout
{
public:
    WorkingLayout() = default;
    ~WorkingLayout();
    WorkingLayout(const WorkingLayout&) = delete;
    WorkingLayout& operator=(const WorkingLayout&) = delete;
    WorkingLayout(WorkingLayout&& o) noexcept : m_file(std::move(o.m_file)) { o.m_file.clear(); }

    QString file() const { return m_file; }
    bool ready() const { return !m_file.isEmpty(); }

private:
    friend WorkingLayout PrepareSlot(const QString&, int, QString*);
    QString m_file;
};

// Fills an empty slot from the default (one transaction: the name
// UnitID + n + ".rls" and the layout together) and writes the slot's layout
// to a working file. Not ready, with *message empty, when the client has no
// row; with *message when the default is missing ("报表文件【<path>】不存在，
// ...", nothing written) or the file cannot be written.
WorkingLayout PrepareSlot(const QString& unitId, int slot, QString* message);

// Stores a designed layout file into the slot (and into slot 1 as well when
// alsoPaySlip). False with *error.
bool StoreSlot(const QString& unitId, int slot, const QString& file, bool alsoPaySlip, QString* error);

// "总汇总打印": one row summing the list's fee rows (the insurance-only
// bench leaves out the union fee and the other fees).
SqlFragment SummaryRowSql(const QString& unitId, const QString& unitName, const QString& wageListId, bool insuranceOnly);
// The same with the months of the list row given (the wage-list query).
SqlFragment SummaryRowSql(const QString& unitId, const QString& unitName, const QString& theMonth, const QString& wageMonth,
                          const QString& wageListId);
// The insured persons of a kind over the client's rows of a wage month
// (bound: the client, the wage month). The kind comes from code.
QString InsuredCountSql(const QString& kind);

}  // namespace wagelayouts

/*
 * Runs a month tab's query and feeds its rows to the named grid report, which is then previewed or
 * opened in the designer.
 */
#include "insurance_month/windows/month_report.h"

#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"

#include <QSqlQuery>

void RunMonthReport(const QString& kind, monthsend::PersonSet set, int typeIndex, const QString& sql,
                    const SqlParams& params, bool design, QWidget* parent)
{
    const QString name = monthsend::ReportName(kind, set, typeIndex);
    TGridReport& g = GridReport();
    g.LoadOrSayMissing(name);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params))
        return;
    g.SetDataSet(q);
    // The rows are attached before this branch, so the designer has them too, while InsureType is
    // set for the preview alone.
    if (design) {
        g.DesignReport(parent);
        SaveReportFile(name, QStringLiteral(".RLS"));
        return;
    }
    if (g.HasVariable(QStringLiteral("InsureType")))
        g.SetTextVariable(QStringLiteral("InsureType"), GetInsureName(kind));
    g.ShowReport(parent);
}

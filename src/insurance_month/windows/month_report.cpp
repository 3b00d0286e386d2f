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
    if (!LoadReportFile(name))
        MsgBox(QStringLiteral("报表文件【%1】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")
                   .arg(ReportFilePath(name, QStringLiteral(".rls"))),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params))
        return;
    TGridReport& g = GridReport();
    g.Load(name);
    g.SetDataSet(q);
    if (design) {
        g.DesignReport(parent);
        SaveReportFile(name, QStringLiteral(".RLS"));
        return;
    }
    if (g.HasVariable(QStringLiteral("InsureType")))
        g.SetTextVariable(QStringLiteral("InsureType"), GetInsureName(kind));
    g.ShowReport(parent);
}

void RunListReport(const QAbstractItemModel* data, const QString& reportName, const QHash<QString, QString>& variables,
                   bool design, QWidget* parent)
{
    if (!LoadReportFile(reportName))
        MsgBox(QStringLiteral("报表文件【%1】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")
                   .arg(ReportFilePath(reportName, QStringLiteral(".rls"))),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    TGridReport& g = GridReport();
    g.Load(reportName);
    g.SetDataSet(data);
    if (design) {
        g.DesignReport(parent);
        SaveReportFile(reportName, QStringLiteral(".RLS"));
        return;
    }
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        if (g.HasVariable(it.key()))
            g.SetTextVariable(it.key(), it.value());
    g.ShowReport(parent);
}

#pragma once
// Work plans: a quarter's plan of a working group, one row per month in
// B_WorkControl and its details in B_WorkControldetail. Qt Core/Sql only.
#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

// The next plan code: "W" and an 8-digit number ("W00000001" first).
QString NextWorkPlanCode();

struct WorkPlanWeek {
    QString measure, complete, oprName;
};
struct WorkPlanMonth {
    QString month;   // as typed ("一" or "1"); empty: the month is left out
    QString keyWork, goal;
    std::array<WorkPlanWeek, 4> weeks;
};
struct WorkPlanInput {
    QString workId, workName, year, quarter;
    std::array<WorkPlanMonth, 3> months;
};

// The code of a month row: plan code + year + quarter + month + "F"/"S"/"T".
QString WorkPlanMonthCode(const WorkPlanInput& in, int monthIndex);

enum class WorkPlanSaveResult { Saved, MissingYear, MissingQuarter, NoMonth, Failed };
inline const QString kWorkPlanSaveFailed = QStringLiteral("保存失败，本次操作未做任何修改！");
// Writes the filled months (their rows, then their details) in one
// transaction; the rows get the server's time and the operator's name. A
// plan without a code (none could be drawn as its window opened) draws it
// in that transaction. Failed: nothing written; *message holds what the
// clerk is to be told (the text above, and why the transaction could not
// start), or is empty when a statement's error has been shown.
WorkPlanSaveResult SaveWorkPlan(const WorkPlanInput& in, const QString& oprName, QString* message = nullptr);

// The plan list's statement for the conditions given (each used when not
// empty); a filling date finds the plans written that day.
struct WorkPlanQuery {
    QString sql;
    QVariantList params;
};
WorkPlanQuery WorkPlanListQuery(const QString& year, const QString& group, const QString& quarter,
                                const QString& fillDate);

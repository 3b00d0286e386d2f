#pragma once
#include "foundation/statements.h"
#include "insurance_month/logic/month_send.h"

class QWidget;

// The printing of a month tab: the layout of the kind, the tab and the
// chosen report type (position from 0, -1 when none) is fetched from the
// stored layouts (a missing one is said and the rows print as a plain
// table) and previewed over the rows of `sql` with InsureType set to the
// kind's name, or opened in the designer and stored back.
void RunMonthReport(const QString& kind, monthsend::PersonSet set, int typeIndex, const QString& sql,
                    const SqlParams& params, bool design, QWidget* parent);

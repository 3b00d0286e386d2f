#pragma once
#include "foundation/statements.h"
#include "insurance_month/logic/month_send.h"

class QAbstractItemModel;
class QWidget;

#include <QHash>

// The printing of a month tab: the layout of the kind, the tab and the
// chosen report type (position from 0, -1 when none) is fetched from the
// stored layouts (a missing one is said and the rows print as a plain
// table) and previewed over the rows of `sql` with InsureType set to the
// kind's name, or opened in the designer and stored back.
void RunMonthReport(const QString& kind, monthsend::PersonSet set, int typeIndex, const QString& sql,
                    const SqlParams& params, bool design, QWidget* parent);

// A query window's list printed through the shared grid report under the
// window's caption: previewed with the text variables the layout declares,
// or opened in the designer and stored back. A missing layout is said and
// the rows print as a plain table.
void RunListReport(const QAbstractItemModel* data, const QString& reportName, const QHash<QString, QString>& variables,
                   bool design, QWidget* parent);

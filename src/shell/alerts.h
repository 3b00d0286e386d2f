#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The eight alerts ("预警"): for each kind the statement whose rows are the
// cases to bring to the operator's attention.
struct AlertQuery {
    QString sql;          // empty for an unknown kind
    QVariantList params;  // values of its "?" placeholders
    bool isEmpty() const { return sql.isEmpty(); }
};

// The kinds in the order of the main window's counters.
const QStringList& AlertKinds();

// The statement of a kind (names compared exactly); today is the server's
// date. Dates are compared as yyyy-MM-dd texts bound as parameters, so the
// statement is the same on both engines. Anniversaries (contact birthdays,
// the companies' important dates) and the monthly wage day are taken at
// their next occurrence within the window, across the end of a month or a
// year; 29 February falls on 28 February in other years and a wage day
// beyond the month's end on its last day. A day count that is empty or not a
// number gives the default.
AlertQuery GetAlertSQL(const QString& kind);
AlertQuery GetAlertSQL(const QString& kind, const QDate& today);

// The number of cases of a kind (count(*)); on failure the error box and 0.
int GetAlertCount(const QString& kind);

// The day count of a parameter after defaults (7, 7, 30, 30, 5).
int AlertDayCount(const QString& settingName);

#pragma once
#include "forms/search/search_condition.h"

#include <QFrame>
#include <vector>

class QComboBox;
class TDateEdit;
class QLabel;
class QLineEdit;

// One free condition (field, operator, value) over the fields D_SQL_Field
// offers for FTableName. The host sets FTableName, calls LoadQueryFields
// once, and on a search calls GetConditionClause and appends
// " and " + clause.sql (and clause.params to its values) when the clause is
// not empty.
class TFrameSingleSearch : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSingleSearch(QWidget* parent = nullptr);

    QString FTableName;
    std::vector<TQueryFieldRow> FQueryFields;

    void LoadQueryFields();
    // The condition of the frame: "1=1" when nothing is to be searched for;
    // left as the caller passed it when no field is chosen or when a number
    // is missing or not a number (a message says so). Returns false in the
    // last two cases.
    bool GetConditionClause(SqlFragment& clause);
    // 1 the T/F list, 2 the date editor, 3 the text edit.
    void ShowValueEditor(int kind);
    // Empties field, operator and value (the hosts' "清空").
    void Clear();

    QLabel* Label9 = nullptr;
    QComboBox* cboField1 = nullptr;
    QComboBox* cboOperate1 = nullptr;
    QFrame* Panel7 = nullptr;
    QLineEdit* edtValue1 = nullptr;
    TDateEdit* DTP1 = nullptr;
    QComboBox* cboValue1 = nullptr;

public Q_SLOTS:
    virtual void cboField1PropertiesChange();
};

// Three conditions joined by 并且 / 或者.
class TFrameMoreSearch : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMoreSearch(QWidget* parent = nullptr);

    QString FTableName;
    std::vector<TQueryFieldRow> FQueryFields;

    void LoadQueryFields();
    // "1 =1 " and, when a row counts, " and (" + rows + ")". Returns false
    // when a row's number is not a number (a message says so; that row is
    // left out).
    bool GetConditionClause(SqlFragment& clause);
    void FillConditionOperators(int row);                 // 1..3
    bool BuildConditionRow(int row, SqlFragment& clause);  // false: the row's number is not a number
    void ShowValueEditor(int row, int kind);
    QString LogicOperator(QComboBox* logic) const;

    QFrame* Panel11 = nullptr;
    QFrame* Panel19 = nullptr;
    QComboBox* cboField[3] = {};
    QComboBox* cboOperate[3] = {};
    QLineEdit* edtValue[3] = {};
    TDateEdit* DTP[3] = {};
    QComboBox* cboValue[3] = {};
    QComboBox* cboLogic1 = nullptr;
    QComboBox* cboLogic2 = nullptr;

public Q_SLOTS:
    virtual void cboField1PropertiesChange() { FillConditionOperators(1); }
    virtual void cboField2PropertiesChange() { FillConditionOperators(2); }
    virtual void cboField3PropertiesChange() { FillConditionOperators(3); }
};

// The message of a number condition that is missing or not a number, under
// "提示"; true when one was shown.
bool ReportNumberProblem(TConditionResult result);

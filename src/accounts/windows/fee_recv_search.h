/*
 * Declares one search window whose personal flag selects the client or the person query, and two
 * subclasses that only pass that flag.
 */
#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class TFilterPanel;

// The charge queries "单位收费查询" (client charges, with the persons a
// chosen charge covers) and "个人收费查询" (person charges and shares).
class TfrmFeeRecvSearchBase : public TfrmSearchForm
{
    Q_OBJECT
public:
    TfrmFeeRecvSearchBase(bool personal, QWidget* parent);
    TFilterPanel* Filters() const { return m_filters; }
    // cmbServiceID holds the ids for the names in cmbService, index by index. cmbUpCode stays null
    // in the client query.
    QComboBox *cmbService = nullptr, *cmbServiceID = nullptr, *cmbUpCode = nullptr;
    TDataGrid* cxGridPrs = nullptr;   // 包含人员名单 (client query)
    // Null in the person query; chargeClicked uses that to return at once.
    TQueryDataSet* ADOQueryPrs = nullptr;

    void bbSearchClick() override;
    void bbSaveAsClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void serviceChanged(int index);
    void chargeClicked(int row);
    bool m_personal;
    // Null until FormCreate has run, and so is the result of Filters().
    TFilterPanel* m_filters = nullptr;
};

class TfrmUnitFeeRecvSearch : public TfrmFeeRecvSearchBase
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeRecvSearch(QWidget* parent = nullptr) : TfrmFeeRecvSearchBase(false, parent) {}
};

class TfrmPrsFeeRecvSearch : public TfrmFeeRecvSearchBase
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeRecvSearch(QWidget* parent = nullptr) : TfrmFeeRecvSearchBase(true, parent) {}
};

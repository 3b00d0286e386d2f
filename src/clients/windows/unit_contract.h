/*
 * Declares three windows around a company's agreement: renewal, termination and a query by
 * agreement state. Each does its work in overrides of the base form's toolbar handlers and keeps
 * its widgets as public pointers. For a renewal the caller sets edtID, calls LoadAgreement and
 * then shows the form.
 */
#pragma once
#include "forms/base/mainten_form.h"
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TDataGrid;
class TDateEdit;
class TFrameSingleSearch;

// Renewal of a company's dispatch agreement ("单位派遣协议").
class TfrmUnitContractMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitContractMainten(QWidget* parent = nullptr);

    QLineEdit *edtID = nullptr, *edtUnitID = nullptr, *edtUnitName = nullptr;
    QComboBox *cmbChargeBy = nullptr, *cmbSubUnitName = nullptr;
    TDateEdit *edtContractFirstDate = nullptr, *edtContractBeginDate = nullptr, *edtContractEndDate = nullptr;
    QLineEdit *edtContractLength = nullptr, *edtContractINfo = nullptr, *edtContractOther = nullptr;

    // Reads the company of edtID and proposes the next term.
    void LoadAgreement();
    void bbSaveClick() override;

private:
    // Runs when the end date changes; the length stays as it is if none can be derived.
    void recomputeLength();
};

// Termination of client companies ("单位终止").
class TfrmUnitDimission : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitDimission(QWidget* parent = nullptr);

    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    TDataGrid* cxGrid = nullptr;
    TDateEdit* edtZCDate = nullptr;
    QLineEdit* edtZCUnitName = nullptr;

    void bbSearchClick() override;
    // Here the save action carries out the termination.
    void bbSaveClick() override;

protected:
    void FormShow() override;
};

// Companies by the state of their agreement ("单位协议查询").
class TfrmUnitContractSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmUnitContractSearch(QWidget* parent = nullptr);

    QComboBox *edtCustomType = nullptr, *cmbChargeBy = nullptr;
    QRadioButton *rbSoon = nullptr, *rbOverdue = nullptr, *rbStopped = nullptr, *rbAll = nullptr;
    // Must hold a whole number when rbSoon is checked.
    QLineEdit* edtDay = nullptr;

    void bbSearchClick() override;

protected:
    void FormShow() override;
};

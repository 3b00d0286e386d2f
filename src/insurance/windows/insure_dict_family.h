#pragma once
#include "forms/base/field_binding.h"
#include "forms/base/list_form.h"
#include "insurance/logic/insurance_dicts.h"

#include <QHash>

class QComboBox;
class QPushButton;

// The family of insurance dictionary windows: a list over one table, sorted
// by kind, with grid edits held until 保存 and an add/edit dialog. Each
// member is a short description.

struct TInsureDictDescription {
    QString caption;                         // the list's caption
    const InsureDictTable* dictionary = nullptr;
    std::vector<TGridColumn> columns;        // typed columns are edited in the grid
    bool saveShown = false;                  // 保存 offered (grid edits)
    std::vector<TFieldDesc> fields;          // the dialog's fields after the kind
    QStringList keptAfterInsert;             // fields that stay after an insert (the kind always stays)
    QString duplicateMessage{};              // when the kind already holds the value
};

// The lists a member's fields draw from the chosen kind (InsureID).
QStringList KindSubTypes(const TFieldBinding& fields);     // its sub-types
QStringList KindClientCodes(const TFieldBinding& fields);  // its client insurance codes
QStringList OperatorCodes(const TFieldBinding& fields);    // every operator code

class TfrmInsureDictMainten;

class TfrmInsureDictList : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmInsureDictList(QWidget* parent = nullptr);
    const TInsureDictDescription& DictDescription() const { return m_dict; }

    void bbAddClick() override;
    void bbEditClick() override;
    void bbSaveClick() override;

protected:
    void DescribeDict(const TInsureDictDescription& description);
    void FormClose(TCloseAction& action) override;

private:
    void openDialog(int row);
    TInsureDictDescription m_dict;
};

// The add/edit dialog of a family member: the kind (name combo with the
// parallel code combo) and the member's fields. 确定 writes; after an
// insert it clears and stays open, after an update it closes. A failed
// write keeps the dialog open with what was typed.
class TfrmInsureDictMainten : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmInsureDictMainten(const TInsureDictDescription& description, QWidget* parent = nullptr);

    // Fills the fields from a row of the list (edit mode).
    void LoadRow(TQueryDataSet* dataSet, int row);
    QWidget* Field(const QString& control) const { return m_fields->Editor(control); }
    QString KeyText() const { return m_id; }
    std::function<void()> AfterSave;

    QComboBox* cmbInsureName = nullptr;
    QComboBox* cmbInsureID = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

public Q_SLOTS:
    void bbOKClick();

private:
    TInsureDictDescription m_dict;
    TFieldBinding* m_fields = nullptr;
    QHash<QString, QString> m_loaded;   // the row's values when editing (hidden columns are written back)
    QString m_id;
};

#pragma once
#include "forms/base/list_form.h"
#include "insurance/logic/insurance_dicts.h"

#include <QHash>

class QComboBox;
class QFormLayout;
class QListWidget;
class QPushButton;

// The family of insurance dictionary windows: a list over one table, sorted
// by kind, with grid edits held until 保存 and an add/edit dialog. Each
// member is a short description.

struct TInsureDictField {
    enum Kind {
        Line,        // text
        Money,       // an amount with 2 decimals
        Choice,      // a fixed list (items)
        Operator,    // every operator code
        SubType,     // the chosen kind's sub-types
        CodeChecks,  // the chosen kind's client codes, ticked, stored joined with "/"
    };
    QString column;
    QString control;
    QString caption;
    Kind kind = Line;
    QStringList items{};
    QString suffix{};   // shown after the editor ("元", "%")
};

struct TInsureDictDescription {
    QString caption;                         // the list's caption
    const InsureDictTable* dictionary = nullptr;
    std::vector<TGridColumn> columns;        // typed columns are edited in the grid
    bool saveShown = false;                  // 保存 offered (grid edits)
    std::vector<TInsureDictField> fields;    // the dialog's fields after the kind
    QStringList keptAfterInsert;             // fields that stay after an insert (the kind always stays)
    QString duplicateMessage{};              // when the kind already holds the value
};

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
    QWidget* Field(const QString& control) const;
    QString KeyText() const { return m_id; }
    std::function<void()> AfterSave;

    QComboBox* cmbInsureName = nullptr;
    QComboBox* cmbInsureID = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

public Q_SLOTS:
    void bbOKClick();
    void cmbInsureNameChange();

private:
    QString text(const TInsureDictField& f) const;
    void setText(const TInsureDictField& f, const QString& value);
    void clearAfterInsert();
    TInsureDictDescription m_dict;
    QHash<QString, QWidget*> m_editors;   // by column
    QHash<QString, QString> m_loaded;     // the row's values when editing (hidden columns are written back)
    QString m_id;
};

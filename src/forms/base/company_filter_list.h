#pragma once
#include "forms/base/list_form.h"

class QLineEdit;
class QPushButton;

// How the company filter of a TCompanyFilterList reads and answers its picker.
struct TCompanyFilter {
    QString label = QStringLiteral("单位名称：");      // before the company name
    QString pickerCaption = QStringLiteral("...");   // the picker button's text
    // OK without a chosen company clears the filter (else it stays).
    bool clearOnEmptyOk = true;
    // Closing the picker with Cancel clears the filter (else it stays).
    bool clearOnCancel = false;
};

// A list window over the requests of client companies: above the list the
// filter "单位名称：" (a read-only company name with its picker, the hidden
// company ID cleared with the name), any further filter fields and
// "查询(&S)", which also runs on show; rows selected several at a time (as
// the grid does); typed cells held until saved ("修改保存") or until a step posts them; the
// standard toolbar reduced to the print menu and 退出.
class TCompanyFilterList : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TCompanyFilterList(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QPushButton *btnUnitName = nullptr, *btnSearch = nullptr;

    // The current row's ID (the first row's when none is current; 0 when
    // the list is empty or closed).
    qint64 CurrentID() const;
    // The selected rows' IDs in selection order (the current one when none
    // is selected).
    QList<qint64> SelectedIDs() const;
    // Writes the held cell edits; false (edits dropped, list read again)
    // when a row changed state meanwhile or the write failed.
    bool PostEdits();

public Q_SLOTS:
    // Reads the list again by the filter.
    virtual void btnSearchClick() = 0;
    void btnUnitNameClick();
    void tbSaveClick();   // 修改保存

protected:
    // Describes the list (its table and key are also where typed cells are
    // written, when `d.editWrite` says) and builds the filter above it.
    void DescribeFilterList(TListDescription d, const TCompanyFilter& filter = {});
    // A further text field of the filter, placed before "查询(&S)".
    QLineEdit* AddFilterEdit(const QString& label, const QString& name);
    void FormShow() override;

private:
    TCompanyFilter m_filter;
    QWidget* m_filterBar = nullptr;
};

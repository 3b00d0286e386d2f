#pragma once
#include "clients/logic/person_flow.h"
#include "forms/base/list_form.h"
#include "foundation/lookups.h"

class QLineEdit;
class QPushButton;

// What the two flow windows share: the company filter "单位名称：" with its
// picker, "查询(&S)", "修改保存" and the print menu over the listed requests
// with the persons' columns.
class TPrsFlowList : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TPrsFlowList(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QPushButton *btnUnitName = nullptr, *btnSearch = nullptr;

    // The selected requests' IDs in row order (the current one when none is selected).
    QList<qint64> SelectedIDs() const;
    qint64 CurrentID() const;
    // Writes the held cell edits; false (edits dropped, list read again)
    // when a request changed state meanwhile or the write failed.
    bool PostEdits();
    // Shows the notices a step passed requests over with, in order.
    static void ShowNotices(const QList<prsflow::TFlowNotice>& notices);
    // "重新分配档案号" of the current request: the destination's next archive
    // number, and a message that says which number it got or why none.
    void ReassignArchCode();

public Q_SLOTS:
    virtual void btnSearchClick();
    void btnUnitNameClick();
    void tbSaveClick();

protected:
    // The list's statement for the company filter.
    virtual SqlFragment ListSql() const = 0;
    // Describes the list: caption, columns, the editable field and the
    // actions between 修改保存 and 打印.
    void DescribeFlowList(const QString& caption, std::vector<TGridColumn> columns, const QString& editField,
                          std::vector<TListAction> actions);
    void FormShow() override;
};

// "单位个人流转": pending requests are registered, edited, submitted or withdrawn.
class TfrmPrsFlow : public TPrsFlowList
{
    Q_OBJECT
public:
    explicit TfrmPrsFlow(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbSelectClick();
    void cxGridDBTableViewColumn10PropertiesButtonClick();
    void tbOKClick();
    void tbCancelClick();

protected:
    void FormCreate() override;
    SqlFragment ListSql() const override;
};

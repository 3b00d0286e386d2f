#pragma once
#include "clients/logic/person_flow.h"
#include "forms/base/company_filter_list.h"
#include "foundation/lookups.h"

#include <functional>

// What the flow windows share: the company filter "单位名称：" with its
// picker, "查询(&S)", "修改保存" and the print menu over the listed requests
// with the persons' columns; the register windows' request list with its
// steps, and the confirmation windows' list with "重新分配档案号".
class TPrsFlowList : public TCompanyFilterList
{
    Q_OBJECT
public:
    explicit TPrsFlowList(QWidget* parent = nullptr);

    // Shows the notices a step passed requests over with, in order.
    static void ShowNotices(const QList<prsflow::TFlowNotice>& notices);
    // "重新分配档案号" of the current request: the destination's next archive
    // number, and a message that says which number it got or why none.
    void ReassignArchCode();

public Q_SLOTS:
    void btnSearchClick() override;
    void ToolButton3Click();   // 重新分配档案号 (the confirmation windows)

protected:
    // The list's statement for the company filter.
    virtual SqlFragment ListSql() const = 0;
    // The register windows' list of the pending requests (备注 typed) with
    // the actions after 修改保存.
    void DescribeRequestList(const QString& caption, std::vector<TListAction> actions);
    // The confirmation windows' list of the submitted requests (现档案号
    // typed): "重新分配档案号", 修改保存, then the actions.
    void DescribeConfirmList(const QString& caption, std::vector<TListAction> actions);
    // The destination of the current request (调往单位名称): the picker over
    // every active client company; OK with a company sets it, anything else
    // clears it. The list is read again, by the filter when `applyFilter`,
    // else by the statement it holds, on the same row.
    void ChooseDestination(bool applyFilter);
    // "流转提交": asks, posts the held edits and submits the selected
    // requests with `submit`, one transaction; the list is read again after
    // it, "确认失败，请稍候继续！" said when it failed.
    using SubmitStep = std::function<bool(const QList<qint64>&, QString*, QList<prsflow::TFlowNotice>*)>;
    void SubmitSelected(const SubmitStep& submit);
    // Withdraws the requests in `state` after `question`: the selected ones,
    // or the current one alone when `currentOnly`. A failed withdrawal is
    // told by `failed` (with the error); the list is read again.
    void WithdrawRequests(const QString& question, prsflow::TFlowState state, bool currentOnly,
                          const std::function<void(const QString& error)>& failed);

private:
    void describeFlowList(const QString& caption, std::vector<TGridColumn> columns, const QString& editField,
                          std::vector<TListAction> actions);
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

/*
 * Builds one window in two variants, for persons or for client companies, chosen by a flag fixed
 * at construction: a payer list on top, and the current payer's details and contracted services
 * below. A search fills the list and then calls cxGridClick, which the list's row signals also
 * reach and which reloads the lower half. That reload and the one after a stop both pass
 * settleServices first, so held edits are not dropped unasked. m_shownId remembers whose services
 * are on display so that a refused change of row can be undone, and m_serviceRefusal carries the
 * row writer's reason to the code that shows it.
 */
#include "accounts/windows/fee_reg_search.h"

#include "accounts/logic/service_fee_queries.h"
#include "accounts/logic/service_types.h"
#include "accounts/windows/fee_reg.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "foundation/message_box.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmFeeRegSearchBase::TfrmFeeRegSearchBase(bool personal, QWidget* parent) : TfrmBaseForm(parent), m_personal(personal)
{
    SetCaption(personal ? QStringLiteral("个人收费查询") : QStringLiteral("单位收费查询"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSearch"), QStringLiteral("查询"), true, [this] { bbSearchClick(); });
    AddToolItem(bar, QStringLiteral("bbSave"), QStringLiteral("收费登记"), true, [this] { bbSaveClick(); });
    AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    auto* cond = new QWidget;
    auto* row = new QHBoxLayout(cond);
    row->addWidget(new QLabel(personal ? QStringLiteral("姓名：") : QStringLiteral("单位名：")));
    edtName = NewNamed<QLineEdit>(QStringLiteral("edtName"));
    row->addWidget(edtName);
    row->addWidget(new QLabel(QStringLiteral("自定义：")));
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"));
    row->addWidget(FrameSingleSearch1);
    row->addStretch(1);
    FormLayout()->addWidget(cond);
    // Enter in the name box runs the same slot as the 查询 button.
    connect(edtName, &QLineEdit::returnPressed, this, &TfrmFeeRegSearchBase::bbSearchClick);

    ADOQuery = new TQueryDataSet(this);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"));
    cxGrid->SetDataSet(ADOQuery);
    if (personal)
        cxGrid->SetColumns({{"PrsID", "个人编号", 70},  {"PrsName", "姓名", 70},        {"PrsCode", "身份证号", 140},
                            {"Sex", "性别", 40},       {"Birthday", "出生日期", 85, TGridColumn::Date},
                            {"PrsState", "状态", 50}, {"Mobile", "手机", 100}});
    else
        cxGrid->SetColumns({{"UnitID", "单位编号", 70},    {"UnitName", "单位名称", 200}, {"CustomType", "客户类型", 80},
                            {"ChargeBy", "人力专员", 70}, {"ServiceItem", "服务项目", 150}, {"UnitState", "状态", 50}});
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
    // Both signals lead to one slot, so cxGridClick must tolerate repeated calls for the same row;
    // each call settles, closes and refills.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, &TfrmFeeRegSearchBase::cxGridClick);
    connect(cxGrid, &TDataGrid::currentRowClicked, this, &TfrmFeeRegSearchBase::cxGridClick);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    lblBasic = NewNamed<QLabel>(QStringLiteral("lblBasic"));
    lblBasic->setWordWrap(true);
    lblBasic->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    cxPageControl1->addTab(lblBasic, QStringLiteral("基本信息"));
    // Like ADOQuery, this dataset has the form as its parent, so Qt deletes it with the window.
    ADOQueryService = new TQueryDataSet(this);
    cxGridService = NewNamed<TDataGrid>(QStringLiteral("cxGridService"));
    cxGridService->SetDataSet(ADOQueryService);
    using C = TGridColumn;
    // Standard can be typed for clients and is read-only for persons, in step with the !personal
    // passed for 修改保存 below. ID is not a column here, yet tbStopClick reads it from the dataset,
    // so the services queries have to return it.
    cxGridService->SetColumns({{"ServiceID", "类型编号", 70},
                               {"ServiceName", "类型名称", 90},
                               {"state", "状态", 50},
                               {"Standard", "收费标准", 70, C::Money, -1, true, personal ? C::ReadOnly : C::Typed},
                               {"FirstMonth", "开始月份", 70},
                               {"LastStartMonth", "最后缴费起", 80},
                               {"LastEndMonth", "最后缴费止", 80},
                               {"ByDate", "添加日期", 85, C::Date},
                               {"ByOprName", "添加人员", 70},
                               {"InvoiceType", "发票类型", 60},
                               {"ServiceType", "所属分类", 80}});
    // With OnSave, typed cells stay held in the grid until tbServiceSaveClick or settleServices
    // deals with them.
    cxGridService->SetEditTarget(servicetype::ServiceTable(personal ? servicetype::Holder::Person : servicetype::Holder::Unit),
                                 QStringLiteral("ID"), TEditWrite::OnSave);
    // a service's rows are written under the key of the service
    cxGridService->SetRowWriter([this](const QString& key, const QHash<QString, QString>& fields) {
        // This runs long after the constructor has returned, so it reads m_personal and captures
        // nothing but this. The refusal goes to a member because the grid's caller, not the
        // writer, shows it. A key that is not a number becomes 0 in toLongLong.
        return servicetype::SaveContractCells(m_personal ? servicetype::Holder::Person : servicetype::Holder::Unit,
                                              key.toLongLong(), fields, &m_serviceRefusal);
    });
    auto* servicePage = new QWidget;
    auto* serviceLay = new QVBoxLayout(servicePage);
    auto* serviceBar = NewNamed<QToolBar>(QStringLiteral("tbService"), servicePage);
    AddToolItem(serviceBar, QStringLiteral("tbServiceSave"), QStringLiteral("修改保存"), !personal, [this] { tbServiceSaveClick(); });
    AddToolItem(serviceBar, QStringLiteral("tbStop"), QStringLiteral("终止"), true, [this] { tbStopClick(); });
    serviceLay->addWidget(serviceBar);
    serviceLay->addWidget(cxGridService, 1);
    cxPageControl1->addTab(servicePage, QStringLiteral("服务项目"));
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(cxGrid);
    split->addWidget(cxPageControl1);
    FormLayout()->addWidget(split, 1);
}

void TfrmFeeRegSearchBase::FormShow()
{
    TfrmBaseForm::FormShow();
    FrameSingleSearch1->FTableName = m_personal ? QStringLiteral("e_unitPerson") : QStringLiteral("e_unitinfo");
    FrameSingleSearch1->LoadQueryFields();
}

void TfrmFeeRegSearchBase::bbSearchClick()
{
    // 1=1 holds for every row, so the fragment is a valid condition even if the frame leaves it
    // untouched.
    SqlFragment custom{QStringLiteral("1=1"), {}};
    // Leaving before SetSQL keeps the previous list and its services on display.
    if (!FrameSingleSearch1->GetConditionClause(custom))
        return;
    const SqlFragment f = m_personal ? feequery::PersonFinderSql(edtName->text(), custom)
                                     : feequery::UnitFinderSql(edtName->text(), custom);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    // Called directly so that the refresh does not hang on a signal: the current row may be 0 both
    // before and after the search while a different payer now stands there.
    cxGridClick(cxGrid->CurrentRow());
}

// Refills the lower half in a fixed order: settle the edits, forget the shown payer, clear, then
// load. Clearing comes before the row check, so a closed or empty list, or a negative row, leaves
// the lower half blank and m_shownId empty.
void TfrmFeeRegSearchBase::cxGridClick(int row)
{
    // SetCurrentRow below can raise currentRowChanged and re-enter this slot; without the guard
    // the same edits would be asked about again.
    if (m_returning)
        return;
    // a 收费标准 typed for the one shown is asked about first; refused, its
    // services stay and the list goes back to it
    if (!settleServices()) {
        const QString keyField = m_personal ? QStringLiteral("PrsID") : QStringLiteral("UnitID");
        // The payer is found by key, not by a remembered row number, because a search may have
        // replaced the list in the meantime. A negative result means there is no row to go back
        // to, and the current row is then left alone.
        const int shown = m_shownId.isEmpty() ? -1 : ADOQuery->Locate(keyField, m_shownId);
        if (shown >= 0) {
            m_returning = true;
            cxGrid->SetCurrentRow(shown);
            m_returning = false;
        }
        return;
    }
    m_shownId.clear();
    ADOQueryService->Close();
    lblBasic->clear();
    if (!ADOQuery->Active() || row < 0 || ADOQuery->IsEmpty())
        return;
    QStringList lines;
    // One line per grid column, caption and displayed text; a client gives six lines, from 单位编号 to
    // 状态.
    for (int c = 0; c < cxGrid->ColumnCount(); ++c)
        lines << cxGrid->ColumnCaption(c) + QStringLiteral("：") + cxGrid->DisplayText(row, c);
    lblBasic->setText(lines.join(QLatin1Char('\n')));
    const QString id = ADOQuery->Value(row, m_personal ? QStringLiteral("PrsID") : QStringLiteral("UnitID")).toString();
    const SqlFragment f = m_personal ? feequery::PersonServicesSql(id) : feequery::UnitServicesSql(id);
    ADOQueryService->SetSQL(f.sql, f.params);
    ADOQueryService->Open();
    // Set last, so the id names a payer only once the services query for that payer has been
    // opened.
    m_shownId = id;
}

// A 收费标准 typed for the services shown is asked about before they are
// read again; its writer's refusal is told once the write is over, and the
// edits stay held.
bool TfrmFeeRegSearchBase::settleServices()
{
    // Cleared first, so that a reason left by an earlier write cannot be shown for this one.
    m_serviceRefusal.clear();
    if (cxGridService->SettleEdits())
        return true;
    if (!m_serviceRefusal.isEmpty())
        MsgBox(m_serviceRefusal, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void TfrmFeeRegSearchBase::tbServiceSaveClick()
{
    // With nothing typed the button does nothing, and no success message appears.
    if (!cxGridService->HasHeldEdits())
        return;
    m_serviceRefusal.clear();
    if (cxGridService->SaveEdits())
        MsgBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    else if (!m_serviceRefusal.isEmpty())   // the edits stay held
        MsgBox(m_serviceRefusal, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
}

// Ends the current service. The state is tested first, so a service already stopped raises neither
// the question about typed edits nor the confirmation.
void TfrmFeeRegSearchBase::tbStopClick()
{
    const int row = cxGridService->CurrentRow();
    if (!ADOQueryService->Active() || row < 0 || ADOQueryService->IsEmpty())
        return;
    if (ADOQueryService->Value(row, QStringLiteral("state")).toString() == QStringLiteral("终止")) {
        MsgBox(QStringLiteral("此项服务已经终止，不能继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // the services are read again afterwards: a typed 收费标准 is settled first
    if (!settleServices())
        return;
    if (MsgBox(QStringLiteral("确定要终止此服务吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    const auto out = servicetype::StopService(m_personal ? servicetype::Holder::Person : servicetype::Holder::Unit,
                                              ADOQueryService->Value(row, QStringLiteral("ID")));
    if (!out.ok)
        MsgBox(out.message, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    // Read again after a failure as well, so the grid shows the stored state either way.
    ADOQueryService->Requery();
}

// Opens the registration dialog for the current payer. Its fields are copied from the list's
// dataset, so they show the payer as of the last search, and the list is not read again
// afterwards.
void TfrmFeeRegSearchBase::bbSaveClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || row < 0 || ADOQuery->IsEmpty())
        return;
    auto value = [&](const char* f) { return VariantToText(ADOQuery->Value(row, QString::fromLatin1(f))); };
    if (m_personal) {
        auto* dlg = NewForm<TfrmPrsFeeReg>(this);
        dlg->edtPrsID->setText(value("PrsID"));
        dlg->edtPrsName->setText(value("PrsName"));
        dlg->edtPrsName2->setText(value("PrsName"));
        dlg->edtPrsCode->setText(value("PrsCode"));
        dlg->edtBirthday->setText(value("Birthday"));
        dlg->edtSex->setText(value("Sex"));
        // ArchManage is not a grid column, so the person query has to supply it; the box is ticked
        // only when its text is exactly 1.
        dlg->chkArchManage->setChecked(value("ArchManage") == QStringLiteral("1"));
        ExecDialog(dlg);
        // Deleted as soon as it closes, so that finished dialogs do not pile up for as long as
        // this window lives.
        delete dlg;
        return;
    }
    auto* dlg = NewForm<TfrmUnitFeeReg>(this);
    dlg->edtUnitID->setText(value("UnitID"));
    dlg->edtUnitName->setText(value("UnitName"));
    dlg->edtCustomType->setText(value("CustomType"));
    dlg->edtChargeBy->setText(value("ChargeBy"));
    dlg->edtServiceItem->setText(value("ServiceItem"));
    ExecDialog(dlg);
    delete dlg;
}

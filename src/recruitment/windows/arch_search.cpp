#include "recruitment/windows/arch_search.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "recruitment/logic/suppliers.h"
#include "recruitment/logic/zp_units.h"
#include "recruitment/windows/big_picture.h"
#include "recruitment/windows/zp_unit.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace arch_search {

// The conditions page: the typed conditions, then the single-condition frame.
TFrameSingleSearch* conditionsPage(QWidget* page, QFormLayout** form)
{
    auto* lay = new QVBoxLayout(page);
    *form = new QFormLayout;
    lay->addLayout(*form);
    auto* frame = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), page);
    (*form)->addRow(QStringLiteral("自定义"), frame);
    lay->addStretch(1);
    return frame;
}

// The result page: the grid over the result and the detail panel below.
void resultPage(TfrmSearchForm* w, TPictureDetail* detail)
{
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Vertical, w->cxTabSheet1);
    w->cxTabSheet1->layout()->removeWidget(w->cxGrid);
    split->addWidget(w->cxGrid);
    split->addWidget(detail);
    split->setStretchFactor(0, 3);
    w->cxTabSheet1->layout()->addWidget(split);
}

bool frameCondition(TFrameSingleSearch* frame, SqlFragment* out)
{
    out->sql = QStringLiteral("1=1");
    out->params.clear();
    return frame->GetConditionClause(*out);
}

}  // namespace arch_search

TfrmArchSearch::TfrmArchSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("供应商查询"));
    QFormLayout* form = nullptr;
    FrameSingleSearch1 = arch_search::conditionsPage(cxTabSheet2, &form);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), cxTabSheet2);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), cxTabSheet2);
    edtYYZZ = NewNamed<QLineEdit>(QStringLiteral("edtYYZZ"), cxTabSheet2);
    edtXKZH = NewNamed<QLineEdit>(QStringLiteral("edtXKZH"), cxTabSheet2);
    form->insertRow(0, QStringLiteral("供应商"), edtUnitName);
    form->insertRow(1, QStringLiteral("联系人"), edtPrsName);
    form->insertRow(2, QStringLiteral("营业执照"), edtYYZZ);
    form->insertRow(3, QStringLiteral("许可证号"), edtXKZH);
    using C = TGridColumn;
    cxGrid->SetColumns({{"ser_id", "编号", 70},
                        {"unit_name", "单位名", 160},
                        {"yyzz", "营业执照", 120},
                        {"xkzh", "许可证号", 120},
                        {"short_name", "字母简称", 70},
                        {"prs_name", "联系人", 70},
                        {"sex", "性别", 40},
                        {"address", "地址", 160},
                        {"post", "邮编", 60},
                        {"phone", "电话", 90},
                        {"fax", "传真", 90},
                        {"handphone", "手机", 90},
                        {"e_mail", "电子邮件", 120},
                        {"credit", "信用度", 50, C::Number, 0},
                        {"bank", "开户行", 120},
                        {"account", "银行帐号", 120},
                        {"tax", "税号", 100},
                        {"remark", "备注", 160}});
    cxGrid->SetSummaries({{QStringLiteral("unit_name"), TGridSummary::Count}});
    pnlDetail = new TPictureDetail(cxGrid,
                                   {{"ser_id", "编号"}, {"unit_name", "单位名"}, {"xkzh", "许可证号"}, {"yyzz", "营业执照"},
                                    {"prs_name", "联系人"}},
                                   {QStringLiteral("营业执照"), QStringLiteral("许可证")}, &suppliers::ReadPicture,
                                   cxTabSheet1);
    arch_search::resultPage(this, pnlDetail);
}

void TfrmArchSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    cxPageControl1->setCurrentWidget(cxTabSheet2);
    if (FrameSingleSearch1->FTableName.isEmpty()) {
        FrameSingleSearch1->FTableName = QStringLiteral("e_arch");
        FrameSingleSearch1->LoadQueryFields();
    }
}

void TfrmArchSearch::bbSearchClick()
{
    SqlFragment frame;
    if (!arch_search::frameCondition(FrameSingleSearch1, &frame))
        return;
    const SqlFragment f = suppliers::SearchSQL(
        {edtUnitName->text(), edtPrsName->text(), edtYYZZ->text(), edtXKZH->text()}, frame);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmArchSearch::bbPrintClick() { PrintQueryResult(this); }
void TfrmArchSearch::pbbPrintViewClick() { PrintQueryResult(this); }
void TfrmArchSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

TfrmZPUnitSearch::TfrmZPUnitSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("招聘单位查询"));
    QFormLayout* form = nullptr;
    FrameSingleSearch1 = arch_search::conditionsPage(cxTabSheet2, &form);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), cxTabSheet2);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), cxTabSheet2);
    cmbCustomType = NewNamed<QComboBox>(QStringLiteral("cmbCustomType"), cxTabSheet2);
    cmbCustomType->setEditable(true);
    cmbCustomType->addItem(QString());
    cmbCustomType->addItems(zpunits::CustomTypeItems());
    form->insertRow(0, QStringLiteral("招聘单位"), edtUnitName);
    form->insertRow(1, QStringLiteral("联系人"), edtPrsName);
    form->insertRow(2, QStringLiteral("客户类型"), cmbCustomType);
    cxGrid->SetColumns(ZPUnitGridColumns());
    cxGrid->SetSummaries({{QStringLiteral("UnitName"), TGridSummary::Count}});
    pnlDetail = NewZPUnitDetail(cxGrid, cxTabSheet1);
    arch_search::resultPage(this, pnlDetail);
}

void TfrmZPUnitSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    cxPageControl1->setCurrentWidget(cxTabSheet2);
    if (FrameSingleSearch1->FTableName.isEmpty()) {
        FrameSingleSearch1->FTableName = QStringLiteral("e_ZPUnit");
        FrameSingleSearch1->LoadQueryFields();
    }
}

void TfrmZPUnitSearch::bbSearchClick()
{
    SqlFragment frame;
    if (!arch_search::frameCondition(FrameSingleSearch1, &frame))
        return;
    const SqlFragment f =
        zpunits::SearchSQL({edtUnitName->text(), edtPrsName->text(), cmbCustomType->currentText()}, frame);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmZPUnitSearch::bbPrintClick() { PrintQueryResult(this); }
void TfrmZPUnitSearch::pbbPrintViewClick() { PrintQueryResult(this); }
void TfrmZPUnitSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

/*
 * Registers money arriving on entitlements that are still due, on two pages: the due list with an
 * entry form, and the receipts of the current entitlement. FormCreate moves the base's grid into
 * the first page and ties showCurrent to row changes and to every reopening of the list.
 * tbInsertClick passes the typed amount to medical::RegisterReceipt and turns its answer into a
 * message; the reading that follows a saved receipt refreshes both pages through showCurrent.
 */
#include "insurance/windows/medi_syjt_done.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_columns.h"
#include "foundation/message_box.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace medi_columns;

TfrmMediSYJTDone::TfrmMediSYJTDone(QWidget* parent) : TfrmMediListForm(parent) {}

void TfrmMediSYJTDone::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    d.caption = QStringLiteral("生育津贴到帐");
    d.table = QStringLiteral("B_MediSYJT");
    d.where = medical::DueCondition();
    d.numberCaption = QStringLiteral("个人医保号：");
    d.columns = {Shown("PrsMediCode", "个人编号", 90), Shown("PrsName", "姓名", 70),
                 Shown("FeeShoudPay", "应付费用总计", 90, TGridColumn::Money),
                 Shown("FeePay", "已到帐费用", 90, TGridColumn::Money), Shown("FeeType", "费用说明", 140),
                 Shown("Sex", "性别", 40), Shown("UnitMediCode", "单位编号", 80), Shown("UnitName", "单位名称", 160)};
    d.actions = {{QStringLiteral("tbInsert"), QStringLiteral("到帐保存(&S)"), [this] { tbInsertClick(); }}};
    DescribeMedi(d);

    // page 生育津贴费用: the list with the current row and the amount received;
    // page 已到帐的费用: the current entitlement's receipts
    auto* layout = static_cast<QVBoxLayout*>(Panel1->layout());
    pcPages = NewNamed<QTabWidget>(QStringLiteral("pcPages"), Panel1);
    auto* duePage = new QWidget(pcPages);
    auto* dueLayout = new QVBoxLayout(duePage);
    // The base put the grid straight into Panel1. It leaves that layout first, and adding it to
    // dueLayout makes it a child of the page.
    layout->removeWidget(cxGrid);
    dueLayout->addWidget(cxGrid, 1);
    auto* form = new QFormLayout;
    // Takes the pointer by reference, so the call fills the class member itself; each of these
    // fields mirrors the current row and cannot be typed in.
    auto shown = [&](QLineEdit*& edit, const char* name, const char* caption) {
        edit = NewNamed<QLineEdit>(QString::fromLatin1(name), duePage);
        edit->setReadOnly(true);
        form->addRow(QString::fromUtf8(caption), edit);
    };
    shown(edtCurMediCode, "edtCurMediCode", "个人编号");
    shown(edtCurPrsName, "edtCurPrsName", "个人姓名");
    shown(edtCurShoud, "edtCurShoud", "应付费用");
    shown(edtCurPay, "edtCurPay", "到帐费用");
    shown(edtCurSex, "edtCurSex", "性别");
    shown(edtCurUnitCode, "edtCurUnitCode", "单位编号");
    shown(edtCurUnitName, "edtCurUnitName", "单位名称");
    edtFee = NewNamed<QLineEdit>(QStringLiteral("edtFee"), duePage);
    form->addRow(QStringLiteral("本次到帐："), edtFee);
    // Never shown: it carries the day set in FormShow to tbInsertClick.
    edtReceiptDate = NewNamed<QLineEdit>(QStringLiteral("edtReceiptDate"), duePage);
    edtReceiptDate->setReadOnly(true);
    edtReceiptDate->hide();
    dueLayout->addLayout(form);
    pcPages->addTab(duePage, QStringLiteral("生育津贴费用"));

    FactSet = new TQueryDataSet(this);
    FactSet->setObjectName(QStringLiteral("FactSet"));
    cxGridFact = NewNamed<TDataGrid>(QStringLiteral("cxGridFact"), pcPages);
    cxGridFact->SetDataSet(FactSet);
    cxGridFact->SetColumns({Shown("PrsMediCode", "个人编号", 90), Shown("PrsName", "姓名", 70),
                            Shown("FeePay", "到帐费用", 90, TGridColumn::Money), Shown("Sex", "性别", 40),
                            Shown("UnitMediCode", "单位编号", 80), Shown("UnitName", "单位名称", 160)});
    pcPages->addTab(cxGridFact, QStringLiteral("已到帐的费用"));
    layout->addWidget(pcPages, 1);

    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showCurrent(); });
    // A list read again may have its current row at the same number with other data, so a row
    // change alone would not be enough to refresh the form.
    connect(ADOQuery, &TQueryDataSet::opened, this, [this] { showCurrent(); });
}

void TfrmMediSYJTDone::FormShow()
{
    TfrmMediListForm::FormShow();
    pcPages->setCurrentIndex(0);
    edtReceiptDate->setText(QDate::currentDate().toString(Qt::ISODate));
}

void TfrmMediSYJTDone::showCurrent()
{
    auto text = [this](const char* field) { return WorkValue(QString::fromLatin1(field)).toString(); };
    // A null amount is left blank, which keeps it apart from a stored zero.
    auto amount = [this](const char* field) {
        const QVariant v = WorkValue(QString::fromLatin1(field));
        return v.isNull() ? QString() : MoneyFromVariant(v).toString(2);
    };
    edtCurMediCode->setText(text("PrsMediCode"));
    edtCurPrsName->setText(text("PrsName"));
    edtCurShoud->setText(amount("FeeShoudPay"));
    edtCurPay->setText(amount("FeePay"));
    edtCurSex->setText(text("Sex"));
    edtCurUnitCode->setText(text("UnitMediCode"));
    edtCurUnitName->setText(text("UnitName"));
    const QVariant id = WorkValue(QStringLiteral("Id"));
    // With no current row the fields above have become empty, and closing the set removes the
    // receipts of the row shown before.
    if (!id.isValid()) {
        FactSet->Close();
        return;
    }
    FactSet->SetSQL(medical::ReceiptsSql(), {id});
    FactSet->Open();
}

void TfrmMediSYJTDone::tbInsertClick()
{
    const QVariant id = WorkValue(QStringLiteral("Id"));
    if (!id.isValid())
        return;
    const QDate day = QDate::fromString(edtReceiptDate->text(), Qt::ISODate);
    // The amount goes over as typed text, and the checks are made in the logic. With 1000 payable
    // and 600 received, 400 is outstanding: 500 gives AboveOutstanding and 0 gives NotPositive. An
    // unreadable date falls back to today.
    switch (medical::RegisterReceipt(id, edtFee->text(), day.isValid() ? day : QDate::currentDate())) {
    case medical::Receipt::Saved:
        // Cleared only on success, so a second click does not register the same amount again,
        // while a refused amount stays to be corrected.
        edtFee->clear();
        ReadList();
        MsgBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case medical::Receipt::BadAmount:
        MsgBox(QStringLiteral("请输入正确的到帐金额！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case medical::Receipt::TooManyDecimals:
        MsgBox(QStringLiteral("本次到帐最多只能有两位小数！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case medical::Receipt::NotPositive:
        MsgBox(QStringLiteral("本次到帐必须大于0！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case medical::Receipt::AboveOutstanding:
        MsgBox(QStringLiteral("本次到帐不能大于未到帐的费用！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case medical::Receipt::NotStarted:   // told why; the amount stays typed
        return;
    default:
        MsgBox(medical::kSaveFailedText, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        // The rows on screen may no longer match the database after such an answer, so they are
        // read again.
        ReadList();
        return;
    }
}

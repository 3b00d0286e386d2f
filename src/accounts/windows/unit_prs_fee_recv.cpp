/*
 * The window collects the open charges of one payer, who is either a client or a person. Picking a
 * row in the payer list stores the payer in two hidden fields and m_payerName, shows the matching
 * details panel and runs radAllClick, which fills the invoice box and loads the charges with their
 * total. Saving hands the loaded charges and the chosen invoice to feecollect::Collect, and a
 * success resets the window. The hidden fields are the link between these steps, so they must be
 * filled before charges are loaded.
 */
#include "accounts/windows/unit_prs_fee_recv.h"

#include "accounts/logic/fee_collect.h"
#include "forms/base/named_widgets.h"
#include "forms/base/pick_only.h"
#include "forms/base/record_panel.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

// Widgets made here without a parent get one when their layout or splitter is placed in the
// window, so one left out of the layouts would have no owner.
TfrmUnitPrsFeeRecv::TfrmUnitPrsFeeRecv(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("费用收取"));
    auto* top = new QHBoxLayout;
    edtCondition = NewNamed<QLineEdit>(QStringLiteral("edtCondition"));
    btnSearch = NewButton(QStringLiteral("btnSearch"), QStringLiteral("查询"), this);
    btnRefresh = NewButton(QStringLiteral("btnRefresh"), QStringLiteral("刷新"), this);
    top->addWidget(edtCondition, 1);
    top->addWidget(btnSearch);
    top->addWidget(btnRefresh);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmUnitPrsFeeRecv::btnSearchClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmUnitPrsFeeRecv::btnRefreshClick);
    connect(edtCondition, &QLineEdit::returnPressed, this, &TfrmUnitPrsFeeRecv::btnSearchClick);

    ADOQueryPayer = new TQueryDataSet(this);
    cxGridPayer = NewNamed<TDataGrid>(QStringLiteral("cxGridPayer"));
    cxGridPayer->SetDataSet(ADOQueryPayer);
    cxGridPayer->SetColumns({{"UnitPrsName", "单位名称/个人姓名", 180}, {"boolPersonal", "个人", 40, TGridColumn::Check}});
    cxGridPayer->SetSummaries({{QStringLiteral("UnitPrsName"), TGridSummary::Count}});
    // Both signals lead to the same slot, so it may run twice for one row. That costs a second
    // read and ends in the same state.
    connect(cxGridPayer, &TDataGrid::currentRowChanged, this, &TfrmUnitPrsFeeRecv::cxGridPayerClick);
    connect(cxGridPayer, &TDataGrid::currentRowClicked, this, &TfrmUnitPrsFeeRecv::cxGridPayerClick);
    // These two hold the chosen payer: the code, and "1" for a person. An empty code means that no
    // payer is chosen.
    edtCurrUnitPrsID = NewNamed<QLineEdit>(QStringLiteral("edtCurrUnitPrsID"));
    edtBoolPersonal = NewNamed<QLineEdit>(QStringLiteral("edtBoolPersonal"));
    edtCurrUnitPrsID->hide();
    edtBoolPersonal->hide();
    auto* left = new QWidget;
    auto* leftLay = new QVBoxLayout(left);
    leftLay->addLayout(top);
    leftLay->addWidget(cxGridPayer, 1);
    leftLay->addWidget(edtCurrUnitPrsID);
    leftLay->addWidget(edtBoolPersonal);

    // the payer's details, as the client and person entries caption them
    pnlUnit = new TRecordPanel(QStringLiteral("pnlUnit"),
                               {{"UnitName", "单位名称"}, {"LegalPrsName", "法人代表"}, {"RegFund", "开户行"},
                                {"ComeMarket", "单位账号"}, {"MarketPlace", "市场地位"}, {"ChargeBy", "人力专员"}});
    pnlPrs = new TRecordPanel(QStringLiteral("pnlPrs"),
                              {{"PrsName", "姓名"}, {"PrsCode", "身份证号"}, {"Sex", "性别"}, {"Birthday", "出生日期"},
                               {"Nation", "民族"}, {"boolMarry", "婚姻状况"}, {"ArchManage", "档案托管"}});
    auto* invoices = new QHBoxLayout;
    invoices->addWidget(new QLabel(QStringLiteral("发票类型：")));
    radAll = NewNamed<QRadioButton>(QStringLiteral("radAll"), QStringLiteral("所有"));
    rad1 = NewNamed<QRadioButton>(QStringLiteral("rad1"), QStringLiteral("档案"));
    rad2 = NewNamed<QRadioButton>(QStringLiteral("rad2"), QStringLiteral("养老"));
    rad3 = NewNamed<QRadioButton>(QStringLiteral("rad3"), QStringLiteral("培训"));
    rad4 = NewNamed<QRadioButton>(QStringLiteral("rad4"), QStringLiteral("其他"));
    for (QRadioButton* r : {radAll, rad1, rad2, rad3, rad4}) {
        invoices->addWidget(r);
        // One slot serves all five buttons; it asks InvoiceType which is ticked instead of looking
        // at the sender.
        connect(r, &QRadioButton::clicked, this, &TfrmUnitPrsFeeRecv::radAllClick);
    }
    invoices->addWidget(new QLabel(QStringLiteral("发票号：")));
    cmbInvoice = NewNamed<QComboBox>(QStringLiteral("cmbInvoice"));
    cmbInvoice->setMinimumWidth(160);
    MakePickOnly(cmbInvoice);
    invoices->addWidget(cmbInvoice);
    invoices->addStretch(1);

    ADOQueryFee = new TQueryDataSet(this);
    cxGridFee = NewNamed<TDataGrid>(QStringLiteral("cxGridFee"));
    cxGridFee->SetDataSet(ADOQueryFee);
    using C = TGridColumn;
    cxGridFee->SetColumns({{"ServiceName", "收费项目", 100},     {"InvoiceType", "发票类型", 60},
                           {"standard", "标准", 70, C::Money},   {"Unit", "单位", 50},
                           {"StartMonth", "起始月份", 70},        {"EndMonth", "终止月份", 70},
                           {"Counts", "数量", 50, C::Number},    {"PrsCounts", "人数", 50, C::Number},
                           {"ShouldRecv", "应收金额", 80, C::Money, -1, false},
                           {"FactRecv", "金额", 80, C::Money},   {"ByOprName", "办理人", 70}});
    cxGridFee->SetSummaries({{QStringLiteral("ServiceName"), TGridSummary::Count},
                             {QStringLiteral("ShouldRecv")},
                             {QStringLiteral("FactRecv")}});
    auto* tabs = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    tabs->addTab(cxGridFee, QStringLiteral("当前收费明细"));

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(new QLabel(QStringLiteral("交费总额：")));
    edtTotalFee = NewNamed<QLineEdit>(QStringLiteral("edtTotalFee"));
    // Read-only because loadCharges computes it and btnsaveClick parses it back; typing here would
    // part it from the rows.
    edtTotalFee->setReadOnly(true);
    edtTotalFee->setAlignment(Qt::AlignRight);
    footer->addWidget(edtTotalFee);
    btnsave = NewButton(QStringLiteral("btnsave"), QStringLiteral("保存"), this);
    btnExit = NewButton(QStringLiteral("btnExit"), QStringLiteral("退出"), this);
    footer->addWidget(btnsave);
    footer->addWidget(btnExit);
    connect(btnsave, &QPushButton::clicked, this, &TfrmUnitPrsFeeRecv::btnsaveClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });

    auto* right = new QWidget;
    auto* rightLay = new QVBoxLayout(right);
    rightLay->addWidget(pnlUnit);
    rightLay->addWidget(pnlPrs);
    rightLay->addLayout(invoices);
    rightLay->addWidget(tabs, 1);
    rightLay->addLayout(footer);
    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    // Index 1 is the right side, which takes the extra width when the window grows.
    split->setStretchFactor(1, 3);
    FormLayout()->addWidget(split, 1);
    resize(1000, 600);
}

// The button's label is itself the filter value: rad2 yields 养老. Rewording a label therefore
// changes what the queries look for. Empty text stands for all types, as radAll is not in the
// loop.
QString TfrmUnitPrsFeeRecv::InvoiceType() const
{
    for (QRadioButton* r : {rad1, rad2, rad3, rad4})
        if (r->isChecked())
            return r->text();
    return QString();
}

void TfrmUnitPrsFeeRecv::FormShow()
{
    TfrmBaseForm::FormShow();
    reset();
}

// Returns to the state with no payer chosen, both on showing the window and after a successful
// save. The payers are opened first and the fields cleared afterwards, so anything a row change
// during Open may have filled in is wiped again.
void TfrmUnitPrsFeeRecv::reset()
{
    edtCondition->clear();
    const SqlFragment f = feecollect::PayersSql(QString());
    ADOQueryPayer->SetSQL(f.sql, f.params);
    ADOQueryPayer->Open();
    pnlUnit->hide();
    pnlPrs->hide();
    // setChecked emits no clicked signal, so no charges are loaded here.
    radAll->setChecked(true);
    cmbInvoice->clear();
    // With the query closed, btnsaveClick returns at once until a payer is picked.
    ADOQueryFee->Close();
    edtCurrUnitPrsID->clear();
    edtBoolPersonal->clear();
    m_payerName.clear();
    edtTotalFee->setText(QStringLiteral("0"));
}

void TfrmUnitPrsFeeRecv::btnSearchClick()
{
    const SqlFragment f = feecollect::PayersSql(edtCondition->text());
    ADOQueryPayer->SetSQL(f.sql, f.params);
    ADOQueryPayer->Open();
}

// Repeats the search with the condition as it stands; unlike reset it keeps the text typed.
void TfrmUnitPrsFeeRecv::btnRefreshClick() { btnSearchClick(); }

// Takes over the payer of the row, then shows the details and the charges. The three values must
// be stored before radAllClick at the end, because loadCharges reads the code and the flag from
// the hidden fields.
void TfrmUnitPrsFeeRecv::cxGridPayerClick(int row)
{
    if (!ADOQueryPayer->Active() || row < 0 || ADOQueryPayer->IsEmpty())
        return;
    edtCurrUnitPrsID->setText(ADOQueryPayer->Value(row, QStringLiteral("UnitPrsID")).toString());
    edtBoolPersonal->setText(ADOQueryPayer->Value(row, QStringLiteral("boolPersonal")).toString());
    m_payerName = ADOQueryPayer->Value(row, QStringLiteral("UnitPrsName")).toString();
    // Only the text "1" means a person; anything else, an empty value included, is treated as a
    // client.
    const bool personal = edtBoolPersonal->text() == QStringLiteral("1");
    QSqlQuery q(Connection());
    TRecordPanel* panel = personal ? pnlPrs : pnlUnit;
    // The column names must match the fields given to the two panels in the constructor, since the
    // record is shown by field name.
    const bool found = personal
        ? OpenQuery(q, QStringLiteral("select PrsName,Birthday,Nation,PrsCode,Sex,boolMarry,ArchManage from E_UnitPerson where PrsID=?"),
                    {edtCurrUnitPrsID->text()})
        : OpenQuery(q, QStringLiteral("select UnitName,RegFund,LegalPrsName,ComeMarket,MarketPlace,ChargeBy from E_UnitInfo where UnitID=?"),
                    {edtCurrUnitPrsID->text()});
    // Cleared before the record is tested, so a payer without one leaves an empty panel and not
    // the previous payer's details.
    panel->Clear();
    if (found && q.next()) {
        panel->Show(q.record());
        // The field belongs to the person panel alone, hence the pointer check. "1" becomes 是, and
        // any other value, an empty one too, becomes 否.
        if (QLineEdit* arch = panel->Line(QStringLiteral("ArchManage")))
            arch->setText(arch->text() == QStringLiteral("1") ? QStringLiteral("是") : QStringLiteral("否"));
    }
    pnlPrs->setVisible(personal);
    pnlUnit->setVisible(!personal);
    // Ticking the button from code does not emit clicked, so the slot is called by hand. Each new
    // payer thus starts with all invoice types.
    radAll->setChecked(true);
    radAllClick();
}

void TfrmUnitPrsFeeRecv::radAllClick()
{
    const QString type = InvoiceType();
    cmbInvoice->clear();
    // The blank first entry carries no id and means that no invoice is chosen; it is also the one
    // selected after each refill.
    cmbInvoice->addItem(QString());
    for (const feecollect::FreeInvoice& f : feecollect::FreeInvoices(type))
        cmbInvoice->addItem(f.Caption(type.isEmpty()), f.id);
    cmbInvoice->setCurrentIndex(0);
    loadCharges();
}

// Before a payer is picked this does nothing, so the type buttons can be clicked at that stage and
// just refill the invoice box.
void TfrmUnitPrsFeeRecv::loadCharges()
{
    if (edtCurrUnitPrsID->text().isEmpty())
        return;
    const SqlFragment f =
        feecollect::ChargesSql(edtBoolPersonal->text() == QStringLiteral("1"), edtCurrUnitPrsID->text(), InvoiceType());
    ADOQueryFee->SetSQL(f.sql, f.params);
    ADOQueryFee->Open();
    Decimal total = Decimal::fromInt(0);
    for (int row = 0; row < ADOQueryFee->RecordCount(); ++row) {
        const Decimal d = MoneyFromVariant(ADOQueryFee->Value(row, QStringLiteral("FactRecv")));
        // An amount that does not convert is skipped, since adding it would spoil the sum: 120.00,
        // an invalid one and 30.50 give 150.50.
        if (d.isValid())
            total = total + d;
    }
    edtTotalFee->setText(total.toString(2));
}

// Collects all rows now loaded, not a selection. The invoice type therefore decides what is paid:
// with 养老 ticked, the charges loaded for that type are the ones handed over.
void TfrmUnitPrsFeeRecv::btnsaveClick()
{
    if (!ADOQueryFee->Active() || ADOQueryFee->IsEmpty())
        return;
    const Decimal total = Decimal::fromString(edtTotalFee->text());
    // The total serves as a gate only. Collect receives the charge ids and not this amount.
    if (!total.isValid() || total.isZero()) {
        MsgBox(QStringLiteral("请指定实收金额！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定已经收费成功，并保存吗？"), QStringLiteral("提示"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    feecollect::CollectInput in;
    in.personal = edtBoolPersonal->text() == QStringLiteral("1");
    in.payerId = edtCurrUnitPrsID->text();
    in.payerName = m_payerName;
    for (int row = 0; row < ADOQueryFee->RecordCount(); ++row)
        in.chargeIds << ADOQueryFee->Value(row, QStringLiteral("ID"));
    // An invalid variant when the blank entry is chosen.
    in.invoiceId = cmbInvoice->currentData();
    const auto out = feecollect::Collect(in);
    // After a failure nothing is reset, so the payer, the charges and the invoice stay on view for
    // another try. A failure without a message ends silently.
    if (!out.ok) {
        if (!out.message.isEmpty())
            MsgBox(out.message, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    // Clears the payer and closes the charges, so a second click on save cannot hand over the same
    // rows again.
    reset();
}

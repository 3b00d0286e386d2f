/*
 * Builds the charge registration dialog for a client or a person and carries the user's actions
 * into m_batch. An offered service is added to the batch, its figures are edited in the grid, and
 * the feereg functions recalculate, check and save it. The batch is the master copy: showCharges
 * redraws the grids from it, and row i of cxGridFee always stands for m_batch.charges[i]. The
 * subclasses supply the header fields, which must be filled before the dialog is shown because
 * FormShow reads the payer from them.
 */
#include "accounts/windows/fee_reg.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Selection is by single whole rows, which suits the handlers: they act on the one current row.
QTableWidget* newTable(const QString& name, const QStringList& captions)
{
    auto* t = NewNamed<QTableWidget>(name);
    t->setColumnCount(int(captions.size()));
    t->setHorizontalHeaderLabels(captions);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    return t;
}

// Puts a new item in the cell, read-only unless asked otherwise; the table takes ownership and
// deletes the item it replaces. Setting an item also fires cellChanged, which is why showCharges
// raises m_filling while it writes.
void setCell(QTableWidget* t, int row, int column, const QString& text, bool editable = false)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    t->setItem(row, column, item);
}

// The charge grid's columns: 类型名称, 收费标准, 单位, 起始月份, 终止月份, 数量, 人数, 应收金额, 实收金额.
enum { cName, cStandard, cUnit, cStart, cEnd, cCounts, cPrsCounts, cShould, cFact };

}  // namespace

TfrmFeeRegBase::TfrmFeeRegBase(bool personal, QWidget* parent) : TfrmBaseForm(parent), m_personal(personal)
{
    m_batch.payer.personal = personal;
    // The header row starts empty. The subclass constructors, which run after this one, append
    // their fields to it through HeaderEdit.
    m_header = new QWidget;
    new QHBoxLayout(m_header);
    FormLayout()->addWidget(m_header);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    cxGridService = newTable(QStringLiteral("cxGridService"), {QStringLiteral("类型名称"), QStringLiteral("收费标准"),
                                                               QStringLiteral("起始月份"), QStringLiteral("终止月份"),
                                                               QStringLiteral("收费日期")});
    cxGridService->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ADOQueryHistory = new TQueryDataSet(this);
    cxGridHistory = NewNamed<TDataGrid>(QStringLiteral("cxGridHistory"));
    cxGridHistory->SetDataSet(ADOQueryHistory);
    cxGridHistory->SetColumns({{"ServiceName", "类型名称", 90}, {"TheYear", "年度", 50}, {"TheMonth", "月份", 60},
                               {"FactRecv", "缴费", 70, TGridColumn::Money}});
    cxGridHistory->SetSummaries({{QStringLiteral("ServiceName"), TGridSummary::Count}, {QStringLiteral("FactRecv")}});
    cxGridHistory->setFixedHeight(200);
    auto* left = new QWidget;
    auto* leftLay = new QVBoxLayout(left);
    // Both pages are empty widgets. The tab control is limited to the height of its tab bar and
    // serves only as a switch; the one table below it is refilled by tabChanged for either page.
    cxPageControl1->addTab(new QWidget, QStringLiteral("现有服务项目"));
    cxPageControl1->addTab(new QWidget, QStringLiteral("其他服务项目"));
    cxPageControl1->setMaximumHeight(cxPageControl1->tabBar()->sizeHint().height());
    leftLay->addWidget(cxPageControl1);
    leftLay->addWidget(cxGridService, 1);
    leftLay->addWidget(cxGridHistory);

    auto* middle = new QVBoxLayout;
    btnSelected = NewButton(QStringLiteral("btnSelected"), QStringLiteral(">>"), this);
    btnNoSelected = NewButton(QStringLiteral("btnNoSelected"), QStringLiteral("<<"), this);
    middle->addStretch(1);
    middle->addWidget(btnSelected);
    middle->addWidget(btnNoSelected);
    middle->addStretch(1);

    QStringList feeCaptions{QStringLiteral("类型名称"), QStringLiteral("收费标准"), QStringLiteral("单位"),
                            QStringLiteral("起始月份"), QStringLiteral("终止月份"), QStringLiteral("数量"),
                            QStringLiteral("人数"),     QStringLiteral("应收金额"), QStringLiteral("实收金额")};
    cxGridFee = newTable(QStringLiteral("cxGridFee"), feeCaptions);
    // The column is hidden, not left out, so the column constants fit both dialogs.
    if (personal)
        cxGridFee->setColumnHidden(cPrsCounts, true);
    auto* right = new QWidget;
    auto* rightLay = new QVBoxLayout(right);
    auto* feeTabs = new QTabWidget;
    feeTabs->addTab(cxGridFee, QStringLiteral("当前收费明细"));
    rightLay->addWidget(feeTabs, 1);
    // Only the client dialog lists persons. In the person dialog cxGridPrs and btnDelete stay
    // null, and the methods that use the grid test for that.
    if (!personal) {
        cxGridPrs = newTable(QStringLiteral("cxGridPrs"),
                             {QStringLiteral("序号"), QStringLiteral("人员编号"), QStringLiteral("人员姓名"),
                              QStringLiteral("身份证号"), QStringLiteral("类型名称"), QStringLiteral("收费标准"),
                              QStringLiteral("单位"), QStringLiteral("起始月份"), QStringLiteral("终止月份"),
                              QStringLiteral("数量"), QStringLiteral("实收金额")});
        cxGridPrs->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto* prsPage = new QWidget;
        auto* prsLay = new QVBoxLayout(prsPage);
        prsLay->addWidget(cxGridPrs, 1);
        btnDelete = NewButton(QStringLiteral("btnDelete"), QStringLiteral("排除当前人员"), this);
        btnDelete->setToolTip(QStringLiteral("排除当前人员"));
        prsLay->addWidget(btnDelete);
        auto* prsTabs = new QTabWidget;
        prsTabs->addTab(prsPage, QStringLiteral("收费人员名单"));
        rightLay->addWidget(prsTabs, 1);
        connect(btnDelete, &QPushButton::clicked, this, &TfrmFeeRegBase::btnDeleteClick);
    }
    auto* body = new QHBoxLayout;
    body->addWidget(left, 2);
    body->addLayout(middle);
    body->addWidget(right, 3);
    FormLayout()->addLayout(body, 1);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("交费人：")));
    edtPrsName2 = NewNamed<QLineEdit>(QStringLiteral("edtPrsName2"));
    edtPrsName2->setReadOnly(true);
    footer->addWidget(edtPrsName2);
    footer->addWidget(new QLabel(QStringLiteral("登记时间：")));
    edtByDate = NewNamed<QLineEdit>(QStringLiteral("edtByDate"));
    edtByDate->setReadOnly(true);
    footer->addWidget(edtByDate);
    footer->addWidget(new QLabel(QStringLiteral("交费总额：")));
    edtTotalFee = NewNamed<QLineEdit>(QStringLiteral("edtTotalFee"), QStringLiteral("0.00"));
    edtTotalFee->setReadOnly(true);
    edtTotalFee->setAlignment(Qt::AlignRight);
    footer->addWidget(edtTotalFee);
    footer->addStretch(1);
    btnComputer = NewButton(QStringLiteral("btnComputer"), QStringLiteral("重新计算"), this);
    btnsave = NewButton(QStringLiteral("btnsave"), QStringLiteral("保存"), this);
    btnExit = NewButton(QStringLiteral("btnExit"), QStringLiteral("退出"), this);
    footer->addWidget(btnComputer);
    footer->addWidget(btnsave);
    footer->addWidget(btnExit);
    FormLayout()->addLayout(footer);

    // Connected after the pages were added: adding the first page makes it current and would
    // otherwise load services before a payer is known.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int tab) { tabChanged(tab); });
    connect(cxGridService, &QTableWidget::currentCellChanged, this, [this](int row) { serviceClicked(row); });
    connect(btnSelected, &QPushButton::clicked, this, &TfrmFeeRegBase::btnSelectedClick);
    connect(btnNoSelected, &QPushButton::clicked, this, &TfrmFeeRegBase::btnNoSelectedClick);
    connect(btnComputer, &QPushButton::clicked, this, &TfrmFeeRegBase::edtComputerClick);
    connect(btnsave, &QPushButton::clicked, this, &TfrmFeeRegBase::btnsaveClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });
    // Fires for the user's edits and for the cells showCharges writes; chargeEdited tells them
    // apart by m_filling.
    connect(cxGridFee, &QTableWidget::cellChanged, this, [this](int row, int column) { chargeEdited(row, column); });
    // Fires when the current cell moves, so the persons follow the selected charge.
    connect(cxGridFee, &QTableWidget::currentCellChanged, this, [this] { showShares(); });
    resize(1100, 650);
}

// Appends a caption and a field to the header row, so the order of the calls is the order on
// screen. Read-only stops typing, but code can still set the text.
QLineEdit* TfrmFeeRegBase::HeaderEdit(const QString& name, const QString& caption)
{
    m_header->layout()->addWidget(new QLabel(caption));
    auto* e = NewNamed<QLineEdit>(name);
    e->setReadOnly(true);
    m_header->layout()->addWidget(e);
    return e;
}

void TfrmFeeRegBase::FormShow()
{
    TfrmBaseForm::FormShow();
    // The payer is read here and not in the constructor, because HeaderPayer belongs to the
    // subclass and its fields do not exist yet while the base is being built.
    const feereg::Payer p = HeaderPayer();
    m_batch.payer = p;
    edtByDate->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    cxPageControl1->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when page 0 is already current, as
    // on the first showing. It has to follow the payer assignment, since the offers are looked up
    // for m_batch.payer.
    tabChanged(0);
}

void TfrmFeeRegBase::tabChanged(int tab)
{
    // Table rows are indexes into m_offers. The list is replaced before the row count changes, so
    // a row signal sent while rows are removed is checked against the new list.
    m_offers = tab == 0 ? feereg::ContractedServices(m_batch.payer) : feereg::OtherServices(m_batch.payer);
    cxGridService->setRowCount(int(m_offers.size()));
    for (int i = 0; i < m_offers.size(); ++i) {
        const feereg::ServiceOffer& o = m_offers[i];
        setCell(cxGridService, i, 0, o.serviceName);
        setCell(cxGridService, i, 1, o.standard);
        setCell(cxGridService, i, 2, o.lastStartMonth);
        setCell(cxGridService, i, 3, o.lastEndMonth);
        // Keeps the first ten characters: a text such as 2024-05-06 08:30:00 is shown as
        // 2024-05-06.
        setCell(cxGridService, i, 4, o.lastRecvDate.left(10));
    }
    cxGridHistory->setVisible(tab == 0);
    // The old history belongs to a service of the previous list, so it is closed until a row is
    // chosen again.
    ADOQueryHistory->Close();
}

// Loads the payer's history for the chosen service. The row is -1 when nothing is current, and on
// the second page the history grid is hidden, so both cases return without a query.
void TfrmFeeRegBase::serviceClicked(int row)
{
    if (row < 0 || row >= m_offers.size() || cxPageControl1->currentIndex() != 0)
        return;
    const SqlFragment f = feereg::HistorySql(m_batch.payer, m_offers[row].serviceId);
    ADOQueryHistory->SetSQL(f.sql, f.params);
    ADOQueryHistory->Open();
}

// Adds the selected offer to the batch. If AddService refuses, its message is shown and the grids
// are left as they are.
void TfrmFeeRegBase::btnSelectedClick()
{
    const int row = cxGridService->currentRow();
    if (row < 0 || row >= m_offers.size())
        return;
    const auto out = feereg::AddService(m_batch, m_offers[row]);
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    showCharges();
    // Selects the last charge, row 2 when there are three. The move of the current cell also
    // brings up that charge's persons through showShares.
    cxGridFee->setCurrentCell(int(m_batch.charges.size()) - 1, 0);
}

// Removes the current charge from the batch after a confirmation. The grid row is used directly as
// the index into the charges, so the grid has to be redrawn after the removal.
void TfrmFeeRegBase::btnNoSelectedClick()
{
    const int row = cxGridFee->currentRow();
    if (row < 0 || row >= m_batch.charges.size())
        return;
    if (MsgBox(QStringLiteral("确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    feereg::RemoveCharge(m_batch, row);
    showCharges();
    MsgBox(QStringLiteral("删除完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Takes one person out of the selected charge. The grid row is first looked up in the list from
// SharesOf, which holds indexes into m_batch.shares: if that list is 4, 7, 9, then row 1 removes
// share 7.
void TfrmFeeRegBase::btnDeleteClick()
{
    const int charge = cxGridFee->currentRow();
    if (!cxGridPrs || charge < 0 || charge >= m_batch.charges.size())
        return;
    const QList<int> shares = m_batch.SharesOf(m_batch.charges[charge].unitFeeId);
    const int row = cxGridPrs->currentRow();
    if (shares.isEmpty() || row < 0 || row >= shares.size())
        return;
    if (MsgBox(QStringLiteral("确定要移除当前人员吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    feereg::RemoveShare(m_batch, shares[row]);
    MsgBox(QStringLiteral("移除完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    showCharges();
    // Returns to the same charge, so that further persons can be removed from it.
    cxGridFee->setCurrentCell(charge, 0);
}

// Redraws the charge grid from the batch, then the persons and the total. Call it after every
// change to the list of charges, or the rows no longer match their indexes.
void TfrmFeeRegBase::showCharges()
{
    // Without this flag each cell written below would come back through chargeEdited as if the
    // user had typed it.
    m_filling = true;
    // Read before the row count changes, because removing rows can move the current row.
    const int current = cxGridFee->currentRow();
    cxGridFee->setRowCount(int(m_batch.charges.size()));
    for (int i = 0; i < m_batch.charges.size(); ++i) {
        const feereg::Charge& c = m_batch.charges[i];
        setCell(cxGridFee, i, cName, c.serviceName);
        // The standard, the months, the quantity and the received amount can be edited only until
        // the charge is saved; the other columns are read-only throughout.
        setCell(cxGridFee, i, cStandard, c.standard, !c.saved);
        setCell(cxGridFee, i, cUnit, c.unit);
        setCell(cxGridFee, i, cStart, c.startMonth, !c.saved);
        setCell(cxGridFee, i, cEnd, c.endMonth, !c.saved);
        setCell(cxGridFee, i, cCounts, c.counts, !c.saved);
        setCell(cxGridFee, i, cPrsCounts, c.prsCounts);
        setCell(cxGridFee, i, cShould, c.shouldRecv);
        setCell(cxGridFee, i, cFact, c.factRecv, !c.saved);
    }
    // A row that no longer exists is not selected again. If row 2 of three was removed, two
    // charges remain and the test 2 < 2 fails.
    if (current >= 0 && current < m_batch.charges.size())
        cxGridFee->setCurrentCell(current, 0);
    m_filling = false;
    // Called directly because a current row that has not moved sends no signal, although its
    // persons may have changed.
    showShares();
    showTotal();
}

// Lists the persons of the selected charge. With no valid charge the id is empty, the list of
// shares is empty too and the grid is cleared, so the loop below never uses an invalid charge
// index.
void TfrmFeeRegBase::showShares()
{
    if (!cxGridPrs)
        return;
    const int charge = cxGridFee->currentRow();
    const QString feeId = charge >= 0 && charge < m_batch.charges.size() ? m_batch.charges[charge].unitFeeId : QString();
    const QList<int> shares = feeId.isEmpty() ? QList<int>() : m_batch.SharesOf(feeId);
    cxGridPrs->setRowCount(int(shares.size()));
    for (int i = 0; i < shares.size(); ++i) {
        // The entries of shares are indexes into m_batch.shares, not shares themselves.
        const feereg::Share& s = m_batch.shares[shares[i]];
        const feereg::Charge& c = m_batch.charges[charge];
        // The order must match the captions given to cxGridPrs in the constructor. The service
        // name and the unit come from the charge, the other values from the person's share.
        const QStringList cells{QString::number(i + 1), s.prsId, s.prsName, s.prsCode, c.serviceName, s.standard, c.unit,
                                s.startMonth, s.endMonth, s.counts, s.factRecv};
        for (int col = 0; col < cells.size(); ++col)
            setCell(cxGridPrs, i, col, cells[col]);
    }
}

// Writes a user's edit back to the batch as trimmed text. The text is not checked here;
// btnsaveClick calls CheckBeforeSave for that.
void TfrmFeeRegBase::chargeEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_batch.charges.size())
        return;
    feereg::Charge& c = m_batch.charges[row];
    const QString text = cxGridFee->item(row, column) ? cxGridFee->item(row, column)->text().trimmed() : QString();
    switch (column) {
    case cStandard: c.standard = text; break;
    case cStart: c.startMonth = text; break;
    case cEnd: c.endMonth = text; break;
    case cCounts: c.counts = text; break;
    // The total is refreshed at once for this column only. Edits to the other columns just store
    // their text, and no amount is recomputed here.
    case cFact: c.factRecv = text; showTotal(); break;
    default: break;
    }
}

void TfrmFeeRegBase::showTotal()
{
    const Decimal total = feereg::Total(m_batch);
    // An invalid total leaves the field empty instead of showing a number; a valid one is shown
    // with two decimals.
    edtTotalFee->setText(total.isValid() ? total.toString(2) : QString());
}

void TfrmFeeRegBase::edtComputerClick()
{
    if (m_batch.charges.isEmpty())
        return;
    Decimal total;
    const auto out = feereg::Recalculate(m_batch, &total);
    // Redraws before looking at the outcome, so the grid shows what the batch holds even when the
    // recalculation reports a problem.
    showCharges();
    if (!out.ok)
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Saves in a fixed order: an empty batch is turned away, CheckBeforeSave may refuse, the user
// confirms, and only then is Save called. Each earlier step can end the method with nothing
// written.
void TfrmFeeRegBase::btnsaveClick()
{
    showTotal();
    // With no charges the method returns whether or not the message is shown.
    if (m_batch.charges.isEmpty()) {
        const Decimal total = feereg::Total(m_batch);
        if (total.isZero())
            MsgBox(QStringLiteral("请指定实收金额！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The check returns the reason for a refusal as text; an empty text means that saving may go
    // on.
    const QString refusal = feereg::CheckBeforeSave(m_batch);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要保存收费记录吗？"), QStringLiteral("提示"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    const auto out = feereg::Save(m_batch);
    if (!out.ok) {
        // A failed save without a message ends silently, and the charges stay in the grid.
        if (!out.message.isEmpty())
            MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Redrawn because editing depends on the saved flag: charges that now carry it become
    // read-only.
    showCharges();
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// ---- the two dialogs ---------------------------------------------------------------------

TfrmUnitFeeReg::TfrmUnitFeeReg(QWidget* parent) : TfrmFeeRegBase(false, parent)
{
    SetCaption(QStringLiteral("单位收费登记"));
    // Only the id and the name go into the payer; the three fields after them are for display.
    edtUnitID = HeaderEdit(QStringLiteral("edtUnitID"), QStringLiteral("单位编号："));
    edtUnitName = HeaderEdit(QStringLiteral("edtUnitName"), QStringLiteral("单位名称："));
    edtCustomType = HeaderEdit(QStringLiteral("edtCustomType"), QStringLiteral("客户类型："));
    edtChargeBy = HeaderEdit(QStringLiteral("edtChargeBy"), QStringLiteral("人力专员："));
    edtServiceItem = HeaderEdit(QStringLiteral("edtServiceItem"), QStringLiteral("服务项目："));
}

// The personal flag is not set here, so it keeps the default of Payer.
feereg::Payer TfrmUnitFeeReg::HeaderPayer() const
{
    feereg::Payer p;
    p.id = edtUnitID->text().trimmed();
    p.name = edtUnitName->text().trimmed();
    return p;
}

TfrmPrsFeeReg::TfrmPrsFeeReg(QWidget* parent) : TfrmFeeRegBase(true, parent)
{
    SetCaption(QStringLiteral("个人收费登记"));
    edtPrsID = HeaderEdit(QStringLiteral("edtPrsID"), QStringLiteral("个人编号："));
    edtPrsName = HeaderEdit(QStringLiteral("edtPrsName"), QStringLiteral("人员姓名："));
    edtPrsCode = HeaderEdit(QStringLiteral("edtPrsCode"), QStringLiteral("身份证号："));
    edtBirthday = HeaderEdit(QStringLiteral("edtBirthday"), QStringLiteral("出生日期："));
    edtSex = HeaderEdit(QStringLiteral("edtSex"), QStringLiteral("性别："));
    // Disabled, so it shows a state that the user cannot change.
    chkArchManage = NewNamed<QCheckBox>(QStringLiteral("chkArchManage"), QStringLiteral("档案托管"));
    chkArchManage->setEnabled(false);
    Header()->layout()->addWidget(chkArchManage);
}

feereg::Payer TfrmPrsFeeReg::HeaderPayer() const
{
    feereg::Payer p;
    // Has to be set again here, because FormShow replaces the whole payer, including the flag the
    // base constructor stored.
    p.personal = true;
    p.id = edtPrsID->text().trimmed();
    p.name = edtPrsName->text().trimmed();
    p.prsCode = edtPrsCode->text().trimmed();
    return p;
}

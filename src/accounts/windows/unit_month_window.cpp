/*
 * This base builds the toolbar and the client list of a monthly window and controls the change
 * from one client to another. A click first lets the derived window settle its edits, then copies
 * the client's code and name into edtUnitID and edtunitname and calls OpenClient. The derived
 * window must have created those two fields before a click can arrive, as they are used here
 * unchecked.
 */
#include "accounts/windows/unit_month_window.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmUnitMonthWindow::TfrmUnitMonthWindow(QWidget* parent) : TfrmBaseForm(parent)
{
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
}

// Call it after adding the window's own toolbar items, since the exit button is appended here. The
// caller gets the splitter back to put its right side in.
QSplitter* TfrmUnitMonthWindow::AddClientList(const std::function<void(QWidget* left, QVBoxLayout* box)>& rows)
{
    bbClose = AddToolItem(dxBarManager1, QStringLiteral("bbClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    FormLayout()->addWidget(split, 1);
    auto* left = new QWidget(split);
    auto* leftBox = new QVBoxLayout(left);
    auto* form = new QFormLayout;
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), left);
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), left);
    Image1 = NewNamed<QToolButton>(QStringLiteral("Image1"), left);
    Image1->setText(QStringLiteral("查找"));
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(edtTheMonth);
    monthRow->addWidget(Image1);
    form->addRow(QStringLiteral("单位名称："), edtselectunitname);
    form->addRow(QStringLiteral("自然月份："), monthRow);
    leftBox->addLayout(form);
    // Runs before the list is created, so the added rows land above it and the callback must not
    // use cxGridUnitList.
    rows(left, leftBox);
    cxGridUnitList = NewNamed<TDataGrid>(QStringLiteral("cxGridUnitList"), left);
    ADOQueryUnitList = new TQueryDataSet(cxGridUnitList);
    cxGridUnitList->SetDataSet(ADOQueryUnitList);
    cxGridUnitList->SetColumns({gridcol::text(QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80, false),
                                gridcol::text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200)});
    leftBox->addWidget(cxGridUnitList, 1);

    // LoadUnitList is virtual, so the button reaches the derived window's version.
    connect(Image1, &QToolButton::clicked, this, &TfrmUnitMonthWindow::LoadUnitList);
    connect(cxGridUnitList->View(), &QTableView::clicked, this, [this](const QModelIndex& i) { cxGridUnitListCellClick(i.row()); });
    return split;
}

void TfrmUnitMonthWindow::cxGridUnitListCellClick(int row)
{
    if (row < 0 || !ADOQueryUnitList->Active() || !ADOQueryUnitList->EnsureRow(row))
        return;
    // Settled while edtUnitID still names the old client; the new code is written only after this
    // succeeds.
    if (!SettleShown()) {
        // what was typed for the client shown stays with it: so does the list
        BackToShownClient();
        return;
    }
    edtUnitID->setText(ADOQueryUnitList->Value(row, QStringLiteral("UnitID")).toString());
    edtunitname->setText(ADOQueryUnitList->Value(row, QStringLiteral("UnitName")).toString());
    OpenClient();
}

// Moves the current row without calling OpenClient. With no client shown, or one no longer in the
// list, the row stays where it is.
void TfrmUnitMonthWindow::BackToShownClient()
{
    const QString unit = edtUnitID->text();
    const int row = unit.isEmpty() ? -1 : ADOQueryUnitList->Locate(QStringLiteral("UnitID"), unit);
    if (row >= 0)
        cxGridUnitList->SetCurrentRow(row);
}

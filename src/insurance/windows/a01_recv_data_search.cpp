/*
 * Lets the user query received pension data and shows the result as a flat table that can be
 * printed. The form gathers the condition widgets into one recv::SearchConditions, hands it to
 * recv::SearchReceived and puts the returned lines into its TRecvSearchModel. Grid and printed
 * report both read that same model, so a printout shows the last search and not conditions typed
 * since. The model holds no query logic; it maps column numbers to fields of a line, and the
 * caption list, data() and the hidden column must agree on those numbers.
 */
#include "insurance/windows/a01_recv_data_search.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_print.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The position of a caption is its column number, so the order must match the cases in data().
// columnCount() is taken from the size of this list: a caption added here without a case there
// gives an empty column.
const QStringList kCaptions{QStringLiteral("身份证号"), QStringLiteral("单位编号"), QStringLiteral("个人编号"),
                            QStringLiteral("职工编号"), QStringLiteral("姓名"),     QStringLiteral("保险月份"),
                            QStringLiteral("核定基数"), QStringLiteral("个人缴费"), QStringLiteral("单位缴费"),
                            QStringLiteral("单位名称"), QStringLiteral("月份")};
}  // namespace

// Takes the lines by value and moves them in, replacing the former result as a whole. The reset
// pair makes attached views drop their old indexes; without it they could ask data() for rows that
// are gone.
void TRecvSearchModel::SetLines(std::vector<recv::SearchLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

// A valid parent means a question about children of a cell. A flat table has none, so the answer
// is 0 here and in columnCount().
int TRecvSearchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

int TRecvSearchModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(kCaptions.size()); }

QVariant TRecvSearchModel::data(const QModelIndex& index, int role) const
{
    // Display and edit role get the same raw value. Past this test the row is used as an index
    // without a range check, so it relies on indexes made for the current lines.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const recv::SearchLine& l = m_lines[size_t(index.row())];
    switch (index.column()) {
    case 0: return l.prsCode;
    case 1: return l.unitInsureCode;
    case 2: return l.prsInsureCode;
    case 3: return l.empCode;
    case 4: return l.prsName;
    case 5: return l.payMonth;
    case 6: return l.basePay;
    case 7: return l.prsPay;
    case 8: return l.unitPay;
    case 9: return l.unitName;
    case 10: return l.month;
    default: return QVariant();
    }
}

QVariant TRecvSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The caption is answered under UserRole as well as for display. Sections past the list and
    // vertical headers fall through to the base class, which numbers them.
    if (orientation == Qt::Horizontal && section < kCaptions.size() && (role == Qt::DisplayRole || role == Qt::UserRole))
        return kCaptions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

TfrmA01RecvDataSearch::TfrmA01RecvDataSearch(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("社保接收数据查询"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSearch"), QStringLiteral("查询"), true, [this] { bbSearchClick(); });
    AddToolItem(bar, QStringLiteral("bbPrint"), QStringLiteral("打印"), true, [this] { bbPrintClick(); });
    AddToolItem(bar, QStringLiteral("bbClose"), QStringLiteral("关闭"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    FormLayout()->addWidget(cxPageControl1, 1);
    auto* cond = new QWidget;
    auto* g = new QGridLayout(cond);
    edtPayMonth1 = NewNamed<QLineEdit>(QStringLiteral("edtPayMonth1"));
    edtPayMonth2 = NewNamed<QLineEdit>(QStringLiteral("edtPayMonth2"));
    edtTheYear = NewNamed<QLineEdit>(QStringLiteral("edtTheYear"));
    edtUnitInsurecode = NewNamed<QLineEdit>(QStringLiteral("edtUnitInsurecode"));
    edtPrsInsurecode = NewNamed<QLineEdit>(QStringLiteral("edtPrsInsurecode"));
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitNameButton = NewNamed<QPushButton>(QStringLiteral("edtUnitNameButton"), QStringLiteral("..."));
    // Holds the key of the picked client, which is the value the search uses; the visible name is
    // for the user. It sits in no layout, so it is given its parent here.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), cond);
    edtUnitID->hide();
    cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"));
    cmbChargeBy->setEditable(true);
    chkStop = NewNamed<QCheckBox>(QStringLiteral("chkStop"), QStringLiteral("只显示该年度中断的"));
    g->addWidget(new QLabel(QStringLiteral("保险月份：")), 0, 0);
    g->addWidget(edtPayMonth1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("至")), 0, 2);
    g->addWidget(edtPayMonth2, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("保险年份：")), 1, 0);
    g->addWidget(edtTheYear, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("单位编号：")), 2, 0);
    g->addWidget(edtUnitInsurecode, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("个人编号：")), 3, 0);
    g->addWidget(edtPrsInsurecode, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("单位名称：")), 4, 0);
    g->addWidget(edtUnitName, 4, 1);
    g->addWidget(edtUnitNameButton, 4, 2);
    g->addWidget(new QLabel(QStringLiteral("专员：")), 5, 0);
    g->addWidget(cmbChargeBy, 5, 1);
    g->addWidget(chkStop, 6, 1);
    g->setRowStretch(7, 1);
    cxPageControl1->addTab(cond, QStringLiteral("查询条件"));
    cxGrid = NewNamed<QTableView>(QStringLiteral("cxGrid"));
    model = new TRecvSearchModel(this);
    cxGrid->setModel(model);
    // Column 10 is the last caption, the month. Hiding it affects the grid alone: the model still
    // carries it for the report.
    cxGrid->setColumnHidden(10, true);
    cxPageControl1->addTab(cxGrid, QStringLiteral("查询结果"));
    connect(edtUnitNameButton, &QPushButton::clicked, this, [this] { edtUnitNamePropertiesButtonClick(); });
    // Emptying the name also drops the hidden key. Otherwise the search would go on filtering by a
    // client that is no longer visible.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
}

void TfrmA01RecvDataSearch::FormShow()
{
    TfrmBaseForm::FormShow();
    // The list is emptied before it is filled, so showing the form again does not double the
    // entries. Index -1 leaves the editable box blank, which means no name is preselected as a
    // condition.
    cmbChargeBy->clear();
    cmbChargeBy->addItems(GetChargeByList());
    cmbChargeBy->setCurrentIndex(-1);
    edtTheYear->setText(QString::number(QDate::currentDate().year()));
}

void TfrmA01RecvDataSearch::edtUnitNamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectUnit>(this);
    const bool ok = ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow();
    // Leaving the picker without a choice empties both fields, so it also serves to remove the
    // client condition.
    edtUnitID->setText(ok ? picker->UnitID() : QString());
    edtUnitName->setText(ok ? picker->UnitName() : QString());
    picker->deleteLater();
}

void TfrmA01RecvDataSearch::bbSearchClick()
{
    recv::SearchConditions c;
    c.payMonth1 = edtPayMonth1->text();
    c.payMonth2 = edtPayMonth2->text();
    c.year = edtTheYear->text();
    c.unitInsureCode = edtUnitInsurecode->text();
    c.prsInsureCode = edtPrsInsurecode->text();
    c.unitId = edtUnitID->text();
    c.chargeBy = cmbChargeBy->currentText();
    c.stoppedOnly = chkStop->isChecked();
    QString error;
    // The model is replaced before the error is looked at, so after a failure the grid holds
    // whatever the search returned and not the former result.
    model->SetLines(recv::SearchReceived(c, &error));
    if (!error.isEmpty())
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    cxPageControl1->setCurrentIndex(1);
}

void TfrmA01RecvDataSearch::bbPrintClick()
{
    TGridReport report;
    report.Load(Caption());
    report.SetDataSet(model);
    // The year is passed on when the loaded report has a variable for it; a report without one
    // prints unchanged.
    if (report.HasVariable(QStringLiteral("TheYear")))
        report.SetTextVariable(QStringLiteral("TheYear"), edtTheYear->text());
    report.SetStandardVariables();
    report.ShowReport(this);
}

/*
 * Makes a run of invoice numbers in memory, stores it on request, and on a second tab searches and
 * edits numbers already stored. Generating checks the range, fills the model behind the first tab
 * and notes the type in m_type; saving uses that type and the model's list, not what the input
 * boxes hold by then. Save and export act on the tab that is current. Cancelling goes through
 * m_cancel: the progress callback lets Qt process events at intervals, a confirmed click on 取消
 * sets the flag during that time, and the callback's result tells invoice::Numbers to stop.
 */
#include "accounts/windows/invoice_create.h"

#include "accounts/logic/invoices.h"
#include "accounts/logic/service_types.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The generated numbers as a list: one row per number, the rest is the same
// for every row.
class TInvoiceNumbersModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    QStringList numbers;
    // Shared by all rows and not announced to the view on their own, so they are set before
    // reset(), which makes the view read everything anew.
    QString type, date, opr;
    void reset(QStringList n)
    {
        // The begin and end calls must enclose the change: the row count differs afterwards, and
        // attached views have to drop their old indexes.
        beginResetModel();
        numbers = std::move(n);
        endResetModel();
    }
    // A flat table has no children, so a valid parent gets 0 rows, as Qt expects of models that
    // are not trees.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(numbers.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        switch (index.column()) {
        // The serial number is derived from the position, so row 0 shows 1.
        case 0: return index.row() + 1;
        case 1: return type;
        case 2: return numbers.at(index.row());
        // A fixed text: the model holds numbers that are not saved yet and keeps no state for
        // them.
        case 3: return QStringLiteral("未用");
        case 4: return date;
        default: return opr;
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The order must match the cases in data(), and the count must match columnCount() and the
        // bound tested below.
        static const char* captions[] = {"序号", "发票类型", "发票号", "状态", "登记日期", "登记人员"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6)
            return QString::fromUtf8(captions[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
};

TfrmInvoiceCreate::TfrmInvoiceCreate(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("发票号管理"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    // Object names and slots do not follow the captions: 保存 is bbDel and runs bbDelClick, 取消 is
    // bbRefresh, and 生成发票号 is bbSave and runs bbSaveClick. Go by the member names on the left when
    // changing a button.
    bbSave = AddToolItem(bar, QStringLiteral("bbDel"), QStringLiteral("保存"), true, [this] { bbDelClick(); });
    bbCancel = AddToolItem(bar, QStringLiteral("bbRefresh"), QStringLiteral("取消"), true, [this] { bbRefreshClick(); });
    bbSaveAs = AddToolItem(bar, QStringLiteral("bbSaveAs"), QStringLiteral("导出"), true, [this] { bbSaveAsClick(); });
    bbCreate = AddToolItem(bar, QStringLiteral("bbSave"), QStringLiteral("生成发票号"), true, [this] { bbSaveClick(); });
    bbSearch = AddToolItem(bar, QStringLiteral("bbSearch"), QStringLiteral("查询"), false, [this] { bbSearchClick(); });
    bbExit = AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });
    // 取消 is enabled only while a generation is running; bbSaveClick switches it on and off.
    bbCancel->setEnabled(false);
    FormLayout()->addWidget(bar);

    auto* cond = new QWidget;
    auto* row = new QHBoxLayout(cond);
    row->addWidget(new QLabel(QStringLiteral("发票类型：")));
    cmbInvoiceType = NewNamed<QComboBox>(QStringLiteral("cmbInvoiceType"));
    cmbInvoiceType->addItems(servicetype::InvoiceTypes());
    // No type is preselected, so currentText() is empty until the clerk picks one.
    cmbInvoiceType->setCurrentIndex(-1);
    row->addWidget(cmbInvoiceType);
    row->addWidget(new QLabel(QStringLiteral("票号范围：")));
    // At most 18 digits: the largest entry, 999999999999999999, still fits a qint64, so the
    // conversions in bbSaveClick cannot overflow. An empty box passes too.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), this);
    edtBeginCode = NewNamed<QLineEdit>(QStringLiteral("edtBeginCode"));
    edtBeginCode->setValidator(digits);
    row->addWidget(edtBeginCode);
    row->addWidget(new QLabel(QStringLiteral("至")));
    edtEndCode = NewNamed<QLineEdit>(QStringLiteral("edtEndCode"));
    edtEndCode->setValidator(digits);
    row->addWidget(edtEndCode);
    row->addStretch(1);
    FormLayout()->addWidget(cond);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    auto* createPage = new QWidget;
    auto* createLay = new QVBoxLayout(createPage);
    cxGridCreate = NewNamed<QTableView>(QStringLiteral("cxGridCreate"));
    m_numbers = new TInvoiceNumbersModel(this);
    cxGridCreate->setModel(m_numbers);
    cxGridCreate->verticalHeader()->hide();
    createLay->addWidget(cxGridCreate, 1);
    auto* status = NewNamed<QStatusBar>(QStringLiteral("StatusBar1"));
    lblTips = NewNamed<QLabel>(QStringLiteral("lblTips"), QStringLiteral("提示："));
    status->addWidget(lblTips, 1);
    ProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    status->addPermanentWidget(ProgressBar1);
    createLay->addWidget(status);
    cxPageControl1->addTab(createPage, QStringLiteral("发票号生成"));

    ADOQueryManage = new TQueryDataSet(this);
    cxGridManage = NewNamed<TDataGrid>(QStringLiteral("cxGridManage"));
    cxGridManage->SetDataSet(ADOQueryManage);
    using C = TGridColumn;
    // State, FeeTotal and BoolCancel are the columns opened for typing here, and State offers a
    // list of three values.
    cxGridManage->SetColumns({{"ID", "序号", 50, C::Number},
                              {"InvoiceType", "发票类型", 70},
                              {"InvoiceNum", "发票号", 120},
                              {"State", "状态", 60, C::List, -1, true, C::Typed, {"未用", "使用", "作废"}},
                              {"InvoicePrs", "开票人", 70},
                              {"InvoiceDate", "开票日期", 85, C::Date},
                              {"FeeTotal", "发票金额", 85, C::Money, -1, true, C::Typed},
                              {"ByDate", "登记日期", 85, C::Date},
                              {"ByOprName", "登记人员", 70},
                              {"BoolCancel", "是否退票", 60, C::Check, -1, true, C::Typed},
                              {"CancelByDate", "退票日期", 85, C::Date},
                              {"CancelByPrs", "退票受理人", 80}});
    cxGridManage->SetSummaries({{QStringLiteral("InvoiceNum"), TGridSummary::Count}});
    // Edits are held in the grid, to be written to this table by ID when bbDelClick saves them or
    // bbSearchClick settles them.
    cxGridManage->SetEditTarget(QStringLiteral("B_InvoiceNum"), QStringLiteral("ID"), TEditWrite::OnSave);
    cxPageControl1->addTab(cxGridManage, QStringLiteral("已生成发票管理"));
    FormLayout()->addWidget(cxPageControl1, 1);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged. FormShow makes the first pageChanged call instead.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int page) { pageChanged(page); });
}

QStringList TfrmInvoiceCreate::Generated() const { return m_numbers->numbers; }

void TfrmInvoiceCreate::FormShow()
{
    TfrmBaseForm::FormShow();
    cxPageControl1->setCurrentIndex(0);
    // Called explicitly because setCurrentIndex(0) emits nothing when the first tab is already
    // current.
    pageChanged(0);
    // Generated numbers that were not saved are dropped whenever the window is shown.
    m_numbers->reset({});
}

// Generating and cancelling belong to the first tab, searching to the second; 保存 and 导出 stay
// visible and choose by tab when clicked.
void TfrmInvoiceCreate::pageChanged(int page)
{
    bbCreate->setVisible(page == 0);
    bbCancel->setVisible(page == 0);
    bbSearch->setVisible(page == 1);
}

void TfrmInvoiceCreate::bbSaveClick()
{
    const QString type = cmbInvoiceType->currentText();
    const QString begin = edtBeginCode->text().trimmed(), end = edtEndCode->text().trimmed();
    // An empty text means the range is accepted. The subtraction below relies on this check having
    // passed.
    const QString refusal = invoice::CheckRange(type, begin, end);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要生成发票号吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    bbCancel->setEnabled(true);
    m_numbers->reset({});
    lblTips->setText(QStringLiteral("提示："));
    // Reset before the run, or an earlier cancel would end this one at its first callback.
    m_cancel = false;
    // Both ends count: 100 to 105 gives 105 - 100 + 1 = 6 numbers.
    const qint64 total = end.toLongLong() - begin.toLongLong() + 1;
    ProgressBar1->setRange(0, int(total));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const QStringList made = invoice::Numbers(begin, end, [&](qint64 n) {
        // Progress is shown at multiples of 500 and at the end, so 1200 numbers would give updates
        // at 500, 1000 and 1200. processEvents is what lets a click on 取消 arrive during the run,
        // and the flag it sets is read in the same callback just below.
        if (n % 500 == 0 || n == total) {
            ProgressBar1->setValue(int(n));
            QApplication::processEvents();
        }
        return !m_cancel;
    });
    // Kept with the numbers because the type box may be changed between generating and saving.
    m_type = type;
    m_numbers->type = type;
    m_numbers->date = GetServerDate();
    m_numbers->opr = OperatorInfo.OprName;
    m_numbers->reset(made);
    ProgressBar1->hide();
    bbCancel->setEnabled(false);
    // After a cancel, the numbers returned so far stay in the list, and 保存 would store them just
    // like a complete run.
    if (m_cancel) {
        lblTips->setText(QStringLiteral("提示：生成被取消，当前生成总数为 ") + QString::number(made.size()));
        MsgBox(QStringLiteral("生成发票号被取消，您可以更改票号范围并重新生成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    lblTips->setText(QStringLiteral("提示：生成发票号完成，总数为 ") + QString::number(made.size()));
    MsgBox(QStringLiteral("生成发票号成功，请核查，如果正确，请保存生成的发票号！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmInvoiceCreate::bbRefreshClick()
{
    // This question opens from inside processEvents, so generation waits until it is answered;
    // declining lets it carry on.
    if (MsgBox(QStringLiteral("确定要终止生成进度吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
        m_cancel = true;
}

void TfrmInvoiceCreate::bbDelClick()
{
    if (cxPageControl1->currentIndex() == 0) {
        if (MsgBox(QStringLiteral("确定要保存已经生成的发票号吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        if (m_numbers->numbers.isEmpty())
            return;
        const auto out = invoice::SaveNumbers(m_type, m_numbers->numbers);
        // On failure the list is kept, so the clerk can try again without generating anew.
        if (!out.ok) {
            MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        // Emptied after success, so that a second click on 保存 does not submit the same numbers
        // again.
        m_numbers->reset({});
        MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要保存已修改的发票数据吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!cxGridManage->HasHeldEdits())
        return;
    if (cxGridManage->SaveEdits())
        MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmInvoiceCreate::bbSearchClick()
{
    QString message;
    const SqlFragment f = invoice::ManageSql(cmbInvoiceType->currentText(), edtBeginCode->text(), edtEndCode->text(), &message);
    // An empty statement signals a refusal, with the reason in message. It is tested before the
    // edits are settled, so refused criteria leave the grid untouched.
    if (f.sql.isEmpty()) {
        MsgBox(message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // a 状态 or amount typed in the numbers shown is settled before they are read again
    if (!cxGridManage->SettleEdits())
        return;
    ADOQueryManage->SetSQL(f.sql, f.params);
    ADOQueryManage->Open();
}

void TfrmInvoiceCreate::bbSaveAsClick()
{
    // The first tab is a plain QTableView over its own model, so its export takes the model
    // instead of a TDataGrid.
    if (cxPageControl1->currentIndex() == 1)
        ExportGrid(cxGridManage);
    else
        ExportModel(m_numbers, this);
}

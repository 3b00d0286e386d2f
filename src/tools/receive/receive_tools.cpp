/*
 * Provides the pension and medical receive windows, both built on TfrmA01RecvData_SJZ, and the
 * start and end of the program that shows one of them. StartReceiveTool opens the database and
 * takes the hand-off token before it builds the window, and RunReceiveTool then runs the event
 * loop until the dialog finishes. The pension window changes only captions and a number rule,
 * while the medical one has its own list model, loading, saving and search. Its rows go from
 * ParsePipeRecvFile into TPipeListModel, and tbSaveClick later passes that same list to
 * ReceivePipeFile.
 */
#include "tools/receive/receive_tools.h"

#include "forms/base/form_seams.h"
#include "foundation/message_box.h"
#include "foundation/dialect.h"
#include "foundation/text_codec.h"
#include "foundation/tool_handoff.h"
#include "insurance/logic/recv_steps.h"
#include "insurance/windows/recv_common.h"
#include "tools/common/tool_frame.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QToolBar>

namespace receive_tools {
namespace {

// The receive window's toolbar items under the tools' captions.
void retitleToolbar(QWidget* window)
{
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("dxBarManager1"));
    if (!bar)
        return;
    for (QAction* a : bar->actions()) {
        QString caption;
        if (a->objectName() == QLatin1String("tbSave"))
            caption = QStringLiteral("修改保存");
        else if (a->objectName() == QLatin1String("tbClose"))
            caption = QStringLiteral("退出(&X)");
        // An empty caption marks an action that is not renamed and keeps its text.
        if (!caption.isEmpty()) {
            a->setText(caption);
            a->setToolTip(caption);
        }
    }
}

}  // namespace
}  // namespace receive_tools

TfrmPensionRecvMain::TfrmPensionRecvMain(QWidget* parent) : TfrmA01RecvData_SJZ(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    SetCaption(QStringLiteral("市养老保险接收数据"));
    receive_tools::retitleToolbar(this);
    // the agency's month counts and flags may stand after blanks (" 3")
    SetWholeNumberRule(DigitsAfterBlanks);
}

// ---- the medical tool's list ----

void TPipeListModel::SetRows(std::vector<piperecv::Row> rows)
{
    // The reset makes attached views drop their old indexes and ask for the row count again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A valid parent would ask for the children of a cell; a flat table has none, hence 0 here and in
// columnCount.
int TPipeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TPipeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : piperecv::kFieldCount; }

QVariant TPipeListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    // The row is not range-checked, so it relies on an index made from the current rowCount; this
    // is why SetRows has to reset the model.
    return m_rows[size_t(index.row())].fields.value(index.column());
}

QVariant TPipeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections beyond the captions fall through to the base class, which numbers them.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < piperecv::Captions().size())
        return piperecv::Captions().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- the medical tool's window ----

QString ProposedMedicalMonth(const QDate& today) { return today.addMonths(2).toString(QStringLiteral("yyyyMM")); }

TfrmMedicalRecvMain::TfrmMedicalRecvMain(QWidget* parent) : TfrmA01RecvData_SJZ(parent)
{
    setObjectName(QStringLiteral("TfrmMain"));
    SetCaption(QStringLiteral("市医疗保险接收数据"));
    receive_tools::retitleToolbar(this);
    edtInsureType->setText(QStringLiteral("A04"));
    // Parented to the window, which therefore deletes it.
    lvPipeModel = new TPipeListModel(this);
    lvRecv->setModel(lvPipeModel);
    auto* label = new QLabel(QStringLiteral("保险月份："));
    edtTheMonth = new QLineEdit;
    edtTheMonth->setObjectName(QStringLiteral("edtTheMonth"));
    edtTheMonth->setMaxLength(6);
    // A day in November proposes January of the next year.
    edtTheMonth->setText(ProposedMedicalMonth(tools::ToolToday()));
    // Both widgets go in at position 0, so the label, inserted second, ends up to the left of the
    // box.
    FileRow()->insertWidget(0, edtTheMonth);
    FileRow()->insertWidget(0, label);
}

void TfrmMedicalRecvMain::cxButtonEdit1PropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, QStringLiteral("文本文件 (*.TXT)|*.TXT"));
    if (!file.isEmpty())
        LoadPipeFile(file);
}

void TfrmMedicalRecvMain::LoadPipeFile(const QString& fileName)
{
    cxButtonEdit1->setText(fileName);
    // Cleared before the file is opened: a file that fails to open or parse leaves no earlier rows
    // that tbSaveClick could save under the new file's name.
    lvPipeModel->SetRows({});
    labRecvCount->setText(QStringLiteral("%1条").arg(0));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("文件格式错误！") + f.errorString(), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    const QString before = labTS->text();
    labTS->setText(QStringLiteral("正在接收数据，请稍候……"));
    pnlProgress->show();
    piperecv::Result r = piperecv::ParsePipeRecvFile(f.readAll());
    pnlProgress->hide();
    using P = piperecv::Result::Problem;
    // These two problems bring back the earlier status text. An empty file counts as read, so it
    // first clears the status and shows its count, then gives its message.
    if (r.problem == P::Codec || r.problem == P::Format) {
        labTS->setText(before);
        MsgBox(QStringLiteral("文件格式错误！") + r.error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    labTS->clear();
    // Has to be read before the rows are moved into the model below.
    labRecvCount->setText(QStringLiteral("%1条").arg(r.rows.size()));
    if (r.problem == P::Empty) {
        MsgBox(r.error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    lvPipeModel->SetRows(std::move(r.rows));
}

void TfrmMedicalRecvMain::tbSaveClick()
{
    const std::vector<piperecv::Row>& rows = lvPipeModel->Rows();
    // With nothing loaded the button does nothing, without a message.
    if (rows.empty())
        return;
    const QString month = edtTheMonth->text().trimmed();
    if (month.isEmpty()) {
        MsgBox(QStringLiteral("请输入保险月份！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    if (!IsMonthStr(month)) {
        MsgBox(QStringLiteral("保险月份格式不正确，应为yyyyMM！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    const QString account = recv::PipeFileAccount(rows);
    // btnSearchClick reads these two boxes, so a search after saving opens with the month and
    // account just used.
    edtInsurecode->setText(account);
    edtPayMonth->setText(month);
    bool overwrite = false;
    // Without an account there is no month to look up, so the save goes ahead without the
    // question.
    if (!account.isEmpty() && recv::MonthReceived(QStringLiteral("A04"), month, account)) {
        if (!AskOverwrite())
            return;
        overwrite = true;
    }
    pnlProgress->show();
    ProgressBar1->setRange(0, int(rows.size()));
    labTS->setText(QStringLiteral("正在保存数据，请稍候……"));
    // Overwriting is requested only after the clerk has agreed. If the second question is
    // declined, out keeps the first result and ShowOutcome reports that.
    recv::ReceiptOutcome out = recv::ReceivePipeFile(rows, month, overwrite);
    // another clerk received the month meanwhile: the same question
    if (out.alreadyReceived && AskOverwrite())
        out = recv::ReceivePipeFile(rows, month, true);
    pnlProgress->hide();
    labTS->clear();
    ShowOutcome(out);
}

void TfrmMedicalRecvMain::btnSearchClick()
{
    OpenRecvBrowse(qryRecv, QStringLiteral("A04"), edtPayMonth->text(), edtInsurecode->text(), edtUnitName->text());
}

// ---- start ----

std::unique_ptr<TfrmA01RecvData_SJZ> StartReceiveTool(ReceiveTool tool)
{
    if (!tools::OpenToolDatabase())
        return nullptr;
    if (!handoff::TakeReceiveToken()) {
        // RunReceiveTool returns at once on a null window, without disconnecting, so the
        // connection opened above has to be closed here.
        tools::DisconnectMainDatabase();
        return nullptr;
    }
    std::unique_ptr<TfrmA01RecvData_SJZ> w;
    if (tool == ReceiveTool::Pension)
        w = std::make_unique<TfrmPensionRecvMain>();
    else
        w = std::make_unique<TfrmMedicalRecvMain>();
    w->Create();
    return w;
}

int RunReceiveTool(ReceiveTool tool)
{
    tools::InitToolProgram();
    std::unique_ptr<TfrmA01RecvData_SJZ> w = StartReceiveTool(tool);
    if (!w)
        return 0;
    // a message box without a title of its own carries the window's caption
    QApplication::setApplicationName(w->Caption());
    // The window closes as a dialog does (hidden): the program ends with it.
    QObject::connect(w.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    w->show();
    const int rc = QApplication::exec();
    // Destroyed before the disconnect, because the window holds a query, qryRecv, that may still
    // use the connection.
    w.reset();
    tools::DisconnectMainDatabase();
    return rc;
}

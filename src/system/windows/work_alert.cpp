/*
 * Builds the search panel that several list windows share, and implements the reminder list and
 * the dialog for one reminder. The list opens on the current operator's unhandled reminders; a
 * search replaces that query with one built from the panel and the same operator's name. Adding
 * and editing open the dialog, which saves through SaveWorkAlert and then makes the list requery
 * through FList. Dates travel as typed text: the search checks them itself, while the dialog
 * leaves that to the store.
 */
#include "system/windows/work_alert.h"

#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "forms/base/named_widgets.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>
#include "system/logic/work_alert_store.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Returns plain pointers to widgets that Qt's parent chain under owner keeps alive, so the struct
// can be copied but must not be used after the window is gone. The caller still has to put pages
// into its layout and connect both buttons. Editors switched off by a flag come back null: with
// false, false only the two entry dates and the content remain.
WorkAlertSearchPanel BuildWorkAlertSearchPanel(QWidget* owner, bool withDealState, bool withEndDates)
{
    using F = TQuickFilter;
    std::vector<TQuickFilter> filters;
    if (withDealState)
        filters.push_back({.name = "cmbDealState", .caption = "处理范围：", .kind = F::List, .items = {"未处理", "已处理"}});
    // newRow starts a new line, so each "from" date opens a row and its "to" date follows on the
    // same one.
    filters.push_back({.name = "edtSubmitDate1", .caption = "录入时间：", .newRow = true});
    filters.push_back({.name = "edtSubmitDate2", .caption = "至："});
    if (withEndDates) {
        filters.push_back({.name = "edtEndDate1", .caption = "结束时间：", .newRow = true});
        filters.push_back({.name = "edtEndDate2", .caption = "至："});
    }
    // The flag for end dates also picks this label: with them the panel searches reminders,
    // without them notices.
    filters.push_back({.name = "edtContent", .caption = withEndDates ? "提醒内容：" : "文章摘要：", .width = 300,
                       .newRow = true});
    WorkAlertSearchPanel p;
    p.pages = NewNamed<QTabWidget>(QStringLiteral("pcSearch"), owner);
    auto* page = new QWidget(p.pages);
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral("请按照下列条件组合搜索："), page));
    auto* panel = new TFilterPanel(QStringLiteral("pnlSearch"), filters, page);
    column->addWidget(panel);
    // The assignment inside the condition is intended: the lookup gives null when the filter was
    // not added above, and only an existing box is set to its first entry.
    if ((p.cmbDealState = panel->Editor<QComboBox>(QStringLiteral("cmbDealState"))))
        p.cmbDealState->setCurrentIndex(0);
    // These names have to match the filter names above exactly. A misspelled one would only show
    // up as a null pointer in the window that uses it.
    p.edtSubmitDate1 = panel->Editor<QLineEdit>(QStringLiteral("edtSubmitDate1"));
    p.edtSubmitDate2 = panel->Editor<QLineEdit>(QStringLiteral("edtSubmitDate2"));
    p.edtEndDate1 = panel->Editor<QLineEdit>(QStringLiteral("edtEndDate1"));
    p.edtEndDate2 = panel->Editor<QLineEdit>(QStringLiteral("edtEndDate2"));
    p.edtContent = panel->Editor<QLineEdit>(QStringLiteral("edtContent"));
    p.btnSearch = NewButton(QStringLiteral("btnSearch"), QStringLiteral("搜索"), page);
    p.btnClear = NewButton(QStringLiteral("btnClear"), QStringLiteral("清空"), page);
    panel->AddWidget(p.btnSearch, true);
    panel->AddWidget(p.btnClear);
    p.pages->addTab(page, QStringLiteral("目标查找"));
    // The end dates are null in a panel built without them, hence the test inside the loop.
    for (QLineEdit* e : {p.edtSubmitDate1, p.edtSubmitDate2, p.edtEndDate1, p.edtEndDate2})
        if (e)
            e->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    return p;
}

// ---- TfrmWorkAlert ------------------------------------------------------------------------------

TfrmWorkAlert::TfrmWorkAlert(QWidget* parent) : TfrmListForm(parent)
{
    // Both flags are on, so every pointer in Search is set; btnSearchClick and btnClearClick rely
    // on that and do not test them.
    Search = BuildWorkAlertSearchPanel(Panel1, true, true);
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, Search.pages);
    connect(Search.btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(Search.btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
}

void TfrmWorkAlert::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("工作提醒");
    d.table = QStringLiteral("B_WorkAlert");
    d.key = QStringLiteral("ID");
    // coalesce counts a null boolDeal as unhandled, so a reminder whose flag was never written is
    // listed too.
    d.sql = QStringLiteral("select * from B_WorkAlert where coalesce(boolDeal,'0')='0' and ByOprName=?");
    // Taken once when the window is created, whereas a search reads the operator's name anew on
    // each click. It fills the question mark of the statement above.
    d.params = {OperatorInfo.OprName};
    d.columns = {{QStringLiteral("Title"), QStringLiteral("标题"), 150},
                 {QStringLiteral("Content"), QStringLiteral("提醒内容"), 240},
                 {QStringLiteral("BeginDate"), QStringLiteral("开始时间"), 90},
                 {QStringLiteral("EndDate"), QStringLiteral("结束时间"), 90},
                 {QStringLiteral("boolDeal"), QStringLiteral("是否处理"), 60},
                 {QStringLiteral("DealType"), QStringLiteral("处理方式"), 120},
                 {QStringLiteral("DealDate"), QStringLiteral("处理时间"), 90},
                 {QStringLiteral("ByOprName"), QStringLiteral("录入人"), 80},
                 {QStringLiteral("ByTime"), QStringLiteral("录入时间"), 130}};
    d.actions = {{QStringLiteral("bbUpdateArch"), QStringLiteral("更新档案"), {}}};
    Describe(d);
}

void TfrmWorkAlert::btnSearchClick()
{
    WorkAlertSearch s;
    s.submitFrom = Search.edtSubmitDate1->text();
    s.submitTo = Search.edtSubmitDate2->text();
    s.endFrom = Search.edtEndDate1->text();
    s.endTo = Search.edtEndDate2->text();
    s.dealState = Search.cmbDealState->currentText();
    s.content = Search.edtContent->text();
    // All four dates are checked before the query changes. An empty one passes, so a search from
    // 2007-01-31 with the other three left blank goes through; the first bad one ends the search
    // and the list keeps its rows.
    for (const QString& d : {s.submitFrom, s.submitTo, s.endFrom, s.endTo})
        if (!IsDateOrEmpty(d)) {
            MsgBox(QStringLiteral("请输入有效日期（例如 2007-01-31）！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
    const BoundStatement b = WorkAlertSearchStatement(s, OperatorInfo.OprName);
    // Replaces the opening query, and with it the limit to unhandled reminders; from now on the
    // deal state chosen in the panel counts.
    ADOQuery->SetSQL(b.sql, b.params);
    ADOQuery->Open();
}

void TfrmWorkAlert::btnClearClick()
{
    for (QLineEdit* e : {Search.edtSubmitDate1, Search.edtSubmitDate2, Search.edtEndDate1, Search.edtEndDate2,
                         Search.edtContent})
        e->clear();
    // Back to the first entry, the same state the panel is built with. No query runs here, so the
    // rows stay as they are.
    Search.cmbDealState->setCurrentIndex(0);
}

void TfrmWorkAlert::RefreshKeepingRow()
{
    // Has to be read before the refresh, which may move the current row; negative means that no
    // row was current.
    const int row = cxGrid->CurrentRow();
    bbRefreshClick();
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
}

void TfrmWorkAlert::bbAddClick()
{
    // No key is passed for a new reminder. The hook sets FList, without which the dialog could not
    // refresh this list after saving.
    OpenEntry<TfrmWorkAlertAdd>(this, QStringLiteral("工作提醒登记"), QVariant(),
                                [this](TfrmWorkAlertAdd& f) { f.FList = this; });
}

void TfrmWorkAlert::bbEditClick()
{
    TfrmListForm::bbEditClick();
    // The tests keep the dialog from opening without a row to edit: the dataset must be open and
    // not empty, and the key valid.
    if (ADOQuery->Active() && !ADOQuery->IsEmpty() && CurrentKey().isValid())
        OpenEntry<TfrmWorkAlertAdd>(this, QStringLiteral("工作提醒修改"), CurrentKey(),
                                    [this](TfrmWorkAlertAdd& f) { f.FList = this; });
}

// ---- TfrmWorkAlertAdd ---------------------------------------------------------------------------

TfrmWorkAlertAdd::TfrmWorkAlertAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    using K = TEditorKind;
    SetCaption(QStringLiteral("工作提醒登记"));
    // the dates are typed; the store refuses one that is not a date
    DescribeEntry(QStringLiteral("B_WorkAlert"),
                  {{.column = "Title", .control = "edtTitle", .caption = "提醒标题：", .required = true,
                    .message = "提醒标题不能为空"},
                   {.column = "Content", .control = "edtContent", .kind = K::Memo, .caption = "工作内容：",
                    .required = true, .message = "提醒内容不能为空"},
                   {.column = "BeginDate", .control = "edtBeginDate", .caption = "开始时间："},
                   {.column = "EndDate", .control = "edtEndDate", .caption = "结束时间："},
                   {.column = "boolDeal", .control = "chkDeal", .kind = K::Check, .caption = "已处理"},
                   {.column = "DealType", .control = "edtDealType", .caption = "处理方式："},
                   {.column = "DealDate", .control = "edtDealDate", .caption = "处理时间："}});
    pcMain = cxPageControl1;
    pcMain->setTabText(0, QStringLiteral("基本信息"));
    pcMain->tabBar()->show();
    // Looked up by the control names in the description, so this has to follow DescribeEntry. The
    // type must fit the kind: Memo gives a QPlainTextEdit, Check a QCheckBox, and the fields
    // without a kind a QLineEdit.
    edtTitle = Editor<QLineEdit>(QStringLiteral("edtTitle"));
    edtContent = Editor<QPlainTextEdit>(QStringLiteral("edtContent"));
    edtBeginDate = Editor<QLineEdit>(QStringLiteral("edtBeginDate"));
    edtEndDate = Editor<QLineEdit>(QStringLiteral("edtEndDate"));
    chkDeal = Editor<QCheckBox>(QStringLiteral("chkDeal"));
    edtDealType = Editor<QLineEdit>(QStringLiteral("edtDealType"));
    edtDealDate = Editor<QLineEdit>(QStringLiteral("edtDealDate"));
    for (QLineEdit* e : {edtBeginDate, edtEndDate, edtDealDate})
        e->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    // These are column names, while FFirstField takes the name of a control; the two are not
    // interchangeable.
    FKeepOnContinue = {QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    FFirstField = QStringLiteral("edtTitle");
    // Runs after a save. Without a list behind the dialog, FList is null and the refresh is left
    // out.
    AfterSave = [this] {
        if (FList)
            FList->RefreshKeepingRow();
    };
}

void TfrmWorkAlertAdd::LoadRecord()
{
    // Editing concerns one stored reminder, so the choice to continue with another is hidden.
    ShowContinue(false);
    WorkAlertInput in;
    if (LoadWorkAlert(edtID->text(), &in)) {
        edtTitle->setText(in.title);
        edtContent->setPlainText(in.content);
        edtDealType->setText(in.dealType);
        // An empty date is skipped and leaves its editor as it was; the other fields are set
        // whatever they hold.
        if (!in.beginDate.isEmpty())
            edtBeginDate->setText(in.beginDate);
        if (!in.endDate.isEmpty())
            edtEndDate->setText(in.endDate);
        if (!in.dealDate.isEmpty())
            edtDealDate->setText(in.dealDate);
        chkDeal->setChecked(in.deal);
    }
    // Switches the dialog from adding to editing. MarkUnmodified comes last because the setters
    // above change the editors, which should not count as input by the user.
    m_adding = false;
    MarkUnmodified();
}

bool TfrmWorkAlertAdd::SaveFields(const TRecordValues& v, const QString& key)
{
    // Looks values up by column name, so the names used below have to match the columns in
    // DescribeEntry, not the control names.
    auto text = [&v](const char* column) { return v.value(QLatin1String(column)).toString(); };
    WorkAlertInput in;
    in.id = key;
    in.title = text("Title");
    in.content = text("Content");
    in.beginDate = text("BeginDate");
    in.endDate = text("EndDate");
    // The check box arrives as text: "1" means handled, and anything else, an empty value
    // included, means not handled.
    in.deal = text("boolDeal") == QLatin1String("1");
    in.dealType = text("DealType");
    in.dealDate = text("DealDate");
    QString badField, message;
    switch (SaveWorkAlert(in, OperatorInfo.OprName, &badField, nullptr, &message)) {
    case WorkAlertSaveResult::MissingTitle:
    case WorkAlertSaveResult::MissingContent:   // refused by the description above
        return false;
    case WorkAlertSaveResult::BadDate:
        // The store puts the name of the offending field into badField, and the message starts
        // with it. Returning false keeps the typed values for correction.
        MsgBox(badField + QStringLiteral("必须是有效日期（例如 2007-01-31）"), QStringLiteral("提示"),
               MB_OK | MB_ICONINFORMATION);
        return false;
    case WorkAlertSaveResult::Failed:
        // told why nothing could be written, the dialog keeps what was
        // typed; a changed reminder whose statement failed (its error has
        // been shown) closes the dialog
        if (!message.isEmpty())
            MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        else if (!key.isEmpty())
            reject();
        return false;
    case WorkAlertSaveResult::Saved: break;
    }
    return true;
}

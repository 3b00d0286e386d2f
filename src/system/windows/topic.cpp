#include "system/windows/topic.h"

#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "system/windows/admin_common.h"
#include "system/logic/work_alert_store.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// ---- TfrmTopic ----------------------------------------------------------------------------------

TfrmTopic::TfrmTopic(QWidget* parent) : TfrmListForm(parent)
{
    Search = BuildWorkAlertSearchPanel(Panel1, false, false);
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, Search.pages);
    connect(Search.btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(Search.btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
}

void TfrmTopic::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("政策法规");
    d.table = QStringLiteral("B_Topic");
    d.key = QStringLiteral("ID");
    // the attachment's bytes are read only when it is opened
    d.sql = QStringLiteral("select ID,Type,Title,Content,ExtName,ByDate from B_Topic order by ByDate desc");
    d.columns = {{QStringLiteral("Type"), QStringLiteral("分类"), 100},
                 {QStringLiteral("Title"), QStringLiteral("标题"), 200},
                 {QStringLiteral("Content"), QStringLiteral("文章摘要"), 300},
                 {QStringLiteral("ExtName"), QStringLiteral("扩展名"), 60}};
    d.actions = {{QStringLiteral("bbBrowse"), QStringLiteral("浏览..."),
                  [this] { cxGridDBTableViewColumn4PropertiesButtonClick(); }},
                 {QStringLiteral("bbUpdateArch"), QStringLiteral("更新档案"), {}}};
    Describe(d);
}

void TfrmTopic::btnSearchClick()
{
    if (!IsDateOrEmpty(Search.edtSubmitDate1->text()) || !IsDateOrEmpty(Search.edtSubmitDate2->text())) {
        MsgBox(QStringLiteral("请输入有效日期（例如 2007-01-31）！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const BoundStatement b =
        TopicSearchStatement(Search.edtSubmitDate1->text(), Search.edtSubmitDate2->text(), Search.edtContent->text());
    ADOQuery->SetSQL(QString(b.sql).replace(QStringLiteral("select *"),
                                            QStringLiteral("select ID,Type,Title,Content,ExtName,ByDate")),
                     b.params);
    ADOQuery->Open();
}

void TfrmTopic::btnClearClick()
{
    Search.edtSubmitDate1->clear();
    Search.edtSubmitDate2->clear();
    Search.edtContent->clear();
}

void TfrmTopic::RefreshKeepingRow()
{
    const int row = cxGrid->CurrentRow();
    bbRefreshClick();
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
}

void TfrmTopic::cxGridDBTableViewColumn4PropertiesButtonClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const QVariant key = CurrentKey();
    if (!key.isValid())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool refused = false;
    const QString path = WriteTopicAttachment(VariantToText(key), &refused);
    QApplication::restoreOverrideCursor();
    if (refused) {
        MsgBox(QStringLiteral("附件类型不允许打开，只能打开文档或图片！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!path.isEmpty())
        ShellOpenFile(path);
}

void TfrmTopic::bbAddClick()
{
    std::unique_ptr<TfrmTopicAdd> dlg(NewForm<TfrmTopicAdd>(this));
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("政策法规登记"));
    ExecDialog(dlg.get());
}

void TfrmTopic::bbEditClick()
{
    TfrmListForm::bbEditClick();
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const QVariant key = CurrentKey();
    if (!key.isValid())
        return;
    std::unique_ptr<TfrmTopicAdd> dlg(NewForm<TfrmTopicAdd>(this));
    dlg->FList = this;
    dlg->SetCaption(QStringLiteral("政策法规修改"));
    dlg->edtID->setText(VariantToText(key));
    dlg->chkContinue->setVisible(false);
    dlg->LoadTopic();
    ExecDialog(dlg.get());
}

// ---- TfrmTopicAdd -------------------------------------------------------------------------------

TfrmTopicAdd::TfrmTopicAdd(QWidget* parent) : TfrmBaseForm(parent)
{
    using namespace admin_ui;
    SetCaption(QStringLiteral("政策法规登记"));
    FormLayout()->addLayout(SaveCloseBar(this, &chkContinue, &tbSave, &tbClose));
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    auto* page = new QWidget(pcMain);
    auto* form = new QFormLayout(page);
    edtTitle = LineEdit(page, "edtTitle");
    edtType = LineEdit(page, "edtType");
    edtContent = new QPlainTextEdit(page);
    edtContent->setObjectName(QStringLiteral("edtContent"));
    edtFileName = LineEdit(page, "edtFileName");
    btnBrowse = Button(page, "btnBrowse", QStringLiteral("浏览..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFileName, 1);
    fileRow->addWidget(btnBrowse);
    form->addRow(QStringLiteral("文章标题："), edtTitle);
    form->addRow(QStringLiteral("文章分类："), edtType);
    form->addRow(QStringLiteral("文章摘要："), edtContent);
    form->addRow(QStringLiteral("文章附件："), fileRow);
    pcMain->addTab(page, QStringLiteral("基本信息"));
    FormLayout()->addWidget(pcMain);
    edtID = LineEdit(this, "edtID");
    edtID->hide();
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    connect(tbSave, &QPushButton::clicked, this, [this] { tbSaveClick(); });
    connect(tbClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmTopicAdd::LoadTopic()
{
    TopicInput in;
    if (!::LoadTopic(edtID->text(), &in))
        return;
    edtTitle->setText(in.title);
    edtContent->setPlainText(in.content);
    edtType->setText(in.type);
}

void TfrmTopicAdd::ClearTopic()
{
    edtTitle->clear();
    edtType->clear();
    edtContent->clear();
    edtFileName->clear();
}

void TfrmTopicAdd::btnBrowseClick()
{
    const QString file = PromptOpenFileName(this, QStringLiteral("IPEG Image File(*.JPG)|*.JPG|所有文件(*.*)|*.*"));
    if (!file.isEmpty())
        edtFileName->setText(file);
}

void TfrmTopicAdd::tbSaveClick()
{
    TopicInput in;
    in.id = edtID->text();
    in.title = edtTitle->text();
    in.type = edtType->text();
    in.content = edtContent->toPlainText();
    in.fileName = edtFileName->text();
    const bool adding = in.id.trimmed().isEmpty();
    switch (SaveTopic(in)) {
    case TopicSaveResult::MissingTitle:
        MsgBox(QStringLiteral("提醒标题不能为空"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case TopicSaveResult::MissingContent:
        MsgBox(QStringLiteral("提醒内容不能为空"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case TopicSaveResult::BadAttachment:
        MsgBox(QStringLiteral("附件类型不允许，只能附加文档或图片！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case TopicSaveResult::UnreadableFile:
        MsgBox(QStringLiteral("无法读取附件文件：") + in.fileName, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    case TopicSaveResult::Failed:   // the statement's error has been shown; the dialog stays
        return;
    case TopicSaveResult::Saved:
        if (FList)
            FList->RefreshKeepingRow();
        if (adding && chkContinue->isChecked()) {
            ClearTopic();
            pcMain->setCurrentIndex(0);
            return;
        }
        accept();
        return;
    }
}

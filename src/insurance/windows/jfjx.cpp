/*
 * Shows the base limits and rates stored in D_insurerate and edits them in a dialog. The list
 * window opens TfrmFJXADD, empty for a new row or filled through LoadRow. In the dialog,
 * TFieldBinding ties table columns to editors, leaving the average wage field can fill in both
 * limits, and btnsaveClick passes the texts to SaveBaseLimit. After a save the AfterSave callback
 * refreshes the list behind. An empty edtid is what marks add mode.
 */
#include "insurance/windows/jfjx.h"

#include "forms/grid/grid_columns.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/base_limits.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using C = TGridColumn;

TfrmJFJX::TfrmJFJX(QWidget* parent) : TfrmListForm(parent) {}

void TfrmJFJX::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("保险基数设置");
    d.table = QStringLiteral("D_insurerate");
    d.sql = QStringLiteral("select * from D_insurerate order by ID");
    d.columns = {{QStringLiteral("insurename"), QStringLiteral("保险名称"), 100},
                 {QStringLiteral("avgwage"), QStringLiteral("社平工资"), 90, C::Money},
                 {QStringLiteral("xx"), QStringLiteral("下限"), 90, C::Money},
                 {QStringLiteral("sx"), QStringLiteral("上限"), 90, C::Money},
                 {QStringLiteral("unitrate"), QStringLiteral("单位缴纳比例(%)"), 110, C::Number, kRateDecimals},
                 {QStringLiteral("prsrate"), QStringLiteral("个人缴纳比例(%)"), 110, C::Number, kRateDecimals}};
    d.hide = {QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbSaveAs")};
    Describe(d);
}

// The callback refreshes the list after each saved row while the dialog is still open. It captures
// this, which is fine because the dialog is deleted before the method returns.
void TfrmJFJX::bbAddClick()
{
    auto* dlg = NewForm<TfrmFJXADD>(this);
    dlg->SetCaption(QStringLiteral("添加"));
    dlg->AfterSave = [this] { bbRefreshClick(); };
    ExecDialog(dlg);
    delete dlg;
}

void TfrmJFJX::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->RecordCount());
    auto* dlg = NewForm<TfrmFJXADD>(this);
    dlg->SetCaption(QStringLiteral("修改"));
    dlg->AfterSave = [this] { bbRefreshClick(); };
    // Also fills edtid, and that makes btnsaveClick close the dialog after saving instead of
    // preparing another row.
    dlg->LoadRow(ADOQuery, row);
    ExecDialog(dlg);
    delete dlg;
}

TfrmFJXADD::TfrmFJXADD(QWidget* parent) : TfrmBaseForm(parent)
{
    using K = TEditorKind;
    // The combo is filled from InsuranceWords, so the choices follow that list and need no change
    // here when it grows.
    QStringList words;
    for (const InsuranceWord& w : InsuranceWords())
        words << w.name;
    m_fields = new TFieldBinding(
        QStringLiteral("D_insurerate"),
        {{.column = "ID", .control = "edtid", .kind = K::Key},
         {.column = "insurename", .control = "edtbx", .kind = K::Combo, .caption = "险种：", .items = words},
         {.column = "avgwage", .control = "edtsp", .kind = K::Money, .caption = "社平工资："},
         {.column = "xx", .control = "edtxx", .kind = K::Money, .caption = "下限："},
         {.column = "sx", .control = "edtsx", .kind = K::Money, .caption = "上限："},
         {.column = "unitrate", .control = "edtunit", .kind = K::Money, .caption = "单位缴纳比例：", .suffix = "%"},
         {.column = "prsrate", .control = "edtprs", .kind = K::Money, .caption = "个人缴纳比例：", .suffix = "%"}},
        this);
    auto* pages = new QTabWidget(this);
    // Created without a parent; addTab hands it to the tab widget, which then owns it.
    auto* page = new QWidget;
    pages->addTab(page, QString());
    m_fields->Build(pages, page);
    FormLayout()->addWidget(pages);
    // The editors can be fetched only after Build has created them. The names must match the
    // control names in the binding above.
    edtbx = m_fields->Editor<QComboBox>(QStringLiteral("edtbx"));
    edtsp = m_fields->Editor<QLineEdit>(QStringLiteral("edtsp"));
    edtxx = m_fields->Editor<QLineEdit>(QStringLiteral("edtxx"));
    edtsx = m_fields->Editor<QLineEdit>(QStringLiteral("edtsx"));
    edtunit = m_fields->Editor<QLineEdit>(QStringLiteral("edtunit"));
    edtprs = m_fields->Editor<QLineEdit>(QStringLiteral("edtprs"));
    edtid = m_fields->Editor<QLineEdit>(QStringLiteral("edtid"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnsave = NewNamed<QPushButton>(QStringLiteral("btnsave"), QStringLiteral("确定"), this);
    btncancel = NewNamed<QPushButton>(QStringLiteral("btncancel"), QStringLiteral("返回"), this);
    btnsave->setAutoDefault(false);
    buttons->addWidget(btnsave);
    buttons->addWidget(btncancel);
    FormLayout()->addLayout(buttons);
    connect(btnsave, &QPushButton::clicked, this, &TfrmFJXADD::btnsaveClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // Installed last, when edtsp is set, because eventFilter compares against that pointer.
    edtsp->installEventFilter(this);
}

// Acts when the wage field loses focus, then passes the event on, so the line edit still handles
// its own focus change.
bool TfrmFJXADD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtsp && event->type() == QEvent::FocusOut)
        edtspExit();
    return TfrmBaseForm::eventFilter(watched, event);
}

// Pension and work-injury insurance take their limits from the average wage.
void TfrmFJXADD::edtspExit()
{
    Decimal lower, upper;
    // When no limits can be derived from the word and wage, both limit fields keep what was typed.
    if (!LimitsFromAverageWage(edtbx->currentText(), edtsp->text(), &lower, &upper))
        return;
    // Replaces both limits each time the wage field is left, even if the wage did not change. A
    // limit adjusted by hand has to be typed after that, or it is overwritten.
    edtxx->setText(lower.toString(2));
    edtsx->setText(upper.toString(2));
}

void TfrmFJXADD::LoadRow(TQueryDataSet* dataSet, int row)
{
    m_fields->LoadRow(dataSet, row);
    // The insurance word of an existing row is locked. Its text can still be read from the
    // disabled combo, so btnsaveClick passes it on unchanged.
    edtbx->setEnabled(false);
}

void TfrmFJXADD::btnsaveClick()
{
    // The values are matched by position, so their order must follow the fields of BaseLimitInput.
    // An index below zero means no word is chosen and is passed as an empty text.
    const BaseLimitInput in{edtid->text(),  edtbx->currentIndex() < 0 ? QString() : edtbx->currentText(),
                            edtsp->text(),  edtxx->text(),
                            edtsx->text(),  edtunit->text(),
                            edtprs->text()};
    QString bad;
    const BaseLimitOutcome outcome = SaveBaseLimit(in, &bad);
    if (outcome == BaseLimitOutcome::Failed)
        return;   // shown; the dialog stays open
    // The remaining outcomes are refusals of the input; bad gives the message its detail, and the
    // dialog stays open for a correction.
    if (outcome != BaseLimitOutcome::Saved) {
        MsgBox(BaseLimitMessage(outcome, bad), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The callback is optional, and calling an empty std::function would throw.
    if (AfterSave)
        AfterSave();
    if (!edtid->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    // Add mode goes on with the next row: amounts and rates are emptied, while the insurance word
    // stays chosen because insurename is not in this list.
    for (const char* column : {"avgwage", "xx", "sx", "unitrate", "prsrate"})
        m_fields->SetValue(QLatin1String(column), QVariant());
}

#include "insurance/windows/jfjx.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/base_limits.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmJFJX::TfrmJFJX(QWidget* parent) : TfrmListForm(parent) {}

void TfrmJFJX::FormCreate()
{
    TfrmListForm::FormCreate();
    using C = TGridColumn;
    TListDescription d;
    d.caption = QStringLiteral("保险基数设置");
    d.table = QStringLiteral("D_insurerate");
    d.sql = QStringLiteral("select * from D_insurerate order by ID");
    d.columns = {{QStringLiteral("insurename"), QStringLiteral("保险名称"), 100},
                 {QStringLiteral("avgwage"), QStringLiteral("社平工资"), 90, C::Money},
                 {QStringLiteral("xx"), QStringLiteral("下限"), 90, C::Money},
                 {QStringLiteral("sx"), QStringLiteral("上限"), 90, C::Money},
                 {QStringLiteral("unitrate"), QStringLiteral("单位缴纳比例(%)"), 110, C::Money},
                 {QStringLiteral("prsrate"), QStringLiteral("个人缴纳比例(%)"), 110, C::Money}};
    d.hide = {QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbSaveAs")};
    Describe(d);
}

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
    dlg->LoadRow(ADOQuery, row);
    ExecDialog(dlg);
    delete dlg;
}

TfrmFJXADD::TfrmFJXADD(QWidget* parent) : TfrmBaseForm(parent)
{
    auto* form = new QFormLayout;
    FormLayout()->addLayout(form);
    edtbx = NewNamed<QComboBox>(QStringLiteral("edtbx"), this);
    for (const InsuranceWord& w : InsuranceWords())
        edtbx->addItem(w.name);
    edtbx->setCurrentIndex(-1);
    form->addRow(QStringLiteral("险种："), edtbx);
    const auto line = [&](const char* name, const char* caption, const char* suffix) {
        auto* e = NewNamed<QLineEdit>(QString::fromLatin1(name), this);
        e->setAlignment(Qt::AlignRight);
        if (suffix) {
            auto* row = new QHBoxLayout;
            row->addWidget(e, 1);
            row->addWidget(new QLabel(QString::fromUtf8(suffix), this));
            form->addRow(QString::fromUtf8(caption), row);
        } else {
            form->addRow(QString::fromUtf8(caption), e);
        }
        return e;
    };
    edtsp = line("edtsp", "社平工资：", nullptr);
    edtxx = line("edtxx", "下限：", nullptr);
    edtsx = line("edtsx", "上限：", nullptr);
    edtunit = line("edtunit", "单位缴纳比例：", "%");
    edtprs = line("edtprs", "个人缴纳比例：", "%");
    edtid = NewNamed<QLineEdit>(QStringLiteral("edtid"), this);
    edtid->setVisible(false);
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
    edtsp->installEventFilter(this);
}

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
    if (!LimitsFromAverageWage(edtbx->currentText(), edtsp->text(), &lower, &upper))
        return;
    edtxx->setText(lower.toString(2));
    edtsx->setText(upper.toString(2));
}

void TfrmFJXADD::LoadRow(TQueryDataSet* dataSet, int row)
{
    const auto money = [&](const char* field) {
        const QVariant v = dataSet->Value(row, QString::fromLatin1(field));
        return v.isNull() ? QString() : MoneyFromVariant(v).toString(2);
    };
    edtid->setText(VariantToText(dataSet->Value(row, QStringLiteral("ID"))));
    edtxx->setText(money("xx"));
    edtsx->setText(money("sx"));
    edtsp->setText(money("avgwage"));
    edtunit->setText(money("unitrate"));
    edtprs->setText(money("prsrate"));
    edtbx->setCurrentIndex(edtbx->findText(VariantToText(dataSet->Value(row, QStringLiteral("insurename")))));
    edtbx->setEnabled(false);
}

void TfrmFJXADD::btnsaveClick()
{
    const BaseLimitInput in{edtid->text(),  edtbx->currentIndex() < 0 ? QString() : edtbx->currentText(),
                            edtsp->text(),  edtxx->text(),
                            edtsx->text(),  edtunit->text(),
                            edtprs->text()};
    QString bad;
    const BaseLimitOutcome outcome = SaveBaseLimit(in, &bad);
    if (outcome == BaseLimitOutcome::Failed)
        return;   // shown; the dialog stays open
    if (outcome != BaseLimitOutcome::Saved) {
        MsgBox(BaseLimitMessage(outcome, bad), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfterSave)
        AfterSave();
    if (!edtid->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    for (QLineEdit* e : {edtsp, edtxx, edtsx, edtunit, edtprs})
        e->clear();
}

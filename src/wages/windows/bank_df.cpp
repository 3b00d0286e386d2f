/*
 * Builds the text lines of a bank payment file from one wage list and a chosen template, shows
 * them read-only and saves them on request. Picking a bank selects its first template; 创建 then
 * passes the template, the hidden list id and the opener's row filter to bankfile::Create and
 * keeps the result in m_built. 保存 writes m_built and not the text on screen, so a successful build
 * has to come before a save.
 */
#include "wages/windows/bank_df.h"

#include "forms/base/named_widgets.h"
#include "forms/base/save_prompt.h"
#include "foundation/message_box.h"
#include "wages/logic/bank_templates.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
}

TfrmBankDF::TfrmBankDF(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("创建银行代发文件"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    barCreate = AddToolItem(dxBarManager1, QStringLiteral("barCreate"), QStringLiteral("创建"), true, [this] { barCreateClick(); });
    barSave = AddToolItem(dxBarManager1, QStringLiteral("barSave"), QStringLiteral("保存"), true, [this] { barSaveClick(); });
    barClose = AddToolItem(dxBarManager1, QStringLiteral("barClose"), QStringLiteral("退出"), true, [this] { Close(); });

    auto* form = new QFormLayout;
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"), this);
    edtbankname = NewNamed<QLineEdit>(QStringLiteral("edtbankname"), this);
    edtunitname->setReadOnly(true);
    edtbankname->setReadOnly(true);
    edtunitcode = NewNamed<QLineEdit>(QStringLiteral("edtunitcode"), this);
    edtwagelistid = NewNamed<QLineEdit>(QStringLiteral("edtwagelistid"), this);
    edtunitcode->setVisible(false);
    edtwagelistid->setVisible(false);
    edtbank = NewNamed<QComboBox>(QStringLiteral("edtbank"), this);
    edtbank->setEditable(true);
    edtbank->addItems(bankmb::BankNames());
    // Filling an empty combo box makes its first entry current, so the text is blanked to start
    // with no bank chosen.
    edtbank->setEditText(QString());
    edtbankmb = NewNamed<QComboBox>(QStringLiteral("edtbankmb"), this);
    form->addRow(QStringLiteral("单位名称："), edtunitname);
    form->addRow(QStringLiteral("开户银行："), edtbankname);
    form->addRow(QStringLiteral("选择银行："), edtbank);
    form->addRow(QStringLiteral("选择模板："), edtbankmb);
    FormLayout()->addLayout(form);

    auto* group = new QGroupBox(QStringLiteral("浏览"), this);
    auto* box = new QVBoxLayout(group);
    edtmb = NewNamed<QPlainTextEdit>(QStringLiteral("edtmb"), group);
    edtmb->setReadOnly(true);   // 保存 writes the lines as built
    edtmb->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->addWidget(edtmb, 1);
    auto* countRow = new QHBoxLayout;
    Labcount = NewNamed<QLabel>(QStringLiteral("Labcount"), group);
    countRow->addStretch();
    countRow->addWidget(new QLabel(QStringLiteral("共计"), group));
    countRow->addWidget(Labcount);
    countRow->addWidget(new QLabel(QStringLiteral("行"), group));
    box->addLayout(countRow);
    FormLayout()->addWidget(group, 1);

    // Connected only after both boxes exist: addItems above already changes the text of edtbank,
    // and edtbankChange uses edtbankmb, which is still null at that point.
    connect(edtbank, &QComboBox::currentTextChanged, this, &TfrmBankDF::edtbankChange);
    resize(720, 520);
}

void TfrmBankDF::FormShow()
{
    TfrmBaseForm::FormShow();
    // The text is read before clear() empties the box. If that template is no longer in the new
    // list, findText gives -1 and nothing is selected.
    const QString chosen = edtbankmb->currentText();
    edtbankmb->clear();
    edtbankmb->addItems(bankfile::TemplateNames());
    edtbankmb->setCurrentIndex(edtbankmb->findText(chosen));
}

void TfrmBankDF::edtbankChange()
{
    // The box is editable, so this runs on typing as well as on picking. A bank whose first
    // template is not in the list leaves edtbankmb without a selection, and 创建 then asks for one.
    const QString bank = edtbank->currentText();
    if (bank.isEmpty())
        return;
    // The bank may be set before the form is shown, when FormShow has not filled the templates
    // yet. FormShow later keeps the choice made here by its text.
    if (edtbankmb->count() == 0)
        edtbankmb->addItems(bankfile::TemplateNames());
    edtbankmb->setCurrentIndex(edtbankmb->findText(bankfile::FirstTemplateOf(bank)));
}

void TfrmBankDF::barCreateClick()
{
    const QString model = edtbankmb->currentText();
    if (model.isEmpty()) {
        MsgBox(QStringLiteral("请选择银行模板！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    edtmb->clear();
    m_built = bankfile::Create(model, edtwagelistid->text(), Condition);
    if (!m_built.ok()) {
        MsgBox(m_built.error, kHint, MB_OK | MB_ICONINFORMATION);
        // A failed build is dropped whole, so 保存 finds no lines and reports that there is nothing
        // to save.
        m_built = bankfile::Built();
        return;
    }
    edtmb->setPlainText(m_built.lines.join(QLatin1Char('\n')));
    Labcount->setText(QString::number(m_built.visited));
}

QString TfrmBankDF::ProposedFileName() const { return edtbank->currentText() + QStringLiteral(".txt"); }

void TfrmBankDF::barSaveClick()
{
    if (m_built.lines.isEmpty()) {
        MsgBox(bankfile::kNothingToSave, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString file = PromptSaveFileName(this, QStringLiteral("文本文件(*.TXT)|*.txt"), ProposedFileName());
    if (file.isEmpty())
        return;
    // The list id is read again from the hidden field here, so it must still name the list that
    // m_built was made from.
    const bankfile::SaveOutcome out = bankfile::Save(file, edtwagelistid->text(), m_built);
    MsgBox(out.message, kHint, MB_OK | (out.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

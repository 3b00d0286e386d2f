#include "insurance/windows/insure_dict_family.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/lookups.h"
#include "foundation/operator.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// ---- the list ---------------------------------------------------------------------------

TfrmInsureDictList::TfrmInsureDictList(QWidget* parent) : TfrmListForm(parent) {}

void TfrmInsureDictList::DescribeDict(const TInsureDictDescription& description)
{
    m_dict = description;
    TListDescription d;
    d.caption = description.caption;
    d.table = description.dictionary->table;
    d.sql = QStringLiteral("select * from %1 order by InsureID,ID").arg(description.dictionary->table);
    d.columns = description.columns;
    d.hide = {QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbSaveAs")};
    if (description.saveShown)
        d.show = {QStringLiteral("bbSave")};
    else
        d.hide << QStringLiteral("bbSave");
    d.editWrite = TEditWrite::OnSave;
    Describe(d);
}

void TfrmInsureDictList::openDialog(int row)
{
    auto* dlg = new TfrmInsureDictMainten(m_dict, this);
    dlg->Create();
    dlg->AfterSave = [this] { bbRefreshClick(); };
    if (row >= 0) {
        dlg->SetCaption(QStringLiteral("修改"));
        dlg->LoadRow(ADOQuery, row);
    } else {
        dlg->SetCaption(QStringLiteral("添加"));
    }
    ExecDialog(dlg);
    delete dlg;
}

void TfrmInsureDictList::bbAddClick() { openDialog(-1); }

void TfrmInsureDictList::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->RecordCount());
    if (row >= 0)
        openDialog(row);
}

void TfrmInsureDictList::bbSaveClick()
{
    if (!cxGrid->HasHeldEdits())
        return;
    switch (MsgBox(QStringLiteral("确认保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: cxGrid->SaveEdits(); break;   // one transaction; on failure the edits stay pending
    case IDNO: cxGrid->DiscardEdits(); break;
    default: break;
    }
}

void TfrmInsureDictList::FormClose(TCloseAction& action)
{
    // Closing without saving drops the pending edits.
    if (cxGrid)
        cxGrid->DiscardEdits();
    TfrmListForm::FormClose(action);
}

// ---- the dialog -------------------------------------------------------------------------

TfrmInsureDictMainten::TfrmInsureDictMainten(const TInsureDictDescription& description, QWidget* parent)
    : TfrmBaseForm(parent), m_dict(description)
{
    auto* form = new QFormLayout;
    FormLayout()->addLayout(form);
    cmbInsureName = NewNamed<QComboBox>(QStringLiteral("cmbInsureName"), this);
    cmbInsureID = NewNamed<QComboBox>(QStringLiteral("cmbInsureID"), this);
    cmbInsureID->setEnabled(false);
    for (const KindEntry& k : InsureKindEntries()) {
        cmbInsureName->addItem(k.name);
        cmbInsureID->addItem(k.id);
    }
    cmbInsureName->setCurrentIndex(-1);
    cmbInsureID->setCurrentIndex(-1);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(cmbInsureName, 1);
    kindRow->addWidget(cmbInsureID);
    form->addRow(QStringLiteral("险种名称："), kindRow);

    for (const TInsureDictField& f : m_dict.fields) {
        QWidget* editor = nullptr;
        switch (f.kind) {
        case TInsureDictField::Line:
        case TInsureDictField::Money: {
            auto* e = NewNamed<QLineEdit>(f.control, this);
            if (f.kind == TInsureDictField::Money)
                e->setAlignment(Qt::AlignRight);
            editor = e;
            break;
        }
        case TInsureDictField::Choice:
        case TInsureDictField::Operator:
        case TInsureDictField::SubType: {
            auto* c = NewNamed<QComboBox>(f.control, this);
            c->addItems(f.kind == TInsureDictField::Operator ? TOperator::GetOperatorCodes() : f.items);
            c->setCurrentIndex(-1);
            editor = c;
            break;
        }
        case TInsureDictField::CodeChecks: editor = NewNamed<QListWidget>(f.control, this); break;
        }
        m_editors.insert(f.column, editor);
        if (f.suffix.isEmpty()) {
            form->addRow(f.caption, editor);
        } else {
            auto* row = new QHBoxLayout;
            row->addWidget(editor, 1);
            row->addWidget(new QLabel(f.suffix, this));
            form->addRow(f.caption, row);
        }
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbOK = NewNamed<QPushButton>(QStringLiteral("bbOK"), QStringLiteral("确定"), this);
    bbCancel = NewNamed<QPushButton>(QStringLiteral("bbCancel"), QStringLiteral("取消"), this);
    bbOK->setAutoDefault(false);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    FormLayout()->addLayout(buttons);
    connect(bbOK, &QPushButton::clicked, this, &TfrmInsureDictMainten::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbInsureName, &QComboBox::currentIndexChanged, this, &TfrmInsureDictMainten::cmbInsureNameChange);
}

QWidget* TfrmInsureDictMainten::Field(const QString& control) const
{
    return findChild<QWidget*>(control);
}

// Choosing a kind selects its code and refills the kind's lists.
void TfrmInsureDictMainten::cmbInsureNameChange()
{
    cmbInsureID->setCurrentIndex(cmbInsureName->currentIndex());
    const QString kind = cmbInsureID->currentText();
    for (const TInsureDictField& f : m_dict.fields) {
        if (f.kind == TInsureDictField::SubType) {
            auto* c = static_cast<QComboBox*>(m_editors.value(f.column));
            c->clear();
            c->addItems(GetInsureSubNames(kind));
            c->setCurrentIndex(-1);
        } else if (f.kind == TInsureDictField::CodeChecks) {
            auto* l = static_cast<QListWidget*>(m_editors.value(f.column));
            l->clear();
            for (const QString& code : GetUnitInsureCodes(kind, QString())) {
                auto* item = new QListWidgetItem(code, l);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
    }
}

QString TfrmInsureDictMainten::text(const TInsureDictField& f) const
{
    QWidget* w = m_editors.value(f.column);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex() < 0 ? QString() : c->currentText();
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        QStringList codes;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                codes << l->item(i)->text();
        return JoinUnitCodes(codes);
    }
    return QString();
}

void TfrmInsureDictMainten::setText(const TInsureDictField& f, const QString& value)
{
    QWidget* w = m_editors.value(f.column);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(value);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentIndex(c->findText(value));
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        // each code ticked when the stored list holds exactly that code
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(RateNameHasCode(value, l->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmInsureDictMainten::LoadRow(TQueryDataSet* dataSet, int row)
{
    m_loaded.clear();
    for (const QString& c : m_dict.dictionary->columns) {
        const int f = dataSet->FieldIndex(c);
        if (f < 0)
            continue;
        const QVariant v = dataSet->Value(row, f);
        m_loaded.insert(c, m_dict.dictionary->amounts.contains(c) && !v.isNull() ? MoneyFromVariant(v).toString(2)
                                                                           : VariantToText(v));
    }
    m_id = VariantToText(dataSet->Value(row, QStringLiteral("ID")));
    cmbInsureName->setCurrentIndex(cmbInsureID->findText(m_loaded.value(QStringLiteral("InsureID"))));
    for (const TInsureDictField& f : m_dict.fields)
        setText(f, m_loaded.value(f.column));
}

void TfrmInsureDictMainten::clearAfterInsert()
{
    for (const TInsureDictField& f : m_dict.fields) {
        if (m_dict.keptAfterInsert.contains(f.column))
            continue;
        if (f.kind == TInsureDictField::CodeChecks)
            setText(f, QString());
        else if (auto* e = qobject_cast<QLineEdit*>(m_editors.value(f.column)))
            e->clear();
        else if (auto* c = qobject_cast<QComboBox*>(m_editors.value(f.column)))
            c->setCurrentIndex(-1);
    }
}

void TfrmInsureDictMainten::bbOKClick()
{
    TRecordValues values;
    for (auto it = m_loaded.constBegin(); it != m_loaded.constEnd(); ++it)
        values.insert(it.key(), it.value());
    values.insert(QStringLiteral("InsureName"), cmbInsureName->currentIndex() < 0 ? QString() : cmbInsureName->currentText());
    values.insert(QStringLiteral("InsureID"), cmbInsureID->currentIndex() < 0 ? QString() : cmbInsureID->currentText());
    for (const TInsureDictField& f : m_dict.fields)
        values.insert(f.column, text(f));
    QString error;
    switch (SaveInsureDictRow(*m_dict.dictionary, values, m_id, &error)) {
    case DictSaveOutcome::Missing:
        MsgBox(QStringLiteral("各参数不能为空!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case DictSaveOutcome::Duplicate:
        MsgBox(m_dict.duplicateMessage, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case DictSaveOutcome::BadValue:
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    case DictSaveOutcome::Failed: return;   // shown; the dialog keeps what was typed
    case DictSaveOutcome::Saved: break;
    }
    if (AfterSave)
        AfterSave();
    if (m_id.isEmpty())
        clearAfterInsert();
    else
        accept();
}

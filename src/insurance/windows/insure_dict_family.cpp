/*
 * Provides a list window and an edit dialog for insurance dictionaries, both driven by one
 * description that names the table, columns, dialog fields and messages. The list opens the dialog
 * to add or change a row and is refreshed through the AfterSave callback; typing in the grid is
 * held separately until saved. The dialog puts the kind's name and code before the described
 * fields and hands the merged values to SaveInsureDictRow, whose outcome decides the message and
 * whether the dialog closes. An empty m_id marks an insert.
 */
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
#include <QPushButton>

// Reads the kind from the dialog's current fields, so the result follows the chosen kind; with
// none chosen the list is empty and nothing is looked up.
QStringList KindSubTypes(const TFieldBinding& fields)
{
    const QString kind = fields.Value(QStringLiteral("InsureID")).toString();
    return kind.isEmpty() ? QStringList() : GetInsureSubNames(kind);
}

QStringList KindClientCodes(const TFieldBinding& fields)
{
    const QString kind = fields.Value(QStringLiteral("InsureID")).toString();
    return kind.isEmpty() ? QStringList() : GetUnitInsureCodes(kind, QString());
}

// Takes the same parameter as the two functions above, although the codes do not depend on the
// fields.
QStringList OperatorCodes(const TFieldBinding&)
{
    return TOperator::GetOperatorCodes();
}

// ---- the list ---------------------------------------------------------------------------

TfrmInsureDictList::TfrmInsureDictList(QWidget* parent) : TfrmListForm(parent) {}

// Has to run before a row is added or changed, because openDialog builds the dialog from the
// description stored here.
void TfrmInsureDictList::DescribeDict(const TInsureDictDescription& description)
{
    m_dict = description;
    TListDescription d;
    d.caption = description.caption;
    d.table = description.dictionary->table;
    // A table name cannot be a bound parameter, so it is put into the text. ID as second key fixes
    // the order within a kind.
    d.sql = QStringLiteral("select * from %1 order by InsureID,ID").arg(description.dictionary->table);
    d.columns = description.columns;
    d.hide = {QStringLiteral("bbFind"), QStringLiteral("bbSetCol"), QStringLiteral("bbSaveAs")};
    // Decides only whether the button is seen; edits are held until saved in both cases.
    if (description.saveShown)
        d.show = {QStringLiteral("bbSave")};
    else
        d.hide << QStringLiteral("bbSave");
    d.editWrite = TEditWrite::OnSave;
    Describe(d);
}

// A negative row means adding, any other row is loaded for change. AfterSave refreshes the list
// while the dialog is still open, so several rows added in one go appear one by one.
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
    // The list is the dialog's parent, so without this each dialog opened would stay in memory
    // until the list itself is destroyed.
    delete dlg;
}

void TfrmInsureDictList::bbAddClick() { openDialog(-1); }

void TfrmInsureDictList::bbEditClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->RecordCount());
    // A negative row must not go through, as openDialog would take it for adding.
    if (row >= 0)
        openDialog(row);
}

// Yes writes the held edits, No drops them, and Cancel leaves them held for later.
void TfrmInsureDictList::bbSaveClick()
{
    if (!cxGrid->HasHeldEdits())
        return;
    switch (MsgBox(QStringLiteral("确认保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: cxGrid->SaveEdits(); break;   // one transaction; on failure the edits stay pending
    case IDNO: cxGrid->DiscardEdits(TDropReason::ClerkSaidNo); break;
    default: break;
    }
}

void TfrmInsureDictList::FormClose(TCloseAction& action)
{
    // Closing without saving drops the pending edits.
    if (cxGrid)
        cxGrid->DiscardEdits(TDropReason::AsDesigned);
    TfrmListForm::FormClose(action);
}

// ---- the dialog -------------------------------------------------------------------------

TfrmInsureDictMainten::TfrmInsureDictMainten(const TInsureDictDescription& description, QWidget* parent)
    : TfrmBaseForm(parent), m_dict(description)
{
    // Both lists are filled in one pass, so a name and its code share an index. The connection
    // between the two boxes below passes on just that index and depends on it.
    QStringList names, ids;
    for (const KindEntry& k : InsureKindEntries()) {
        names << k.name;
        ids << k.id;
    }
    std::vector<TFieldDesc> fields = {
        {.column = "InsureName", .control = "cmbInsureName", .kind = TEditorKind::Combo, .caption = "险种名称：",
         .items = names},
        {.column = "InsureID", .control = "cmbInsureID", .kind = TEditorKind::Combo, .items = ids, .readOnly = true,
         .beside = true}};
    fields.insert(fields.end(), m_dict.fields.begin(), m_dict.fields.end());
    m_fields = new TFieldBinding(m_dict.dictionary->table, std::move(fields), this);
    auto* body = new QWidget(this);
    FormLayout()->addWidget(body, 1);
    m_fields->Build(nullptr, body);
    m_fields->PageForm()->setContentsMargins(0, 0, 0, 0);
    cmbInsureName = m_fields->Editor<QComboBox>(QStringLiteral("cmbInsureName"));
    cmbInsureID = m_fields->Editor<QComboBox>(QStringLiteral("cmbInsureID"));
    // choosing a kind selects its code; the kind's lists follow the code
    connect(cmbInsureName, &QComboBox::currentIndexChanged, cmbInsureID, &QComboBox::setCurrentIndex);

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
}

// Keeps each dictionary column the dataset has, also those without an editor, so that bbOKClick
// can hand them back unchanged. Columns the dataset lacks are left out.
void TfrmInsureDictMainten::LoadRow(TQueryDataSet* dataSet, int row)
{
    m_loaded.clear();
    for (const QString& c : m_dict.dictionary->columns) {
        const int f = dataSet->FieldIndex(c);
        if (f < 0)
            continue;
        const QVariant v = dataSet->Value(row, f);
        // Amounts become text with two decimals, such as 12.50 for 12.5; a null amount is not
        // formatted as a number.
        m_loaded.insert(c, m_dict.dictionary->amounts.contains(c) && !v.isNull() ? MoneyFromVariant(v).toString(2)
                                                                           : VariantToText(v));
    }
    m_id = VariantToText(dataSet->Value(row, QStringLiteral("ID")));
    // Setting the name also moves the code box, so the kind is in place before the fields that
    // depend on it are filled. An unknown code gives index -1, which selects no kind.
    cmbInsureName->setCurrentIndex(cmbInsureID->findText(m_loaded.value(QStringLiteral("InsureID"))));
    for (const TFieldDesc& f : m_dict.fields)
        m_fields->SetValue(f.column, m_loaded.value(f.column));
}

void TfrmInsureDictMainten::bbOKClick()
{
    // Loaded values go in first and typed ones replace them under the same column. If A was loaded
    // and B typed, B is saved, while a column without an editor keeps what was loaded. When
    // adding, nothing is loaded and only typed values count.
    TRecordValues values;
    for (auto it = m_loaded.constBegin(); it != m_loaded.constEnd(); ++it)
        values.insert(it.key(), it.value());
    const TRecordValues typed = m_fields->Gather();
    for (auto it = typed.constBegin(); it != typed.constEnd(); ++it)
        values.insert(it.key(), it.value());
    QString error;
    // Every outcome but Saved returns early, so the dialog stays open with its input and the list
    // is not refreshed.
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
    // A changed row ends the dialog. After an insert it stays open with m_id still empty, so the
    // next 确定 adds another row.
    if (!m_id.isEmpty()) {
        accept();
        return;
    }
    // an insert clears the member's fields but the kind and those kept
    for (const TFieldDesc& f : m_dict.fields)
        if (!m_dict.keptAfterInsert.contains(f.column))
            m_fields->SetValue(f.column, QVariant());
}

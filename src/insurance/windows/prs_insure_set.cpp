/*
 * Lets a clerk list and edit the persons' settings in one insurance kind, and carries them to and
 * from a spreadsheet. applyKind fixes the kind, from which the columns, the targets of edits and
 * the client list follow; a client or a search then fills the grid through loadPersons. Typed
 * values are held in the grid until they are saved, so a change of kind, a new list, an import and
 * closing deal with them first. The import dialog gets the kind and the listed persons, checks the
 * whole sheet and only then writes.
 */
#include "insurance/windows/prs_insure_set.h"

#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/business_records.h"
#include "foundation/lookups.h"
#include "foundation/like_pattern.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/insurance_dicts.h"
#include "insurance/logic/person_insure.h"
#include "insurance/windows/prs_insure_sheet.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The grid's columns for a kind (its lists and the base word).
std::vector<TGridColumn> PrsInsureColumns(const QString& kind, bool coupled)
{
    using C = TGridColumn;
    // FormCreate asks for the columns before a kind is known; the lookup is then skipped and the
    // caption reads 保险基数.
    const QString basicWord = kind.isEmpty() ? QStringLiteral("基数")
                                             : GetFieldValue(QStringLiteral("select InsureBasicName from D_InsureType where InsureID=?"),
                                                             {kind}, QStringLiteral("基数"));
    // Takes a reader such as GetInsureSubNames and calls it only when there is a kind, so the
    // drop-downs are empty until then. GetUnitInsureCodes takes two arguments and is therefore
    // written out below.
    const auto list = [&](QStringList (*read)(const QString&)) { return kind.isEmpty() ? QStringList() : read(kind); };
    std::vector<TGridColumn> cols{{QStringLiteral("prsid"), QStringLiteral("人员编号"), 70},
            {QStringLiteral("prsname"), QStringLiteral("姓名"), 70},
            {QStringLiteral("prscode"), QStringLiteral("身份证号"), 140},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
            {QStringLiteral("BoolInsure"), QStringLiteral("是否参保"), 60, C::Check, -1, true, C::Typed},
            {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险编号"), 100, C::List, -1, true, C::Typed,
             kind.isEmpty() ? QStringList() : GetUnitInsureCodes(kind, QString())},
            {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险编号"), 100, C::Text, -1, true, C::Typed},
            {QStringLiteral("InsureSubType"), QStringLiteral("保险类型"), 90, C::List, -1, true, C::Typed, list(GetInsureSubNames)},
            {QStringLiteral("InsureBasic"), QStringLiteral("保险") + basicWord, 80, C::Money, -1, true, C::Typed},
            {QStringLiteral("InsureSubTypeName"), QStringLiteral("保险子类型"), 90, C::List, -1, true, C::Typed,
             list(GetInsureBiliNames)},
            {QStringLiteral("InsureUnitRate"), QStringLiteral("单位缴纳比例"), 80, C::Number, kRateDecimals, true, C::Typed},
            {QStringLiteral("InsurePrsRate"), QStringLiteral("个人缴纳比例"), 80, C::Number, kRateDecimals, true, C::Typed},
            {QStringLiteral("PrsInsureState"), QStringLiteral("保险状态"), 70, C::Text, -1, true, C::Typed},
            {QStringLiteral("InInsureDate"), QStringLiteral("保险时间"), 80, C::Date},
            {QStringLiteral("PrsInsureRemark"), QStringLiteral("保险备注"), 100},
            {QStringLiteral("InsureFixed"), QStringLiteral("大病保险"), 70, C::Money, -1, true, C::Typed},
            {QStringLiteral("unitname"), QStringLiteral("派往单位"), 150}};
    if (coupled) {
        const auto at = [&](const char* field) {
            // Finds a column's place by its field name, so reordering the list above does no harm.
            // It must be called again for each insertion, since inserting makes earlier iterators
            // invalid.
            return std::find_if(cols.begin(), cols.end(), [&](const TGridColumn& c) { return c.field == QLatin1String(field); });
        };
        // The new column goes directly after 个人缴纳比例. InsurePrsRate must stay in the list: without
        // it the search gives the end, and one past the end is no valid position.
        cols.insert(at("InsurePrsRate") + 1,
                    {QStringLiteral("A05UnitRate"), QStringLiteral("生育单位比例"), 80, C::Number, kRateDecimals, true, C::Typed});
        // Inserting at unitname puts the column before it, so 派往单位 stays last.
        cols.insert(at("unitname"), {QStringLiteral("HKKind"), QStringLiteral("户籍性质"), 70});
    }
    return cols;
}
}  // namespace

// The plain window; the constructor with the flag is for the coupled one.
TfrmPrsInsureSet::TfrmPrsInsureSet(QWidget* parent) : TfrmPrsInsureSet(parent, false) {}

// The flag has to be known at construction, because FormCreate already chooses the columns and the
// toolbar by it.
TfrmPrsInsureSet::TfrmPrsInsureSet(QWidget* parent, bool coupled) : TfrmListForm(parent), m_coupled(coupled) {}

void TfrmPrsInsureSet::FormCreate()
{
    // The base comes first, since the grid, the toolbar and Panel1 are needed below.
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("人员信息");
    d.table = QStringLiteral("e_unitperson");
    d.key = QStringLiteral("ID");
    // Matches no row: the list stays empty until a kind and then a client or a search are chosen.
    d.sql = QStringLiteral("select ID from e_unitperson where 1=0");
    d.columns = PrsInsureColumns(QString(), m_coupled);
    d.summaries = {{QStringLiteral("prsname"), TGridSummary::Count}};
    d.show = {QStringLiteral("bbSave")};
    d.hide = {QStringLiteral("bbAdd"),   QStringLiteral("bbEdit"),  QStringLiteral("bbDel"),
              QStringLiteral("bbRefresh"), QStringLiteral("bbPrint"), QStringLiteral("bbSetCol")};
    // The coupled window gets no import item.
    if (!m_coupled)
        d.actions = {{QStringLiteral("bbImport"), QStringLiteral("导入"), [this] { bbImportClick(); }}};
    // With this setting typed values are held until SaveEdits writes them, which the questions
    // about unsaved changes below rely on.
    d.editWrite = TEditWrite::OnSave;
    d.openOnShow = false;
    d.keepLayout = false;
    Describe(d);
    connect(cxGrid, &TDataGrid::cellEdited, this, &TfrmPrsInsureSet::gridCellEdited);
    // A hidden carrier of the kind: whoever opens the window can set its text before showing it,
    // and FormShow then applies that kind.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    pnlInsureTypeSel = NewNamed<QGroupBox>(QStringLiteral("pnlInsureTypeSel"), this);
    auto* kinds = new QHBoxLayout(pnlInsureTypeSel);
    for (int k = 0; k < 6; ++k) {
        // Index, name and kind run in step: index 2 is rbType3 and stands for A03.
        rbType[k] = NewNamed<QRadioButton>(QStringLiteral("rbType%1").arg(k + 1), pnlInsureTypeSel);
        kinds->addWidget(rbType[k]);
        // When the choice moves, one button reports going off and another going on. Acting only on
        // the second runs the handler once.
        connect(rbType[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbType1Click();
        });
    }
    pnlInsureTypeSel->setVisible(false);

    // the left panel: 定位 / 查询
    pcLeft = NewNamed<QTabWidget>(QStringLiteral("pcLeft"), this);
    auto* locate = new QWidget;
    locate->setObjectName(QStringLiteral("tsLocate"));
    auto* l1 = new QVBoxLayout(locate);
    l1->addWidget(new QLabel(QStringLiteral("快捷定位"), locate));
    edtUnitFilter = NewNamed<QLineEdit>(QStringLiteral("edtUnitFilter"), locate);
    lstUnit = NewNamed<QListWidget>(QStringLiteral("lstUnit"), locate);
    chkInsured = NewNamed<QCheckBox>(QStringLiteral("chkInsured"), QStringLiteral("是显示参保人员"), locate);
    chkInsured->setChecked(true);
    l1->addWidget(edtUnitFilter);
    l1->addWidget(lstUnit, 1);
    l1->addWidget(chkInsured);
    pcLeft->addTab(locate, QStringLiteral("定位"));

    auto* search = new QWidget;
    search->setObjectName(QStringLiteral("tsSearch"));
    auto* l2 = new QFormLayout(search);
    l2->addRow(new QLabel(QStringLiteral("请按照下列条件组合搜索："), search));
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), search);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), search);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), search);
    edtUnitNameButton = NewNamed<QPushButton>(QStringLiteral("edtUnitNameButton"), QStringLiteral("选择"), search);
    // Holds the keys of the picked clients, which the search splits at the slash. It is hidden, so
    // the clerk sees only the names.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), search);
    edtUnitID->hide();
    edtUnitInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtUnitInsureCode"), search);
    edtPrsInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsInsureCode"), search);
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), search);
    chkInsured2 = NewNamed<QCheckBox>(QStringLiteral("chkInsured2"), QStringLiteral("是显示参保人员"), search);
    chkInsured2->setChecked(true);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("搜索"), search);
    btnClear = NewNamed<QPushButton>(QStringLiteral("btnClear"), QStringLiteral("清空"), search);
    l2->addRow(QStringLiteral("姓名："), edtPrsName);
    l2->addRow(QStringLiteral("身份证号："), edtPrsCode);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(edtUnitName, 1);
    unitRow->addWidget(edtUnitNameButton);
    l2->addRow(QStringLiteral("派往单位："), unitRow);
    l2->addRow(QStringLiteral("单位编号："), edtUnitInsureCode);
    l2->addRow(QStringLiteral("个人编号："), edtPrsInsureCode);
    l2->addRow(QStringLiteral("自定义查询："), FrameSingleSearch1);
    l2->addRow(chkInsured2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClear);
    l2->addRow(buttons);
    pcLeft->addTab(search, QStringLiteral("查询"));

    // Panel1 leaves the form's own layout first, because the splitter takes it over beside the
    // left panel.
    FormLayout()->removeWidget(Panel1);
    auto* split = new QSplitter(this);
    split->addWidget(pcLeft);
    split->addWidget(Panel1);
    // Index 1 is Panel1, so added width goes to the persons and not to the left panel.
    split->setStretchFactor(1, 1);
    FormLayout()->addWidget(pnlInsureTypeSel);
    FormLayout()->addWidget(split, 1);

    connect(edtUnitFilter, &QLineEdit::textChanged, this, &TfrmPrsInsureSet::LoadUnits);
    // The click is used and not the change of current row, so lstUnitClick can move the mark
    // itself without being called again.
    connect(lstUnit, &QListWidget::itemClicked, this, &TfrmPrsInsureSet::lstUnitClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmPrsInsureSet::btnSearchClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmPrsInsureSet::btnClearClick);
    connect(edtUnitNameButton, &QPushButton::clicked, this, &TfrmPrsInsureSet::edtUnitNamePropertiesButtonClick);
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();   // blanking the name clears the choice
    });
}

// Gives the kind that has been applied, not the text of edtInsureType, which may briefly be ahead
// of it.
QString TfrmPrsInsureSet::InsureType() const { return m_kind; }

void TfrmPrsInsureSet::FormShow()
{
    TfrmListForm::FormShow();
    FrameSingleSearch1->FTableName = QStringLiteral("e_Unitperson");
    FrameSingleSearch1->LoadQueryFields();
    // The carried kind is applied only while none is set, so showing the window again keeps the
    // kind and the rows it had.
    if (m_kind.isEmpty() && IsInsureKind(edtInsureType->text()))
        applyKind(edtInsureType->text());
}

void TfrmPrsInsureSet::rbType1Click()
{
    // One handler serves the six buttons and looks for the ticked one.
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked()) {
            const QString kind = QStringLiteral("A0%1").arg(k + 1);
            edtInsureType->setText(kind);
            // Choosing the kind already in force reloads nothing. If applyKind cannot leave the
            // old kind, it also puts the text set above back.
            if (kind != m_kind)
                applyKind(kind);
        }
}

// Sets the kind: caption, the grid's columns and lists, the client list.
void TfrmPrsInsureSet::applyKind(const QString& kind)
{
    // An unknown kind changes nothing. The kind becomes part of column names in the SQL, so this
    // test must stay ahead of that.
    if (!IsInsureKind(kind))
        return;
    // Held edits belong to the old kind's columns and must be written or dropped before the
    // columns change. Before the first kind there is no open list and nothing to settle.
    if (ADOQuery->Active() && !cxGrid->SettleEdits()) {
        // the edits stay with their kind: the choice goes back to it
        edtInsureType->setText(m_kind);
        for (int k = 0; k < 6; ++k)
            if (rbType[k] && QStringLiteral("A0%1").arg(k + 1) == m_kind) {
                // Without the block this would start rbType1Click again. The button that goes off
                // in exchange still signals, but its handler ignores that.
                const QSignalBlocker block(rbType[k]);
                rbType[k]->setChecked(true);
            }
        return;
    }
    // Set only after the edits are settled, and before LoadUnits, which reads it.
    m_kind = kind;
    // the kind says which of the person's columns a typed value goes to
    cxGrid->SetEditContext(kind);
    SetCaption(GetInsureName(kind) + QStringLiteral("人员信息"));
    cxGrid->SetColumns(PrsInsureColumns(kind, m_coupled));
    // The grid's fields carry the same alias for each kind, while the person's column behind an
    // alias depends on the kind. The targets must therefore be set again at each change.
    for (const PrsInsureAlias& a : PrsInsureAliases())
        cxGrid->SetEditColumn(a.alias, PrsInsureColumn(kind, a.alias));
    // Opening without rows removes the former kind's persons and gives the list the new kind's
    // fields. It also makes the list active, which the export and ListedPersons ask for.
    ADOQuery->SetSQL(QStringLiteral("select ") + PrsInsureSelectList(kind, m_coupled) + QStringLiteral(" from e_unitperson where 1=0"));
    ADOQuery->Open();
    // No client's persons are shown now, so there is none to return to.
    m_shownUnit.clear();
    LoadUnits();
    pcLeft->setCurrentIndex(0);
}

// Runs at each change of the filter text and after a change of kind.
void TfrmPrsInsureSet::LoadUnits()
{
    lstUnit->clear();
    if (m_kind.isEmpty())
        return;
    QSqlQuery q(Connection());
    // A column name cannot be a bound value, so the kind is put into the text: A03 reads boolA03.
    // A null there counts as '0', so such a client is left out.
    const QString sql = QStringLiteral("select UnitID,UnitName from E_UnitInfo where coalesce(bool%1,'0')='1' and UnitName like ? escape '!' "
                                       "order by UnitName collate pinyin")
                            .arg(m_kind);
    // The '!' passed here must be the same character that the statement names after escape.
    if (!OpenQuery(q, sql, {LikePattern(edtUnitFilter->text().trimmed(), LikeMatch::Infix, QLatin1Char('!'))}))
        return;
    while (q.next()) {
        auto* item = new QListWidgetItem(q.value(1).toString(), lstUnit);
        // The key goes with the item, because the list shows only the name and two clients may
        // share one.
        item->setData(Qt::UserRole, q.value(0));
    }
    // Only an unfiltered list calls for the hint; with a filter typed, an empty list just means
    // that no name matches.
    if (lstUnit->count() == 0 && edtUnitFilter->text().trimmed().isEmpty()) {
        // no client carries the kind yet: say why and where it is ticked
        const QString name = GetInsureName(m_kind);
        auto* hint = new QListWidgetItem(
            QStringLiteral("没有参加%1的单位：请在单位信息录入的“保险及备注”页勾选“%1”").arg(name), lstUnit);
        // The hint carries no key and cannot be selected, and lstUnitClick passes over items
        // without a key.
        hint->setFlags(Qt::NoItemFlags);
        hint->setToolTip(hint->text());
        lstUnit->setWordWrap(true);
    }
}

// Before the list is read again the grid asks "当前更改是否保存？": 是
// writes the held edits, 否 drops them. False when the write failed: the
// grid has said why, and the edits and the list stay for the clerk to mend
// or save again.
bool TfrmPrsInsureSet::loadPersons(const PrsInsureFilter& filter)
{
    // Must come before the statement is replaced, since new rows would take the place of those the
    // edits belong to.
    if (!cxGrid->SettleEdits())
        return false;
    PrsInsureFilter f = filter;
    // The flag is set on a copy here, so the callers need not know about the coupled window.
    f.coupled = m_coupled;
    const SqlFragment q = PrsInsurePersonsSql(m_kind, f);
    // With no statement to run the list stays as it is. That counts as success, because no edit
    // failed to be written.
    if (q.sql.isEmpty())
        return true;
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    // A search fills unitIds and leaves unitId unset, so after a search no single client is
    // remembered.
    m_shownUnit = filter.unitId;
    return true;
}

void TfrmPrsInsureSet::lstUnitClick()
{
    if (m_kind.isEmpty() || !lstUnit->currentItem() || !lstUnit->currentItem()->data(Qt::UserRole).isValid())
        return;   // none, or the line that says why the list is empty
    PrsInsureFilter f;
    f.unitId = lstUnit->currentItem()->data(Qt::UserRole).toString();
    // The tick is read at the click; changing it alone does not list again.
    f.onlyInsured = chkInsured->isChecked();
    if (loadPersons(f))
        return;
    // the persons shown stay: so does the client they belong to
    lstUnit->setCurrentRow(-1);
    // The row is found by its key, as the filter may have changed the positions. After a search
    // m_shownUnit is empty and no row gets marked; the test for empty also keeps a line without a
    // key from matching it.
    for (int i = 0; i < lstUnit->count(); ++i)
        if (!m_shownUnit.isEmpty() && lstUnit->item(i)->data(Qt::UserRole).toString() == m_shownUnit) {
            lstUnit->setCurrentRow(i);
            break;
        }
}

void TfrmPrsInsureSet::btnSearchClick()
{
    if (m_kind.isEmpty())
        return;
    PrsInsureFilter f;
    f.prsName = edtPrsName->text();
    f.prsCode = edtPrsCode->text();
    // Several clients may be picked: "12/15" gives the keys 12 and 15. An empty text gives an
    // empty list and not one empty key.
    f.unitIds = edtUnitID->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    f.unitInsureCode = edtUnitInsureCode->text();
    f.prsInsureCode = edtPrsInsureCode->text();
    f.onlyInsured = chkInsured2->isChecked();
    // A neutral start, so that the clause is valid when the clerk adds no condition of their own.
    f.custom.sql = QStringLiteral("1=1");
    if (!FrameSingleSearch1->GetConditionClause(f.custom))
        return;   // the frame has said what is wrong
    // The result is not needed: on a failed write the rows stay, and a search has no client mark
    // to put back.
    loadPersons(f);
}

void TfrmPrsInsureSet::btnClearClick()
{
    // The hidden key is cleared with the rest, so no unseen client narrows the next search. The
    // ticks and the listed persons are left alone.
    for (QLineEdit* e : {edtPrsName, edtPrsCode, edtUnitName, edtUnitID, edtUnitInsureCode, edtPrsInsureCode})
        e->clear();
    FrameSingleSearch1->Clear();
}

// 派往单位: one or more clients from the picker; their keys are bound.
void TfrmPrsInsureSet::edtUnitNamePropertiesButtonClick()
{
    PickUnits(this, edtUnitID, edtUnitName);
}

// Choosing a sub-type or rate name brings its default rates along.
void TfrmPrsInsureSet::gridCellEdited(int row, int column)
{
    // Only the two name columns lead on. The rate cells set below are neither, so if setting them
    // signals an edit again, this handler ends at the return.
    const QString field = cxGrid->ColumnFieldName(column);
    RatePair rates;
    if (field == QLatin1String("InsureSubType"))
        rates = SubTypeRates(m_kind, cxGrid->DisplayText(row, column));
    else if (field == QLatin1String("InsureSubTypeName"))
        rates = RateNameRates(m_kind, cxGrid->DisplayText(row, column));
    else
        return;
    // Both rates are replaced, including any typed before the name was chosen. A clerk who wants
    // different rates has to type them after choosing.
    cxGrid->SetCellText(row, cxGrid->ColumnByField(QStringLiteral("InsureUnitRate")), rates.unitRate);
    cxGrid->SetCellText(row, cxGrid->ColumnByField(QStringLiteral("InsurePrsRate")), rates.prsRate);
}

void TfrmPrsInsureSet::bbSaveClick()
{
    // Without held edits there is nothing to ask about.
    if (!cxGrid->HasHeldEdits())
        return;
    if (MsgBox(QStringLiteral("当前更改是否保存？"), QStringLiteral("警告"), MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        cxGrid->SaveEdits();   // one transaction; on failure the edits stay pending
    else
        cxGrid->DiscardEdits(TDropReason::ClerkSaidNo);
}

void TfrmPrsInsureSet::FormClose(TCloseAction& action)
{
    // The question comes before the base closes the form, while the edits can still be written or
    // the closing called off.
    if (cxGrid && cxGrid->HasHeldEdits()) {
        switch (MsgBox(QStringLiteral("更改未保存，是否保存？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            if (!cxGrid->SaveEdits()) {
                // After a failed save the window stays open, so the edits are not lost with it.
                action = TCloseAction::caNone;
                return;
            }
            break;
        case IDNO: cxGrid->DiscardEdits(TDropReason::ClerkSaidNo); break;
        // Cancel, or closing the box, keeps the window and its edits.
        default: action = TCloseAction::caNone; return;
        }
    }
    // Reached only with no held edits, or after they were saved or dropped.
    TfrmListForm::FormClose(action);
}

QStringList TfrmPrsInsureSet::ListedPersons()
{
    QStringList ids;
    if (!ADOQuery->Active())
        return ids;
    // The field's index is looked up once, not again for each row.
    const int f = ADOQuery->FieldIndex(QStringLiteral("prsid"));
    const int n = ADOQuery->RecordCount();
    for (int r = 0; r < n; ++r)
        ids << VariantToText(ADOQuery->Value(r, f));
    return ids;
}

void TfrmPrsInsureSet::bbImportClick()
{
    // The listed persons are handed to the dialog, so an empty list gives an import nothing to
    // work with.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // The import may write the same persons, and the list is read again afterwards, so held edits
    // have to be settled first.
    if (!cxGrid->SettleEdits())
        return;
    auto* dlg = NewForm<TfrmPrsInsureSetImport>(this);
    // Must come before the dialog runs: its import takes the kind and the persons from here.
    dlg->SetList(m_kind, ListedPersons());
    ExecDialog(dlg);
    delete dlg;
    // Done whatever the dialog's result, so the grid shows what is stored now.
    ADOQuery->Requery();
}

// The export has the import's layout, so that it imports back.
void TfrmPrsInsureSet::bbSaveAsClick()
{
    if (!ADOQuery->Active())
        return;
    const QString file =
        ExportFileName(PromptSaveFileName(this, QStringLiteral("Microsoft Excel (*.xlsx)|*.xlsx")), TExportFormat::Xlsx);
    // An empty name means that no file was chosen, and nothing is written.
    if (file.isEmpty())
        return;
    sheets::Workbook book;
    book.reset();
    WritePrsInsureSheet(*ADOQuery, book.activeSheet());
    QString error;
    if (!sheets::WriteNewXlsx(book, file, &error))
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
}

// ---- the import dialog -------------------------------------------------------------------

TfrmPrsInsureSetImport::TfrmPrsInsureSetImport(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("保险人员信息导入"));
    // The dialog's one action is the import, so the inherited save item is hidden.
    bbSave->setVisible(false);
    bbImport = AddToolItem(dxBarManager1, QStringLiteral("bbImport"), QStringLiteral("导入"), true, [this] { bbImportClick(); });
    // The item already stands on the bar after AddToolItem. It is taken off and put back in front
    // of bbExit, so that leaving stays behind importing.
    dxBarManager1->removeAction(bbImport);
    dxBarManager1->insertAction(bbExit, bbImport);
    auto* page = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("文件路径："), this));
    edtFilePath = NewNamed<QLineEdit>(QStringLiteral("edtFilePath"), this);
    btnBrowse = NewNamed<QPushButton>(QStringLiteral("btnBrowse"), QStringLiteral("浏览"), this);
    row->addWidget(edtFilePath, 1);
    row->addWidget(btnBrowse);
    page->addLayout(row);
    page->addWidget(new QLabel(QStringLiteral("此导入格式就是保险人员信息的导出格式"), this));
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"), this);
    page->addWidget(ssExcel, 1);
    // A widget takes a new layout only when it has none, so the old one must be deleted before
    // setLayout.
    delete cxTabSheet2->layout();
    cxTabSheet2->setLayout(page);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"), this);
    cxProgressBar1->hide();
    FormLayout()->addWidget(cxProgressBar1);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmPrsInsureSetImport::btnBrowseClick);
    OpenDialog1Filter = QStringLiteral("Microsoft Excel (*.XLS;*.XLSX)|*.XLS;*.XLSX");
    resize(760, 520);
}

// Keeps the kind and the persons for bbImportClick; the caller sets them before the dialog is run.
void TfrmPrsInsureSetImport::SetList(const QString& insureId, const QStringList& prsIds)
{
    m_kind = insureId;
    m_listed = prsIds;
}

bool TfrmPrsInsureSetImport::loadSheet(const QString& file)
{
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->Load(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(QStringLiteral("无法读取文件 ") + file + QStringLiteral("：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    // Anything but Loaded counts as no file, yet only Failed brings a message.
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return false;
    // Remembered only after a successful load, so that bbImportClick can tell whether the path in
    // the field has been read.
    m_loadedFile = file;
    return true;
}

void TfrmPrsInsureSetImport::btnBrowseClick()
{
    const QString file = PromptOpenFileName(this, OpenDialog1Filter);
    // The path appears only once its sheet is loaded, which keeps the field and m_loadedFile in
    // step.
    if (!file.isEmpty() && loadSheet(file))
        edtFilePath->setText(file);
}

void TfrmPrsInsureSetImport::showProgress(int done, int total)
{
    // A range from 0 to 0 would turn the bar into a busy indicator, so the upper end is at least
    // 1.
    cxProgressBar1->setRange(0, std::max(total, 1));
    cxProgressBar1->setValue(done);
    // Lets the bar repaint during the long run. User input is held back, so a click cannot start a
    // second import or close the dialog in the middle of one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPrsInsureSetImport::bbImportClick()
{
    const QString file = edtFilePath->text().trimmed();
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("请选择导入文件!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确认要导入保险数据吗"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // a path typed by hand is read now; a browsed one is in the view already
    if (file != m_loadedFile && !loadSheet(file))
        return;
    // the bar runs over the sheet twice: every cell is checked, then written
    const sheets::Worksheet& sheet = ssExcel->ActiveSheet();
    // At least 1, so that the two halves of the bar are never empty.
    const int rowsInSheet = std::max(sheet.usedRowCount(), 1);
    cxProgressBar1->setValue(0);
    cxProgressBar1->show();
    QStringList problems;
    const std::vector<PrsInsureImportRow> rows =
        ReadPrsInsureSheet(sheet, &problems, [this, rowsInSheet](int done, int) { showProgress(done, 2 * rowsInSheet); });
    if (!problems.isEmpty()) {
        cxProgressBar1->hide();
        // every cell is checked first: nothing is written while one is bad
        const QStringList shown = problems.mid(0, 20);
        MsgBox(QStringLiteral("以下数据有误，没有导入任何数据：\n") + shown.join(QLatin1Char('\n')), QStringLiteral("提示"),
               MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QString error;
    const bool ok = WritePrsInsureImport(m_kind, rows, m_listed, nullptr, &error, [this, rowsInSheet](int done, int total) {
        // The write fills the second half, scaled to the sheet's rows. With 50 rows in the sheet,
        // 40 to write and 10 done, this gives 50 + 10 * 50 / 40 = 62 of 100, rounded down. A total
        // of 0 goes straight to the end instead of dividing by it, and qint64 keeps the product
        // from overflowing.
        showProgress(rowsInSheet + (total > 0 ? int(qint64(done) * rowsInSheet / total) : rowsInSheet), 2 * rowsInSheet);
    });
    cxProgressBar1->hide();
    // On failure the dialog stays open with the sheet in view, so the clerk can try again; only
    // success reaches accept.
    if (!ok) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(QStringLiteral("导入完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    accept();
}

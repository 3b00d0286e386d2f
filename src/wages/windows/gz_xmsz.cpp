/*
 * Edits the import settings of one client at a time: its wage items, the map from Excel columns to
 * fields and, in the full window, the insurance defaults. Choosing a client or changing the name
 * filter ends in LoadUnitParams, which fills the item grid and the Params binding; BarSaveClick
 * gathers both into one SaveInput, has it checked and stores it through wageparams. Map columns
 * appear as letters on screen and as list positions in storage, so loading and saving must convert
 * in opposite ways. m_insuranceOnly decides which fields exist, which clients are listed and what
 * a save covers, and these three must stay in step.
 */
#include "wages/windows/gz_xmsz.h"

#include "forms/base/field_binding.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "wages/logic/unit_wage_params.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kImportPage;   // the first page of the map: 其他格式设定
// These names are tab captions and keys at once: describeParams assigns fields to pages by them,
// and the constructor finds tabs by comparing tabText with them. Change a caption here, not at one
// of its uses.
const QString kBasePage = QStringLiteral("基数列设定");
const QString kAbsPage = QStringLiteral("绝对数列设定");
const QString kBackPayPage = QStringLiteral("扣补列设定");
const QString kCostPage = QStringLiteral("工本费设定");
const QString kOtherPage = QStringLiteral("其它参数");
const QString kUnitBackPayPage = QStringLiteral("单位扣补");
const QString kPrsBackPayPage = QStringLiteral("个人扣补");

// Tells the columns stored as a position, which LoadUnitParams turns into a letter, from those
// shown just as they are stored.
bool isMapColumn(const QString& column) { return wageparams::MapColumns().contains(column); }

// The fields of the map and the defaults, each named after its column.
// Insurance-only clients (bx): the gross, net and tax columns
// kept hidden (loaded and saved back), the back-payment columns on show,
// no union-fee column and no defaults; the data row picked from 1 to 31.
std::vector<TFieldDesc> describeParams(const std::function<void(const QString&)>& update, bool bx)
{
    using K = TEditorKind;
    // BarSaveClick stores a choice as its position in this same list, so the combos must offer
    // exactly these entries in this order.
    const QStringList letters = wageparams::ColumnLetters();
    std::vector<TFieldDesc> f;
    // Adds one column combo; the control takes its name from the column, so SDSCol becomes
    // cmbSDSCol. A hidden field still belongs to the binding and keeps its value between load and
    // save.
    const auto map = [&](const QString& column, const QString& caption, const QString& page, bool hidden = false) {
        f.push_back({.column = column, .control = QStringLiteral("cmb") + column, .kind = K::Combo, .caption = caption,
                     .page = page, .items = letters, .hidden = hidden});
    };
    // shown for insurance-only clients too: their data load needs the key
    f.push_back({.column = "MainKeyName", .control = "cmbMainKeyName", .kind = K::DictCombo, .caption = "工资主键：",
                 .page = kImportPage, .items = {"工资主键"}});
    map(QStringLiteral("MainKeyCol"), QStringLiteral("主键列："), kImportPage);
    if (bx) {
        QStringList rows;
        for (int i = 1; i <= 31; ++i)
            rows << QString::number(i);
        // Here the field is a combo, yet it keeps the name edtDataRow, so both variants of the
        // window have the same control name and column.
        f.push_back({.column = "DataRow", .control = "edtDataRow", .kind = K::Combo, .caption = "数据行号：", .page = kImportPage,
                     .items = rows});
    } else {
        f.push_back({.column = "DataRow", .control = "edtDataRow", .caption = "数据行号：", .page = kImportPage});
    }
    map(QStringLiteral("YFWageCol"), QStringLiteral("应发列："), kImportPage, bx);
    map(QStringLiteral("PrsNameCol"), QStringLiteral("姓名列："), kImportPage);
    map(QStringLiteral("FactWageCol"), QStringLiteral("实发工资："), kImportPage, bx);
    map(QStringLiteral("SDSCol"), QStringLiteral("所得税："), kImportPage, bx);
    for (const QString& k : InsureKinds()) {
        const QString name = GetInsureName(k);
        map(k + QStringLiteral("BasicCol"), name + QStringLiteral("基数列："), kBasePage);
        map(k + QStringLiteral("ABSCol"), name + QStringLiteral("绝对数列："), kAbsPage);
    }
    // The column name is built from the kind: a kind A01 would give UBKA01FeeCol. Insurance-only
    // clients get a page for the client's share and another for the person's, so the captions
    // there can leave out 单位 and 个人; otherwise both shares go on one page that isn't shown.
    for (const QString& k : InsureKinds()) {
        const QString name = GetInsureName(k);
        if (bx)
            map(QStringLiteral("UBK%1FeeCol").arg(k), name + QStringLiteral("扣补列："), kUnitBackPayPage);
        else
            map(QStringLiteral("UBK%1FeeCol").arg(k), QStringLiteral("单位") + name + QStringLiteral("扣补列："), kBackPayPage, true);
    }
    for (const QString& k : InsureKinds()) {
        const QString name = GetInsureName(k);
        if (bx)
            map(QStringLiteral("PBK%1FeeCol").arg(k), name + QStringLiteral("扣补列："), kPrsBackPayPage);
        else
            map(QStringLiteral("PBK%1FeeCol").arg(k), QStringLiteral("个人") + name + QStringLiteral("扣补列："), kBackPayPage, true);
    }
    const char* costs[][2] = {{"UnitGBCol", "单位工本费列："}, {"UnitZGCol", "单位招工工本费列："},
                              {"UnitContractCol", "单位鉴证工本费列："}, {"AgedGBCol", "养老工本费列："},
                              {"MediGBCol", "医疗工本费列："}, {"ZGGBCol", "招工工本费列："},
                              {"ContractGBCol", "鉴证工本费列："}, {"GHGBCol", "工会费所在列："}};
    // The field left out here for insurance-only clients is skipped by BarSaveClick as well. The
    // two conditions belong together: without a field there is no value on screen to save.
    for (const auto& c : costs)
        if (!bx || qstrcmp(c[0], "GHGBCol") != 0)
            map(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), kCostPage);
    for (const QString& k : InsureKinds()) {
        if (bx)
            break;
        const QString name = GetInsureName(k);
        // BarSaveClick and UpdateKindClick walk the same DefaultColumns list, so a column added
        // there gets its field, its saving and its update to the persons together.
        for (const QString& c : wageparams::DefaultColumns(k)) {
            TFieldDesc d{.column = c, .control = QStringLiteral("edt") + c,
                         .caption = name + wageparams::DefaultLabel(c) + QStringLiteral("："), .page = kOtherPage};
            // The ending of the column name picks the editor: a SubType column offers the
            // sub-names of its own insurance kind, other defaults are typed freely.
            if (c.endsWith(QLatin1String("SubType"))) {
                d.kind = K::Combo;
                d.items = GetInsureSubNames(k);
            }
            // The button is named after the kind alone, so each kind should have a single column
            // ending in Fixed. The handler captures update and k by value because it runs long
            // after this function and its loop variable are gone.
            if (c.endsWith(QLatin1String("Fixed")))
                d.button = {.control = QStringLiteral("btnUpdate") + k, .caption = QStringLiteral("更新"),
                            .clicked = [update, k] { update(k); }};
            f.push_back(d);
        }
    }
    return f;
}

}  // namespace

TfrmGZXMSZ::TfrmGZXMSZ(QWidget* parent) : TfrmGZXMSZ(false, parent) {}

TfrmGZXMSZ::TfrmGZXMSZ(bool insuranceOnly, QWidget* parent) : TfrmBaseForm(parent), m_insuranceOnly(insuranceOnly)
{
    SetCaption(QStringLiteral("单位初始参数设置"));
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    BarAdd = AddToolItem(dxBarManager1, QStringLiteral("BarAdd"), QStringLiteral("初始化"), true, [this] { BarAddClick(); });
    BarSave = AddToolItem(dxBarManager1, QStringLiteral("BarSave"), QStringLiteral("保存"), true, [this] { BarSaveClick(); });
    if (insuranceOnly) {
        // offered, without an action
        AddToolItem(dxBarManager1, QStringLiteral("BarPrint"), QStringLiteral("打印"), true, [] {});
        AddToolItem(dxBarManager1, QStringLiteral("BarExport"), QStringLiteral("导出"), true, [] {});
    }
    BarReturn = AddToolItem(dxBarManager1, QStringLiteral("BarReturn"), QStringLiteral("退出"), true, [this] { BarReturnClick(); });
    FormLayout()->addWidget(dxBarManager1);

    auto* split = new QSplitter(this);
    FormLayout()->addWidget(split, 1);
    // the clients
    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("单位名称"), left));
    edtselectunitname = NewNamed<QLineEdit>(QStringLiteral("edtselectunitname"), left);
    filter->addWidget(edtselectunitname, 1);
    lv->addLayout(filter);
    ADOQueryUnit = new TQueryDataSet(this);
    cxGridUnit = NewNamed<TDataGrid>(QStringLiteral("cxGridUnit"), left);
    cxGridUnit->SetDataSet(ADOQueryUnit);
    cxGridUnit->SetColumns({{QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80, TGridColumn::Text, -1, false},
                            {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200}});
    lv->addWidget(cxGridUnit, 1);
    // Both signals lead to LoadUnitParams, which uses Params, cxGridItem and ADOQueryItem. Those
    // are created further down, so nothing in this constructor may fill the client grid or change
    // the filter text.
    connect(edtselectunitname, &QLineEdit::textChanged, this, [this] { RefreshData(); });
    connect(cxGridUnit, &TDataGrid::currentRowChanged, this, [this] { LoadUnitParams(); });

    // the items, the map and the defaults
    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), split);
    auto* importPage = new QWidget;
    cxPageControl1->addTab(importPage, QStringLiteral("导入参数设定"));
    // describeParams is a free function, so the window hands it a callback; each 更新 button then
    // calls UpdateKindClick with its own kind.
    Params = new TFieldBinding(QStringLiteral("E_UnitInfo"),
                               describeParams([this](const QString& k) { UpdateKindClick(k); }, insuranceOnly), this);
    auto* iv = new QVBoxLayout(importPage);
    ADOQueryItem = new TQueryDataSet(this);
    cxGridItem = NewNamed<TDataGrid>(QStringLiteral("cxGridItem"), importPage);
    cxGridItem->SetDataSet(ADOQueryItem);
    cxGridItem->SetColumns({{QStringLiteral("orderid"), QStringLiteral("项目编号"), 70, TGridColumn::Number},
                            {QStringLiteral("itemname"), QStringLiteral("项目名称"), 160, TGridColumn::Text, -1, true,
                             TGridColumn::Typed},
                            {QStringLiteral("ifuse"), QStringLiteral("是否启用"), 70, TGridColumn::Check, -1, true,
                             TGridColumn::Typed}});
    // Typed names and ticks stay pending in the grid until the whole window is saved.
    // LoadUnitParams must therefore settle them before it loads other items.
    cxGridItem->SetEditTarget(QStringLiteral("D_WageItem"), QStringLiteral("ID"), TEditWrite::OnSave);
    iv->addWidget(cxGridItem, 1);
    auto* note = new QLabel(QStringLiteral("注意：下面所设置的列与Excel中的列是一一对应的，行号要从0开始数，不设置的就写-1或者不写"),
                            importPage);
    note->setStyleSheet(QStringLiteral("color: red"));
    note->setWordWrap(true);
    iv->addWidget(note);
    auto* mapTabs = new QTabWidget(importPage);
    mapTabs->setObjectName(QStringLiteral("cxPageControl2"));
    auto* mapPage = new QWidget;
    mapTabs->addTab(mapPage, QStringLiteral("其他格式设定"));
    Params->Build(mapTabs, mapPage);
    iv->addWidget(mapTabs, 1);
    // the defaults go on a page of their own in the outer page control
    for (int i = mapTabs->count() - 1; i >= 0; --i) {
        if (mapTabs->tabText(i) == kOtherPage) {
            QWidget* page = mapTabs->widget(i);
            // removeTab takes the page off without deleting it, and addTab then gives it its new
            // parent. The loop runs downwards because removal shifts the later tabs: with tab 3
            // removed, the old tab 4 becomes 3 and an upward loop would step over it.
            mapTabs->removeTab(i);
            cxPageControl1->addTab(page, kOtherPage);
        } else if (mapTabs->tabText(i) == kBackPayPage) {
            // Every field on this page is hidden, so the tab would open on an empty page. It is
            // hidden rather than removed, which leaves its controls in place for the binding.
            mapTabs->setTabVisible(i, false);
        } else if (mapTabs->tabText(i) == kBasePage) {
            auto* hint = new QLabel(QStringLiteral("如果下列基数和应发工资相同，请把该列号指定到应发工资所在的列："));
            if (QFormLayout* form = Params->PageForm(kBasePage))
                form->insertRow(0, hint);
        }
    }
    split->setStretchFactor(1, 3);
}

// Gives an empty string when the list isn't open or has no current row. The callers take that as
// "no client": loading leaves the fields cleared, and initialising, saving and updating persons do
// nothing.
QString TfrmGZXMSZ::CurrentUnit() const
{
    const int row = cxGridUnit->CurrentRow();
    if (!ADOQueryUnit->Active() || row < 0 || row >= ADOQueryUnit->rowCount())
        return QString();
    return ADOQueryUnit->Value(row, QStringLiteral("UnitID")).toString();
}

void TfrmGZXMSZ::FormShow()
{
    TfrmBaseForm::FormShow();
    RefreshData();
    cxPageControl1->setCurrentIndex(0);
}

void TfrmGZXMSZ::RefreshData()
{
    const SqlFragment f = wageparams::UnitListSql(edtselectunitname->text(), m_insuranceOnly);
    ADOQueryUnit->SetSQL(f.sql, f.params);
    ADOQueryUnit->Open();
    if (ADOQueryUnit->rowCount() > 0)
        cxGridUnit->SetCurrentRow(0);
    // Called directly so that the right side is refreshed without relying on the grid to report a
    // row change. With an empty list SetCurrentRow isn't reached at all, and this call is what
    // clears the previous client's values.
    LoadUnitParams();
}

void TfrmGZXMSZ::LoadUnitParams()
{
    // Moving the row back below raises currentRowChanged, which leads here again. Without this
    // guard the nested call would try to settle the same edits a second time.
    if (m_returning)
        return;
    if (!cxGridItem->SettleEdits()) {
        // the items shown keep their edits: the client list goes back to them
        const int shown = m_shownUnit.isEmpty() ? -1 : ADOQueryUnit->Locate(QStringLiteral("UnitID"), m_shownUnit);
        if (shown >= 0) {
            m_returning = true;
            cxGridUnit->SetCurrentRow(shown);
            m_returning = false;
        }
        return;
    }
    const QString unit = CurrentUnit();
    // Set only once the edits are settled, so it names the client whose items are in the grid,
    // even while the selected row has already moved on.
    m_shownUnit = unit;
    ADOQueryItem->SetSQL(QStringLiteral("select * from D_WageItem where unitid=? order by orderid"), {unit});
    ADOQueryItem->Open();
    // Clearing comes before the test for an empty unit, so no value of the former client stays
    // behind. It also blanks fields for which the loaded values have no entry.
    Params->Clear();
    if (unit.isEmpty())
        return;
    const QHash<QString, QVariant> values = wageparams::LoadUnitParams(unit);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (isMapColumn(it.key())) {
            bool ok = false;   // NULL (no column) selects nothing
            // The stored value is read as text and trimmed: " 3 " gives 3 and ok is true, so the
            // combo shows the letter for 3. Text that isn't a whole number leaves ok false, and
            // the combo gets no letter.
            const int index = it.value().isNull() ? -1 : it.value().toString().trimmed().toInt(&ok);
            Params->SetValue(it.key(), ok ? wageparams::ColumnLetter(index) : QString());
        } else if (it.key() != QLatin1String("MainKeyField")) {
            // MainKeyField comes with the loaded values but isn't among the fields described for
            // the binding, where the key is shown through MainKeyName, so it is passed over.
            Params->SetValue(it.key(), it.value());
        }
    }
}

void TfrmGZXMSZ::BarAddClick()
{
    const QString unit = CurrentUnit();
    if (unit.isEmpty())
        return;
    QString error;
    switch (wageparams::InitWageItems(unit, &error)) {
    case wageparams::InitResult::HasItems:
        MsgBox(QStringLiteral("已经存在数据，不能初始化！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    case wageparams::InitResult::Failed:
        MsgBox(QStringLiteral("初始化失败，本次操作未做任何修改！") + QLatin1Char('\n') + error, QStringLiteral("错误！"),
               MB_OK | MB_ICONSTOP);
        return;
    // The reload brings the newly created items into the grid and fills the map and the defaults
    // again from storage.
    case wageparams::InitResult::Done: LoadUnitParams(); return;
    }
}

// Collects everything from the screen first, then checks it, then stores it in one call. Any
// return before SaveUnitParams leaves the stored settings and the pending edits as they were.
void TfrmGZXMSZ::BarSaveClick()
{
    const QString unit = CurrentUnit();
    if (unit.isEmpty())
        return;
    const QStringList letters = wageparams::ColumnLetters();
    wageparams::SaveInput in;
    in.mapOnly = m_insuranceOnly;
    in.mainKeyName = Params->Value(QStringLiteral("MainKeyName")).toString();
    in.dataRow = Params->Value(QStringLiteral("DataRow")).toString();
    // indexOf is the way back from letter to stored position: the third entry of the list gives 2,
    // and a text not in the list gives -1, the value the red note names for a column that isn't
    // set.
    for (const QString& c : wageparams::MapColumns())
        if (!m_insuranceOnly || c != QLatin1String("GHGBCol"))
            in.columns.insert(c, letters.indexOf(Params->Value(c).toString()));
    if (!m_insuranceOnly)
        for (const QString& k : InsureKinds())
            for (const QString& c : wageparams::DefaultColumns(k))
                in.defaults.insert(c, Params->Value(c).toString());
    const int nameColumn = cxGridItem->ColumnByField(QStringLiteral("itemname"));
    const int useColumn = cxGridItem->ColumnByField(QStringLiteral("ifuse"));
    // The dataset may have fetched only part of its rows, and rowCount covers just those. Without
    // this the items further down would be missing from the save.
    ADOQueryItem->FetchAll();
    // The ID comes from the dataset because the grid has no column for it; name and tick come from
    // the grid because only the grid knows the pending edits. Both are read with the same row
    // number, so the grid and the dataset must keep the same row order.
    for (int r = 0; r < ADOQueryItem->rowCount(); ++r)
        in.items.push_back({ADOQueryItem->Value(r, QStringLiteral("ID")).toLongLong(), cxGridItem->DisplayText(r, nameColumn),
                            cxGridItem->IsTicked(r, useColumn) ? QStringLiteral("1") : QStringLiteral("0")});
    const QString bad = wageparams::CheckSaveInput(in);
    if (!bad.isEmpty()) {
        MsgBox(bad, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QString error;
    // On failure the edits are neither discarded nor reloaded, so the clerk can correct the
    // entries and save again.
    if (!wageparams::SaveUnitParams(unit, in, &error)) {
        MsgBox(QStringLiteral("保存失败，本次操作未做任何修改！") + QLatin1Char('\n') + error, QStringLiteral("错误！"),
               MB_OK | MB_ICONSTOP);
        return;
    }
    // the items typed are stored with the rest: let go, not asked of again
    cxGridItem->DiscardEdits(TDropReason::StoredByWindow);
    // Reads the settings back, so the window shows what was stored. It has to follow DiscardEdits,
    // since LoadUnitParams starts by settling pending edits.
    LoadUnitParams();
    MsgBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmGZXMSZ::BarReturnClick() { Close(); }

void TfrmGZXMSZ::UpdateKindClick(const QString& kind)
{
    if (MsgBox(QStringLiteral("是否根据单位参数更新人员的相应参数？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
        IDOK)
        return;
    const QString unit = CurrentUnit();
    if (unit.isEmpty())
        return;
    // The values come from the fields on screen, not from storage, so defaults typed but not yet
    // saved are the ones applied to the persons. Only the columns of the given kind are sent.
    QHash<QString, QString> values;
    for (const QString& c : wageparams::DefaultColumns(kind))
        values.insert(c, Params->Value(c).toString());
    QString error;
    if (!wageparams::UpdatePersonsFromUnit(unit, kind, values, &error)) {
        // The ending of the error text tells a rejected entry from a failed update: the first is
        // shown as it is, the second under the failure heading. The wording in
        // UpdatePersonsFromUnit and this test must change together.
        if (error.endsWith(QStringLiteral("必须是数字！")))
            MsgBox(error, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        else
            MsgBox(QStringLiteral("更新失败，本次操作未做任何修改！") + QLatin1Char('\n') + error, QStringLiteral("错误！"),
                   MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(QStringLiteral("更新成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

/*
 * Supplies the common parts of the wage windows: toolbar, filters, calculation options, settlement
 * buttons and the handling of unsaved grid edits. Derived windows call the Build and Add methods
 * to create the widgets, which the other methods then use without null checks. Data runs from the
 * client row through TakeUnit and OpenWageLists to the current wage list, whose ID drives the row
 * filters and FilterRows. Before rows are reloaded, typed edits are settled first, and a refusal
 * leaves the shown rows in place.
 */
#include "wages/windows/wage_bench.h"

#include "forms/base/elided_label.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/like_pattern.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/list_lock.h"
#include "wages/windows/wage_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

using namespace wagewin;

TfrmWageBench::TfrmWageBench(QWidget* parent) : TfrmBaseForm(parent) {}

// Creates the toolbar in display order, so the order of the calls is the order on screen. The
// print entries take their captions and their action from the window that calls this.
void TfrmWageBench::BuildToolbar(const QStringList& printCaptions, const std::function<void(int)>& printItem,
                                 const std::function<void()>& afterImport)
{
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    FormLayout()->addWidget(dxBarManager1);
    dxBarButton3 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton3"), QStringLiteral("导入(&I)"), true,
                               [this] { dxBarButton3Click(); });
    // Runs at this point so that whatever the window adds lands between the import button and the
    // calculation menu.
    if (afterImport)
        afterImport();
    const auto subMenu = [this](const QString& name, const QString& caption) {
        QAction* item = AddToolItem(dxBarManager1, name, caption, true, {});
        auto* menu = new QMenu(this);
        item->setMenu(menu);
        // The item has no handler of its own, so a plain click must open its menu; InstantPopup
        // does that. The tool button exists once the action is on the bar, hence the lookup after
        // adding it.
        if (auto* b = qobject_cast<QToolButton*>(dxBarManager1->widgetForAction(item)))
            b->setPopupMode(QToolButton::InstantPopup);
        return menu;
    };
    QMenu* calc = subMenu(QStringLiteral("dxBarSubItem1"), QStringLiteral("费用计算"));
    dxBarButton13 = calc->addAction(QStringLiteral("费用计算"), this, [this] { dxBarButton13Click(); });
    dxBarButton13->setObjectName(QStringLiteral("dxBarButton13"));
    dxBarButton14 = calc->addAction(QStringLiteral("单位汇总计算"), this, [this] { dxBarButton14Click(); });
    dxBarButton14->setObjectName(QStringLiteral("dxBarButton14"));
    QMenu* print = subMenu(QStringLiteral("dxBarSubItem2"), QStringLiteral("打印"));
    // The members, the object names and printCaptions run in step. For i = 2 the action is stored
    // in dxBarButton6, takes the third caption and calls printItem(2). A caption list that is too
    // short gives empty captions, not a crash.
    QAction** items[] = {&dxBarButton8, &dxBarButton15, &dxBarButton6, &dxBarButton12,
                         &dxBarButton9, &dxBarButton10, &dxBarButton16};
    const char* names[] = {"dxBarButton8", "dxBarButton15", "dxBarButton6", "dxBarButton12",
                           "dxBarButton9", "dxBarButton10", "dxBarButton16"};
    for (int i = 0; i < 7; ++i) {
        *items[i] = print->addAction(printCaptions.value(i), this, [printItem, i] { printItem(i); });
        (*items[i])->setObjectName(QLatin1String(names[i]));
    }
    barsubmit = AddToolItem(dxBarManager1, QStringLiteral("barsubmit"), QStringLiteral("提交(U)"), true, [this] { barsubmitClick(); });
    dxBarButton1 = AddToolItem(dxBarManager1, QStringLiteral("dxBarButton1"), QStringLiteral("删除(&D)"), true,
                               [this] { dxBarButton1Click(); });
    barClose = AddToolItem(dxBarManager1, QStringLiteral("barClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });
}

QHBoxLayout* TfrmWageBench::BuildUnitFilter(QWidget* parent, const QString& buttonCaption)
{
    return unitFilterRow(parent, &edtselectunitname, &Image1, buttonCaption, 1);
}

QWidget* TfrmWageBench::BuildCalcOptions(const QString& panelName, QWidget* parent)
{
    auto* panel = NewNamed<QWidget>(panelName, parent);
    auto* ov = new QHBoxLayout(panel);
    ov->setContentsMargins(0, 0, 0, 0);
    ov->addWidget(new QLabel(QStringLiteral("计算项目："), panel));
    chkInsure = NewNamed<QCheckBox>(QStringLiteral("chkInsure"), QStringLiteral("保险"), panel);
    chkSDS = NewNamed<QCheckBox>(QStringLiteral("chkSDS"), QStringLiteral("所得税"), panel);
    chkFactWage = NewNamed<QCheckBox>(QStringLiteral("chkFactWage"), QStringLiteral("个人实发"), panel);
    // Insurance, tax and net pay start out checked, so a calculation covers the three unless the
    // clerk takes one out.
    for (QCheckBox* c : {chkInsure, chkSDS, chkFactWage}) {
        c->setChecked(true);
        ov->addWidget(c);
    }
    ov->addStretch();
    return panel;
}

void TfrmWageBench::AddRowFilters(QHBoxLayout* row, QWidget* parent)
{
    row->addWidget(new QLabel(QStringLiteral("选择二级单位"), parent));
    cmbSubUnitName = NewNamed<QComboBox>(QStringLiteral("cmbSubUnitName"), parent);
    row->addWidget(cmbSubUnitName);
    row->addWidget(new QLabel(QStringLiteral("选择部门"), parent));
    cmbDeptName = NewNamed<QComboBox>(QStringLiteral("cmbDeptName"), parent);
    row->addWidget(cmbDeptName);
    row->addWidget(new QLabel(QStringLiteral("姓名"), parent));
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), parent);
    row->addWidget(edtPrsName);
    // the count line gives way in a narrow window (its tool tip holds it whole)
    lblTip = NewNamed<TElidedLabel>(QStringLiteral("lblTip"), parent);
    lblTip->setStyleSheet(QStringLiteral("color: red"));
    row->addWidget(lblTip, 1);
    // activated fires on a choice by the user and not on changes made in code. That lets
    // FillRowFilters refill the boxes, and FilterRows put old choices back, without starting
    // another reload.
    connect(cmbSubUnitName, &QComboBox::activated, this, [this] { FilterRows(); });
    connect(cmbDeptName, &QComboBox::activated, this, [this] { FilterRows(); });
    // The name filter takes effect on Enter and not with each letter typed.
    connect(edtPrsName, &QLineEdit::returnPressed, this, [this] { FilterRows(); });
}

// Builds and arranges the buttons but connects no clicks; the caller has to do that.
QHBoxLayout* TfrmWageBench::BuildSettleButtons(QWidget* parent)
{
    auto* row = new QHBoxLayout;
    btnToCW = NewNamed<QPushButton>(QStringLiteral("btnToCW"), QStringLiteral("保险费转财务登记"), parent);
    btnTOLastMonth = NewNamed<QPushButton>(QStringLiteral("btnTOLastMonth"), QStringLiteral("保险费公司先垫付，下月扣除"), parent);
    cxButton1 = NewNamed<QPushButton>(QStringLiteral("cxButton1"), QStringLiteral("差额费用公司先垫付，下月扣除"), parent);
    for (QPushButton* b : {btnToCW, btnTOLastMonth, cxButton1})
        row->addWidget(b);
    row->addStretch();
    return row;
}

// Fixes the storage name from the caption at this moment, so a later caption change does not lose
// the layouts. Each grid is stored under that name plus its place in the list: the second one gets
// the caption followed by 2. Reordering the grids would therefore swap their saved layouts. With
// loadNow false nothing is loaded here, but FormClose still saves.
void TfrmWageBench::KeepGridLayouts(std::vector<TDataGrid*> grids, bool loadNow)
{
    m_layoutName = Caption();
    m_layoutGrids = std::move(grids);
    if (!loadNow)
        return;
    for (size_t i = 0; i < m_layoutGrids.size(); ++i)
        LoadBandedGridLayout(m_layoutGrids[i], m_layoutName + QString::number(i + 1));
}

void TfrmWageBench::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    for (size_t i = 0; i < m_layoutGrids.size(); ++i)
        SaveBandedGridLayout(m_layoutGrids[i], m_layoutName + QString::number(i + 1));
}

// An empty type means the full window, GZ or BX the restricted one. For any other text the result
// is false and *full is left unset, so the caller must test the result before using it.
bool TfrmWageBench::TypeMode(bool* full) const
{
    const QString t = edtType->text();
    if (t.isEmpty())
        *full = true;
    else if (t == QLatin1String("GZ") || t == QLatin1String("BX"))
        *full = false;
    else
        return false;
    return true;
}

// Copies the client of that row into the unit fields. If there is no such row, or it cannot be
// fetched, both fields keep the previous client and false is returned.
bool TfrmWageBench::TakeUnit(int row)
{
    if (row < 0 || !ADOQueryUnitList->EnsureRow(row))
        return false;
    edtUnitID->setText(cxGridUnit->DisplayText(row, cxGridUnit->ColumnByField(QStringLiteral("unitid"))));
    edtunitname->setText(cxGridUnit->DisplayText(row, cxGridUnit->ColumnByField(QStringLiteral("unitname"))));
    return true;
}

// Shows the client's rate with two decimals, so 3.5 appears as 3.50. Text that does not parse as a
// number shows as 0.00, which keeps the field from ending up blank.
void TfrmWageBench::LoadTieShui()
{
    const Decimal tieShui = Decimal::fromString(
        GetFieldValue(QStringLiteral("select tieshui from E_UnitInfo where UnitID=?"), {edtUnitID->text()}, QStringLiteral("0")));
    edtTieShui->setText(tieShui.isValid() ? tieShui.toString(2) : QStringLiteral("0.00"));
}

void TfrmWageBench::OpenWageLists(const QString& unitId)
{
    const SqlFragment f = wagebench::WageListsSql(unitId);
    ADOQueryGZ->SetSQL(f.sql, f.params);
    ADOQueryGZ->Open();
    // ListId reads the current row, so the first list is made current at once. A client without
    // lists leaves the grid without a row to pick.
    if (!ADOQueryGZ->IsEmpty())
        cxGridGZ->SetCurrentRow(0);
}

// Gives an empty string when no list is current, the field is unknown or the row cannot be
// fetched. Callers cannot tell these cases from a field that is really blank.
QString TfrmWageBench::ListValue(const QString& field) const
{
    const int row = cxGridGZ->CurrentRow();
    const int c = ADOQueryGZ->FieldIndex(field);
    if (row < 0 || c < 0 || !ADOQueryGZ->EnsureRow(row))
        return {};
    return VariantToText(ADOQueryGZ->Value(row, c));
}

QString TfrmWageBench::ListId() const
{
    return ListValue(QStringLiteral("WageListID"));
}

void TfrmWageBench::FillRowFilters(const QString& listId)
{
    for (auto [combo, column] : {std::pair{cmbSubUnitName, "SubUnitName"}, std::pair{cmbDeptName, "DeptName"}}) {
        combo->clear();
        combo->addItem(QStringLiteral("全部"));
        QSqlQuery q(Connection());
        // The column name is put into the text because a name cannot be bound; it comes from the
        // two literals above, never from input. If the query fails, the box keeps just 全部 and the
        // window stays usable.
        if (OpenQuery(q, QStringLiteral("select distinct %1 from B_MonthWage where WageListID=? order by %1").arg(QLatin1String(column)),
                      {listId}, nullptr, true))
            while (q.next())
                combo->addItem(q.value(0).toString());
        combo->setCurrentIndex(0);
    }
    // Remembers the filter that belongs to the rows being shown, so that FilterRows can return to
    // it. The typed name is not cleared here and counts as part of it.
    m_rowFilter = QStringList{cmbSubUnitName->currentText(), cmbDeptName->currentText(), edtPrsName->text()};
}

bool TfrmWageBench::PostGridEdits() { return SaveGridEdits(EditGrids()); }

// Settles typed edits before moving on, and gives up those that belong to lists no longer open. If
// list A was closed meanwhile and B is open, edits held for both end with A's discarded and B's
// saved. A true result means the grids have been settled and the caller may go on.
bool TfrmWageBench::SettleForClient()
{
    const std::vector<TDataGrid*> grids = EditGrids();
    if (SettleGridEdits(grids))
        return true;
    // The refusal has been told. Which lists can no longer take what was
    // typed in them: the list grid's rows are the lists, the other grids'
    // rows are the shown list's. A list whose state could not be read keeps
    // its edits (nothing is let go on a failed read).
    QHash<QString, bool> closed;   // list -> no longer open
    // Remembers the answer per list, so a list held in several grids is read once and judged the
    // same way each time. A failed read is kept as "not closed" and also raises the flag, which
    // later stops the discarding.
    const auto notOpen = [&closed](const QString& list, bool* failed) {
        const auto it = closed.constFind(list);
        if (it != closed.constEnd())
            return *it;
        const listlock::ListState s = listlock::ReadList(list);
        if (!s.read)
            *failed = true;
        return closed[list] = s.read && !s.open();
    };
    bool failed = false;
    std::vector<std::pair<TDataGrid*, QStringList>> drops;
    for (TDataGrid* g : grids) {
        if (!g->HasHeldEdits())
            continue;
        QStringList keys;
        // In the list grid each held key is itself a list and is judged alone. In the other grids
        // the rows share the shown list, so their edits go or stay together.
        if (g == cxGridGZ) {
            for (const QString& list : g->HeldKeys())
                if (notOpen(list, &failed))
                    keys << list;
        } else if (!m_shownList.isEmpty() && notOpen(m_shownList, &failed)) {
            keys = g->HeldKeys();
        }
        if (!keys.isEmpty())
            drops.emplace_back(g, keys);
    }
    // Nothing has been discarded up to this point, which is why the drops are collected first. An
    // empty collection means the refusal had another cause than a closed list, so the edits stay
    // for the clerk to correct.
    if (failed || drops.empty())
        return false;
    for (const auto& [g, keys] : drops)
        g->DiscardEdits(TDropReason::StoredNowhere, keys);
    // what was typed in the lists still open is written as the clerk asked
    return SaveGridEdits(grids);
}

// Reloads the wage rows of the current list under the three filters. Edits are settled beforehand,
// but just in grids showing ADOQueryliu, as it is the one dataset reopened here.
void TfrmWageBench::FilterRows()
{
    std::vector<TDataGrid*> rows;
    for (TDataGrid* g : EditGrids())
        if (g->DataSet() == ADOQueryliu)
            rows.push_back(g);
    if (!SettleGridEdits(rows)) {
        // The rows on screen still match the old filter, so the boxes go back to it. Before the
        // first fill there is no remembered filter, hence the size test.
        if (m_rowFilter.size() == 3) {
            cmbSubUnitName->setCurrentText(m_rowFilter[0]);
            cmbDeptName->setCurrentText(m_rowFilter[1]);
            edtPrsName->setText(m_rowFilter[2]);
        }
        return;
    }
    QString L = ListId();
    if (L.isEmpty())
        L = QStringLiteral("111");
    // Each condition adds its placeholder and its parameter together, which keeps both in the same
    // order. With a sub-unit chosen, the department at 全部 and a name typed, the parameters are
    // list, sub-unit, name pattern.
    QString sql = QStringLiteral("select * from B_MonthWage where WageListID=?");
    SqlParams p{L};
    if (cmbSubUnitName->currentText() != QStringLiteral("全部")) {
        sql += QStringLiteral(" and SubUnitName=?");
        p << cmbSubUnitName->currentText();
    }
    if (cmbDeptName->currentText() != QStringLiteral("全部")) {
        sql += QStringLiteral(" and DeptName=?");
        p << cmbDeptName->currentText();
    }
    if (!edtPrsName->text().isEmpty()) {
        // Infix finds the typed text anywhere in the name. The escape clause belongs with
        // LikeText, so that a typed % or _ counts as an ordinary character.
        sql += QStringLiteral(" and PrsName like ?") + LikeEscapeClause();
        p << LikeText(edtPrsName->text(), LikeMatch::Infix);
    }
    ADOQueryliu->SetSQL(sql, p);
    ADOQueryliu->Open();
    m_rowFilter = QStringList{cmbSubUnitName->currentText(), cmbDeptName->currentText(), edtPrsName->text()};
}

bool TfrmWageBench::NeedUnit()
{
    if (edtUnitID->text().isEmpty()) {
        info(wagebench::kNoUnit);
        return false;
    }
    return true;
}

// Rejects a field that is empty or holds just spaces. It does not check that the text is a number.
bool TfrmWageBench::NeedTieShui()
{
    if (edtTieShui->text().trimmed().isEmpty()) {
        info(wagebench::kNoTieShui);
        return false;
    }
    return true;
}

// The icon depends on the exact message text, since Outcome is asked here for nothing but ok and
// message. Rewording that sentence where it is produced would turn the stop icon into a plain
// exclamation mark.
void TfrmWageBench::ShowSettled(const wagebench::Outcome& r)
{
    const QString hint = QStringLiteral("提示");
    if (r.ok)
        info(r.message);
    else if (r.message == QStringLiteral("提交失败,请稍候继续！"))
        MsgBox(r.message, hint, MB_OK | MB_ICONSTOP);
    else
        MsgBox(r.message, hint, MB_OK | MB_ICONEXCLAMATION);
}

// Copies the current client and list into an import window's fields. The list ID is empty when no
// list is current, and later changes of selection do not reach the copied text.
void TfrmWageBench::PrefillImport(QLineEdit* unitName, QLineEdit* unitId, QLineEdit* listId) const
{
    unitName->setText(edtunitname->text());
    unitId->setText(edtUnitID->text());
    listId->setText(ListId());
}

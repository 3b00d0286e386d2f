#include "forms/base/list_form.h"

#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}
}  // namespace

TfrmListForm::TfrmListForm(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("列表窗口基类"));
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dxBarManager1->setMovable(false);
    dxBarManager1->setFloatable(false);
    FormLayout()->addWidget(dxBarManager1);

    auto item = [this](const char* name, const char* caption, bool visible, void (TfrmListForm::*handler)()) {
        return AddToolItem(dxBarManager1, QString::fromUtf8(name), QString::fromUtf8(caption), visible,
                           [this, handler] { (this->*handler)(); });
    };
    bbSelect = item("bbSelect", "选择", false, &TfrmListForm::bbSelectClick);
    bbSearch = item("bbSearch", "查询", false, &TfrmListForm::bbSearchClick);
    bbAll = item("bbAll", "全部", false, &TfrmListForm::bbAllClick);
    bbAdd = item("bbAdd", "增加", true, &TfrmListForm::bbAddClick);
    bbSub = item("bbSub", "分类", false, &TfrmListForm::bbSubClick);
    bbEdit = item("bbEdit", "修改", true, &TfrmListForm::bbEditClick);
    bbSave = item("bbSave", "保存", false, &TfrmListForm::bbSaveClick);
    bbDel = item("bbDel", "删除", true, &TfrmListForm::bbDelClick);
    bbRefresh = item("bbRefresh", "刷新", true, &TfrmListForm::bbRefreshClick);
    dxBarManager1->addSeparator();
    bbCopy = item("bbCopy", "复制", false, &TfrmListForm::bbCopyClick);
    bbPrint = item("bbPrint", "打印", true, &TfrmListForm::bbPrintClick);
    bbDetaled = item("bbDetaled", "明细", false, &TfrmListForm::bbDetaledClick);
    bbFind = item("bbFind", "查找", true, &TfrmListForm::bbFindClick);
    bbFilter = item("bbFilter", "过滤", false, &TfrmListForm::bbFilterClick);
    bbSetCol = item("bbSetCol", "配置列", true, &TfrmListForm::bbSetColClick);
    bbAllSelect = item("bbAllSelect", "全选", false, &TfrmListForm::bbAllSelectClick);
    bbAlldel = item("bbAlldel", "全删", false, &TfrmListForm::bbAlldelClick);
    bbSaveAs = item("bbSaveAs", "导出", true, &TfrmListForm::bbSaveAsClick);
    bbExit = item("bbExit", "退出", true, &TfrmListForm::bbExitClick);

    PrintMenu = AddPrintMenu(bbPrint, dxBarManager1);
    auto menuItem = [this](const char* name, const char* caption, void (TfrmListForm::*handler)()) {
        auto* a = PrintMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    pbbPrint = menuItem("pbbPrint", "报表打印", &TfrmListForm::pbbPrintClick);
    pbbPrintView = menuItem("pbbPrintView", "打印预览", &TfrmListForm::pbbPrintViewClick);
    pbbPrintCustom = menuItem("pbbPrintCustom", "自定义打印", &TfrmListForm::pbbPrintCustomClick);
    pbbPrintInit = menuItem("pbbPrintInit", "初始化报表", &TfrmListForm::pbbPrintInitClick);
    ChartMenu = new QMenu(this);
    ChartMenu->setObjectName(QStringLiteral("ChartMenu"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    FormLayout()->addWidget(Panel1, 1);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    cxGrid = new TDataGrid(Panel1);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGridDBTableView = cxGrid->View();
    cxGridDBTableView->setObjectName(QStringLiteral("cxGridDBTableView"));
    panelLayout->addWidget(cxGrid);
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
    connect(cxGridDBTableView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { cxGridDBTableViewDataControllerSortingChanged(); });
}

TfrmListForm::~TfrmListForm() = default;

void TfrmListForm::Describe(const TListDescription& d)
{
    m_description = d;
    m_described = true;
    if (!d.caption.isEmpty())
        SetCaption(d.caption);
    FTableName = d.table;
    FKeyField = d.key.isEmpty() ? QStringLiteral("ID") : d.key;
    cxGrid->SetColumns(d.columns);
    std::vector<TGridSummary> summaries{{QString(), TGridSummary::Count}};
    summaries.insert(summaries.end(), d.summaries.begin(), d.summaries.end());
    cxGrid->SetSummaries(summaries);
    cxGrid->SetBands(d.bands);
    for (const QString& name : d.show)
        if (QAction* a = ToolItem(name))
            a->setVisible(true);
    for (const QString& name : d.hide)
        if (QAction* a = ToolItem(name))
            a->setVisible(false);
    for (const TListAction& extra : d.actions) {
        auto* a = new QAction(extra.caption, this);
        a->setObjectName(extra.name);
        a->setToolTip(extra.caption);
        if (extra.onClick)
            connect(a, &QAction::triggered, this, [f = extra.onClick] { f(); });
        dxBarManager1->insertAction(bbExit, a);
    }
}

QAction* TfrmListForm::ToolItem(const QString& name) const
{
    for (QAction* a : dxBarManager1->actions())
        if (a->objectName() == name)
            return a;
    for (QAction* a : PrintMenu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QVariant TfrmListForm::CurrentKey() const
{
    const int row = cxGrid->CurrentRow() >= 0 ? cxGrid->CurrentRow() : 0;
    return ADOQuery->Value(row, FKeyField);
}

bool TfrmListForm::TableAndKeyUsable() const
{
    return isIdentifier(FTableName) && isIdentifier(FKeyField);
}

// ---- handlers ----

void TfrmListForm::FormCreate()
{
    FTableName.clear();
    FKeyField = QStringLiteral("ID");
}

void TfrmListForm::FormShow()
{
    TfrmBaseForm::FormShow();
    ADOQuery->SetSQL(QStringLiteral("select * from ") + FTableName);
    if (!m_described)
        return;
    if (!m_description.sql.isEmpty())
        ADOQuery->SetSQL(m_description.sql, m_description.params);
    if (m_description.openOnShow && !FTableName.isEmpty())
        ADOQuery->Open();
    if (m_description.keepLayout && !m_layoutLoaded) {
        m_layoutLoaded = true;
        LoadGridLayout(cxGrid, FColumnSection);
    }
}

void TfrmListForm::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    if (!m_described)
        return;
    if (m_description.keepLayout && !FColumnSection.isEmpty())
        SaveGridLayout(cxGrid, FColumnSection);
    if (m_description.freeOnClose)
        action = TCloseAction::caFree;
}

void TfrmListForm::bbSelectClick() { accept(); }

void TfrmListForm::bbAllClick()
{
    ADOQuery->SetSQL(QStringLiteral("select * from ") + FTableName);
    ADOQuery->Open();
}

void TfrmListForm::bbEditClick() {}

// The grid does not edit rows in place, so there is never a row to post.
void TfrmListForm::bbSaveClick() {}

void TfrmListForm::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || !TableAndKeyUsable())
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    ExecSQLCmd(QStringLiteral("delete from %1 where %2=?").arg(FTableName, FKeyField), {CurrentKey()});
    const int recNo = cxGrid->CurrentRow() + 1;
    ADOQuery->Requery();
    if (recNo > 0 && ADOQuery->EnsureRow(recNo - 1))
        cxGrid->SetCurrentRow(recNo - 1);
}

// Deletes the rows the list holds (its statement and filter), never rows of
// the table that the list does not show.
void TfrmListForm::bbAlldelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || !TableAndKeyUsable())
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL) != IDOK)
        return;
    const int keyField = ADOQuery->FieldIndex(FKeyField);
    if (keyField >= 0) {
        const int count = ADOQuery->RecordCount();
        SqlParams keys;
        keys.reserve(count);
        for (int row = 0; row < count; ++row)
            keys << ADOQuery->Value(row, keyField);
        TransactionGuard guard;
        bool ok = true;
        constexpr int Chunk = 200;
        for (int first = 0; ok && first < keys.size(); first += Chunk) {
            const SqlParams part = keys.mid(first, Chunk);
            QStringList marks;
            for (int i = 0; i < part.size(); ++i)
                marks << QStringLiteral("?");
            ok = ExecSQLCmd(QStringLiteral("delete from %1 where %2 in (%3)").arg(FTableName, FKeyField, marks.join(QLatin1Char(','))),
                            part);
        }
        if (ok)
            guard.commit();
    }
    ADOQuery->Requery();
}

void TfrmListForm::bbCopyClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || !TableAndKeyUsable())
        return;
    QStringList fields;
    for (const QString& f : ADOQuery->FieldNames())
        if (f.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 && isIdentifier(f))
            fields << f;
    const QString list = fields.join(QLatin1Char(','));
    ExecSQLCmd(QStringLiteral("insert into %1 (%2) select %2 from %1 where %3=?").arg(FTableName, list, FKeyField),
               {CurrentKey()});
    ADOQuery->Requery();
    const QString newKey = GetFieldValue(QStringLiteral("select max(%1) from %2").arg(FKeyField, FTableName), QString());
    const int row = ADOQuery->Locate(FKeyField, newKey);
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
}

void TfrmListForm::bbRefreshClick()
{
    if (ADOQuery->Active())
        ADOQuery->Requery();
}

void TfrmListForm::bbPrintClick()
{
    const QString sort = cxGrid->SortText();
    if (!sort.isEmpty())
        ADOQuery->SetSort(sort);
    pbbPrintViewClick();
}

void TfrmListForm::pbbPrintClick() { PrintGrid(2); }
void TfrmListForm::pbbPrintViewClick() { PrintGrid(1); }
void TfrmListForm::pbbPrintCustomClick() { PrintGrid(3); }
void TfrmListForm::pbbPrintInitClick() { PrintGrid(4); }

void TfrmListForm::PrintGrid(int mode)
{
    cxGrid->PublishShownColumns();   // a list without a stored layout prints as its grid shows it
    if (PrintReportHook hook = GetPrintReportHook())
        hook(ADOQuery, mode, FReportName);
}

void TfrmListForm::bbFindClick() { FindInGrid(cxGrid, FFindText, FFindColumn); }
void TfrmListForm::bbFilterClick() { FilterGrid(cxGrid); }
void TfrmListForm::bbSetColClick() { CustomizeColumns(FColumnSection, cxGrid); }
void TfrmListForm::bbSaveAsClick() { ExportGrid(cxGrid); }
void TfrmListForm::bbExitClick() { Close(); }

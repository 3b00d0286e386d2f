#pragma once
#include "archives/logic/arch_kpi.h"
#include "accounts/windows/kpi_create_form.h"
#include "forms/base/mainten_form.h"
#include "forms/sheets/book_import_form.h"

class ModuleWindowRegistry;
class QLineEdit;
class TDataGrid;
class TKpiConditions;

// The banded grid of the monthly archive figures: the client, the persons
// (archive stock only), the opening stock, what came in, what left, the
// closing stock, and for the deposited stock the regularised, received and
// new regular archives; the footer counts the clients and sums the counts.
namespace archkpigrid {
void Setup(TDataGrid* grid, archkpi::Kind kind, bool openingTyped = false);
}

// The generation windows: 初始化, 全部生成, 单个生成, 保存 (typed first-month
// figures), 计算期末, 导出, and for the deposited stock 导入期初.
class TfrmArchKpiCreate : public TKpiCreateForm
{
    Q_OBJECT
public:
    TfrmArchKpiCreate(archkpi::Kind kind, QWidget* parent);

    QAction* bbImport = nullptr;   // 导入期初 (deposited stock)

    void LoadMonthRows() override;
    archkpi::MonthFilter Filter() const;
    bool OpeningTyped() const { return m_openingTyped; }

public Q_SLOTS:
    void bbSearchClick() override;    // 初始化
    void bbSaveClick() override;      // 全部生成
    void bbDelClick() override;       // 单个生成
    void bbFilterClick() override;    // 计算期末
    void bbRefreshClick() override;   // 保存
    void bbFindClick() override        // 导入期初 (deposited stock)
    {
        if (bbImport)
            bbImportClick();
    }
    void bbImportClick();

private:
    archkpi::Kind m_kind;
    bool m_openingTyped = false;
};

class TfrmUnitMonthArchKPICreate : public TfrmArchKpiCreate
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthArchKPICreate(QWidget* parent = nullptr) : TfrmArchKpiCreate(archkpi::Kind::Arch, parent) {}
};

class TfrmUnitMonthArchedKPICreate : public TfrmArchKpiCreate
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthArchedKPICreate(QWidget* parent = nullptr) : TfrmArchKpiCreate(archkpi::Kind::Arched, parent) {}
};

// The report windows: 查询, 打印, 打印预览 (报表打印), 自定义打印, 导出.
class TfrmArchKpiReport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    TfrmArchKpiReport(archkpi::Kind kind, QWidget* parent);

    TKpiConditions* conditions = nullptr;
    QLineEdit* edtMonth = nullptr;
    TDataGrid* cxGrid = nullptr;

    void LoadMonthRows();

public Q_SLOTS:
    void bbSearchClick() override { LoadMonthRows(); }
    void bbPrintClick() override { print(false); }
    void pbbPrintViewClick() override { print(false); }
    void pbbPrintCustomClick() override { print(true); }
    void bbSaveAsClick() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void print(bool design);
    archkpi::Kind m_kind;
    bool m_shown = false;
};

class TfrmUnitMonthArchKPI : public TfrmArchKpiReport
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthArchKPI(QWidget* parent = nullptr) : TfrmArchKpiReport(archkpi::Kind::Arch, parent) {}
};

class TfrmUnitMonthArchedKPI : public TfrmArchKpiReport
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthArchedKPI(QWidget* parent = nullptr) : TfrmArchKpiReport(archkpi::Kind::Arched, parent) {}
};

// "KPI初始数据导入": the deposited stock's opening figures from a sheet into
// the rows the generation window lists (its filter).
class TfrmKPIInitArchedImport : public TfrmBookImport
{
    Q_OBJECT
public:
    explicit TfrmKPIInitArchedImport(QWidget* parent = nullptr);

    archkpi::MonthFilter filter;   // the generation window's conditions

public Q_SLOTS:
    void bbSaveClick() override;   // 导入
};

void RegisterArchiveKpiWindows(ModuleWindowRegistry& registry);

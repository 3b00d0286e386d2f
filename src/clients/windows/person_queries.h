#pragma once
#include "forms/base/search_form.h"
#include "forms/base/mainten_form.h"
#include "foundation/lookups.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDateEdit;
class TFrameMoreSearch;
class TPersonArchPage;
class TPersonInfoTabs;

// The person query "个人信息查询" over every person of the ledger (no entry
// state, no operator scope).
class TfrmPersonSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPersonSearch(QWidget* parent = nullptr);

    QRadioButton *r1 = nullptr, *r2 = nullptr, *chkall = nullptr;
    QComboBox *cmbChargeBy = nullptr, *edtsex = nullptr, *cmbWorkStation = nullptr, *cmbPolityVisage = nullptr,
              *edtContractType = nullptr, *edtLaborform = nullptr, *cmbArchNeed = nullptr, *cmbArchType = nullptr,
              *edtUnitSource = nullptr;
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtprsname = nullptr, *edtNL1 = nullptr, *edtNL2 = nullptr,
              *edtPrsCode = nullptr, *edtInsureCode = nullptr;
    QPushButton* btnSelectUnit = nullptr;
    TFrameMoreSearch* FrameMoreSearch1 = nullptr;
    TDataGrid *cxGridContract = nullptr, *cxGridKPI = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    TPersonInfoTabs* InfoTabs = nullptr;
    TPersonArchPage* ArchPage = nullptr;

    // The statement of the conditions as they stand (nothing when a
    // condition cannot be read; the frame has said why).
    bool BuildQuery(SqlFragment& q);

public Q_SLOTS:
    void bbSearchClick() override;
    void btnSelectUnitClick();

private:
    void showDetails();
    QString m_kpiSql;   // the person's statement lines, newest month first
};

// Working-years statistics "人员工作年限统计".
class TfrmPrsWorkYearStat : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsWorkYearStat(QWidget* parent = nullptr);

    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtdeptname = nullptr, *edtdeptid = nullptr,
              *edtYearCount = nullptr;
    QRadioButton *rad_All = nullptr, *rad_1 = nullptr, *rad_2 = nullptr;
    TDateEdit *edtjzdate1 = nullptr, *edtjzdate2 = nullptr;
    QComboBox* cmbChargeBy = nullptr;
    QPushButton *btnSelectUnit = nullptr, *btnSelectDept = nullptr;

    bool BuildQuery(SqlFragment& q);

public Q_SLOTS:
    void bbSearchClick() override;
};

// Custom person items "人员自定义项目设置": the titles of other1..other20.
class TfrmPersonItemSet : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmPersonItemSet(QWidget* parent = nullptr);

    TDataGrid* cxGrid = nullptr;   // the items, typed in place and held until 保存
    void LoadItems();

public Q_SLOTS:
    void bbSaveClick() override;

private:
    QString m_saveError;
};

// The "/"-joined codes of the multi-select company picker as a bound list
// condition "UnitID in (?,...)"; nothing for no code.
SqlFragment UnitListCondition(const QString& joinedCodes, const QString& column = QStringLiteral("UnitID"));

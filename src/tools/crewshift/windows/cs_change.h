#pragma once
#include "forms/base/base_form.h"
#include "forms/grid/data_grid.h"
#include "tools/crewshift/logic/change_register.h"
#include "tools/crewshift/logic/sheet_import.h"

#include <QList>
#include <array>
#include <memory>

class QAction;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QHBoxLayout;
class TQueryDataSet;
class TSpreadsheetView;
class QPlainTextEdit;
class QSpinBox;

// The change register's main window ("人员保险增减变化登记"): the client list
// and the natural month on the left, the client's change rows of the month
// in four tabs on the right.
class TfrmCSChange : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmCSChange(QWidget* parent = nullptr);

    // The operator the register works as (from the start ticket).
    QString OperatorCode;
    bool OperatorIsAdmin = false;

    // ---- left ----
    QLineEdit* edtselectunitname = nullptr;
    QLineEdit* edtTheMonth = nullptr;
    TQueryDataSet* qryUnit = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    // ---- top ----
    QLineEdit* edtunitname = nullptr;
    QLineEdit* edtUnitID = nullptr;
    QHBoxLayout* pnlImport = nullptr;   // the spreadsheet import's controls
    QPushButton* btnLoadLastMonth = nullptr;
    QVBoxLayout* pnlSheet = nullptr;    // the sheet area above the tabs
    // ---- the sheet import ----
    QLineEdit* edit_path = nullptr;
    QPushButton* btnChooseFile = nullptr;   // 选择
    QSpinBox* edtFromRow = nullptr;
    QRadioButton *rad_Add = nullptr, *rad_Del = nullptr, *rad_BasicChange = nullptr;
    QPushButton *btnImport = nullptr, *btnDelImport = nullptr, *btnBasicChange = nullptr;
    TSpreadsheetView* ssExcel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;   // the error list
    QPlainTextEdit* Memo2 = nullptr;   // the result log (hidden)
    // ---- tabs ----
    QTabWidget* cxPageControl1 = nullptr;
    struct Page {
        crewshift::ChangeTab tab;
        QWidget* sheet = nullptr;
        QPushButton *btnAdd = nullptr, *btnDel = nullptr, *btnSave = nullptr;
        std::array<QRadioButton*, 6> kinds{};   // none on 人员减少变化
        TQueryDataSet* ds = nullptr;
        TDataGrid* grid = nullptr;
        QString shownKind;   // the kind whose rows the grid shows
    };
    std::array<Page, 4> pages;
    Page& page(crewshift::ChangeTab tab) { return pages[size_t(tab)]; }
    // ---- toolbar, status ----
    QAction* bbLoadChange = nullptr;
    QAction* barClose = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;

    QString UnitID() const;
    QString TheMonth() const;
    // The kind checked on a per-kind tab (the first checked, A01 when none).
    QString KindOf(crewshift::ChangeTab tab) const;

    // Reopens the change grids of the client for the month; every per-kind
    // tab goes back to the first kind.
    void LoadUnitChanges(const QString& unitId);
    // Reopens one tab's grid for its kind.
    void LoadPage(crewshift::ChangeTab tab);

    // ---- handlers ----
    void LoadUnitList(bool searched);
    void cxGridUnitCellClick();
    void edtTheMonthChange();
    void cxPageControl1Change();
    void btnAddClick(crewshift::ChangeTab tab);
    void btnDelClick(crewshift::ChangeTab tab);
    void btnSaveClick();
    void bbLoadChangeClick();
    void btnLoadLastMonthClick();
    void edit_pathButtonClick();
    // Loads a workbook into the sheet area and sets the import's kind from its path.
    bool LoadSheetFile(const QString& fileName);
    crewshift::SheetKind ImportKind() const;
    void ShowImportKind(crewshift::SheetKind kind);
    void ImportClick(crewshift::SheetKind kind);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void buildPage(crewshift::ChangeTab tab, const QString& caption);
    std::vector<TGridColumn> columnsOf(crewshift::ChangeTab tab, const QString& kind) const;
    bool writeRow(crewshift::ChangeTab tab, const QString& key, const QHash<QString, QString>& fields, QString* refusal);
    void carryOver(crewshift::CarryFrom from);
    bool unitAndMonthGiven();
    void setRemovalRowLock(int row);

    bool m_saving = false;
    QString m_refusal;   // a row writer's refusal during 保存
};

// The register's start after the program's set-up: connects (the start
// message and nothing when that fails), redeems the start ticket (nothing,
// silently, without a good one) and makes the main window, created but not
// shown.
std::unique_ptr<TfrmCSChange> StartCrewshift();
// The whole program: set-up, start, the window maximised until it closes.
int RunCrewshift();

#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QLabel;
class QProgressBar;
class TFrameSingleSearch;
struct PrsInsureFilter;
class TSpreadsheetView;

// "<kind>人员信息": the persons on the job with their settings in one kind,
// corrected in the grid (held until 保存) or from a spreadsheet.
class TfrmPrsInsureSet : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmPrsInsureSet(QWidget* parent = nullptr);

    QString InsureType() const;
    // The persons listed now (the import changes only these).
    QStringList ListedPersons();

    QLineEdit* edtInsureType = nullptr;
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QTabWidget* pcLeft = nullptr;
    QLineEdit* edtUnitFilter = nullptr;
    QListWidget* lstUnit = nullptr;
    QCheckBox* chkInsured = nullptr;
    QLineEdit *edtPrsName = nullptr, *edtPrsCode = nullptr, *edtUnitName = nullptr, *edtUnitInsureCode = nullptr,
              *edtPrsInsureCode = nullptr;
    QPushButton* edtUnitNameButton = nullptr;   // the client picker of 派往单位
    QLineEdit* edtUnitID = nullptr;             // the picked clients' keys, "/"-joined (hidden)
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;   // 自定义查询
    QCheckBox* chkInsured2 = nullptr;
    QPushButton *btnSearch = nullptr, *btnClear = nullptr;

public Q_SLOTS:
    void bbSaveClick() override;
    void bbSaveAsClick() override;
    void bbImportClick();
    void rbType1Click();
    void lstUnitClick();
    void btnSearchClick();
    void btnClearClick();
    void edtUnitNamePropertiesButtonClick();
    void LoadUnits();

protected:
    // coupled: the A04 window, with the coupled contribution's unit rate and
    // the household kind, and no import.
    TfrmPrsInsureSet(QWidget* parent, bool coupled);
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool m_coupled = false;
    void applyKind(const QString& kind);
    // The save question before a new list is loaded; false: stay.
    bool loadPersons(const PrsInsureFilter& filter);
    void gridCellEdited(int row, int column);
    QString m_kind;
    QString m_shownUnit;   // the client whose persons are listed (none: a search's)
};

// "市社保人员信息": the A04 persons' settings with the coupled contribution's
// unit rate.
class TfrmPrsInsureA04Set : public TfrmPrsInsureSet
{
    Q_OBJECT
public:
    explicit TfrmPrsInsureA04Set(QWidget* parent = nullptr) : TfrmPrsInsureSet(parent, true) {}
};

// "保险人员信息导入": the settings of the caller's listed persons from a sheet.
class TfrmPrsInsureSetImport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmPrsInsureSetImport(QWidget* parent = nullptr);
    // The kind and the persons the caller lists.
    void SetList(const QString& insureId, const QStringList& prsIds);

    QLineEdit* edtFilePath = nullptr;
    QPushButton* btnBrowse = nullptr;
    TSpreadsheetView* ssExcel = nullptr;       // the chosen sheet
    QProgressBar* cxProgressBar1 = nullptr;   // shown while importing
    QAction* bbImport = nullptr;

public Q_SLOTS:
    void btnBrowseClick();
    void bbImportClick();

private:
    // Loads a file into the sheet view; false (the error shown) when it cannot be read.
    bool loadSheet(const QString& file);
    void showProgress(int done, int total);
    QString m_kind;
    QStringList m_listed;
    QString m_loadedFile;
};

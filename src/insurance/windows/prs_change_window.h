#pragma once
#include "forms/base/base_form.h"
#include "forms/grid/data_grid.h"
#include "insurance/logic/prs_change.h"

#include <QStringList>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class TQueryDataSet;

// The one base of the per-kind person change windows (applications, review,
// confirmation, reversal, browser). A window says which rows it lists, which
// search fields and grid columns it shows and which toolbar items it has;
// the base holds the kind (`edtInsureType`), the kind chooser
// (`pnlInsureTypeSel`, `rbType1`..`rbType6`), the search, the ticks (kept in
// the window, never stored) and the run of a step over the ticked rows.
class TfrmPrsChangeWindow : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPrsChangeWindow(QWidget* parent = nullptr);

    QString InsureType() const;

    // ---- designed components ----
    QLineEdit* edtInsureType = nullptr;
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QLineEdit* edtUnitName = nullptr;
    QLineEdit* edtUnitID = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QLineEdit* edtUnitInsureCode = nullptr;
    QLineEdit* edtWageMonth = nullptr;
    QComboBox* cmbAddDelType = nullptr;
    QComboBox* cmbChangeType = nullptr;
    QComboBox* cmbInsureSubType = nullptr;
    QLineEdit* edtPrsCode = nullptr;
    QComboBox* cmbPrs = nullptr;
    QLabel* lblChargeBy = nullptr;
    QComboBox* cmbChargeBy = nullptr;
    QCheckBox* chkSucceed = nullptr;
    QPushButton* btnSearch = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    TQueryDataSet* ADOQuery = nullptr;
    TDataGrid* cxGrid = nullptr;

    Q_INVOKABLE void InitInsureType();

public Q_SLOTS:
    void rbType1Click();
    virtual void btnSearchClick();
    void edtUnitNamePropertiesButtonClick();
    void btnAllDoClick();
    virtual void btnExportClick();
    void tbSaveClick();
    void tbCloseClick();

protected:
    // What differs between the change windows.
    struct Shape {
        QString title;                           // after the kind's name
        prschange::ListState state = prschange::ListState::Any;
        bool stateName = false;                  // the browser's StateName column
        QStringList fields;                      // search fields shown, by objectName
        QString direction;                       // a fixed 增加 / 减少, or empty
        TEditWrite editWrite = TEditWrite::OnSave;
        bool unitCodeOfKind = false;             // the unit code filter on Unit<kind>Code
    };
    virtual Shape WindowShape() const = 0;
    // The grid columns for the kind (captions and drop-downs follow it).
    virtual std::vector<TGridColumn> KindColumns(const QString& kind) const = 0;
    // Extra set-up of the kind (search lists), before the search.
    virtual void KindSetUp(const QString& kind) { Q_UNUSED(kind); }

    // A toolbar item of this window.
    QAction* AddItem(const QString& name, const QString& caption, std::function<void()> handler);
    // The IDs of the ticked rows.
    QStringList TickedIds() const;
    // Runs a step over the ticked rows in one transaction, after writing the
    // held grid edits (saveFirst) in the same transaction; on success lists
    // again and returns to the former row. The held edits survive a failure.
    bool RunStep(const std::function<prschange::ChangeOutcome(const QString&, const QStringList&)>& step, bool saveFirst);
    // "保险" + the kind's InsureBasicName.
    static QString BasicCaption(const QString& kind);
    // The common columns' drop-downs.
    static QStringList WithBlank(const QStringList& items);

    void FormCreate() override;
    // Closing frees the window, and its ticks with it.
    void FormClose(TCloseAction& action) override;
    void FormShow() override;

private:
    void buildSearchPanel(const QStringList& fields);
    void putBackKind();
    bool m_built = false;
    QString m_shownKind, m_shownCaption;   // the kind whose rows are shown
};

#pragma once
#include "archives/logic/arch_handover.h"
#include "forms/base/mainten_form.h"
#include "forms/base/search_form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class TDataGrid;
class TDateEdit;

// The keeper's stamp window: the open materials by person and one by one,
// marked, printed on a sheet and stamped after "请问交接单打印完成了吗？".
// The hand-over marks with the window's 选择 ticks and can withdraw
// materials; the receipt marks by selecting rows.
class TfrmArchStamp : public TfrmMaintenForm
{
    Q_OBJECT
public:
    TfrmArchStamp(archhandover::TStamp stamp, QWidget* parent = nullptr);

    QLineEdit *edtOprName = nullptr, *edtName = nullptr;   // the hand-over's filters
    QPushButton* btnSearch = nullptr;
    QWidget* cxTabSheet1 = nullptr;                        // 按材料 (cxTabSheet2: 按人员)
    TQueryDataSet *qryPersons = nullptr, *qryMaterials = nullptr, *qrySheet = nullptr;
    TDataGrid *grdPersons = nullptr, *grdMaterials = nullptr;
    QAction *bbReload = nullptr, *bbAllSelect = nullptr;

    // The marked persons (page 0) or materials (page 1).
    QStringList MarkedPersons() const;
    QList<qint64> MarkedMaterials() const;

public Q_SLOTS:
    void btnSearchClick();
    void bbSaveClick() override;      // 交接
    void bbRefreshClick() override;   // 撤销 (the hand-over)
    void bbReloadClick();
    void bbAllSelectClick();
    void bbFindClick() override;
    void bbPrintClick() override;     // the receipt: the sheet without stamping
    void pbbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;
    void pbbPrintInitClick() override;

protected:
    void FormShow() override;

private:
    bool byPerson() const;
    QString layout() const;
    void openLists();
    void nameFilter(const QString& text);
    // Prints the sheet of the marks; the material IDs it lists.
    // Shows the sheet of the marked rows; false when it could not be
    // read (nothing shown). *listed: the material IDs it lists.
    bool printSheet(QList<qint64>* listed = nullptr);
    void printList(int mode);
    archhandover::TStamp m_stamp;
    QString m_findText;
    int m_findColumn = 0;
};

// "档案交接" (modal).
class TfrmPrsArchRecv : public TfrmArchStamp
{
    Q_OBJECT
public:
    explicit TfrmPrsArchRecv(QWidget* parent = nullptr) : TfrmArchStamp(archhandover::TStamp::HandOver, parent) {}
};

// "员工档案接收".
class TfrmPrsArchRecvConfirm : public TfrmArchStamp
{
    Q_OBJECT
public:
    explicit TfrmPrsArchRecvConfirm(QWidget* parent = nullptr) : TfrmArchStamp(archhandover::TStamp::Receipt, parent) {}
};

// The stamp queries: persons and materials with their stamp state.
class TfrmArchStampSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    TfrmArchStampSearch(archhandover::TStamp stamp, QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtname = nullptr, *edtjsr = nullptr;
    TDateEdit *edjsdate1 = nullptr, *edtjsdate2 = nullptr;
    QRadioButton *rbAll = nullptr, *rbDone = nullptr, *rbOpen = nullptr;
    QWidget* cxTabSheet3 = nullptr;   // 按材料 (cxTabSheet1: the persons)
    TQueryDataSet* qryMaterials = nullptr;
    TDataGrid* grdMaterials = nullptr;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

private:
    void print(bool design);
    archhandover::TStamp m_stamp;
};

// "人员档案交接查询".
class TfrmPrsArchRecvSearch : public TfrmArchStampSearch
{
    Q_OBJECT
public:
    explicit TfrmPrsArchRecvSearch(QWidget* parent = nullptr) : TfrmArchStampSearch(archhandover::TStamp::HandOver, parent) {}
};

// "员工档案交接查询".
class TfrmPrsArchRecvConfirmSearch : public TfrmArchStampSearch
{
    Q_OBJECT
public:
    explicit TfrmPrsArchRecvConfirmSearch(QWidget* parent = nullptr)
        : TfrmArchStampSearch(archhandover::TStamp::Receipt, parent) {}
};

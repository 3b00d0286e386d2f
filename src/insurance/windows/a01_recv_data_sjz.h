#pragma once
#include "forms/base/base_form.h"
#include "insurance/logic/fixed_recv_file.h"
#include "insurance/logic/recv_steps.h"

#include <QAbstractTableModel>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class TDataGrid;
class TQueryDataSet;

// The records of a city file as the list shows them.
class TRecvListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRecords(std::vector<TRecvData> records);
    const std::vector<TRecvData>& Records() const { return m_records; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TRecvData> m_records;
};

// "接收社保数据" of the city agency: its fixed-width file into the received
// pension data, per agency account and month.
class TfrmA01RecvData_SJZ : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmA01RecvData_SJZ(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QLineEdit* cxButtonEdit1 = nullptr;
    QPushButton* cxButtonEdit1Button = nullptr;
    QTableView* lvRecv = nullptr;
    TRecvListModel* lvRecvModel = nullptr;
    QWidget* pnlProgress = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* labRecvCount = nullptr;
    QLabel* labTS = nullptr;
    QWidget* pnlNoPrs = nullptr;
    QTableWidget* grdNoPrs = nullptr;
    QLabel* labNoPrsCount = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnVistble = nullptr;
    QLineEdit* edtPayMonth = nullptr;
    QLineEdit* edtInsurecode = nullptr;
    QLineEdit* edtUnitName = nullptr;
    QPushButton* btnSearch = nullptr;
    TDataGrid* cxGrid = nullptr;
    TQueryDataSet* qryRecv = nullptr;

    // Reads a file into the list (the file prompt's part of the button).
    void LoadFile(const QString& fileName);

protected:
    // The row of the file selection (the medical agency's window adds its
    // month there).
    QHBoxLayout* FileRow() const { return m_fileRow; }
    // Asks whether the month's received rows are to be replaced.
    static bool AskOverwrite();
    // Shows the end of a receipt: the error, the mismatch panel or success.
    void ShowOutcome(const recv::ReceiptOutcome& out);
    // What the file's whole-number fields may hold (digits only unless set).
    void SetWholeNumberRule(WholeNumberRule rule) { m_wholeRule = std::move(rule); }

public Q_SLOTS:
    virtual void cxButtonEdit1PropertiesButtonClick();
    virtual void tbSaveClick();
    virtual void tbCloseClick();
    virtual void btnSearchClick();
    virtual void btnExportClick();
    virtual void btnVistbleClick();

private:
    QHBoxLayout* m_fileRow = nullptr;
    WholeNumberRule m_wholeRule = DigitsOnly;
};

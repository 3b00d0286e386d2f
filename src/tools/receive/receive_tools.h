#pragma once
#include "insurance/logic/pipe_recv_file.h"
#include "insurance/windows/a01_recv_data_sjz.h"

#include <QAbstractTableModel>
#include <memory>

// The two receive tools: the city pension agency's fixed-width file and the
// city medical agency's "|" file of one client, each in its own program,
// started by the month receive window through RecvDataState.Txt.

// The pension tool's main window: the city receive window of the insurance
// wing, as a program of its own.
class TfrmPensionRecvMain : public TfrmA01RecvData_SJZ
{
    Q_OBJECT
public:
    explicit TfrmPensionRecvMain(QWidget* parent = nullptr);
};

// The person rows of a "|" file as the medical tool's list shows them.
class TPipeListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(std::vector<piperecv::Row> rows);
    const std::vector<piperecv::Row>& Rows() const { return m_rows; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<piperecv::Row> m_rows;
};

// The medical tool's main window: the pension tool's window with the "|"
// file's 17 columns, the insurance month typed by the clerk (proposed two
// months after today) and linking by identity number.
class TfrmMedicalRecvMain : public TfrmA01RecvData_SJZ
{
    Q_OBJECT
public:
    explicit TfrmMedicalRecvMain(QWidget* parent = nullptr);

    QLineEdit* edtTheMonth = nullptr;
    TPipeListModel* lvPipeModel = nullptr;

    void LoadPipeFile(const QString& fileName);

public Q_SLOTS:
    void cxButtonEdit1PropertiesButtonClick() override;
    void tbSaveClick() override;
    void btnSearchClick() override;
};

// The month the medical tool proposes: two months after `today`, yyyyMM.
QString ProposedMedicalMonth(const QDate& today);

enum class ReceiveTool { Pension, Medical };

// The start of a receive tool after the program's set-up: connects (the
// start message and nullptr when that fails or the database is older than
// the build), takes the start token (nullptr, silently, without one) and
// makes the main window, created but not shown.
std::unique_ptr<TfrmA01RecvData_SJZ> StartReceiveTool(ReceiveTool tool);

// The whole program of a receive tool: set-up, start, the window as the
// main window until it closes.
int RunReceiveTool(ReceiveTool tool);

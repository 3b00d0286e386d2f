#pragma once
#include "forms/base/base_form.h"
#include "insurance/logic/send_data.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TDataGrid;
class TQueryDataSet;

// "社保工资数据上报": the pension send data of a reporting month per client or
// agency account, the month's add and remove applications beside it, and
// the agency's upload file. Three windows of this design differ in the
// source of the rows, the code conditions and the file button.
class TfrmA01SendDataModify : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmA01SendDataModify(QWidget* parent = nullptr);
    QLineEdit* edtInsureType = nullptr;
    QLineEdit* edtInsureCode = nullptr;
    QLineEdit* edtShortName = nullptr;
    QPushButton* edtShortNameButton = nullptr;
    QLineEdit* edtUnitID = nullptr;
    QLineEdit* edtUnitName = nullptr;
    QLineEdit* edtSendMonth = nullptr;
    QLabel* labWageTheMonth = nullptr;
    QLineEdit* edtWageTheMonth = nullptr;
    QPushButton* btnLoadWageDataToSend = nullptr;
    QPushButton* btnPrsChangeAdd = nullptr;
    QPushButton* btnPrsChangeDel = nullptr;
    QPushButton* btnCreateFile = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    TDataGrid* grdSend = nullptr;
    TDataGrid* grdAdd = nullptr;
    TDataGrid* grdDel = nullptr;
    TQueryDataSet* qrySend = nullptr;
    TQueryDataSet* qryAdd = nullptr;
    TQueryDataSet* qryDel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Writes the upload file of the send list to a file (the save prompt's
    // part of the button); false with the reason shown when refused.
    bool WriteUploadFile(const QString& fileName);

public Q_SLOTS:
    virtual void btnLoadWageDataToSendClick();
    virtual void btnPrsChangeAddClick();
    virtual void btnPrsChangeDelClick();
    virtual void btnCreateFileClick();
    virtual void btnExportClick();
    virtual void edtShortNamePropertiesButtonClick();
    virtual void RefreshLists();

protected:
    void FormShow() override;
    send::CodeConditions Conditions() const;
    send::Source m_source = send::Source::WageRows;
    bool m_strict = false;
    bool m_writesFile = false;
};

class TfrmA01SendDataModify_SJZ : public TfrmA01SendDataModify
{
    Q_OBJECT
public:
    explicit TfrmA01SendDataModify_SJZ(QWidget* parent = nullptr);
};

class TfrmA01SendDataModify_SJZPrs : public TfrmA01SendDataModify
{
    Q_OBJECT
public:
    explicit TfrmA01SendDataModify_SJZPrs(QWidget* parent = nullptr);
};

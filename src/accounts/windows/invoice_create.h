#pragma once
#include "forms/base/base_form.h"

#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QTableView;
class TDataGrid;
class TQueryDataSet;
class TInvoiceNumbersModel;

// "发票号管理": generates a range of invoice numbers of a type into a list
// (cancellable, with its progress), saves the list in one transaction, and
// lets clerks correct states, amounts and refund marks of the stock.
class TfrmInvoiceCreate : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmInvoiceCreate(QWidget* parent = nullptr);

    QComboBox* cmbInvoiceType = nullptr;
    QLineEdit *edtBeginCode = nullptr, *edtEndCode = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QTableView* cxGridCreate = nullptr;
    TDataGrid* cxGridManage = nullptr;
    TQueryDataSet* ADOQueryManage = nullptr;
    QLabel* lblTips = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QAction *bbSave = nullptr, *bbCancel = nullptr, *bbSaveAs = nullptr, *bbCreate = nullptr, *bbSearch = nullptr,
            *bbExit = nullptr;

    // The generated numbers not saved yet.
    QStringList Generated() const;

public Q_SLOTS:
    void bbDelClick();       // 保存
    void bbRefreshClick();   // 取消 (the generation)
    void bbSaveClick();      // 生成发票号
    void bbSearchClick();    // 查询
    void bbSaveAsClick();    // 导出

protected:
    void FormShow() override;

private:
    void pageChanged(int page);
    TInvoiceNumbersModel* m_numbers = nullptr;
    QString m_type;
    bool m_cancel = false;
};

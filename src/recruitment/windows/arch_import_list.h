#pragma once
#include "forms/base/list_form.h"
#include "foundation/lookups.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TFrameSingleSearch;

// "供应商费用管理": the suppliers' batches with their receivables, the fees
// paid for them and the counts of their people's stages.
class TfrmZPArchImportList : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmZPArchImportList(QWidget* parent = nullptr);

    // 快捷定位
    QLineEdit* edtFilter = nullptr;
    QCheckBox* chkJob = nullptr;
    TQueryDataSet* qryArch = nullptr;
    TDataGrid* cxGridArch = nullptr;
    // 目标查找
    QLineEdit *edtImportCode = nullptr, *edtArchName = nullptr, *edtArchID = nullptr;
    QPushButton *btnArchName = nullptr, *btnSearch = nullptr, *btnClear = nullptr;
    QCheckBox* chkFee100 = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    // the fees of the clicked batch and 费用收取
    TQueryDataSet* qryFee = nullptr;
    TDataGrid* cxGridFee = nullptr;
    QLineEdit *edtCurArchName = nullptr, *edtDiffFeeNum = nullptr, *edtFeeArchID = nullptr, *edtFeeImportCode = nullptr,
              *edtFeeNum = nullptr;
    QComboBox* cmbFeeType = nullptr;
    QPushButton* btnRecvFeeReg = nullptr;

    void ListSuppliers();
    void SupplierClick();
    void btnSearchClick();
    void btnRecvFeeRegClick();
    void bbSaveClick() override;
    void bbDetaledClick() override;
    // The statement the list shows.
    const SqlFragment& ListSql() const { return m_listSql; }

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    // The batches of the statement: the receivables typed since the last
    // 保存 are asked about first. False when their write was refused: the
    // batches shown and the edits stay.
    bool openList(const SqlFragment& f, const QString& supplier = {});
    void batchClick();
    SqlFragment m_listSql;
    QString m_shownSupplier;   // the supplier whose batches are shown; empty: all or a search
    bool m_listingSuppliers = false;
};

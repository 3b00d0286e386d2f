#pragma once
#include "forms/base/mainten_form.h"
#include "insurance_month/logic/month_stat.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class TSpreadsheetView;

// "保险月费用导入": fills the fees and head counts of the caller's rows from
// a sheet laid out as the month statistics' export (A the client, F..M the
// figures). It sees only the rows of the caller's list.
class TfrmInsureMonthFeeImport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthFeeImport(QWidget* parent = nullptr);

    // The caller's list and the table its rows are written to.
    void SetTarget(const monthstat::ImportTarget& target) { m_target = target; }

    QLineEdit* edtPath = nullptr;
    QPushButton* edtPathButton = nullptr;   // 浏览
    TSpreadsheetView* ssExcel = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;

public Q_SLOTS:
    void edtPathPropertiesButtonClick();
    void bbSaveClick() override;   // 导入
    // Loads a sheet file as the browse button does (tests and the button).
    bool LoadFile(const QString& file);

private:
    monthstat::ImportTarget m_target;
};

#pragma once
#include "forms/sheets/book_import_form.h"
#include "insurance_month/logic/month_stat.h"

// "保险月费用导入": fills the fees and head counts of the caller's rows from
// a sheet laid out as the month statistics' export (A the client, F..M the
// figures). It sees only the rows of the caller's list.
class TfrmInsureMonthFeeImport : public TfrmBookImport
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthFeeImport(QWidget* parent = nullptr);

    // The caller's list and the table its rows are written to.
    void SetTarget(const monthstat::ImportTarget& target) { m_target = target; }

    // The file field and its button 浏览 (edit_path, edit_pathButton).
    QLineEdit* edtPath = nullptr;
    QPushButton* edtPathButton = nullptr;

public Q_SLOTS:
    void edtPathPropertiesButtonClick() { edit_pathPropertiesButtonClick(); }
    void bbSaveClick() override;   // 导入

private:
    monthstat::ImportTarget m_target;
};

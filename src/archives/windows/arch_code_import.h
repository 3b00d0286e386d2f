#pragma once
#include "forms/sheets/book_import_form.h"

// "人员档案号导入": archive numbers, types, states and remarks of persons by
// identity number from a sheet (headings in row 1, written on show).
class TfrmImportArchCodeExcel : public TfrmBookImport
{
    Q_OBJECT
public:
    explicit TfrmImportArchCodeExcel(QWidget* parent = nullptr);

public Q_SLOTS:
    void bbSaveClick() override;   // 导入
};

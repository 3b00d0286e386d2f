/*
 * Steps through a dataset record by record, fetching as it goes, and moves the grid to the first
 * match or back to where it stood.
 */
#include "forms/grid/grid_find.h"

#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"

TFindResult FindInGridField(TDataGrid* grid, const QString& field, const QString& text, int direction, bool whole)
{
    TQueryDataSet* ds = grid->DataSet();
    if (!ds)
        return TFindResult::NotFound;
    const int remembered = ds->RecordOfRow(grid->CurrentRow());
    // With record 4 current the search starts at 5; a remembered -1 gives 0, the first record.
    int record = direction == 0 ? 0 : remembered + 1;
    if (field.isEmpty()) {
        if (ds->EnsureRecord(record)) {
            grid->SetCurrentRow(ds->RowOfRecord(record));
            MsgBox(QStringLiteral("此列不是数据库邦定列，不能查询!"), QStringLiteral("提示"), MB_OK);
        }
        return TFindResult::Unbound;
    }
    const int f = ds->FieldIndex(field);
    // EnsureRecord ends the loop once no such record can be had; an unknown field gives a negative
    // f and falls straight through to the message.
    for (; f >= 0 && ds->EnsureRecord(record); ++record) {
        const QString value = VariantToText(ds->RecordValue(record, f));
        if (whole ? value == text : value.contains(text)) {
            grid->SetCurrentRow(ds->RowOfRecord(record));
            return TFindResult::Found;
        }
    }
    if (remembered >= 0)
        grid->SetCurrentRow(ds->RowOfRecord(remembered));
    MsgBox(QStringLiteral("数据没找到，请重新输入条件!"), QStringLiteral("提示"), MB_OK);
    return TFindResult::NotFound;
}

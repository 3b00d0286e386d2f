// .xls workbooks (BIFF5/BIFF8) through FreeXL.
#include "platform/spreadsheet/spreadsheet.h"

#include <QFile>

#include <freexl.h>

namespace sheets {

namespace {
QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在");
    case FREEXL_BIFF_PASSWORD:
        return QStringLiteral("文件有密码保护");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    default:
        return QStringLiteral("不是有效的Excel文件（错误代码 %1）").arg(code);
    }
}

struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};
}  // namespace

bool ReadXls(const QString& fileName, Workbook& book, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法读取文件 %1：%2").arg(fileName, why);
        return false;
    };
    Handle xls;
    int rc = freexl_open(QFile::encodeName(fileName).constData(), &xls.h);
    if (rc != FREEXL_OK)
        return fail(freexlError(rc));

    unsigned int password = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return fail(freexlError(FREEXL_BIFF_PASSWORD));

    unsigned int sheetCount = 0;
    rc = freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    if (rc != FREEXL_OK)
        return fail(freexlError(rc));

    book.sheets.clear();
    for (unsigned int s = 0; s < sheetCount && s < 0xFFFF; ++s) {
        Worksheet ws;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.h, static_cast<unsigned short>(s), &name) == FREEXL_OK && name)
            ws.name = QString::fromUtf8(name);
        if ((rc = freexl_select_active_worksheet(xls.h, static_cast<unsigned short>(s))) != FREEXL_OK)
            return fail(freexlError(rc));
        unsigned int rows = 0;
        unsigned short cols = 0;
        if ((rc = freexl_worksheet_dimensions(xls.h, &rows, &cols)) != FREEXL_OK)
            return fail(freexlError(rc));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.h, r, c, &v) != FREEXL_OK)
                    continue;
                Cell cell;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = CellKind::Number;
                    cell.number = v.value.int_value;
                    cell.text = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = CellKind::Number;
                    cell.number = v.value.double_value;
                    cell.text = FormatSheetNumber(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = CellKind::Text;
                    cell.text = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.kind = CellKind::Date;
                    cell.text = QString::fromUtf8(v.value.text_value);
                    break;
                default:
                    continue;
                }
                if (cell.kind == CellKind::Text && cell.text.isEmpty())
                    continue;
                ws.setCell(int(r), int(c), cell);
            }
        }
        book.sheets.append(ws);
    }
    // FreeXL does not report which sheet was active when the file was saved.
    book.activeIndex = 0;
    return true;
}

}  // namespace sheets

#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The bank disbursement file of a wage list: one line per paid row with a
// bank card number, laid out by a bank template (bank_templates.h), saved in
// GBK with CR LF after each line. Saving marks exactly the rows written as
// handed to the bank (B_MonthWage.BoolSend).
namespace bankfile {

// One item of a template as the builder reads it.
struct Item {
    QString fieldName;
    QString before, after;       // ladd, radd
    std::optional<int> width;    // none: the previous item's width; 0: the value's own
    QString padSide;             // "前": padding before the value, else after it
    QString padChar;             // "空格" or "0"; anything else pads nothing
};

struct Layout {
    QString separator;   // the separator's name (无, 空格, 逗号, ..., 自定义)
    QString custom;      // the custom separator (zdy)
    std::vector<Item> items;
};

// The wage-row columns an item can write.
const QStringList& ItemColumns();
inline constexpr int kItemColumnCount = 6;
// The place of a column in ItemColumns(), the name in any case and without
// surrounding blanks; -1 for any other name.
int ItemColumnIndex(const QString& name);

// A wage row: its key, the person's name and the item columns' texts in the
// order of ItemColumns(): text as stored, money with two decimals, NULL
// empty.
struct Row {
    qlonglong id = 0;
    QString name;
    std::array<QString, kItemColumnCount> values;
};

// The separator text of a separator name; the quotes and unknown names give
// nothing.
QString SeparatorText(const QString& name, const QString& custom);

// What a build gives: the lines with the rows that produced them, and the
// rows visited. With an error nothing is built.
struct Built {
    QStringList lines;
    std::vector<qlonglong> rowIds;   // the row of each line
    QStringList rowNames;            // and its person
    int visited = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Builds the lines of the rows (in the order given) by the layout. An item
// whose column is no item column stops the build with
// "字段名称 <FieldName> 设置错误，请更正后重新生成！".
Built BuildLines(const Layout& layout, const std::vector<Row>& rows);

// ---- reading ----
// The template names, in the order they were made.
QStringList TemplateNames();
// The first template whose name begins with the bank's name; empty when none.
QString FirstTemplateOf(const QString& bank);
// The template's separator and items in item order (the first template of
// that name). False with *error when the query fails.
bool LoadLayout(const QString& modelName, Layout* layout, QString* error);

// The rows a file covers: the list's rows with a bank card number, of a
// sub-unit and a department when chosen.
struct RowFilter {
    bool bySubUnit = false;
    QString subUnit;
    bool byDept = false;
    QString dept;
};
bool LoadRows(const QString& wageListId, const RowFilter& filter, std::vector<Row>* rows, QString* error);

// 创建: the template's lines for the list's rows; writes nothing.
Built Create(const QString& modelName, const QString& wageListId, const RowFilter& filter);

// ---- saving ----
inline const QString kNothingToSave = QStringLiteral("没有该单位工资，不能保存！");
inline const QString kNoCodec = QStringLiteral("系统缺少GBK字符集，无法形成银行代发文件");
inline const QString kSaveFailed = QStringLiteral("保存失败，本次操作未做任何修改！");

// The file's bytes: each line in GB18030 followed by CR LF. A line holding a
// character that GBK cannot show (a four-byte sequence) gives *refusedRow its
// index and no bytes.
QByteArray FileBytes(const QStringList& lines, int* refusedRow);

struct SaveOutcome {
    bool ok = false;
    QString message;
};
// Writes the built lines to the file (whole or not at all) and marks the
// rows written as handed to the bank, in one transaction with the file:
// "保存成功！", or the refusal and nothing written.
SaveOutcome Save(const QString& path, const QString& wageListId, const Built& built);

// Whether the GBK codec is there (GbkCodecAvailable unless a test says otherwise).
void SetCodecProbe(std::function<bool()> probe);

}  // namespace bankfile

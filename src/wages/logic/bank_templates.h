#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace schema { class Schema; }

// The banks' disbursement file layouts: a template (D_ExportModel) names the
// separator between items, each item (D_ExportModelDetail) the wage-row
// column written, the texts before and after it and its width.
namespace bankmb {

void DeclareTables(schema::Schema& s);

// The bank names offered for a template (the field takes other text too).
const QStringList& BankNames();
// The separator names a template can choose.
const QStringList& SeparatorNames();
// The item choices (项目名称) in the order offered.
const QStringList& ItemChoices();
// The wage-row column an item choice writes; empty for 序号, 自定义内容 and
// anything else.
QString FieldNameOf(const QString& itemChoice);

inline const QString kNameSuffix = QStringLiteral("代发文件模板");
inline const QString kFixedWidth = QStringLiteral("固定宽度");
inline const QString kActualWidth = QStringLiteral("实际宽度");

// The next template code: "M" and five digits.
QString NextModelCode();

// A new template named bank + "代发文件模板" under the code (drawn when
// empty). False with *error.
bool AddTemplate(const QString& code, const QString& bank, const QString& separator, const QString& custom, QString* error);
// Changes the separator and the custom separator of a template; its name stays.
bool UpdateTemplate(qlonglong id, const QString& separator, const QString& custom, QString* error);
// Deletes the template and its items in one transaction.
bool DeleteTemplate(qlonglong id, QString* error);

// One item as the item dialog gives it.
struct NewItem {
    QString modelId, title, content, before, after;
    QString widthKind;   // 固定宽度 / 实际宽度
    QString width;       // stored as 0 for 实际宽度
    QString padSide, padChar;
};
// The message of a fixed width that is no whole number from 1 to 200.
inline const QString kWidthMessage = QStringLiteral("项目宽度必须是1到200之间的整数！");
// The width an item of the kind stores: 0 for 实际宽度, else the typed whole
// number from 1 to 200. False with kWidthMessage in *error.
bool ReadWidth(const QString& widthKind, const QString& text, int* width, QString* error);
// Adds the item with the next item number ("0" and two digits over the
// whole table) and the column its choice writes; a fixed width is checked
// first (kWidthMessage).
bool AddItem(const NewItem& item, QString* error);
// Writes the item grid's edits of one item (widthkind, widthvalue, lrtype,
// lraddchar as typed); the width is checked against the kind the item then
// has. False with *error.
bool UpdateItem(qlonglong id, const QHash<QString, QString>& fields, QString* error);
bool DeleteItem(qlonglong id, QString* error);

}  // namespace bankmb

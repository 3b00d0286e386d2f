#pragma once
#include "foundation/statements.h"
#include "tools/common/tool_frame.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// What the five export tools share: the persons the month send window handed
// over (IntSQL.Txt), the check of the columns a tool reads, the dictionary of
// agency codes with its lists, the target path kept in DestDataBase.ini and
// the interface connection to the shared database.
namespace exporttools {

inline const QString kBadHandOff = QStringLiteral("接口文件内容不正确，不能继续！");
inline const QString kMidConnectFailed = QStringLiteral("接口数据库连接失败！请更改配置参数后继续。");
inline const QString kTargetFailed = QStringLiteral("目标数据库连接错误，不能继续！");
inline const QString kExportDone = QStringLiteral("导出完成，请进入相应的系统进行查看并调整！");
inline const QString kNothingExported = QStringLiteral("没有要导出的人员，没有导出任何数据！");
inline const QString kReadPersonsFailed = QStringLiteral("读取人员数据失败，不能继续！");
using tools::EngineFailure;
inline const QString kSaved = QStringLiteral("保存完成！");
// The connection the table-writing tools read the person attributes and the
// dictionary on.
inline constexpr const char* kMidConnection = "corvane_tool_mid";

enum class Tool { ProvMedical, CityMedical, Unemployment, Injury, MedicalText };

struct ToolInfo {
    QString caption;      // the main window's caption
    QString kind;         // the insurance kind of the hand-offs it takes
    QString codeColumn;   // D_InsureDictCode's column of its agency (empty: none)
    int codeIndex;        // 0..3 for Insure1Code..Insure4Code, -1 none
    QString defaultPath;  // the target path before one is saved
};
const ToolInfo& InfoOf(Tool tool);

// ---- the selection ----

struct Selection {
    QStringList fields;
    std::vector<QList<QVariant>> rows;
    int FieldIndex(const QString& name) const;   // any letter case; -1 when none
    QVariant Value(int row, const QString& field) const;
    QString Text(int row, const QString& field) const;   // trimmed text; empty for null
};

struct SelectionLoad {
    enum State { Loaded, Missing, Unusable, Failed };
    State state = Failed;
    QString message;   // Unusable: the whole message ("接口文件内容不正确，不能继续！" + the reason in brackets)
    QString sql;       // the statement the hand-off names, with its values
    SqlParams params;
    QStringList ids;   // the hand-off's IDs, each once, in its order
    Selection selection;
};
// Reads IntSQL.Txt (it stays in place) and selects the persons it names on
// the program's connection: the send window's statement of the load, the
// hand-off's IDs kept each once, in the hand-off's order.
SelectionLoad LoadSelection(Tool tool);
// Runs the load's statement again into its selection (the hand-off's IDs,
// each once, in its order); false with the reason, shown by the caller
// (no box of its own).
bool ReadSelection(SelectionLoad* load, QString* error);
// The IDs each once, in their first place.
QStringList UniqueIds(const QStringList& ids);
// The loaded selection as one statement for the upper grid: the hand-off's
// rows in its order, with their place as HandOffPos; every ID bound.
QString OrderedSelectionSql(const SelectionLoad& load, SqlParams* params);

// The columns a tool reads from the selection; MedicalText's InsureMonth1
// is not among them (a person without a back payment needs it only).
QStringList ReadColumns(Tool tool);
// The first column of `needed` the fields lack (any letter case); empty when none.
QString MissingColumn(const QStringList& fields, const QStringList& needed);
QString MissingColumnMessage(const QString& column);   // "接口数据缺少<列名>列，不能继续！"

// ---- the dictionary ----

struct DictRow {
    QString type, name;
    QString codes[4];
};

// D_InsureDictCode read once: names of a list in the database's order,
// agency codes by list and name.
class Dictionary
{
public:
    static bool Load(const QSqlDatabase& db, Dictionary* out, QString* error);
    void Add(const DictRow& row);
    const std::vector<DictRow>& Rows() const { return m_rows; }
    const DictRow* Find(const QString& type, const QString& name) const;

private:
    std::vector<DictRow> m_rows;
    QHash<QString, int> m_byKey;   // type + '\x1f' + name -> first row
};

// The names of a list the tool offers (the injury tool: only those with an
// Insure3Code).
QStringList GetDictNames(const Dictionary& dict, Tool tool, const QString& paraTypeCode);
// The agency code of a value: empty for an empty value or one without a row;
// the unemployment tool gives "<code>-<name>".
QString GetAgencyCode(const Dictionary& dict, Tool tool, const QString& name, const QString& paraTypeCode);

// The attribute grid's columns and the list each takes.
struct AttributeColumn {
    QString field;     // E_UnitPerson's column
    QString caption;
    enum Kind { Text, Date, Number, Money, Check, List } kind = Text;
    QString list;      // List: the ParaTypeCode
};
const std::vector<AttributeColumn>& AttributeColumns(Tool tool);
// Every list column's names, by field (upper case).
QHash<QString, QStringList> LoadDictLists(const Dictionary& dict, Tool tool);

// ---- person attributes ----

// A person's E_UnitPerson row by upper-case column name.
using Attributes = QHash<QString, QVariant>;
QString AttrText(const Attributes& a, const QString& column);   // trimmed; empty for null
QDate AttrDate(const Attributes& a, const QString& column);     // invalid when none
bool ReadAttributes(const QSqlDatabase& db, const QString& prsId, Attributes* out, QString* error);
// The tool's attribute columns of many persons, read in a few statements
// (the IDs bound, some hundreds a statement): PrsID -> the row.
bool ReadAttributesOf(const QSqlDatabase& db, Tool tool, const QStringList& prsIds, QHash<QString, Attributes>* out,
                      QString* error);
// The same for many persons through one prepared statement.
class AttributeReader
{
public:
    // Every column, or only the tool's (its grid's columns, the work date
    // and the address).
    explicit AttributeReader(const QSqlDatabase& db, std::optional<Tool> tool = std::nullopt);
    bool Read(const QString& prsId, Attributes* out, QString* error);

private:
    QSqlQuery m_query;
    QStringList m_names;   // the row's columns, upper case
    bool m_prepared = false;
};

// ---- the target path ----

QString DestIniPath();   // <program folder>DestDataBase.ini
QString ReadTargetPath(Tool tool);
bool SaveTargetPath(Tool tool, const QString& path);

// ---- the interface connection ----

// Opens the second connection from deploy.ini's values; false with the reason.
bool ConnectInterfaceDatabase(QString* error);
void DisconnectInterfaceDatabase();
QSqlDatabase InterfaceConnection();

}  // namespace exporttools

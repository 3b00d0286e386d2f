/*
 * Provides what the export tools share: the fixed facts of each tool, the persons handed over to
 * it, the agency dictionary, the persons' attributes, the saved target path and the interface
 * connection. LoadSelection turns the hand-off file into a statement and reads its rows in the
 * order of the handed-over IDs. The attribute readers then fetch E_UnitPerson rows by PrsID, and
 * GetAgencyCode translates their values through a loaded Dictionary. Attribute names are stored
 * and looked up in upper case throughout, so the differing spellings in the column tables do no
 * harm. The interface connection is registered under one name and must be connected before
 * InterfaceConnection is of use.
 */
#include "tools/export/export_frame.h"

#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/ini_file.h"
#include "foundation/tool_handoff.h"
#include "insurance_month/logic/month_send.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace exporttools {

namespace export_frame {

QString homeFolder(const QString& name) { return QDir::home().filePath(name); }

// The separator keeps pairs apart that would otherwise join to the same text: type "01" with name
// "2" and type "0" with name "12" would both be "012".
QString dictKey(const QString& type, const QString& name) { return type + QChar(0x1f) + name; }

// Null and blank both come out as empty text, so callers test for emptiness alone.
QString trimmedText(const QVariant& v) { return v.isNull() ? QString() : VariantToText(v).trimmed(); }

}  // namespace export_frame

const ToolInfo& InfoOf(Tool tool)
{
    // The entry is picked by position, so the order here has to follow the Tool enumeration. The
    // number is an index into DictRow::codes, which starts at Insure1Code: Insure4Code is 3 and
    // Insure3Code is 2. The text tool has -1 and takes no agency codes.
    static const ToolInfo infos[] = {
        {QStringLiteral("省医保增加人员导出接口"), QStringLiteral("A04"), QStringLiteral("Insure1Code"), 0,
         export_frame::homeFolder(QStringLiteral("单位参保软件2008"))},
        {QStringLiteral("市医保增加人员导出接口"), QStringLiteral("A04"), QStringLiteral("Insure2Code"), 1,
         export_frame::homeFolder(QStringLiteral("单位报盘"))},
        {QStringLiteral("市失业增加人员导出接口"), QStringLiteral("A03"), QStringLiteral("Insure4Code"), 3,
         export_frame::homeFolder(QStringLiteral("失业保险管理信息系统/data.db"))},
        {QStringLiteral("市工伤增加人员导出接口"), QStringLiteral("A05"), QStringLiteral("Insure3Code"), 2,
         export_frame::homeFolder(QStringLiteral("employee/record.db"))},
        {QStringLiteral("市医保增加人员生成文本"), QStringLiteral("A04"), QString(), -1, QString()},
    };
    return infos[int(tool)];
}

// ---- the selection ----

int Selection::FieldIndex(const QString& name) const
{
    // Case is ignored, and of two columns with the same name the first one wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Selection::Value(int row, const QString& field) const
{
    // An unknown column or a row out of range yields an invalid value, which Text shows as empty.
    // A missing column therefore looks just like a blank one, which is why MissingColumn exists.
    const int f = FieldIndex(field);
    if (f < 0 || row < 0 || row >= int(rows.size()))
        return {};
    return rows[size_t(row)].value(f);
}

QString Selection::Text(int row, const QString& field) const { return export_frame::trimmedText(Value(row, field)); }

// Keeps the first place of each ID, compared after trimming: " 7", "9", "7" becomes "7", "9".
// ReadSelection relies on this, since it gives each ID exactly one place.
QStringList UniqueIds(const QStringList& ids)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& id : ids) {
        const QString key = id.trimmed();
        if (!seen.contains(key)) {
            seen.insert(key);
            out << key;
        }
    }
    return out;
}

SelectionLoad LoadSelection(Tool tool)
{
    SelectionLoad out;
    // A hand-off that is not there is a state of its own, without a message; one that is there but
    // cannot be used is reported below with a reason.
    if (!QFileInfo::exists(handoff::ExportFilePath())) {
        out.state = SelectionLoad::Missing;
        return out;
    }
    handoff::ExportHandOff h;
    QString why;
    monthsend::SendFilter filter;
    monthsend::PersonSet set = monthsend::PersonSet::Add;
    if (!handoff::ReadExportHandOff(InfoOf(tool).kind, &h, &why) || !monthsend::FilterOfHandOff(h, &filter, &set)) {
        out.state = SelectionLoad::Unusable;
        // The reason stays empty when the file was read but gave no filter, and then no empty
        // brackets are shown.
        out.message = kBadHandOff + (why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why));
        return out;
    }
    monthsend::PrepareSendStatistics(filter.kind);
    out.sql = monthsend::JoinedSql(filter, set, &out.params);
    // The IDs must be set before ReadSelection runs, because it places the rows by them.
    out.ids = UniqueIds(h.ids);
    if (out.sql.isEmpty() || !ReadSelection(&out, &why)) {
        out.state = SelectionLoad::Failed;
        out.message = EngineFailure(kReadPersonsFailed, why);
        return out;
    }
    out.state = SelectionLoad::Loaded;
    return out;
}

bool ReadSelection(SelectionLoad* load, QString* error)
{
    // Cleared first, so that a failed read leaves no rows of an earlier one behind.
    load->selection = Selection();
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    // the callers show the reason in the tool's words
    if (!OpenQuery(q, load->sql, load->params, error, true))
        return false;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        load->selection.fields << rec.fieldName(i);
    // Without an ID column no row can be placed: the read still succeeds, with the fields filled
    // and no rows, and the missing column can be reported from the field list.
    const int idField = load->selection.FieldIndex(QStringLiteral("ID"));
    QHash<QString, int> position;
    for (int i = 0; i < load->ids.size(); ++i)
        position.insert(load->ids.at(i), i);
    // Each row goes to the place of its ID, whatever order the database returns. With IDs 7, 3, 9
    // and rows for 3, 7, 7, 5, the result is 7 then 3: the second 7 and the unrequested 5 are
    // skipped, and 9 has no row.
    std::vector<QList<QVariant>> placed(size_t(load->ids.size()));
    std::vector<bool> found(size_t(load->ids.size()), false);
    while (idField >= 0 && q.next()) {
        const auto it = position.constFind(VariantToText(q.value(idField)).trimmed());
        if (it == position.constEnd() || found[size_t(*it)])
            continue;
        QList<QVariant> row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        placed[size_t(*it)] = std::move(row);
        found[size_t(*it)] = true;
    }
    // Places without a row are closed up here, so a row number is not an index into the list of
    // IDs.
    for (size_t i = 0; i < placed.size(); ++i)
        if (found[i])
            load->selection.rows.push_back(std::move(placed[i]));
    return true;
}

// Gives the same order as ReadSelection, but as a statement the database sorts itself. IDs 7 and 3
// become "case s.ID when ? then 0 when ? then 1 end"; rows with any other ID get null as their
// position and are filtered out.
QString OrderedSelectionSql(const SelectionLoad& load, SqlParams* params)
{
    params->clear();
    // A case without a single branch is not valid SQL, so an empty list gets a statement with the
    // same columns and no rows. The inner statement's parameters are still needed, as its
    // placeholders are still in the text.
    if (load.ids.isEmpty()) {
        *params = load.params;
        return QStringLiteral("select s.*,0 as HandOffPos from (%1) s where 1=2").arg(load.sql);
    }
    QString places;
    places.reserve(load.ids.size() * 16);
    for (int i = 0; i < load.ids.size(); ++i) {
        places += QStringLiteral(" when ? then %1").arg(i);
        *params << load.ids.at(i).toLongLong();
    }
    *params += load.params;   // the case's places come first in the text
    // Both texts are put in by a single arg call, so a percent sign followed by a digit inside the
    // inner statement is not taken for a place to fill.
    return QStringLiteral("select * from (select s.*,case s.ID%1 end as HandOffPos from (%2) s) h "
                          "where h.HandOffPos is not null order by h.HandOffPos")
        .arg(places, load.sql);
}

// Lists the selection columns a tool's run depends on. For the unemployment and injury tools these
// are the ones MapAccessPerson reads from the selection, so a new one there has to be added here.
QStringList ReadColumns(Tool tool)
{
    QStringList c{QStringLiteral("PrsID"), QStringLiteral("PrsCode"), QStringLiteral("PrsName")};
    if (tool == Tool::CityMedical)
        c << QStringLiteral("UnitPrsID");
    if (tool == Tool::Unemployment)
        for (const char* f : {"BIRTHDAY", "Sex", "Nation", "HKKind", "HighestEdu", "ADDRESS", "Post", "WORKDATE", "SendDATE",
                              "Laborform"})
            c << QString::fromLatin1(f);
    if (tool == Tool::Injury)
        c << QStringLiteral("PrsInsureCode") << QStringLiteral("UnitInsureCode");
    if (tool == Tool::MedicalText)
        c << QStringLiteral("Sex") << QStringLiteral("Birthday") << QStringLiteral("WageBasic") << QStringLiteral("TheMonth");
    return c;
}

QString MissingColumn(const QStringList& fields, const QStringList& needed)
{
    // Answers the first missing name in the order needed, ignoring case just as FieldIndex does;
    // an empty result means that all are present.
    for (const QString& n : needed) {
        bool has = false;
        for (const QString& f : fields)
            has = has || f.compare(n, Qt::CaseInsensitive) == 0;
        if (!has)
            return n;
    }
    return {};
}

QString MissingColumnMessage(const QString& column)
{
    return QStringLiteral("接口数据缺少%1列，不能继续！").arg(column);
}

// ---- the dictionary ----

bool Dictionary::Load(const QSqlDatabase& db, Dictionary* out, QString* error)
{
    *out = Dictionary();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The order by ID decides between duplicates: Add indexes the first row of a type and name, so
    // the one with the lowest ID supplies the code. The four code columns have to stay in this
    // order, because ToolInfo's codeIndex counts on it.
    if (!q.exec(QStringLiteral("select ParaTypeCode,ParaName,Insure1Code,Insure2Code,Insure3Code,Insure4Code "
                               "from D_InsureDictCode order by ID"))) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        DictRow r;
        r.type = export_frame::trimmedText(q.value(0));
        r.name = export_frame::trimmedText(q.value(1));
        for (int i = 0; i < 4; ++i)
            r.codes[i] = export_frame::trimmedText(q.value(2 + i));
        out->Add(r);
    }
    return true;
}

void Dictionary::Add(const DictRow& row)
{
    // A duplicate is still kept in the rows, and so shows up in GetDictNames, but Find never
    // returns it. The index stores positions rather than pointers because the vector moves its
    // rows as it grows.
    const QString key = export_frame::dictKey(row.type, row.name);
    if (!m_byKey.contains(key))
        m_byKey.insert(key, int(m_rows.size()));
    m_rows.push_back(row);
}

// The match is exact, and stored texts are trimmed, so the caller has to trim the name. The
// pointer leads into the rows and holds only until the dictionary is added to or loaded again.
const DictRow* Dictionary::Find(const QString& type, const QString& name) const
{
    const auto it = m_byKey.constFind(export_frame::dictKey(type, name));
    return it == m_byKey.constEnd() ? nullptr : &m_rows[size_t(*it)];
}

QStringList GetDictNames(const Dictionary& dict, Tool tool, const QString& paraTypeCode)
{
    QStringList out;
    for (const DictRow& r : dict.Rows()) {
        if (r.type != paraTypeCode)
            continue;
        // The injury tool offers only values that have a code in Insure3Code, index 2; the other
        // tools list every name of the type.
        if (tool == Tool::Injury && r.codes[2].isEmpty())
            continue;
        out << r.name;
    }
    return out;
}

QString GetAgencyCode(const Dictionary& dict, Tool tool, const QString& name, const QString& paraTypeCode)
{
    const QString value = name.trimmed();
    // A negative index marks a tool without codes and has to be caught before it is used on the
    // array below.
    const int column = InfoOf(tool).codeIndex;
    if (value.isEmpty() || column < 0)
        return {};
    const DictRow* r = dict.Find(paraTypeCode, value);
    if (!r)
        return {};
    const QString code = r->codes[column];
    // The unemployment file takes code and name together: a value "汉族" with code "01" becomes
    // "01-汉族", while the other tools get just "01".
    if (tool == Tool::Unemployment)
        return code + QLatin1Char('-') + value;
    return code;
}

// The tables are built once and handed out by reference. Each entry holds the field, its title,
// its kind and, for List kinds, the dictionary type its values come from; the other kinds leave
// that empty. These tables also decide which columns are read from E_UnitPerson, so adding an
// entry requires that column in the table.
const std::vector<AttributeColumn>& AttributeColumns(Tool tool)
{
    using A = AttributeColumn;
    static const std::vector<A> prov = {
        {"SEX", "性别", A::List, "001"},
        {"BIRTHDAY", "出生日期", A::Date, {}},
        {"PRSCLASS", "职工身份", A::List, "002"},
        {"OFFICIALCODE", "补助类型", A::List, "003"},
        {"PRSAREA", "职工属地", A::List, "004"},
        {"WorkDate", "参加工作时间", A::Date, {}},
        {"Laborform", "用工形式", A::List, "005"},
        {"NATION", "民族", A::List, "006"},
        {"DUTY", "职务", A::List, "007"},
        {"SpecPOST", "专业技术职称", A::List, "008"},
        {"boolMarry", "婚姻状况", A::List, "009"},
        {"ADDSOURCE", "医保增加原因", A::List, "010"},
        {"ARCHIVESSAVE", "存档类型", A::List, "011"},
        {"PersonnalPropCode", "所在单位性质", A::List, "012"},
        {"Degree1", "定点机构1级别", A::List, "019"},
        {"Degree2", "定点机构2级别", A::List, "019"},
        {"Hos1", "门诊定点1", A::List, "020"},
        {"Hos2", "门诊定点2", A::List, "020"},
        {"ISFININVEST", "财政拨款", A::Check, {}},
        {"AUTHORIZED", "编制内", A::Check, {}},
        {"LASTYEARTOTALSAL", "年养老金", A::Money, {}},
        {"ADDRESS", "详细地址", A::Text, {}},
        {"HOSPITAL1", "定点机构1", A::Text, {}},
        {"HOSPITAL2", "定点机构2", A::Text, {}},
    };
    static const std::vector<A> city = {
        {"SEX", "性别", A::List, "001"},
        {"BIRTHDAY", "出生日期", A::Date, {}},
        {"PRSCLASS", "职工身份", A::List, "002"},
        {"PRSAREA", "职工属地", A::List, "004"},
        {"PersonnalPropCode", "职工性质", A::List, "012"},
        {"Laborform", "用工形式", A::List, "005"},
        {"WORKDATE", "参加工作时间", A::Date, {}},
        {"LASTYEARTOTALSAL", "工资/养老金", A::Money, {}},
        {"ADDSOURCE", "增加原因", A::List, "010"},
        {"GetSalMonthCount", "领取月数", A::Number, {}},
        {"ADDRESS", "详细地址", A::Text, {}},
        {"FromUnitName", "来源", A::Text, {}},
        {"ISFININVEST", "财政拨款", A::Check, {}},
        {"OfficialCode", "公务员", A::Check, {}},
    };
    static const std::vector<A> unemployment = {
        {"SEX", "性别", A::List, "001"},
        {"BIRTHDAY", "出生日期", A::Date, {}},
        {"Degree", "国家职业资格等级", A::List, "015"},
        {"SpecPOST", "专业技术职称", A::List, "008"},
        {"SendDate", "本单位工作时间", A::Date, {}},
        {"Laborform", "用工形式", A::List, "005"},
        {"DUTY", "行政职务", A::List, "007"},
        {"Zhiye", "职业（工种）", A::List, "017"},
        {"NATION", "民族", A::List, "006"},
        {"HKKind", "户口性质", A::List, "013"},
        {"HighestEdu", "文化程度", A::List, "014"},
        {"boolMarry", "婚姻状况", A::List, "009"},
        {"AreaCode", "行政区域代码", A::List, "018"},
        {"HKAddress", "户口所在地", A::Text, {}},
        {"Phone", "联系电话", A::Text, {}},
        {"JOINWORKDATE", "参加工作时间", A::Date, {}},
        {"WageNum", "月工资额", A::Money, {}},
        {"Post", "邮编", A::Text, {}},
        {"ADDRESS", "详细地址", A::Text, {}},
    };
    static const std::vector<A> injury = {
        {"SEX", "性别", A::List, "001"},
        {"BIRTHDAY", "出生日期", A::Date, {}},
        {"NATION", "民族", A::List, "006"},
        {"WageNum", "工资", A::Money, {}},
        {"WorkName", "工种", A::Text, {}},
        {"PrsStatus", "个人身份", A::List, "021"},
        {"HKKind", "户口性质", A::List, "013"},
        {"HKAddress", "户口所在地", A::Text, {}},
        {"HighestEdu", "文化程度", A::List, "014"},
        {"SpecWork", "特殊工种标识", A::List, "016"},
        {"Laborform", "用工形式", A::List, "005"},
        {"SpecPOST", "专业技术职称", A::List, "008"},
        {"Degree", "国家职业资格等级", A::List, "015"},
        {"boolMarry", "婚姻状况", A::List, "009"},
        {"Phone", "联系电话", A::Text, {}},
        {"Post", "邮编", A::Text, {}},
        {"DUTY", "行政职务", A::List, "007"},
    };
    // Tools without editable attributes get this empty list, so loops over the columns simply do
    // nothing.
    static const std::vector<A> none;
    switch (tool) {
    case Tool::ProvMedical: return prov;
    case Tool::CityMedical: return city;
    case Tool::Unemployment: return unemployment;
    case Tool::Injury: return injury;
    default: return none;
    }
}

QHash<QString, QStringList> LoadDictLists(const Dictionary& dict, Tool tool)
{
    // Keyed by the upper-case field name, not by the list: Degree1 and Degree2 share list 019, and
    // each has its own entry.
    QHash<QString, QStringList> out;
    for (const AttributeColumn& c : AttributeColumns(tool))
        if (c.kind == AttributeColumn::List)
            out.insert(c.field.toUpper(), GetDictNames(dict, tool, c.list));
    return out;
}

// ---- person attributes ----

QString AttrText(const Attributes& a, const QString& column)
{
    // A column that was never read gives the same empty text as a null one.
    return export_frame::trimmedText(a.value(column.toUpper()));
}

QDate AttrDate(const Attributes& a, const QString& column)
{
    const QVariant v = a.value(column.toUpper());
    if (v.isNull())
        return {};
    // Drivers return dates as a date, a date-time or plain text; SQLite, having no date type,
    // commonly gives text. From text only the first ten characters count, so "1990-05-01 00:00:00"
    // reads as 1990-05-01. Anything unreadable becomes an invalid date, which callers have to test
    // for.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
}

bool ReadAttributes(const QSqlDatabase& db, const QString& prsId, Attributes* out, QString* error)
{
    // Names no tool, so the reader fetches all columns. The statement is prepared for this single
    // call; for many persons keep one reader or use ReadAttributesOf.
    AttributeReader reader(db);
    return reader.Read(prsId, out, error);
}

namespace export_frame {

// The attribute columns a tool reads: names from its fixed column list.
QString toolColumns(Tool tool)
{
    // PrsID has to stay first, because ReadAttributesOf takes the ID from column 0. WorkDate and
    // Address are read for every tool: the injury record uses both although its column table has
    // neither. The check that ignores case keeps a table's "WORKDATE" or "ADDRESS" from being
    // selected twice.
    QStringList names{QStringLiteral("PrsID"), QStringLiteral("WorkDate"), QStringLiteral("Address")};
    for (const AttributeColumn& c : AttributeColumns(tool))
        if (!names.contains(c.field, Qt::CaseInsensitive))
            names << c.field;
    return names.join(QLatin1Char(','));
}

}  // namespace export_frame

AttributeReader::AttributeReader(const QSqlDatabase& db, std::optional<Tool> tool) : m_query(db)
{
    m_query.setForwardOnly(true);
    const QString columns = tool ? export_frame::toolColumns(*tool) : QStringLiteral("*");
    // A constructor cannot return the failure, so it is kept in m_prepared and reported by each
    // Read.
    m_prepared = m_query.prepare(QStringLiteral("select %1 from E_UnitPerson where PrsID=?").arg(columns));
}

bool ReadAttributesOf(const QSqlDatabase& db, Tool tool, const QStringList& prsIds, QHash<QString, Attributes>* out,
                      QString* error)
{
    out->clear();
    // Databases limit the parameters of one statement, so the IDs are asked for in parts: 1200 of
    // them make three queries of 500, 500 and 200. The statement is prepared anew each time, as
    // the last part may need fewer marks.
    constexpr int kChunk = 500;
    const QString columns = export_frame::toolColumns(tool);
    QStringList names;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    for (int from = 0; from < prsIds.size(); from += kChunk) {
        const QStringList part = prsIds.mid(from, kChunk);
        QStringList marks;
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        if (!q.prepare(QStringLiteral("select %1 from E_UnitPerson where PrsID in (%2)").arg(columns, marks.join(QLatin1Char(','))))) {
            *error = q.lastError().text();
            return false;
        }
        for (const QString& id : part)
            q.addBindValue(id);
        if (!q.exec()) {
            *error = q.lastError().text();
            // Rows of earlier parts may already be in the result, so it must not be used after a
            // false.
            return false;
        }
        while (q.next()) {
            // Every part selects the same columns, so the names are taken once, from the first row
            // that comes.
            if (names.isEmpty()) {
                const QSqlRecord rec = q.record();
                for (int i = 0; i < rec.count(); ++i)
                    names << rec.fieldName(i).toUpper();
            }
            const QString id = q.value(0).toString().trimmed();
            if (out->contains(id))
                continue;   // the first row of an ID, as the one-person read gives it
            Attributes a;
            a.reserve(names.size());
            for (int i = 0; i < names.size(); ++i)
                a.insert(names.at(i), q.value(i));
            // A person without a row simply has no entry; the caller sees that as empty
            // attributes, not as an error.
            out->insert(id, a);
        }
    }
    return true;
}

bool AttributeReader::Read(const QString& prsId, Attributes* out, QString* error)
{
    // An unknown PrsID is no failure: the result is true with nothing in the map, so the previous
    // person's values must be gone by then.
    out->clear();
    if (!m_prepared) {
        *error = m_query.lastError().text();
        return false;
    }
    m_query.addBindValue(prsId);
    if (!m_query.exec()) {
        *error = m_query.lastError().text();
        return false;
    }
    if (m_query.next()) {
        // The names are the same for every person and are kept from the first row found.
        if (m_names.isEmpty()) {
            const QSqlRecord rec = m_query.record();
            for (int i = 0; i < rec.count(); ++i)
                m_names << rec.fieldName(i).toUpper();
        }
        out->reserve(m_names.size());
        for (int i = 0; i < m_names.size(); ++i)
            out->insert(m_names.at(i), m_query.value(i));
    }
    // Releases the result so that the same prepared statement can be run for the next person.
    m_query.finish();
    return true;
}

// ---- the target path ----

QString DestIniPath() { return GetAppPath() + QStringLiteral("DestDataBase.ini"); }

QString ReadTargetPath(Tool tool)
{
    const ToolInfo& info = InfoOf(tool);
    // Each tool has its own key, the name of its code column: the unemployment path is under
    // Insure4Code. The tool's default path is passed along as the fallback, and SaveTargetPath
    // writes under the same section and key.
    return IniFile(DestIniPath()).ReadString(QStringLiteral("DataBasePath"), info.codeColumn, info.defaultPath);
}

bool SaveTargetPath(Tool tool, const QString& path)
{
    IniFile ini(DestIniPath());
    return ini.WriteString(QStringLiteral("DataBasePath"), InfoOf(tool).codeColumn, path);
}

// ---- the interface connection ----

bool ConnectInterfaceDatabase(QString* error)
{
    // Drops any earlier connection before the settings are read, so a failure further down leaves
    // none rather than one opened with old settings.
    DisconnectInterfaceDatabase();
    const QString iniPath = DeployIniPath();
    if (!QFileInfo::exists(iniPath)) {
        *error = QStringLiteral("找不到配置文件 %1").arg(iniPath);
        return false;
    }
    QString why;
    const TLinkDBInfo info = ReadLinkDBInfo(iniPath, &why);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    // An empty or non-numeric timeout stops the connection here instead of being read as zero.
    bool timeoutOk = false;
    const int timeout = info.ConnTimeOut.toInt(&timeoutOk);
    if (!timeoutOk) {
        *error = QStringLiteral("'%1' is not a valid integer value").arg(info.ConnTimeOut);
        return false;
    }
    const QString cs = BuildConnectionString(info.DataSource, info.DataBaseName, info.UserID, info.Password,
                                             info.DataBaseType, info.ConnDBType);
    const ConnectionSpec target = ConnectionSpec::fromString(cs);
    // Opening a missing SQLite file would create an empty database, so the file has to exist
    // before the connection is opened.
    if (target.driver == QLatin1String("QSQLITE") && !QFileInfo(target.database).isFile()) {
        *error = QStringLiteral("数据库文件“%1”不存在").arg(target.database);
        return false;
    }
    return OpenConnection(QLatin1String(kMidConnection), cs, timeout, error);
}

void DisconnectInterfaceDatabase()
{
    // Does nothing when no connection has been made, which lets ConnectInterfaceDatabase call it
    // unconditionally.
    if (!QSqlDatabase::contains(QLatin1String(kMidConnection)))
        return;
    {
        // The local handle must be gone before the name is removed, hence the block. The same goes
        // for copies handed out by InterfaceConnection: callers have to let go of them, and of
        // queries on them, before disconnecting.
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(kMidConnection), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(kMidConnection));
}

// Only looks the connection up and does not reopen it; before a successful connect the result is
// not an open database.
QSqlDatabase InterfaceConnection() { return QSqlDatabase::database(QLatin1String(kMidConnection), false); }

}  // namespace exporttools

/*
 * Seeds D_SQL_Field with the person columns a search can offer, each with its caption, type and
 * position. Two fixed tables supply the plain columns and the pattern of the insurance columns;
 * the seed expands the pattern for each insurance kind and then adds the twenty custom columns.
 * One helper inserts them and passes over a column that is already listed, so a repeated run adds
 * no second row. The names of the kinds and the titles of the custom items are read from
 * D_InsureType and A_PersonItem, so those tables must be filled first.
 */
#include "clients/logic/person_search_fields.h"
#include "foundation/step_failure.h"

#include "foundation/schema.h"
#include "foundation/schema_text.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Captions are UTF-8 and are decoded as such; column and type are plain ASCII and are read as
// Latin-1.
struct FieldRow {
    const char* caption;
    const char* column;
    const char* type;
};

// The order of the entries becomes the orderid of the seeded rows, so an entry put in the middle
// shifts the numbers of those after it.
const FieldRow kPersonFields[] = {
    {"姓名", "PrsName", "varchar"},           {"编号", "PrsID", "varchar"},
    {"身份证号", "PrsCode", "varchar"},       {"性别", "Sex", "varchar"},
    {"出生日期", "Birthday", "date"},         {"民族", "Nation", "varchar"},
    {"籍贯", "Native", "varchar"},            {"户籍性质", "HKKind", "varchar"},
    {"户口所在地", "HKAddress", "varchar"},   {"婚姻状况", "boolMarry", "varchar"},
    {"个人身份", "PrsStatus", "varchar"},     {"政治面貌", "PolityVisage", "varchar"},
    {"最终学历", "HighestEdu", "varchar"},    {"所学专业", "SpecName", "varchar"},
    {"毕业学校", "GraduteSchool", "varchar"}, {"参工日期", "WorkDate", "date"},
    {"工龄", "WorkAge", "int"},               {"家庭住址", "HomeAddress", "varchar"},
    {"移动电话", "Mobile", "varchar"},        {"家庭电话", "HomePhone", "varchar"},
    {"派往单位", "UnitName", "varchar"},      {"二级单位", "SubUnitName", "varchar"},
    {"所在部门", "DeptName", "varchar"},      {"职务", "Duty", "varchar"},
    {"工作岗位", "WorkStation", "varchar"},   {"工号", "UnitPrsID", "varchar"},
    {"人员类型", "PrsType", "varchar"},       {"用工形式", "Laborform", "varchar"},
    {"合同类型", "ContractType", "varchar"},  {"合同起始", "ContractBeginDate", "date"},
    {"合同结束", "ContractEndDate", "date"},  {"派遣时间", "SendDate", "date"},
    {"员工状态", "PrsState", "varchar"},      {"客户类型", "CustomType", "varchar"},
    {"档案编号", "ArchCode", "varchar"},      {"档案状态", "ArchNeed", "varchar"},
    {"档案性质", "ArchType", "varchar"},      {"备注", "Remark", "varchar"},
    {"录入时间", "ByTime", "date"},           {"录入人", "ByOprName", "varchar"},
};

// The ten insurance columns of a kind with the labels that follow its name.
const FieldRow kKindFields[] = {
    {"单位编号", "unitA0kCode", "varchar"}, {"参保标志", "boolA0k", "char"},
    {"个人编号", "prsA0kCode", "varchar"},  {"基数", "A0kBasic", "number"},
    {"子类型", "A0kSubType", "varchar"},    {"单位比例", "A0kUnitRate", "number"},
    {"个人比例", "A0kPrsRate", "number"},   {"缴纳时间", "InA0kDate", "date"},
    {"状态", "PrsA0kState", "varchar"},     {"大病保险", "A0kFixed", "number"},
};

// Returns false so that a failing step can store its error and leave in a single return statement.
bool fail(const QSqlQuery& q, QString* err)
{
    *err = StatementFailed(q);
    return false;
}

}  // namespace

void DeclarePersonSearchFields(schema::Schema& s)
{
    s.seed(QStringLiteral("person search fields"), [](QSqlDatabase& db, QString* err) {
        const QString table = QStringLiteral("e_unitperson");
        QSqlQuery exists(db), insert(db), name(db), title(db);
        if (!exists.prepare(QStringLiteral("select 1 from D_SQL_Field where lower(d_table)=? and lower(d_efield)=lower(?)")))
            return fail(exists, err);
        if (!insert.prepare(QStringLiteral("insert into D_SQL_Field (d_table,d_cfield,d_efield,field_type,orderid) "
                                           "values (?,?,?,?,?)")))
            return fail(insert, err);
        if (!name.prepare(QStringLiteral("select InsureName from D_InsureType where InsureID=?")))
            return fail(name, err);
        if (!title.prepare(QStringLiteral("select itemtitle from A_PersonItem where orderid=? order by ID")))
            return fail(title, err);
        int order = 0;
        // The counter moves on before the test for an existing row, so a skipped column still uses
        // up its number. After the forty entries of kPersonFields the first insurance column
        // therefore gets orderid 41, however many rows were there before.
        auto add = [&](const QString& caption, const QString& column, const QString& type) {
            ++order;
            exists.bindValue(0, table);
            exists.bindValue(1, column);
            if (!exists.exec())
                return fail(exists, err);
            // A column already listed keeps its caption, type and position.
            if (exists.next())
                return true;
            insert.bindValue(0, table);
            insert.bindValue(1, caption);
            insert.bindValue(2, column);
            insert.bindValue(3, type);
            insert.bindValue(4, order);
            return insert.exec() || fail(insert, err);
        };
        for (const FieldRow& f : kPersonFields)
            if (!add(QString::fromUtf8(f.caption), QLatin1String(f.column), QLatin1String(f.type)))
                return false;
        for (const QString& kind : InsureKinds()) {
            name.bindValue(0, kind);
            if (!name.exec())
                return fail(name, err);
            // A kind without a row in D_InsureType is captioned with its key instead of a name.
            const QString kindName = name.next() ? name.value(0).toString().trimmed() : kind;
            // For a kind A01 the column unitA0kCode becomes unitA01Code and A0kBasic becomes
            // A01Basic.
            for (const FieldRow& f : kKindFields)
                if (!add(kindName + QString::fromUtf8(f.caption), QString::fromLatin1(f.column).replace(QLatin1String("A0k"), kind),
                         QLatin1String(f.type)))
                    return false;
        }
        for (int i = 1; i <= 20; ++i) {
            title.bindValue(0, i);
            if (!title.exec())
                return fail(title, err);
            // If several items share an orderid, the one with the lowest ID gives the title.
            // Without a row, item 7 is captioned 自定义7.
            const QString caption = title.next() ? title.value(0).toString() : QStringLiteral("自定义%1").arg(i);
            // Items 1 to 12 are text, 13 to 18 numbers, 19 and 20 dates. The change columns in
            // personal_clients.cpp split other1..other20 at the same places, so the two must
            // change together.
            const QString type = i <= 12 ? QStringLiteral("varchar") : i <= 18 ? QStringLiteral("number") : QStringLiteral("date");
            if (!add(caption, QStringLiteral("other%1").arg(i), type))
                return false;
        }
        return true;
    });
}

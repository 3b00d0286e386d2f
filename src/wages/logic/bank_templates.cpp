#include "wages/logic/bank_templates.h"
#include "foundation/step_failure.h"

#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"

#include <QSqlQuery>

namespace bankmb {

void DeclareTables(schema::Schema& s)
{
    ::DeclareTables(s, QStringLiteral("wages"), R"(
-- the banks' disbursement file layouts
table D_ExportModel
  id id
  modelid varchar(10)
  modelname varchar(100)
  splitchar varchar(20)
  zdy varchar(20)
  index modelid

table D_ExportModelDetail
  id id
  modelid varchar(10)
  orderid varchar(10)
  fieldtitle varchar(50)
  content varchar(200)
  ladd,radd varchar(100)
  widthkind varchar(20)
  widthvalue int
  lrtype varchar(10)
  lraddchar varchar(10)
  FieldName varchar(20)
  index modelid
)");
}

const QStringList& BankNames()
{
    static const QStringList names{QStringLiteral("中国银行"), QStringLiteral("农业银行"), QStringLiteral("建设银行"),
                                   QStringLiteral("工商银行"), QStringLiteral("交通银行"), QStringLiteral("人民银行"),
                                   QStringLiteral("民生银行"), QStringLiteral("招商银行"), QStringLiteral("邮政储蓄")};
    return names;
}

const QStringList& SeparatorNames()
{
    static const QStringList names{QStringLiteral("无"),     QStringLiteral("空格"),   QStringLiteral("逗号"),
                                   QStringLiteral("分号"),   QStringLiteral("冒号"),   QStringLiteral("单引号"),
                                   QStringLiteral("双引号"), QStringLiteral("自定义"), QStringLiteral("|"),
                                   QStringLiteral("("),      QStringLiteral(")"),      QStringLiteral("["),
                                   QStringLiteral("]"),      QStringLiteral("{"),      QStringLiteral("}")};
    return names;
}

namespace {

struct Choice {
    const char* title;
    const char* field;
};
const Choice kChoices[] = {{"银行卡号", "AccountCode"}, {"职员姓名", "PrsName"},     {"实发工资", "FactWage"},
                           {"实发工资*100", "FactWage*100"}, {"身份证号", "PrsCode"}, {"工资月份", "WageMonth"},
                           {"职员编号", "UnitPrsID"},   {"序号", ""},               {"自定义内容", ""}};

}  // namespace

const QStringList& ItemChoices()
{
    static const QStringList titles = [] {
        QStringList t;
        for (const Choice& c : kChoices)
            t << QString::fromUtf8(c.title);
        return t;
    }();
    return titles;
}

QString FieldNameOf(const QString& itemChoice)
{
    for (const Choice& c : kChoices)
        if (itemChoice == QString::fromUtf8(c.title))
            return QString::fromLatin1(c.field);
    return QString();
}

QString NextModelCode() { return GetMaxCode(QStringLiteral("D_ExportModel"), QStringLiteral("modelid"), QStringLiteral("M"), 5); }

bool AddTemplate(const QString& code, const QString& bank, const QString& separator, const QString& custom, QString* error)
{
    const QString modelId = code.isEmpty() ? NextModelCode() : code;
    if (modelId.isEmpty()) {
        *error = KeyDrawFailed(QStringLiteral("无法取得模板编号"));
        return false;
    }
    return ExecStep(QStringLiteral("insert into D_ExportModel (modelid,modelname,splitchar,zdy) values (?,?,?,?)"),
                     {modelId, bank + kNameSuffix, separator, custom}, error);
}

bool UpdateTemplate(qlonglong id, const QString& separator, const QString& custom, QString* error)
{
    return ExecStep(QStringLiteral("update D_ExportModel set splitchar=?,zdy=? where id=?"), {separator, custom, id}, error);
}

bool DeleteTemplate(qlonglong id, QString* error)
{
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        *error = LastTransactionError();
        return false;
    }
    if (!ExecStep(QStringLiteral("delete from D_ExportModelDetail where modelid in (select modelid from D_ExportModel where id=?)"),
                   {id}, error) ||
        !ExecStep(QStringLiteral("delete from D_ExportModel where id=?"), {id}, error))
        return false;
    if (!guard.commit()) {
        *error = LastTransactionError();
        return false;
    }
    return true;
}

bool ReadWidth(const QString& widthKind, const QString& text, int* width, QString* error)
{
    if (widthKind.trimmed() == kActualWidth) {
        *width = 0;
        return true;
    }
    // digits only: no sign, no decimals, no blanks inside
    const QString t = text.trimmed();
    bool digits = !t.isEmpty() && t.size() <= 3;
    for (QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int w = digits ? t.toInt() : 0;
    if (w < 1 || w > 200) {
        *error = kWidthMessage;
        return false;
    }
    *width = w;
    return true;
}

bool UpdateItem(qlonglong id, const QHash<QString, QString>& fields, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select widthkind,widthvalue,lrtype,lraddchar from D_ExportModelDetail where id=?"), {id},
                   error, true))
        return false;
    if (!q.next()) {
        *error = QStringLiteral("该项目已被删除！");
        return false;
    }
    const QString kind = fields.contains(QStringLiteral("widthkind")) ? fields.value(QStringLiteral("widthkind")).trimmed()
                                                                     : q.value(0).toString().trimmed();
    const QString widthText =
        fields.contains(QStringLiteral("widthvalue")) ? fields.value(QStringLiteral("widthvalue")) : q.value(1).toString();
    const QString side = fields.value(QStringLiteral("lrtype"), q.value(2).toString());
    const QString pad = fields.value(QStringLiteral("lraddchar"), q.value(3).toString());
    q.finish();
    int width = 0;
    if (!ReadWidth(kind, widthText, &width, error))
        return false;
    return ExecStep(QStringLiteral("update D_ExportModelDetail set widthkind=?,widthvalue=?,lrtype=?,lraddchar=? where id=?"),
                     {kind, width, side, pad, id}, error);
}

bool AddItem(const NewItem& item, QString* error)
{
    const QString orderId = GetMaxCode(QStringLiteral("D_ExportModelDetail"), QStringLiteral("orderid"), QStringLiteral("0"), 2);
    if (orderId.isEmpty()) {
        *error = KeyDrawFailed(QStringLiteral("无法取得项目编号"));
        return false;
    }
    int width = 0;
    if (!ReadWidth(item.widthKind, item.width, &width, error))
        return false;
    return ExecStep(QStringLiteral("insert into D_ExportModelDetail (modelid,orderid,fieldtitle,content,ladd,radd,widthkind,"
                                    "widthvalue,lrtype,lraddchar,FieldName) values (?,?,?,?,?,?,?,?,?,?,?)"),
                     {item.modelId, orderId, item.title, item.content, item.before, item.after, item.widthKind, width,
                      item.padSide, item.padChar, FieldNameOf(item.title)},
                     error);
}

bool DeleteItem(qlonglong id, QString* error)
{
    return ExecStep(QStringLiteral("delete from D_ExportModelDetail where id=?"), {id}, error);
}

}  // namespace bankmb

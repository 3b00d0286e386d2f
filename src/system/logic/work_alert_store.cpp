/*
 * Stores and searches the operators' reminders and the notices with their attachments. Saves check
 * their input first and then write under a TransactionGuard; in the two form saves a blank id
 * means insert and a numeric one update. Searches are not run here but returned as SQL text with
 * bound values, whose order must follow the placeholders. An attachment is stored as bytes in
 * B_Topic and comes back as a temporary file, and the same list of extensions is consulted both
 * ways.
 */
#include "system/logic/work_alert_store.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

// A blank date is bound as a typed null, so the database receives null and not an empty text.
QVariant dateOrNull(const QString& text)
{
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

// Gives an SQL expression, not a date value: it is embedded in the condition, so the database
// decides which day it is when the query runs.
QString today() { return SqlDateText(SqlTodayFunc()); }

// A save whose transaction did not start: the save's text and why.
void notStarted(QString* message)
{
    if (message)
        *message = WithTransactionReason(kWorkAlertSaveFailed);
}

}  // namespace

// A blank text passes because dateOrNull() turns it into null. Otherwise the day must exist:
// "2024-02-29" passes, "2023-02-29" fails.
bool IsDateOrEmpty(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid();
}

// ---- reminders ---------------------------------------------------------------------------

QString DueWorkAlertCondition()
{
    // A null boolDeal counts as not dealt with. The only placeholder stands at the end, so values
    // for anything a caller puts before this condition must be bound ahead of the operator's name.
    return QStringLiteral("coalesce(boolDeal,'0')='0' and (") + SqlDateText(QStringLiteral("BeginDate")) +
           QStringLiteral("<=") + today() + QStringLiteral(" or ") + SqlDateText(QStringLiteral("EndDate")) +
           QStringLiteral(">=") + today() + QStringLiteral(") and ByOprName=?");
}

int CountDueWorkAlerts(const QString& oprName)
{
    return GetValue(QStringLiteral("select count(ID) from B_WorkAlert where ") + DueWorkAlertCondition(), {oprName})
        .toInt();
}

// Each check returns before a transaction starts. badField is set only with BadDate, newId only on
// an insert and message only when the transaction cannot start; in other cases the caller's values
// stay as they were.
WorkAlertSaveResult SaveWorkAlert(const WorkAlertInput& in, const QString& oprName, QString* badField, QString* newId,
                                  QString* message)
{
    if (in.title.isEmpty())
        return WorkAlertSaveResult::MissingTitle;
    if (in.content.isEmpty())
        return WorkAlertSaveResult::MissingContent;
    const std::pair<QString, QString> dates[] = {{QStringLiteral("开始时间"), in.beginDate},
                                                 {QStringLiteral("结束时间"), in.endDate},
                                                 {QStringLiteral("处理时间"), in.dealDate}};
    for (const auto& [label, value] : dates)
        if (!IsDateOrEmpty(value)) {
            if (badField)
                *badField = label;
            return WorkAlertSaveResult::BadDate;
        }
    const QString flag = in.deal ? QStringLiteral("1") : QStringLiteral("0");
    if (!in.id.trimmed().isEmpty()) {
        bool numeric = false;
        // The key is bound as a number, so the text must convert as a whole: "12a" ends as Failed
        // before the transaction opens.
        const qlonglong key = in.id.trimmed().toLongLong(&numeric);
        if (!numeric)
            return WorkAlertSaveResult::Failed;
        TransactionGuard guard(TransactionGuard::AllOrNothing);
        if (!guard.started()) {
            notStarted(message);
            return WorkAlertSaveResult::Failed;
        }
        // commit() runs only if the update succeeded. ByDate, ByOprName and ByTime are not in the
        // list, so an edit keeps who entered the reminder and when.
        return ExecSQLCmd(QStringLiteral("update B_WorkAlert set Title=?,Content=?,BeginDate=?,EndDate=?,"
                                         "boolDeal=?,DealType=?,DealDate=? where ID=?"),
                          {in.title, in.content, dateOrNull(in.beginDate), dateOrNull(in.endDate), flag, in.dealType,
                           dateOrNull(in.dealDate), key})
                       && guard.commit()
                   ? WorkAlertSaveResult::Saved
                   : WorkAlertSaveResult::Failed;
    }
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        notStarted(message);
        return WorkAlertSaveResult::Failed;
    }
    // ByDate and ByTime are filled by the database's own functions, joined in as SQL; only the
    // operator's name between them is bound, as the eighth and last value.
    if (!ExecSQLCmd(QStringLiteral("insert into B_WorkAlert (Title,Content,BeginDate,EndDate,boolDeal,DealType,"
                                   "DealDate,ByDate,ByOprName,ByTime) values (?,?,?,?,?,?,?,") +
                        SqlTodayFunc() + QStringLiteral(",?,") + SqlNowFunc() + QStringLiteral(")"),
                    {in.title, in.content, dateOrNull(in.beginDate), dateOrNull(in.endDate), flag, in.dealType,
                     dateOrNull(in.dealDate), oprName}))
        return WorkAlertSaveResult::Failed;
    // Read inside the transaction, where the new row is already visible. If commit() then fails,
    // newId holds an id that was not kept, so it counts only together with Saved.
    if (newId)
        *newId = GetFieldValue(QStringLiteral("select max(ID) from B_WorkAlert where ByOprName=?"), {oprName}, QString());
    return guard.commit() ? WorkAlertSaveResult::Saved : WorkAlertSaveResult::Failed;
}

// Returns false alike for an id that is not a number, a failed query and a missing row; out is
// written only after a row has been read.
bool LoadWorkAlert(const QString& id, WorkAlertInput* out)
{
    bool numeric = false;
    const qlonglong key = id.trimmed().toLongLong(&numeric);
    QSqlQuery q;
    if (!numeric
        || !OpenQuery(q, QStringLiteral("select Title,Content,BeginDate,EndDate,boolDeal,DealType,DealDate "
                                        "from B_WorkAlert where ID=?"),
                      {key})
        || !q.next())
        return false;
    out->id = id.trimmed();
    out->title = q.value(0).toString();
    out->content = q.value(1).toString();
    // Ten characters are the length of yyyy-MM-dd, so a time behind the date is cut off:
    // "2024-03-05 00:00:00" becomes "2024-03-05", which IsDateOrEmpty() accepts on the next save.
    out->beginDate = VariantToText(q.value(2)).left(10);
    out->endDate = VariantToText(q.value(3)).left(10);
    out->deal = q.value(4).toString() == QLatin1String("1");
    out->dealType = q.value(5).toString();
    out->dealDate = VariantToText(q.value(6)).left(10);
    return true;
}

// All dates are checked before the transaction opens, so BadDate has written nothing; after that
// the rows are saved together or not at all.
WorkAlertDealResult SaveWorkAlertDeals(const std::vector<WorkAlertDeal>& rows, const QString& oprName,
                                       QString* message)
{
    for (const WorkAlertDeal& r : rows)
        if (!IsDateOrEmpty(r.dealDate))
            return WorkAlertDealResult::BadDate;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        notStarted(message);
        return WorkAlertDealResult::Failed;
    }
    for (const WorkAlertDeal& r : rows) {
        bool numeric = false;
        const qlonglong key = r.id.toLongLong(&numeric);
        // The test on ByOprName limits the update to the operator's own reminders. One id that is
        // not a number fails the whole batch, rows already updated included.
        if (!numeric
            || !ExecSQLCmd(QStringLiteral("update B_WorkAlert set boolDeal=?,DealType=?,DealDate=? where ID=? and ByOprName=?"),
                           {r.deal ? QStringLiteral("1") : QStringLiteral("0"), r.dealType, dateOrNull(r.dealDate), key,
                            oprName}))
            return WorkAlertDealResult::Failed;
    }
    return guard.commit() ? WorkAlertDealResult::Saved : WorkAlertDealResult::Failed;
}

// The operator's name is always the first value. With submitFrom "2024-03-01" and content "fee"
// the values are the name, the date and the pattern, in the order of the three placeholders.
BoundStatement WorkAlertSearchStatement(const WorkAlertSearch& s, const QString& oprName)
{
    BoundStatement b;
    b.sql = QStringLiteral("select * from B_WorkAlert where ByOprName=?");
    b.params << oprName;
    // Adds the condition and its value in one step, so placeholders and params stay in line; a
    // blank filter adds neither.
    auto add = [&b](const QString& value, const QString& cond) {
        if (!value.trimmed().isEmpty()) {
            b.sql += cond;
            b.params << value.trimmed();
        }
    };
    add(s.submitFrom, QStringLiteral(" and ") + SqlDateText(QStringLiteral("ByDate")) + QStringLiteral(">=?"));
    add(s.submitTo, QStringLiteral(" and ") + SqlDateText(QStringLiteral("ByDate")) + QStringLiteral("<=?"));
    add(s.endFrom, QStringLiteral(" and ") + SqlDateText(QStringLiteral("EndDate")) + QStringLiteral(">=?"));
    add(s.endTo, QStringLiteral(" and ") + SqlDateText(QStringLiteral("EndDate")) + QStringLiteral("<=?"));
    // Any other text sets no filter. Null counts as not dealt with, as in DueWorkAlertCondition().
    if (s.dealState == QStringLiteral("已处理"))
        b.sql += QStringLiteral(" and boolDeal='1'");
    else if (s.dealState == QStringLiteral("未处理"))
        b.sql += QStringLiteral(" and coalesce(boolDeal,'0')='0'");
    if (!s.content.isEmpty()) {
        // The escape character named here must be the one passed to LikePattern(), or its escaped
        // wildcards would not be read as plain characters.
        b.sql += QStringLiteral(" and Content like ? escape '!'");
        b.params << LikePattern(s.content, LikeMatch::Infix, QLatin1Char('!'));
    }
    return b;
}

// ---- notices -----------------------------------------------------------------------------

bool IsAllowedAttachmentExt(const QString& ext)
{
    // The entries are in lower case and include the dot, and the input is trimmed and lowered to
    // match: ".PDF" is found, "pdf" and an empty text are not.
    static const QStringList allowed{
        QStringLiteral(".doc"), QStringLiteral(".docx"), QStringLiteral(".xls"), QStringLiteral(".xlsx"),
        QStringLiteral(".ppt"), QStringLiteral(".pptx"), QStringLiteral(".pdf"), QStringLiteral(".txt"),
        QStringLiteral(".rtf"), QStringLiteral(".wps"), QStringLiteral(".et"),   QStringLiteral(".odt"),
        QStringLiteral(".ods"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
        QStringLiteral(".gif"), QStringLiteral(".bmp"), QStringLiteral(".tif"),  QStringLiteral(".tiff")};
    return allowed.contains(ext.trimmed().toLower());
}

// The file is checked and read in full before the transaction opens, so a refused or unreadable
// attachment leaves the notice as it was.
TopicSaveResult SaveTopic(const TopicInput& in, QString* newId, QString* message)
{
    if (in.title.isEmpty())
        return TopicSaveResult::MissingTitle;
    if (in.content.isEmpty())
        return TopicSaveResult::MissingContent;
    QByteArray bytes;
    QString ext;
    if (!in.fileName.isEmpty()) {
        const QString suffix = QFileInfo(in.fileName).suffix();
        // suffix() gives only what follows the last dot: "plan.tar.gz" becomes ".gz" and is
        // refused. A file without a suffix leaves ext empty, which is refused as well.
        ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
        if (!IsAllowedAttachmentExt(ext))
            return TopicSaveResult::BadAttachment;
        QFile f(in.fileName);
        if (!f.open(QIODevice::ReadOnly))
            return TopicSaveResult::UnreadableFile;
        bytes = f.readAll();
    }
    if (!in.id.trimmed().isEmpty()) {
        bool numeric = false;
        const qlonglong key = in.id.trimmed().toLongLong(&numeric);
        if (!numeric)
            return TopicSaveResult::Failed;
        TransactionGuard guard(TransactionGuard::AllOrNothing);
        if (!guard.started()) {
            notStarted(message);
            return TopicSaveResult::Failed;
        }
        bool ok = ExecSQLCmd(QStringLiteral("update B_Topic set Title=?,Content=?,Type=? where ID=?"),
                             {in.title, in.content, in.type, key});
        // An empty fileName leaves the stored file and extension alone. LoadTopic() clears
        // fileName, so loading a notice and saving it again keeps its attachment.
        if (ok && !in.fileName.isEmpty())
            ok = ExecSQLCmd(QStringLiteral("update B_Topic set FileContent=?,ExtName=? where ID=?"), {bytes, ext, key});
        return ok && guard.commit() ? TopicSaveResult::Saved : TopicSaveResult::Failed;
    }
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        notStarted(message);
        return TopicSaveResult::Failed;
    }
    // Without a file the content is bound as a typed null and ext stays empty, which
    // WriteTopicAttachment() takes as no attachment.
    const bool ok = ExecSQLCmd(QStringLiteral("insert into B_Topic (Title,Content,Type,FileContent,ExtName,ByDate) "
                                              "values (?,?,?,?,?,") +
                                   SqlTodayFunc() + QStringLiteral(")"),
                               {in.title, in.content, in.type,
                                in.fileName.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes),
                                ext});
    if (ok && newId)
        *newId = GetFieldValue(QStringLiteral("select max(ID) from B_Topic"), QString());
    return ok && guard.commit() ? TopicSaveResult::Saved : TopicSaveResult::Failed;
}

bool LoadTopic(const QString& id, TopicInput* out)
{
    bool numeric = false;
    const qlonglong key = id.trimmed().toLongLong(&numeric);
    QSqlQuery q;
    if (!numeric || !OpenQuery(q, QStringLiteral("select Title,Content,Type from B_Topic where ID=?"), {key}) || !q.next())
        return false;
    out->id = id.trimmed();
    out->title = q.value(0).toString();
    out->content = q.value(1).toString();
    out->type = q.value(2).toString();
    out->fileName.clear();
    return true;
}

BoundStatement TopicSearchStatement(const QString& dateFrom, const QString& dateTo, const QString& content)
{
    BoundStatement b;
    // The condition 1=1 lets each filter begin with " and ", whichever of them comes first.
    b.sql = QStringLiteral("select * from B_Topic where 1=1");
    if (!dateFrom.trimmed().isEmpty()) {
        b.sql += QStringLiteral(" and ") + SqlDateText(QStringLiteral("ByDate")) + QStringLiteral(">=?");
        b.params << dateFrom.trimmed();
    }
    if (!dateTo.trimmed().isEmpty()) {
        b.sql += QStringLiteral(" and ") + SqlDateText(QStringLiteral("ByDate")) + QStringLiteral("<=?");
        b.params << dateTo.trimmed();
    }
    if (!content.isEmpty()) {
        b.sql += QStringLiteral(" and Content like ? escape '!'");
        b.params << LikePattern(content, LikeMatch::Infix, QLatin1Char('!'));
    }
    return b;
}

// Returns the path of a newly written file, or an empty text. refused tells one cause apart from
// the others: it is true only when the stored extension is not on the list.
QString WriteTopicAttachment(const QString& id, bool* refused)
{
    if (refused)
        *refused = false;
    bool numeric = false;
    const qlonglong key = id.trimmed().toLongLong(&numeric);
    QSqlQuery q;
    if (!numeric || !OpenQuery(q, QStringLiteral("select ExtName,FileContent from B_Topic where ID=?"), {key})
        || !q.next())
        return QString();
    const QString ext = q.value(0).toString().trimmed();
    if (ext.isEmpty())
        return QString();
    if (!IsAllowedAttachmentExt(ext)) {
        if (refused)
            *refused = true;
        return QString();
    }
    // one private folder for the program's run; generated names only
    static QTemporaryDir folder;
    // The folder is created by the first call that gets this far and is removed with its files
    // when the static object is destroyed at exit, so a returned path holds only for this run.
    if (!folder.isValid())
        return QString();
    QTemporaryFile file(QDir(folder.path()).filePath(QStringLiteral("attachment-XXXXXX") + ext.toLower()));
    // Otherwise the file would be deleted when the local object goes out of scope, before the
    // caller could open the returned path.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QByteArray bytes = q.value(1).toByteArray();
    if (file.write(bytes) != bytes.size())
        return QString();
    file.close();
    return file.fileName();
}

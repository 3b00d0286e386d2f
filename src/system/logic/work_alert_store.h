#pragma once
// Work reminders (B_WorkAlert) and notices (B_Topic). Qt Core/Sql only.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// ---- reminders ---------------------------------------------------------------------------

// The due rule, one for the pop-up and the main window: open (boolDeal "0"
// or null), and begun by today or not ended before today, compared by day,
// of the operator. Binds one value: the operator's name.
QString DueWorkAlertCondition();
int CountDueWorkAlerts(const QString& oprName);

struct WorkAlertInput {
    QString id;   // empty: a new reminder
    QString title, content, beginDate, endDate, dealType, dealDate;   // dates yyyy-MM-dd or empty
    bool deal = false;
};
// The text of a save of a reminder or notice that wrote nothing.
inline const QString kWorkAlertSaveFailed = QStringLiteral("保存失败，本次操作未做任何修改！");

// Failed, in the saves below: nothing written; *message holds what the clerk
// is to be told (kWorkAlertSaveFailed and why the transaction could not
// start), or is empty when a statement's error has been shown.
enum class WorkAlertSaveResult { Saved, MissingTitle, MissingContent, BadDate, Failed };
// Adds or changes one reminder, in one transaction. A new one gets the entry
// date and time of the server and the operator's name. BadDate: *badField
// names the field.
WorkAlertSaveResult SaveWorkAlert(const WorkAlertInput& in, const QString& oprName, QString* badField = nullptr,
                                  QString* newId = nullptr, QString* message = nullptr);
bool LoadWorkAlert(const QString& id, WorkAlertInput* out);

// One row's handling as edited in the pop-up.
struct WorkAlertDeal {
    QString id;
    bool deal = false;
    QString dealType, dealDate;
};
enum class WorkAlertDealResult { Saved, BadDate, Failed };
// Writes the rows' handling in one transaction (only the operator's own rows).
WorkAlertDealResult SaveWorkAlertDeals(const std::vector<WorkAlertDeal>& rows, const QString& oprName,
                                       QString* message = nullptr);

// The search of the reminder list: a statement and its values.
struct WorkAlertSearch {
    QString submitFrom, submitTo, endFrom, endTo, dealState, content;
};
struct BoundStatement {
    QString sql;
    QVariantList params;
};
BoundStatement WorkAlertSearchStatement(const WorkAlertSearch& s, const QString& oprName);

// A yyyy-MM-dd date, or empty.
bool IsDateOrEmpty(const QString& text);

// ---- notices -----------------------------------------------------------------------------

// The kinds of attachment a notice may carry: documents and pictures.
bool IsAllowedAttachmentExt(const QString& ext);

struct TopicInput {
    QString id;   // empty: a new notice
    QString title, type, content;
    QString fileName;   // an attachment to store, or empty to keep the stored one
};
enum class TopicSaveResult { Saved, MissingTitle, MissingContent, BadAttachment, UnreadableFile, Failed };
TopicSaveResult SaveTopic(const TopicInput& in, QString* newId = nullptr, QString* message = nullptr);
bool LoadTopic(const QString& id, TopicInput* out);

BoundStatement TopicSearchStatement(const QString& dateFrom, const QString& dateTo, const QString& content);

// Writes a notice's attachment into a private temporary folder under a
// generated name with its (allowed) extension; the path, or empty when the
// notice has none or its kind is not allowed (*refused set then).
QString WriteTopicAttachment(const QString& id, bool* refused = nullptr);

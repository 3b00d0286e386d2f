#pragma once
#include <QString>
#include <QDate>
#include <QVariant>

namespace schema { class Schema; }
struct SqlFragment;

namespace demands {

// Customer demands (B_DemControl) in recruiting and training, and their
// dated progress entries (B_DemDetail, joined by the demand number).

void DeclareDemandTables(schema::Schema& s);

// The programme text of the ticked boxes, in the order 招聘, 培训, 其它.
QString DemandProgramme(bool recruit, bool train, bool other);
// The demands whose programme text holds the programme ("招聘", "培训" or
// "其它"), so a "招聘培训" demand is listed under both; narrowed by each
// given filter (number, client, submit date, pass-on date). Empty sql for
// an unknown programme.
SqlFragment DemandsOfProgrammeSQL(const QString& programme, const QString& customerId = QString(),
                                  const QString& unitId = QString(), const QString& submitDate = QString(),
                                  const QString& tranDate = QString());

struct TDemand {
    QString id;   // empty for a new demand
    QString customerId, unitId, unitName;
    bool recruit = false, train = false, other = false;
    QString submitDate, tranDate, deadline, oprName, copinion;
    // loaded with the demand and written back on update
    QString zprenshu, tjrenshu, lyrenshu, sgdate;
};
// The proposed number of a new demand ("K" and 8 digits).
QString NextDemandNumber();
// Inserts or updates a demand. Refuses with the message in *error: no
// client, no number, a number another demand uses, counts or dates that
// cannot be read. An update keeps the training item; empty dates are null.
bool SaveDemand(const TDemand& d, QString* error, QString* newId = nullptr);
// Deletes the demand and its entries in one transaction.
bool DeleteDemand(const QString& id, QString* error);

struct TDemEntry {
    QString id;   // empty for a new entry
    QString customerId;
    QString demDate, endDate, gw, zprenshu, tjrenshu, lyrenshu, sgdate, qdCount, yzCount, diffCount;
    QString teacher, demRemark, pxSuccessPre, demOprName;
};
// Inserts or updates an entry; refuses without a start date and signature
// ("请填写管控记录！") and with numbers or dates that cannot be read.
bool SaveDemEntry(const TDemEntry& e, QString* error);
bool DeleteDemEntry(const QString& id, QString* error);

// Loads a demand or an entry by id; false when there is none.
bool LoadDemand(const QString& id, TDemand& out);
bool LoadDemEntry(const QString& id, TDemEntry& out);

// The entries of a demand, oldest first.
SqlFragment DemandEntriesSQL(const QString& customerId);

// The recruitment query: demands joined with their entries, narrowed by the
// chosen clients (codes joined by "/"), the client type (empty: all), the
// entries' start dates (both given, inclusive) and the department (the
// clients whose department code begins with it).
struct TDemandQuery {
    QString unitIds;
    QString customType;
    QDate from, to;
    QString deptId;
};
SqlFragment DemandEntryQuerySQL(const TDemandQuery& query);

// The statistics of a programme: its demands (narrowed to one client when
// given), or with `joined` the same demands joined with their entries. Empty
// sql for an unknown programme.
SqlFragment DemandStatisticsSQL(const QString& programme, const QString& unitId, bool joined);

}  // namespace demands

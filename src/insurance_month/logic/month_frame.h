#pragma once
#include "foundation/statements.h"

#include <QString>

// The queries of the month windows: the client list on the left and the
// grids of the chosen client's month. Every value is bound; a typed name
// matches itself ("%" and "_" included).
namespace monthlist {

// The windows built on the month frame.
enum class FrameWindow {
    MonthList,      // 每月保险费用汇总 of every kind
    A04MonthList,   // 每月保险费用汇总 of kind A04
    ListNo,         // 每月保险费用反记账
    Prepare,        // 每月保险上报数据准备
    DataSearch,     // 每月保险明细查询 of every kind
    A04DataSearch,  // 每月保险明细查询 of kind A04
};

enum class Generated { Yes, No };          // 已调入 / 未调入
enum class Submitted { All, Yes, No };     // 全部 / 已提交 / 未提交

struct UnitListFilter {
    FrameWindow window = FrameWindow::MonthList;
    QString kind, month, nameText;
    Generated generated = Generated::Yes;
    Submitted submitted = Submitted::All;
};

// The client list: columns unitid, unitname, ordered by name; empty for a
// wrong kind. An operator who is no administrator sees the clients in his
// charge (ChargeBy; in the reverse-booking window any specialist column).
QString UnitListSql(const UnitListFilter& filter, SqlParams* params);

// The grids of a client's month.
enum class Grid {
    Header,       // the month list header with its InsureMonth
    Persons,      // the insured persons
    AllPersons,   // every person row (the reverse-booking window)
    Changes,      // add and remove changes
    Adds,         // reported, unconfirmed adds (the preparation window)
    Removes,      // reported, unconfirmed removes (the preparation window)
    BackPays,
    BaseChanges,
    Total,
    Details,
};

// The statement of a grid for the client and month as the window shows it
// (with StateName where the window lists all rows; effective rows only in
// the A04 and the reverse-booking windows; reported, unconfirmed rows in
// the preparation window). With an empty client the grid is empty but keeps
// its columns. Empty for a wrong kind.
QString GridSql(FrameWindow window, Grid grid, const QString& kind, const QString& unitId, const QString& month,
                SqlParams* params);

// The month data search windows' loads of a grid (Persons, Adds, Removes,
// BackPays, BaseChanges; empty for the others and a wrong kind):
// - of a client clicked in the list: the insured persons and the confirmed
//   rows whatever their submit flag, with an empty StateName;
// - by client insurance code and sub-type, both matched as prefixes (an
//   empty text matches every row, also one without a sub-type): the insured
//   persons and every row of the month with its StateName; the A04 window
//   the confirmed rows only, without a state.
QString SearchUnitSql(FrameWindow window, Grid grid, const QString& kind, const QString& unitId, const QString& month,
                      SqlParams* params);
QString SearchCodeSql(FrameWindow window, Grid grid, const QString& kind, const QString& code, const QString& subType,
                      const QString& month, SqlParams* params);

}  // namespace monthlist

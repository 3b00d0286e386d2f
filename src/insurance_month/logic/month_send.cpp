/*
 * Builds the select statements that list a month's persons by set (normal, added, removed, back
 * payments, base changes) for the four send and check windows, along with helpers for tool names,
 * report names and the lock on a code. All these lists come from build: the public functions
 * differ in the form they ask for, so one filter decides the rows of each. JoinPersonLedger wraps
 * such a text afterwards to add the person columns. SetCodeLock is the one function here that
 * issues an update itself.
 */
#include "insurance_month/logic/month_send.h"

#include "insurance_month/logic/month_list.h"

#include "foundation/like_pattern.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/table_statistics.h"
#include "foundation/tool_handoff.h"

namespace monthsend {

namespace {

// ListTable is empty for a wrong kind, so the list of allowed kinds is kept in one place.
bool kindOk(const QString& kind) { return !monthlist::ListTable(kind).isEmpty(); }

// Added and removed persons share one table; build tells them apart by AddDelType.
QString tableOf(const QString& kind, PersonSet set)
{
    switch (set) {
    case PersonSet::Normal: return monthlist::PersonTable(kind);
    case PersonSet::Add:
    case PersonSet::Remove: return monthlist::ChangeTable(kind);
    case PersonSet::BackPay: return monthlist::BackPayTable(kind);
    case PersonSet::BaseChange: return monthlist::BaseChangeTable(kind);
    }
    return {};
}

// "未成功" while not submitted, "成功" once confirmed, else "未处理".
QString stateName(const QString& submitFlag)
{
    // The first matching branch wins: a row not submitted reads 未成功 even if boolEffect is '1'.
    // Submitted with boolEffect NULL or '0' it reads 未处理.
    return QStringLiteral("case when coalesce(%1,'0')<>'1' then '未成功' when coalesce(a.boolEffect,'0')='1' then '成功' "
                          "else '未处理' end as StateName")
        .arg(submitFlag);
}

// The person ledger's columns of a joined statement. The back-payment and
// base-change rows carry their own UnitPrsID.
QString personColumns(const QString& kind, PersonSet set, bool entryDate = true)
{
    QString c = QStringLiteral("b.Nation,b.Birthday,b.WorkDate,b.HKKind,b.PrsStatus,b.Laborform,b.SendDate,");
    if (set != PersonSet::BackPay && set != PersonSet::BaseChange)
        c += QStringLiteral("b.UnitPrsID,");
    c += QStringLiteral("b.HighestEdu,b.SpecWork,b.boolMarry,b.SpecName,b.Duty,b.Address,b.Post,b.Mobile,b.HKAddress");
    // The one column here whose name depends on the kind: kind A01 reads inA01Date.
    if (entryDate)
        c += QStringLiteral(",b.in%1Date as InInsureDate").arg(kind);
    return c;
}

// Names other1 to other20 one by one, as b.* would repeat columns that a.* already gives, such as
// PrsID.
QString otherColumns()
{
    QStringList c;
    for (int i = 1; i <= 20; ++i)
        c << QStringLiteral("b.other%1").arg(i);
    return c.join(QLatin1Char(','));
}

// Plain reads the set's table without the person ledger. Joined and JoinedById add the ledger and
// differ in order alone; Ids has the rows and order of Joined but returns just a.ID. Empty gives
// the columns of Plain with no rows, no values and no order.
enum class Form { Plain, Joined, JoinedById, Ids, Empty };

// Values are pushed as the text grows: first the month of the back-payment join in the from
// clause, then those of the where clause. A new condition must keep to that order.
QString build(const SendFilter& f, PersonSet set, Form form, SqlParams* params)
{
    // Returns before params is cleared, so after a wrong kind the list still holds what the caller
    // had in it; the empty text is the signal.
    if (!kindOk(f.kind))
        return {};
    params->clear();
    const QString k = f.kind;
    const bool check = IsCheckWindow(f.window);
    const bool a04 = IsA04Window(f.window);
    const bool joined = form == Form::Joined || form == Form::JoinedById || form == Form::Ids;
    const bool change = set == PersonSet::Add || set == PersonSet::Remove;
    const QString month1 = monthlist::SqlInsureMonthExpr(k, QStringLiteral("a.TheMonth")) + QStringLiteral(" as InsureMonth1");

    QStringList select{QStringLiteral("a.*")};
    // The A04 check window needs no state column: its filter below admits just submitted and
    // confirmed rows, which would all read 成功.
    if (check && !a04 && set != PersonSet::Normal)
        select << stateName(change ? QStringLiteral("a.BoolDo") : QStringLiteral("a.boolSubmit"));
    // Named InsureMonth1 to stay apart from the InsureMonth that added persons get from their back
    // payment below.
    if (a04 && !check && (set == PersonSet::Add || set == PersonSet::Remove || set == PersonSet::BackPay))
        select << month1;
    if (joined)
        select << personColumns(k, set);
    const bool sendAdd = !check && set == PersonSet::Add;
    if (sendAdd && joined)
        select << otherColumns();
    // NULL for an added person without a back payment in the month, since c is left-joined.
    if (sendAdd)
        select << QStringLiteral("c.InsureMonth");

    QString from = tableOf(k, set) + QStringLiteral(" a");
    if (joined)
        from += QStringLiteral(" inner join E_UnitPerson b on b.PrsID=a.PrsID");
    if (sendAdd) {
        // the person's back payment of the month with the lowest ID: one row per added person, the
        // month's lowest ID per person grouped in one pass and joined once, then its row by its key
        // (a lookup per row, in the join's condition, took PostgreSQL seconds for a large client;
        // numbering the rows instead left the server guessing how many come first and joining
        // every added person against every back payment); the empty form (no rows, no month)
        // binds nothing: its text is run without parameters
        const bool empty = form == Form::Empty;
        // With back payments 7 and 9 for one person, f yields 7 and c is row 7, so the person
        // stays one row. The month pushed below belongs to the mark in this sub-select and
        // therefore precedes all values of the where clause.
        from += QStringLiteral(" left join (select PrsID,min(ID) as ID from %1 where %2 group by PrsID) f on f.PrsID=a.PrsID "
                               "left join %1 c on c.ID=f.ID")
                    .arg(monthlist::BackPayTable(k), empty ? QStringLiteral("1=2") : QStringLiteral("TheMonth=?"));
        if (!empty)
            *params << f.month;   // the rows' month (below), the only one they join
    }

    QString where;
    if (form == Form::Empty) {
        where = QStringLiteral("1=2");
    } else {
        where = QStringLiteral("a.UnitInsureCode=? and a.TheMonth=?");
        *params << f.code << f.month;
        // an empty sub-type selects every row, also those without one
        if (!f.subType.isEmpty()) {
            where += QStringLiteral(" and coalesce(a.InsureSubType,'') like ?") + LikeEscapeClause();
            *params << LikeText(f.subType, LikeMatch::Prefix);
        }
        // flags read as '0' when empty: "x='1'" is "coalesce(x,'0')='1'"
        const QString submitted = change ? QStringLiteral("a.BoolDo") : QStringLiteral("a.boolSubmit");
        // A submitted change with boolEffect NULL or '0' is in the send windows; once it is '1'
        // the row leaves them and appears in the A04 check. The plain check window adds no
        // condition on these flags, which is why it shows the state as a column. Normal persons
        // have no such flags tested, just boolInsure.
        if (set == PersonSet::Normal) {
            where += QStringLiteral(" and a.boolInsure='1'");
        } else if (!check) {
            where += QStringLiteral(" and (a.boolEffect is null or a.boolEffect='0') and %1='1'").arg(submitted);
        } else if (a04) {
            where += QStringLiteral(" and a.boolEffect='1' and %1='1'").arg(submitted);
        }
        // Needed because both directions lie in one table. The change type narrows the send
        // windows alone; a check window ignores it.
        if (change) {
            where += QStringLiteral(" and a.AddDelType=?");
            *params << (set == PersonSet::Add ? QStringLiteral("增加") : QStringLiteral("减少"));
            if (!check && !f.changeType.isEmpty()) {
                where += QStringLiteral(" and a.ChangeType=?");
                *params << f.changeType;
            }
        }
    }
    // Each order ends in a.ID, which settles ties between rows of one person or birthday. Back
    // payments and base changes keep this default in every form that is ordered.
    QString order = QStringLiteral(" order by a.ID");
    if (form == Form::JoinedById && (change || set == PersonSet::Normal))
        order = QStringLiteral(" order by a.PrsID,a.ID");   // as the person indexes give them, unsorted
    else if (joined && change && !check)
        order = QStringLiteral(" order by a.UnitID,b.Birthday,a.ID");
    // Swapping the select list leaves the values valid, as all of them belong to the from and
    // where clauses.
    const QString columns = form == Form::Ids ? QStringLiteral("a.ID") : select.join(QLatin1Char(','));
    return QStringLiteral("select %1 from %2 where %3%4").arg(columns, from, where, form == Form::Empty ? QString() : order);
}

}  // namespace

// More than display text: ExportTools searches tool names for these words, and ReportName and
// ReportTypeDict build their names from them. Changing a word changes what those find.
QString SetWord(PersonSet set)
{
    switch (set) {
    case PersonSet::Normal: return QStringLiteral("正常");
    case PersonSet::Add: return QStringLiteral("增加");
    case PersonSet::Remove: return QStringLiteral("减少");
    case PersonSet::BackPay: return QStringLiteral("补缴");
    case PersonSet::BaseChange: return QStringLiteral("基数变更");
    }
    return {};
}

QString WindowKey(SendWindow window)
{
    switch (window) {
    case SendWindow::Send: return QStringLiteral("send");
    case SendWindow::A04Send: return QStringLiteral("a04send");
    case SendWindow::Check: return QStringLiteral("check");
    case SendWindow::A04Check: return QStringLiteral("a04check");
    }
    return {};
}

// The two tests are independent, and each window answers both; build relies on "not check" meaning
// one of the two send windows.
bool IsCheckWindow(SendWindow window) { return window == SendWindow::Check || window == SendWindow::A04Check; }
bool IsA04Window(SendWindow window) { return window == SendWindow::A04Send || window == SendWindow::A04Check; }

QString PlainSql(const SendFilter& f, PersonSet set, SqlParams* params) { return build(f, set, Form::Plain, params); }
QString JoinedSql(const SendFilter& f, PersonSet set, SqlParams* params) { return build(f, set, Form::Joined, params); }
// Returns the rows of JoinedSql ordered by person for the normal, added and removed sets, so the
// two results must not be matched up by row position.
QString JoinedGridSql(const SendFilter& f, PersonSet set, SqlParams* params)
{
    return build(f, set, Form::JoinedById, params);
}
void PrepareSendStatistics(const QString& kind)
{
    if (!kindOk(kind))
        return;
    QStringList tables{QStringLiteral("E_UnitPerson")};
    // Remove is left out because it reads the same table as Add.
    for (PersonSet set : {PersonSet::Normal, PersonSet::Add, PersonSet::BackPay, PersonSet::BaseChange})
        if (!tables.contains(tableOf(kind, set)))
            tables << tableOf(kind, set);
    AnalyseOutdated(tables);
}

// Keeps the join to E_UnitPerson though no column of it is returned: a row whose person is missing
// there is left out, just as in JoinedSql.
QString IdsSql(const SendFilter& f, PersonSet set, SqlParams* params) { return build(f, set, Form::Ids, params); }

// Gives a grid its columns before any choice is made. The window matters, because the state and
// month columns depend on it; the local list stays empty, since this form binds nothing.
QString EmptySql(SendWindow window, const QString& kind, PersonSet set)
{
    SendFilter f;
    f.window = window;
    f.kind = kind;
    SqlParams unused;
    return build(f, set, Form::Empty, &unused);
}

// The wrapper adds no marks, so the values that belong to gridSql still fit the result. gridSql
// must return PrsID for the join. The outer select sets no order, so one inside gridSql does not
// guarantee the order of the rows.
QString JoinPersonLedger(const QString& kind, PersonSet set, const QString& gridSql, bool entryDate)
{
    if (!kindOk(kind) || gridSql.isEmpty())
        return {};
    return QStringLiteral("select a.*,%1 from (%2) a inner join E_UnitPerson b on b.PrsID=a.PrsID")
        .arg(personColumns(kind, set, entryDate), gridSql);
}

bool FilterOfHandOff(const handoff::ExportHandOff& h, SendFilter* filter, PersonSet* set)
{
    // Window, set and kind are all tested before anything is written, so after false both outputs
    // are as the caller left them.
    const int w = handoff::Windows().indexOf(h.window);
    const int s = handoff::Sets().indexOf(h.set);
    if (w < 0 || s < 0 || !kindOk(h.kind))
        return false;
    // Indexed by the position in handoff::Windows(), so both must list the windows in the same
    // order and number; a window added there needs its entry here.
    constexpr SendWindow windows[] = {SendWindow::Send, SendWindow::A04Send, SendWindow::Check, SendWindow::A04Check};
    filter->window = windows[w];
    filter->kind = h.kind;
    filter->month = h.month;
    filter->code = h.code;
    filter->subType = h.subType;
    filter->changeType = h.changeType;
    *set = kSets[s];
    return true;
}

// The window picks the mode and the operator's flag picks the function; any flag other than "1"
// takes the operator's own list.
QStringList CodesFor(SendWindow window, const QString& kind)
{
    const QString mode = IsCheckWindow(window) ? QStringLiteral("lock") : QString();
    return OperatorInfo.IfAdmin == QLatin1String("1") ? GetUnitInsureCodes(kind, mode) : GetMyUnitInsureCodes(kind, mode);
}

// The kind is bound as a value here, not spliced into a name, so it needs no kindOk. Every row
// with this kind and code gets the flag, and the result is that of ExecSQLCmd.
bool SetCodeLock(const QString& kind, const QString& code, bool locked)
{
    return ExecSQLCmd(QStringLiteral("update D_InsureTypeCode set boolLock=? where InsureID=? and UnitInsureCode=?"),
                      {locked ? QStringLiteral("1") : QStringLiteral("0"), kind, code});
}

QStringList ExportTools(const QStringList& offered, const QString& kindName, PersonSet set)
{
    QStringList out;
    // Every string contains the empty string, so without this return an unknown kind name would
    // match the tools of all kinds.
    if (kindName.isEmpty())
        return out;
    for (const QString& name : offered)
        if (name.contains(kindName) && name.contains(SetWord(set)))
            out << name;
    return out;
}

// Works like ExportTools, with the same guard against an empty name, but looks for the word 接收
// whatever the set.
QStringList ReceiveTools(const QStringList& offered, const QString& kindName)
{
    QStringList out;
    if (kindName.isEmpty())
        return out;
    for (const QString& name : offered)
        if (name.contains(kindName) && name.contains(QStringLiteral("接收")))
            out << name;
    return out;
}

// Kind A01 with index 2 gives "A01人员2" for normal persons and "A01增加2" for added ones. Any
// negative index becomes -1, so "nothing chosen" has a single name.
QString ReportName(const QString& kind, PersonSet set, int typeIndex)
{
    const QString part = set == PersonSet::Normal ? QStringLiteral("人员") : SetWord(set);
    return kind + part + QString::number(typeIndex < 0 ? -1 : typeIndex);
}

// Uses SetWord for the normal set too, unlike ReportName: A01 gives "A01正常人员报表类型".
QString ReportTypeDict(const QString& kind, PersonSet set)
{
    return kind + SetWord(set) + QStringLiteral("人员报表类型");
}

}  // namespace monthsend

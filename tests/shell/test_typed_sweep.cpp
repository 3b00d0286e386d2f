// Types into every window. Each module key whose window has a grid with typed
// columns is opened through the main window on a database seeded with rows in
// every table (the same IDs in every kind's tables, under other clients,
// persons and months). A distinctive value is typed into each typed column of
// the first row of each grid that lists rows, and then, each in turn from a
// freshly opened window: another key re-targets the window (the kind keys),
// another row is chosen in each other grid as a click chooses it, the window's
// 查询/刷新 runs, the window closes. A question "…是否保存？" is answered 是 in one
// run and 否 in another. After each the database must hold each value in the
// row, column and table it was typed in and nowhere else (written), or nowhere
// (否, or still held and shown); the typed row's other columns are as they
// were; no grid check fails; and held edits are dropped only at the clerk's 否.
#include "forms/base/base_form.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_preview.h"
#include "foundation/app_path.h"
#include "foundation/decimal.h"
#include "foundation/program_start.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "grid_check.h"
#include "shell/main_form.h"
#include "shell/module_keys.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// ---- the seed: three rows in every empty declared table ----

const QStringList kUnits{QStringLiteral("U00001"), QStringLiteral("U00007"), QStringLiteral("U00001")};
const QStringList kPersons{QStringLiteral("P000001"), QStringLiteral("P000007"), QStringLiteral("P000002")};
const QStringList kUnitNames{QStringLiteral("甲劳务派遣有限公司"), QStringLiteral("乙科技有限公司"),
                             QStringLiteral("甲劳务派遣有限公司")};
const QStringList kPersonNames{QStringLiteral("陈晓雯"), QStringLiteral("林海"), QStringLiteral("王芳")};

QString kindOf(const QString& table)
{
    static const QRegularExpression kind(QStringLiteral("A0[1-6]"));
    const auto m = kind.match(table);
    return m.hasMatch() ? m.captured() : QString();
}

QString fit(const QString& text, const schema::Column& c)
{
    return c.length > 0 && text.size() > c.length ? text.left(c.length) : text;
}

// The value of a column in the table's row `row` (0..2); `turn` shifts the
// persons and clients by the table, so that the same ID stands under another
// client and person in another kind's table.
QVariant seedValue(const schema::Table& t, const schema::Column& c, int row, int turn, const QString& month, const QString& lastMonth)
{
    const QString n = c.name.toLower();
    const int who = (row + turn) % 3;
    switch (c.type) {
    case schema::ColType::Identity: return row + 1;
    case schema::ColType::Integer:
    case schema::ColType::BigInt: return row + 1;
    case schema::ColType::Numeric: return QStringLiteral("%1.%2").arg(100 * (row + 1) + turn % 50).arg(c.scale > 0 ? 5 : 0);
    case schema::ColType::Float: return 1.5 * (row + 1);
    case schema::ColType::Date: return QDate(2024, 12, row + 1).toString(Qt::ISODate);
    case schema::ColType::Timestamp: return QStringLiteral("2024-12-0%1 10:00:00").arg(row + 1);
    case schema::ColType::Blob: return QVariant();
    case schema::ColType::Char:
        if (c.length <= 1)
            return row == 1 ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default: break;
    }
    if (n == QLatin1String("unitid") || n == QLatin1String("unitcode"))
        return fit(kUnits[who], c);
    if (n == QLatin1String("prsid") || n == QLatin1String("personid"))
        return fit(kPersons[who], c);
    if (n == QLatin1String("wagelistid"))   // a client's wage list
        return fit(QStringLiteral("G00000%1").arg(kPersons[who].right(1)), c);
    if (n == QLatin1String("unitname"))
        return fit(kUnitNames[who], c);
    if (n == QLatin1String("prsname") || n == QLatin1String("name"))
        return fit(kPersonNames[who], c);
    if (n == QLatin1String("insuretype"))
        return kindOf(t.name).isEmpty() ? QStringLiteral("A01") : kindOf(t.name);
    if ((n.endsWith(QLatin1String("month")) || n.startsWith(QLatin1String("month"))) && c.length >= 6)
        return row == 2 ? lastMonth : month;
    if (c.type == schema::ColType::Text)
        return QStringLiteral("t%1").arg(row + 1);
    return fit(QStringLiteral("%1%2").arg(c.name.left(4)).arg(row + 1), c);
}

// Three rows in each declared table that holds none (but the system's own
// tables): IDs 1..3, the clients U00001/U00007, persons P000001/P000007/
// P000002, this month and the last. Returns the tables seeded.
QStringList seedEveryTable()
{
    const QString month = GetServerMonth();
    const QString lastMonth = QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd"))
                                  .addMonths(-1)
                                  .toString(QStringLiteral("yyyyMM"));
    QStringList seeded;
    const SetupRows setup("the sweep's rows in every table");
    int turn = 0;
    for (const schema::Table& t : schema::Declared().tables()) {
        ++turn;
        if (t.name.startsWith(QLatin1String("A_"), Qt::CaseInsensitive))
            continue;
        if (GetRecordCount(QStringLiteral("select 1 from %1").arg(t.name)) != 0)
            continue;
        const QString kind = kindOf(t.name);
        const int shift = kind.isEmpty() ? turn : kind.right(1).toInt();
        QStringList names, marks;
        for (const schema::Column& c : t.columns)
            if (c.type != schema::ColType::Blob) {
                names << c.name;
                marks << QStringLiteral("?");
            }
        int rows = 0;
        for (int row = 0; row < 3; ++row) {
            SqlParams params;
            for (const schema::Column& c : t.columns)
                if (c.type != schema::ColType::Blob)
                    params << seedValue(t, c, row, shift, month, lastMonth);
            QString error;
            if (ExecQuiet(QStringLiteral("insert into %1 (%2) values (%3)").arg(t.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          params, &error))
                ++rows;
        }
        if (rows > 0)
            seeded << t.name;
        if (IsPostgres())
            for (const schema::Column& c : t.columns)
                if (c.type == schema::ColType::Identity) {
                    QString error;
                    ExecQuiet(QStringLiteral("select setval(pg_get_serial_sequence('%1','%2'),1000)").arg(t.name.toLower(), c.name.toLower()),
                              {}, &error);
                }
    }
    return seeded;
}

// What a window lists needs rows in the states its statement asks for (a
// submitted but unconfirmed application, a lent archive not yet returned, a
// fee of the key's own kind); the seed gives every flag "0" in the first row
// and "1" in the second. Before a window is swept, the first row of its
// tables is put in such a state. "{K}" in a statement stands for every kind
// A01..A06 in turn; "{KEY}" binds the kind of the key pressed; "{MONTHDAY}"
// binds the first day of this month (a time stamp).
struct SetUpStep {
    QStringList classes;
    QString sql;
};

const QList<SetUpStep>& setUpSteps()
{
    static const QList<SetUpStep> steps = {
        {{"TfrmInsureNewPrsApp", "TfrmInsureA04NewPrsApp"},
         "update B_{K}PrsChange set BoolDo='0',boolEffect='0',boolCancel='0',AddDelType='增加' where ID=1"},
        {{"TfrmInsureDelPrsApp", "TfrmInsureA04DelPrsApp"},
         "update B_{K}PrsChange set BoolDo='0',boolEffect='0',boolCancel='0',AddDelType='减少' where ID=1"},
        {{"TfrmInsurePrsAppConfirm", "TfrmInsureA04PrsAppConfirm"},
         "update B_{K}PrsChange set BoolDo='1',boolEffect='0',boolCancel='0' where ID=1"},
        {{"TfrmInsureMonthChangeBasicConfirm", "TfrmInsureA04MonthChangeBasicConfirm"},
         "update B_{K}MonthChangeBasic set boolSubmit='1',boolEffect='0' where ID=1"},
        {{"TfrmInsureMonthBKConfirm", "TfrmInsureA04MonthBKConfirm"},
         "update B_{K}MonthBK set boolSubmit='1',boolEffect='0' where ID=1"},
        {{"TfrmInsurePrsFeeInOut"}, "update B_PrsInsureFeeInOut set InsureType={KEY},BoolLQ='0' where ID=1"},
        {{"TfrmPrsFlowEffect", "TfrmPrsArchFlowEffect"},
         "update B_PrsArchFlow set boolEffect='1',boolCancel='0',boolArchEffect='0' where ID=1"},
        {{"TfrmMediBAAudit"}, "update B_MediZYBX set boolBACheck='1',boolAudit='0' where ID=1"},
        {{"TfrmMediZYBX"}, "update B_MediZYBX set boolAudit='1',BoolDone='0' where ID=1"},
        {{"TfrmMediSYJT"}, "update B_MediSYJT set ShoudFact='Shoud' where ID=1"},
        {{"TfrmMediSYJTLY"}, "update B_MediSYJT set ShoudFact='Shoud',FeeShoudPay=100,FeePay=100,BoolDone='0' where ID=1"},
        {{"TfrmPrsArchOut"}, "update B_PrsArchOut set boolSubmit='1',boolEffect='0',boolCancel='0' where ID=1"},
        {{"TfrmPrsArchLendConfirm"}, "update B_PrsArchLend set boolSubmit='1',boolEffect='0',boolCancel='0' where ID=1"},
        {{"TfrmPrsArchReturn"}, "update B_PrsArchLend set boolEffect='1',boolReturn='0',boolCancel='0' where ID=1"},
        {{"TfrmPrsArchReturnConfirm"},
         "update B_PrsArchLend set boolEffect='1',boolReturn='1',boolReturnEffect='0',boolCancel='0' where ID=1"},
        {{"TfrmPrsArchTempToNormal"}, "update B_PrsArchTempToNormal set boolSubmit='1',boolEffect='0',boolCancel='0' where ID=1"},
        {{"TfrmPrsWorkConfirm"}, "update B_WorkConfirm set ByTime={MONTHDAY} where ID=1"},
        {{"TfrmKHGK"}, "update B_DemControl set conprogram='培训' where ID=1"},
        {{"TfrmKHGK"}, "update B_DemControl set conprogram='招聘' where ID=3"},
        {{"TfrmInsureBookManage"}, "update E_UnitPerson set bool{K}='1' where UnitID='U00001'"},
    };
    return steps;
}

// Puts the rows the window of that class lists in their states; `keyKind`
// is the kind of the key pressed (A01..A06, else empty).
void setUpRowsFor(const QString& windowClass, const QString& keyKind)
{
    const SetupRows setup("the rows a window lists");
    const QString monthDay = QDate::currentDate().toString(QStringLiteral("yyyy-MM-01")) + QStringLiteral(" 10:00:00");
    for (const SetUpStep& step : setUpSteps()) {
        if (!step.classes.contains(windowClass))
            continue;
        const QStringList kinds = step.sql.contains(QLatin1String("{K}"))
                                      ? QStringList{"A01", "A02", "A03", "A04", "A05", "A06"}
                                      : QStringList{QString()};
        for (const QString& kind : kinds) {
            QString sql = QString(step.sql).replace(QLatin1String("{K}"), kind);
            SqlParams params;
            if (sql.contains(QLatin1String("{KEY}"))) {
                sql.replace(QLatin1String("{KEY}"), QStringLiteral("?"));
                params << (keyKind.isEmpty() ? QStringLiteral("A01") : keyKind);
            }
            if (sql.contains(QLatin1String("{MONTHDAY}"))) {
                sql.replace(QLatin1String("{MONTHDAY}"), QStringLiteral("?"));
                params << monthDay;
            }
            QString error;
            if (!ExecQuiet(sql, params, &error))
                qWarning("set-up for %s: %s", qPrintable(windowClass), qPrintable(error));
        }
    }
}

// ---- the database as text, to see what an action wrote ----

struct StoredTable {
    QStringList columns;                  // lower case
    QList<int> keyColumns;                // the "ID" column, else the declared primary key
    QHash<QString, QStringList> rows;     // by their key, or by the whole row where none
};
using Stored = QHash<QString, StoredTable>;

QString normal(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)   // a date typed into a time stamp is the date
        return v.toDateTime().time() == QTime(0, 0) ? v.toDateTime().date().toString(Qt::ISODate)
                                                     : v.toDateTime().toString(Qt::ISODate);
    QString text = VariantToText(v).trimmed();
    if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-'))
        return text.size() == 10 || text.mid(10).startsWith(QLatin1String("T00:00:00")) || text.mid(10) == QLatin1String(" 00:00:00")
                   ? text.left(10)
                   : text;
    const Decimal d = Decimal::fromString(text);
    if (d.isValid() && !text.isEmpty() && (text[0].isDigit() || text[0] == QLatin1Char('-') || text[0] == QLatin1Char('.'))) {
        // a number as its value: PostgreSQL gives a column's whole scale
        QString number = d.toString();
        if (number.contains(QLatin1Char('.'))) {
            while (number.endsWith(QLatin1Char('0')))
                number.chop(1);
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);
        }
        return number;
    }
    return text;
}

const QStringList kLogTables = {QStringLiteral("a_sqlerr"), QStringLiteral("a_toolticket")};

Stored readStored()
{
    Stored out;
    for (const schema::Table& t : schema::Declared().tables()) {
        QSqlQuery q(Connection());
        // the system's tables too (a grid may write the import map or the
        // parameters), but not its logs, which every action adds to
        if (kLogTables.contains(t.name.toLower()) || !q.exec(QStringLiteral("select * from %1").arg(t.name)))
            continue;
        StoredTable st;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            st.columns << r.fieldName(i).toLower();
        if (st.columns.contains(QLatin1String("id")))
            st.keyColumns << int(st.columns.indexOf(QLatin1String("id")));
        else
            for (const QString& k : t.primaryKey)
                st.keyColumns << int(st.columns.indexOf(k.toLower()));
        st.keyColumns.removeAll(-1);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < r.count(); ++i)
                row << (r.field(i).metaType().id() == QMetaType::QByteArray ? QString() : normal(q.value(i)));
            QStringList key;
            for (int k : st.keyColumns)
                key << row[k];
            st.rows.insert(st.keyColumns.isEmpty() ? row.join(QChar(0x1F)) : key.join(QLatin1Char('/')), row);
        }
        out.insert(t.name, st);
    }
    return out;
}

// One cell an action changed: the table, the row's key, its old row (empty
// for a new row), the column and the new value.
struct Changed {
    QString table, key;
    QStringList before;
    int column;
    QString value;
};

QList<Changed> changes(const Stored& before, const Stored& after)
{
    QList<Changed> out;
    for (auto t = after.cbegin(); t != after.cend(); ++t) {
        const StoredTable& now = t.value();
        const StoredTable was = before.value(t.key());
        // a table without a key: a row changed is one gone and one new; the
        // new one is paired with the gone one it shares the most cells with
        QList<QStringList> gone;
        if (now.keyColumns.isEmpty())
            for (auto r = was.rows.cbegin(); r != was.rows.cend(); ++r)
                if (!now.rows.contains(r.key()))
                    gone << r.value();
        for (auto r = now.rows.cbegin(); r != now.rows.cend(); ++r) {
            QStringList old = was.rows.value(r.key());
            if (old.isEmpty() && !gone.isEmpty()) {
                int best = -1, shared = 0;
                for (int g = 0; g < gone.size(); ++g) {
                    int same = 0;
                    for (int c = 0; c < r.value().size(); ++c)
                        same += gone[g].value(c) == r.value()[c] ? 1 : 0;
                    if (same > shared) {
                        shared = same;
                        best = g;
                    }
                }
                if (best >= 0)
                    old = gone.takeAt(best);
            }
            for (int c = 0; c < r.value().size(); ++c)
                if (old.isEmpty() || old.value(c) != r.value()[c])
                    out << Changed{t.key(), r.key(), old, c, r.value()[c]};
        }
    }
    return out;
}

// ---- the window's parts ----

QString stripAmp(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

// The window's 查询/刷新: a button or tool item so named or so captioned.
QObject* searchItem(QWidget* w)
{
    static const QStringList names{"btnSearch", "bbSearch", "bbRefresh", "tbSearch", "tbRefresh", "btnRefresh", "btnQuery", "bbQuery"};
    for (const QString& name : names) {
        if (auto* a = w->findChild<QAction*>(name); a && a->isVisible() && a->isEnabled())
            return a;
        if (auto* b = w->findChild<QAbstractButton*>(name); b && b->isVisibleTo(w) && b->isEnabled())
            return b;
    }
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->isEnabled() && (stripAmp(b->text()).startsWith(QStringLiteral("查询")) || stripAmp(b->text()) == QStringLiteral("刷新")))
            return b;
    for (auto* a : w->findChildren<QAction*>())
        if (a->isVisible() && a->isEnabled() && (stripAmp(a->text()).startsWith(QStringLiteral("查询")) || stripAmp(a->text()) == QStringLiteral("刷新")))
            return a;
    return nullptr;
}

void press(QObject* item)
{
    if (auto* a = qobject_cast<QAction*>(item))
        a->trigger();
    else if (auto* b = qobject_cast<QAbstractButton*>(item))
        b->click();
    QCoreApplication::processEvents();
}

int rowsOf(TDataGrid* g)
{
    return g->DataSet() && g->DataSet()->Active() ? g->DataSet()->RecordCount() : 0;
}

QList<int> typedColumns(TDataGrid* g)
{
    QList<int> out;
    for (int c = 0; c < g->ColumnCount(); ++c)
        if (g->Column(c).edit == TGridColumn::Typed && !g->Column(c).filledByWindow && g->Column(c).visible &&
            !g->Column(c).field.isEmpty())
            out << c;
    return out;
}

// The declared column of that name in any table (its type says what to type
// into an Auto column).
const schema::Column* declaredColumn(const QString& field)
{
    for (const schema::Table& t : schema::Declared().tables())
        if (const schema::Column* c = t.column(field))
            return c;
    return nullptr;
}

// A value typed into a column: what is typed, how it is stored, and whether
// it is distinctive enough to be looked for in every table.
struct Typed {
    int column;
    QString field, typed, stored;
    bool distinctive = true;
};

Typed valueFor(TDataGrid* g, int column, int n)
{
    const TGridColumn& c = g->Column(column);
    Typed t{column, c.field, {}, {}};
    TGridColumn::Kind kind = c.kind;
    const schema::Column* declared = declaredColumn(c.field);
    if (kind == TGridColumn::Auto && declared) {
        switch (declared->type) {
        case schema::ColType::Integer:
        case schema::ColType::BigInt: kind = TGridColumn::Number; break;
        case schema::ColType::Numeric:
        case schema::ColType::Float: kind = TGridColumn::Money; break;
        case schema::ColType::Date:
        case schema::ColType::Timestamp: kind = TGridColumn::Date; break;
        default: kind = TGridColumn::Text;
        }
    }
    const QString shown = g->DisplayText(0, column);
    switch (kind) {
    case TGridColumn::Number:
        if (c.decimals > 0 || (declared && declared->type == schema::ColType::Numeric && declared->scale > 0))
            t.typed = QStringLiteral("%1.37").arg(7000 + n);
        else
            t.typed = QString::number(7000 + n);
        break;
    case TGridColumn::Money: t.typed = QStringLiteral("%1.37").arg(7000 + n); break;
    case TGridColumn::Date: t.typed = QDate(1951, 1, 1).addDays(n * 3).toString(Qt::ISODate); break;
    case TGridColumn::Check:
        t.typed = g->IsTicked(0, column) ? QStringLiteral("0") : QStringLiteral("1");
        t.distinctive = false;
        break;
    case TGridColumn::List:
        for (const QString& item : c.items)
            if (item != shown) {
                t.typed = item;
                break;
            }
        t.distinctive = false;
        break;
    default: {
        t.typed = QStringLiteral("SW%1").arg(n);
        if (declared && declared->length > 0 && declared->length < t.typed.size()) {
            t.typed = QString::number(n % 10).left(declared->length);
            t.distinctive = false;
        }
    }
    }
    t.stored = normal(t.typed);
    return t;
}

}  // namespace

// What the sweep did and found.
struct SweepTally {
    QSet<QString> windows;   // window classes typed into
    QSet<QString> grids;     // grids typed into, by their object path
    QStringList listedNothing;
    QStringList closedUnasked;   // grids written at 保存 whose window closed without asking
    int cases = 0;
};

// How one window is opened, made to list rows and closed, for the sweep.
struct SweepWindow {
    QString name;                              // the key, or the test window's name
    std::function<QWidget*()> open;            // opened, its rows listed
    QStringList retargetKeys;                  // other keys re-targeting it
    std::function<void(const QString&)> key;   // presses a key of the main window
};

// A window made for the sweep's own test: a grid over B_A01PrsChange written
// on leaving the row, and a 查询 that settles and reads again. One writes a
// held edit into B_A02PrsChange, the row of the same ID (another client's);
// the other drops the held edits at 查询 without asking.
enum class SweepFault { Misfiles, Drops };
TfrmBaseForm* faultyWindow(SweepFault fault)
{
    auto* w = new TfrmBaseForm;
    w->setObjectName(QStringLiteral("TfrmSweepFault"));
    QLayout* layout = w->layout();
    auto* grid = new TDataGrid(w);
    grid->setObjectName(QStringLiteral("cxGrid"));
    auto* ds = new TQueryDataSet(w);
    ds->SetSQL(QStringLiteral("select ID, UnitID, PrsID, Remark from B_A01PrsChange order by ID"));
    grid->SetDataSet(ds);
    grid->SetColumns({{QStringLiteral("UnitID"), QStringLiteral("单位编号")},
                      {QStringLiteral("Remark"), QStringLiteral("备注"), 120, TGridColumn::Text, -1, true, TGridColumn::Typed}});
    grid->SetEditTarget(QStringLiteral("B_A01PrsChange"), QStringLiteral("ID"));
    if (fault == SweepFault::Misfiles)
        grid->SetRowWriter([](const QString& key, const QHash<QString, QString>& fields) {
            return ExecSQLCmd(QStringLiteral("update B_A02PrsChange set Remark=? where ID=?"), {fields.value(QStringLiteral("Remark")), key.toInt()});
        });
    auto* search = new QPushButton(QStringLiteral("查询"), w);
    search->setObjectName(QStringLiteral("btnSearch"));
    QObject::connect(search, &QPushButton::clicked, w, [grid, ds, fault] {
        if (fault == SweepFault::Drops)
            grid->DiscardEdits(TDropReason::AsDesigned);
        else if (!grid->SettleEdits())
            return;
        ds->Requery();
    });
    layout->addWidget(search);
    layout->addWidget(grid);
    ds->Open();
    w->show();
    return w;
}

// What the sweep found in windows that are being mended: the key and the
// finding. These keys are skipped until their windows are mended.
const QHash<QString, QString>& knownFindings()
{
    static const QHash<QString, QString> known = {
    };
    return known;
}

class TestTypedSweep : public QObject
{
    Q_OBJECT
    ShellTestSession session;
    std::unique_ptr<Tfrm_main> m_main;
    QStringList m_seeded;
    SweepTally m_tally;
    int m_n = 100;
    int m_answer = IDYES;   // the answer to a question of saving
    int m_asked = 0;        // such questions asked in the current case
    QStringList m_told;     // other boxes shown in the current case

    void installAnswers()
    {
        SetMsgBoxHandler([this](const QString& text, const QString&, int style) {
            const int buttons = style & 0x0F;
            if ((buttons == MB_YESNO || buttons == MB_YESNOCANCEL) && text.contains(QStringLiteral("保存"))) {
                ++m_asked;
                return m_answer;
            }
            m_told << text;
            if (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL)
                return int(IDCANCEL);
            if (buttons == MB_YESNO)
                return int(IDNO);
            return int(IDOK);
        });
    }

    QMdiArea* mdi() const { return m_main->findChild<QMdiArea*>(); }

    void closeAll()
    {
        // what a case left held is let go before the window closes
        for (QMdiSubWindow* sub : mdi()->subWindowList()) {
            if (QWidget* w = sub->widget())
                for (TDataGrid* g : w->findChildren<TDataGrid*>())
                    if (g->HasHeldEdits())
                        g->DiscardEdits(TDropReason::AsDesigned);
        }
        const int answer = std::exchange(m_answer, IDNO);
        mdi()->closeAllSubWindows();
        m_answer = answer;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        TakeGridDrops();
    }

public:
    // Lists the window's rows as a clerk does: 查询 where it has one, then the
    // first row of each grid that lists any, in the window's order (the
    // client, then its lists), and 查询 again.
    static void listRows(QWidget* w)
    {
        if (QObject* search = searchItem(w))
            press(search);
        for (TDataGrid* g : w->findChildren<TDataGrid*>()) {
            if (rowsOf(g) > 0)
                g->ClickRow(0);
            QCoreApplication::processEvents();
        }
        // a window that lists a client's rows once one is chosen: the
        // client's code where the picker puts it, and 查询 again
        bool listed = false;
        for (TDataGrid* g : w->findChildren<TDataGrid*>())
            listed = listed || (!typedColumns(g).isEmpty() && rowsOf(g) > 0);
        if (listed)
            return;
        bool chosen = false;
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->objectName().startsWith(QLatin1String("edtUnitID")) && e->text().isEmpty()) {
                e->setText(kUnits[0]);
                chosen = true;
            }
        if (!chosen)
            return;
        if (QObject* search = searchItem(w))
            press(search);
        for (TDataGrid* g : w->findChildren<TDataGrid*>()) {
            if (rowsOf(g) > 0)
                g->ClickRow(0);
            QCoreApplication::processEvents();
        }
    }

    // The sweep over one window: each typed grid that lists rows, each action,
    // 是 and (where asked) 否. The findings, one line each.
    QStringList sweep(const SweepWindow& sw)
    {
        QStringList findings;
        QPointer<QWidget> w = sw.open();
        if (!w)
            return {QStringLiteral("%1: no window opened").arg(sw.name)};
        const QString windowClass = QString::fromLatin1(w->metaObject()->className());
        struct GridPlan {
            QString path;
            QStringList others;   // other grids with a second row to choose
        };
        QList<GridPlan> plans;
        bool anyTyped = false;
        for (TDataGrid* g : w->findChildren<TDataGrid*>()) {
            if (typedColumns(g).isEmpty())
                continue;
            anyTyped = true;
            if (rowsOf(g) == 0)
                continue;
            GridPlan p{g->objectPath(), {}};
            for (TDataGrid* o : w->findChildren<TDataGrid*>())
                if (o != g && rowsOf(o) > 1 && o->View()->isVisibleTo(w))
                    p.others << o->objectPath();
            plans << p;
        }
        if (anyTyped && plans.isEmpty())
            m_tally.listedNothing << QStringLiteral("%1 (%2)").arg(sw.name, windowClass);
        closeAll();
        if (w && w->isVisible())
            w->close();
        for (const GridPlan& plan : plans) {
            QStringList actions;
            for (const QString& k : sw.retargetKeys)
                actions << QStringLiteral("key ") + k;
            for (const QString& o : plan.others)
                actions << QStringLiteral("row 2 of ") + o;
            actions << QStringLiteral("查询") << QStringLiteral("close");
            for (const QString& action : actions)
                for (int answer : {int(IDYES), int(IDNO)}) {
                    bool asked = false;
                    findings += oneCase(sw, plan.path, action, answer, &asked);
                    if (!asked)
                        break;
                }
        }
        return findings;
    }

    static TDataGrid* gridAt(QWidget* w, const QString& path)
    {
        for (TDataGrid* g : w->findChildren<TDataGrid*>())
            if (g->objectPath() == path)
                return g;
        return nullptr;
    }

    QStringList oneCase(const SweepWindow& sw, const QString& path, const QString& action, int answer, bool* asked)
    {
        QStringList found;
        const QString answerText = answer == IDYES ? QStringLiteral("是") : QStringLiteral("否");
        const auto fault = [&](const QString& what) {
            found << QStringLiteral("%1 | %2 | %3 | %4 | %5").arg(sw.name, path, action, answerText, what);
        };
        m_answer = IDYES;
        QPointer<QWidget> w = sw.open();
        if (!w)
            return {};
        TDataGrid* g = gridAt(w, path);
        if (!g || rowsOf(g) == 0)
            return {};
        const QString search = searchItem(w) ? QStringLiteral("查询") : QString();
        if (action == QStringLiteral("查询") && search.isEmpty()) {
            closeAll();
            return {};
        }
        g->ClickRow(0);
        QCoreApplication::processEvents();
        // the typed row as it was: its keys, to find it in the tables
        QHash<QString, QString> rowKeys;
        for (int f = 0; f < g->DataSet()->FieldCount(); ++f) {
            const QString name = g->DataSet()->FieldName(f).toLower();
            if (name == QLatin1String("id") || name.endsWith(QLatin1String("id")) || name.contains(QLatin1String("month")))
                rowKeys.insert(name, normal(g->DataSet()->Value(0, f)));
        }
        const int violationsBefore = GridCheckViolations().size();
        TakeGridDrops();
        const Stored before = readStored();
        QList<Typed> typed;
        m_told.clear();
        for (int c : typedColumns(g)) {
            Typed t = valueFor(g, c, ++m_n);
            if (t.typed.isEmpty())
                continue;
            if (!g->SetCellText(0, c, t.typed)) {
                fault(QStringLiteral("“%1” refused the typed %2").arg(t.field, t.typed));
                continue;
            }
            typed << t;
        }
        // a value the window refuses as it is typed, saying why (a 补缴区间
        // that is no period), is not kept: the clerk was told by name
        for (const GridDrop& d : TakeGridDrops()) {
            if (d.reason == QLatin1String("stored by the window"))
                continue;
            if (m_told.isEmpty() || d.reason == QLatin1String("clerk said no")) {
                fault(QStringLiteral("held edits dropped (%1) as they were typed, without a word").arg(d.reason));
                continue;
            }
            const TDataGrid::HeldEdits heldNow = g->TakeHeldCopy();
            typed.removeIf([&](const Typed& t) {
                for (const auto& row : heldNow)
                    if (row.contains(t.column))
                        return false;
                return true;
            });
        }
        if (typed.isEmpty()) {
            closeAll();
            return found;
        }
        ++m_tally.cases;
        m_tally.windows.insert(QString::fromLatin1(w->metaObject()->className()));
        m_tally.grids.insert(path);
        m_answer = answer;
        m_asked = 0;
        m_told.clear();
        bool closed = false;
        if (action.startsWith(QStringLiteral("key "))) {
            sw.key(action.mid(4));
        } else if (action.startsWith(QStringLiteral("row 2 of "))) {
            if (TDataGrid* o = gridAt(w, action.mid(9)))
                o->ClickRow(1);
        } else if (action == QStringLiteral("查询")) {
            press(searchItem(w));
        } else {
            if (auto* base = qobject_cast<TfrmBaseForm*>(w.data()))
                base->Close();
            else
                w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            closed = true;
        }
        QCoreApplication::processEvents();
        *asked = m_asked > 0;
        const QList<GridDrop> drops = TakeGridDrops();
        for (int i = violationsBefore; i < GridCheckViolations().size(); ++i)
            fault(QStringLiteral("grid check: ") + GridCheckViolations()[i].section(QStringLiteral(" | "), 1));
        // still held (and shown): stored nowhere yet
        const bool held = w && gridAt(w, path) && gridAt(w, path)->HasHeldEdits() && !closed;
        bool droppedForNo = false, storedByWindow = false;
        for (const GridDrop& d : drops) {
            if (d.reason == QLatin1String("clerk said no") && answer == IDNO && m_asked > 0)
                droppedForNo = true;
            else if (d.reason == QLatin1String("stored by the window"))
                storedByWindow = true;   // then it stands in the database
            else
                fault(QStringLiteral("held edits dropped (%1) without the clerk's 否").arg(d.reason));
        }
        const Stored after = readStored();
        const QList<Changed> diff = changes(before, after);
        // where each typed value now stands
        QSet<QString> rowsWritten;
        int written = 0;
        for (const Typed& t : typed) {
            QList<Changed> at;
            for (const Changed& ch : diff) {
                if (ch.value != t.stored)
                    continue;
                const QString column = after[ch.table].columns[ch.column];
                if (!t.distinctive && column != t.field.toLower())
                    continue;
                at << ch;
            }
            if (at.isEmpty())
                continue;
            ++written;
            if (held || droppedForNo)
                fault(QStringLiteral("“%1” %2 stored in %3 although %4").arg(t.field, t.typed, at[0].table,
                                                                            held ? QStringLiteral("still held") : QStringLiteral("the clerk said 否")));
            if (at.size() > 1) {
                QStringList where;
                for (const Changed& ch : at)
                    where << QStringLiteral("%1.%2 row %3").arg(ch.table, after[ch.table].columns[ch.column], ch.key);
                fault(QStringLiteral("“%1” %2 stored in %3 places: %4").arg(t.field, t.typed).arg(at.size()).arg(where.join(QStringLiteral(", "))));
            }
            for (const Changed& ch : at) {
                const StoredTable& st = after[ch.table];
                rowsWritten.insert(ch.table + QLatin1Char('|') + ch.key);
                if (ch.before.isEmpty()) {
                    fault(QStringLiteral("“%1” %2 stored in a new row of %3").arg(t.field, t.typed, ch.table));
                    continue;
                }
                // the row it was typed in: its keys as the grid listed them
                for (auto k = rowKeys.cbegin(); k != rowKeys.cend(); ++k) {
                    const int col = st.columns.indexOf(k.key());
                    if (col >= 0 && ch.before[col] != k.value())
                        fault(QStringLiteral("“%1” %2 stored in %3 row %4 whose %5 is %6, typed in the row of %5 %7")
                                  .arg(t.field, t.typed, ch.table, ch.key, k.key(), ch.before[col], k.value()));
                }
            }
        }
        if (storedByWindow && written < typed.size())
            fault(QStringLiteral("dropped as stored by the window, but %1 of %2 values stand in the database").arg(written).arg(typed.size()));
        if (written == 0 && !held && !droppedForNo && drops.isEmpty()) {
            // neither stored, held nor dropped: lost without a word, but a
            // grid written at 保存 closing in a window that does not ask
            if (!closed)
                fault(QStringLiteral("the typed values are stored nowhere and no longer held"));
            else
                m_tally.closedUnasked << QStringLiteral("%1 %2").arg(sw.name, path);
        }
        // the typed row's other columns are as they were
        for (const QString& r : rowsWritten) {
            const QString table = r.section(QLatin1Char('|'), 0, 0), key = r.section(QLatin1Char('|'), 1);
            for (const Changed& ch : diff) {
                if (ch.table != table || ch.key != key)
                    continue;
                const QString column = after[table].columns[ch.column];
                bool typedHere = false;
                for (const Typed& t : typed)
                    typedHere = typedHere || ch.value == t.stored;
                if (!typedHere && !column.contains(QLatin1String("time")) && !column.contains(QLatin1String("date")) &&
                    !column.contains(QLatin1String("oper")) && !column.contains(QLatin1String("by")))
                    fault(QStringLiteral("%1 row %2: %3 changed from “%4” to “%5”").arg(table, key, column, ch.before.value(ch.column), ch.value));
            }
        }
        Q_UNUSED(sw);
        closeAll();
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ShellTestSession::Prepare();
        session.Open();
        m_seeded = seedEveryTable();
        QVERIFY(m_seeded.size() > 100);
        QElapsedTimer clock;
        clock.start();
        readStored();
        qInfo("%d tables seeded; the database read in %lld ms", int(m_seeded.size()), clock.elapsed());
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        SetProgramStarter([](const QString&, const QStringList&) { return true; });
        SetShellOpenHandler([](const QString&) { return 42; });
        SetReportPreviewRunner([](ReportPreviewDialog&) {});
        m_main = std::make_unique<Tfrm_main>();
        m_main->show();
        installAnswers();
    }
    void cleanupTestCase()
    {
        if (m_main)
            closeAll();
        m_main.reset();
        SetMsgBoxHandler({});
        qInfo("typed into %d windows and %d grids in %d cases; listing nothing: %s", int(m_tally.windows.size()),
              int(m_tally.grids.size()), m_tally.cases, qPrintable(m_tally.listedNothing.join(QStringLiteral("; "))));
        session.Close();
    }

    void everyWindow_data()
    {
        QTest::addColumn<QString>("key");
        // the keys are swept in parts ("1/3": the first of three), each part
        // its own test, so that none runs long
        const QString part = qEnvironmentVariable("CORVANE_SWEEP_PART", QStringLiteral("1/1"));
        const int which = part.section(QLatin1Char('/'), 0, 0).toInt(), parts = part.section(QLatin1Char('/'), 1, 1).toInt();
        QVERIFY(parts >= 1 && which >= 1 && which <= parts);
        int n = 0;
        for (const modkeys::ModuleKey& k : modkeys::ModuleKeyTable())
            if (k.opening == modkeys::Opening::Mdi && !k.windowClass.isEmpty())
                if (n++ % parts == which - 1)
                    QTest::newRow(qPrintable(k.key)) << k.key;
    }
    void everyWindow()
    {
        QFETCH(QString, key);
        if (const QString finding = knownFindings().value(key); !finding.isEmpty())
            QSKIP(qPrintable(QStringLiteral("a known finding: ") + finding));
        const modkeys::ModuleKey* mk = modkeys::FindModuleKey(key);
        QVERIFY(mk);
        SweepWindow sw;
        sw.name = key;
        sw.key = [this](const QString& k) { m_main->OpenModule(m_main.get(), k); };
        sw.open = [this, key]() -> QWidget* {
            closeAll();
            m_main->OpenModule(m_main.get(), key);
            QCoreApplication::processEvents();
            QMdiSubWindow* sub = mdi()->activeSubWindow();
            if (!sub || !sub->widget())
                return nullptr;
            listRows(sub->widget());
            return sub->widget();
        };
        // every other key that re-targets the same window (the kinds' keys)
        for (const modkeys::ModuleKey& other : modkeys::ModuleKeyTable())
            if (other.windowClass == mk->windowClass && other.opening == modkeys::Opening::Mdi && other.key != key)
                sw.retargetKeys << other.key;
        setUpRowsFor(mk->windowClass, mk->insureKind == QLatin1String("A00") ? QString() : mk->insureKind);
        QElapsedTimer clock;
        clock.start();
        const QStringList findings = sweep(sw);
        ClearGridCheckViolations();   // each is among the findings
        for (const QString& f : findings)
            qWarning("%s", qPrintable(f));   // one line each: the failure's own text is cut short
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("%1 findings, the first: %2").arg(findings.size()).arg(findings.value(0))));
    }

    // The sweep's own check finds a held edit written into another table,
    // and edits dropped without the clerk's 否.
    void sweepFindsAMisfiledWriteAndAnUnaskedDrop()
    {
        for (const bool misfiles : {true, false}) {
            SweepWindow sw;
            sw.name = misfiles ? QStringLiteral("misfiling window") : QStringLiteral("dropping window");
            QPointer<TfrmBaseForm> window;
            sw.open = [&window, misfiles]() -> QWidget* {
                delete window.data();
                window = misfiles ? faultyWindow(SweepFault::Misfiles) : faultyWindow(SweepFault::Drops);
                return window.data();
            };
            sw.key = [](const QString&) {};
            const QStringList findings = sweep(sw);
            ClearGridCheckViolations();
            delete window.data();
            if (misfiles)
                QVERIFY2(!findings.filter(QStringLiteral("stored in B_A02PrsChange row 1 whose unitid is")).isEmpty(),
                         qPrintable(findings.join(QLatin1Char('\n'))));
            else
                QVERIFY2(!findings.filter(QStringLiteral("查询 | 是 | held edits dropped (as the window is designed) without the clerk's 否")).isEmpty(),
                         qPrintable(findings.join(QLatin1Char('\n'))));
        }
    }
};

CORVANE_TEST_MAIN(TestTypedSweep)
#include "test_typed_sweep.moc"

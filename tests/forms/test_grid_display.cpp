/*
 * Runs queries through a TQueryDataSet into a TDataGrid and checks what the user then gets: cell
 * texts, column widths, sorting, footer, signals and printed pages. A test fills its tables, sets
 * the SQL, opens the data set, attaches the grid and then describes the columns, whose positions
 * the later checks use. Sorting and the current row belong to that attached pair, so a new search
 * on the same data set is seen by the grid. The printing tests carry the grid's columns on into a
 * report and read the texts placed on its pages. Tests that click or measure show the grid first,
 * since positions exist only after layout.
 */
#include "forms_fixture.h"

#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_footer.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/text_helpers.h"
#include "foundation/statements.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_layout.h"

#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

class TestGridDisplay : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // QVERIFY in a helper returns from the helper only: a failed insert marks the test as failed,
    // yet the calling test runs on without its row.
    static void addLog(const QString& name, const QString& time, const QString& content)
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_oprlog (oprcode,oprname,fromip,oprtime,oprremark,oprcontent) "
                                          "values ('x',?,'127.0.0.1',?,'r',?)"),
                           {name, time, content}));
    }

    // Three cities of one client, 1.00 each, in the order added.
    static bool openThreeCities(TQueryDataSet& ds)
    {
        // The database starts without T_FormDemo, so the table is made here. The order by ID keeps
        // 杭州, 北京, 上海 as added, which is not the sorted order, so a sort by name has something to
        // move. The caller must check the result, false when the query does not open.
        CreateDemoTable();
        for (const char* city : {"杭州", "北京", "上海"})
            AddDemoRow("C9", QString::fromUtf8(city), "1.00");
        ds.SetSQL(QStringLiteral("select Name, Amount from T_FormDemo where ClientCode='C9' order by ID"));
        return ds.Open();
    }

private Q_SLOTS:
    // Qt runs this once before the first test, so the hooks are in place for the tests that print.
    void initTestCase() { InstallReportHooks(); }
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    // Reads the kind of each column from the query's record: three columns declared by the table
    // and one computed.
    void declaredColumnsKeepTheirKind()
    {
        // The row matters for the computed column: 1+1 has no declared type, and on SQLite its
        // kind comes from the value in a row.
        addLog("a", "2026-12-13 15:41:07", "c");
        QSqlQuery q(Connection());
        QVERIFY(q.exec(QStringLiteral("select oprname, oprtime, oprcontent, 1+1 as n from a_oprlog")));
        const QSqlRecord rec = q.record();
        QCOMPARE(FieldTypeName(rec.field(0)), QStringLiteral("Str"));
        QCOMPARE(FieldTypeName(rec.field(1)), QStringLiteral("Date"));   // text on SQLite, still a date
        QCOMPARE(FieldTypeName(rec.field(2)), QStringLiteral("Str"));
        QCOMPARE(FieldTypeName(rec.field(3)), QStringLiteral("Int"));
    }

    // Reopens one data set with 5, then x, then 7 as the computed value. A kind remembered from
    // the run before would be wrong each time, as number and text take turns.
    void aStatementRunAgainHasItsColumnsKindsAsTheyComeBack()
    {
        addLog("a", "2026-12-13 15:41:07", "c");
        // a computed column takes the kind of what it computes (on SQLite the
        // value's own type): the same statement run again with other values
        const QString sql = QStringLiteral("select oprname, oprtime, ? as v from a_oprlog");
        TQueryDataSet ds;
        for (const QVariant& value : {QVariant(5), QVariant(QStringLiteral("x")), QVariant(7)}) {
            ds.SetSQL(sql, {value});
            QVERIFY(ds.Open());
            // A fresh query on the same SQL and value is the yardstick for the data set's kinds.
            QSqlQuery q(Connection());
            QVERIFY(OpenQuery(q, sql, {value}));
            const QStringList kinds = FieldTypeNames(q.record());
            for (int i = 0; i < kinds.size(); ++i)
                QCOMPARE(ds.FieldType(i), kinds.at(i));
            // Checked against a fixed name as well, since the comparison above would also pass if
            // both sides were wrong in the same way.
            QCOMPARE(ds.FieldType(1), QStringLiteral("Date"));
        }
    }

    // Follows three log rows through sorting, display and tooltips. They go in as b, a, c and
    // stand as c, b, a once sorted by time, which puts the long text of b in row 1.
    void timesShowWholeSortAsDatesAndLongTextsTip()
    {
        const QString longText = QString(60, QLatin1Char('x')) + QStringLiteral("操作内容的结尾");
        addLog("b", "2026-12-13 00:00:00", longText);
        addLog("a", "2026-12-13 15:41:07", "short");
        addLog("c", "2026-02-01 09:05:00", "short");
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select oprname as OprName, oprtime as OprTime, oprcontent as OprContent from a_oprlog"));
        QVERIFY(ds.Open());
        TDataGrid grid;
        // No columns are described, so the grid takes them from the query: name 0, time 1, content
        // 2.
        grid.SetDataSet(&ds);
        grid.resize(800, 300);
        grid.show();
        QCOMPARE(ds.FieldType(1), QStringLiteral("Date"));
        grid.SortByColumn(1, true);
        QCOMPARE(grid.DisplayText(0, 1), QStringLiteral("2026-02-01 09:05:00"));
        // Midnight must keep its 00:00:00; shown as a bare date, the row would look as if it had
        // no time.
        QCOMPARE(grid.DisplayText(1, 1), QStringLiteral("2026-12-13 00:00:00"));
        QCOMPARE(grid.DisplayText(2, 1), QStringLiteral("2026-12-13 15:41:07"));
        // the time column is wide enough for a whole time
        const QFontMetrics fm = grid.View()->fontMetrics();
        QVERIFY(grid.View()->columnWidth(1) >= fm.horizontalAdvance(QStringLiteral("2026-12-13 15:41:07")));
        // a cut-off text shows whole in its tooltip; a short one has none
        QAbstractItemModel* m = grid.View()->model();
        QCOMPARE(m->data(m->index(1, 2), Qt::ToolTipRole).toString(), longText);
        // An invalid value, not an empty text, is what tells the view that there is no tooltip.
        QVERIFY(m->data(m->index(0, 2), Qt::ToolTipRole).isNull());
        grid.FitColumnToContents(2);
        QVERIFY(grid.ColumnWidth(2) >= fm.horizontalAdvance(longText));
        // The same cell had a tooltip before the column was widened, so the choice has to follow
        // the current width and not the length of the text.
        QVERIFY(m->data(m->index(1, 2), Qt::ToolTipRole).isNull());
    }

    // A list searched again with the same fields keeps its columns and
    // header; the grid hears which rows went and stands on the first row.
    // Closed, its rows go once the event loop runs; other fields reset it.
    void aCellTextIsDrawnWhereThePlainDrawingPutsIt()
    {
        // Paints single cells through the grid's delegate and compares them pixel for pixel with
        // the same text drawn directly by QPainter. The cells come from a small model of their
        // own, so no data set is needed.
        TDataGrid grid;
        QTableView* view = grid.View();
        QAbstractItemDelegate* delegate = view->itemDelegate();
        QStandardItemModel model(1, 1);
        const QModelIndex index = model.index(0, 0);
        // Left, right and centred text that fits, and one text too long for its 60 pixels that
        // must end in the elision mark. The odd width of 121 makes centring deal with a pixel that
        // cannot be halved.
        const struct {
            QString text;
            Qt::Alignment align;
            int width;
        } cases[] = {{QStringLiteral("欧阳明月"), Qt::AlignLeft | Qt::AlignVCenter, 120},
                     {QStringLiteral("7876.60"), Qt::AlignRight | Qt::AlignVCenter, 120},
                     {QStringLiteral("在职 A01"), Qt::AlignCenter, 121},
                     {QStringLiteral("一段放不下的很长很长的文字"), Qt::AlignLeft | Qt::AlignVCenter, 60}};
        for (const auto& c : cases) {
            model.setData(index, c.text);
            model.setData(index, QVariant::fromValue(c.align), Qt::TextAlignmentRole);
            // A view normally fills these options in before it paints. Done by hand here, they
            // leave out selection and focus, which would draw more than the text.
            QStyleOptionViewItem opt;
            opt.initFrom(view);
            opt.widget = view;
            opt.rect = QRect(0, 0, c.width, 24);
            opt.state = QStyle::State_Enabled | QStyle::State_Active;
            opt.textElideMode = view->textElideMode();
            const auto image = [&] {
                QImage out(c.width, 24, QImage::Format_ARGB32_Premultiplied);
                // A new QImage holds undefined pixels; without the fill the two images could
                // differ where no text is drawn.
                out.fill(Qt::white);
                return out;
            };
            // the plain drawing: the text elided to the cell, aligned in it
            QImage plain = image();
            {
                // The inner block ends this painter before the image is compared below.
                QPainter p(&plain);
                p.setPen(opt.palette.color(QPalette::Normal, QPalette::Text));
                p.setFont(opt.font);
                // Qt's item views keep this margin on both sides of a cell's text. With a style
                // value of 2 the margin is 3, and a cell 120 wide leaves 114 for the text, which
                // is also the width the text is elided to.
                const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
                p.drawText(r, int(c.align) | Qt::TextSingleLine,
                           QFontMetrics(opt.font).elidedText(c.text, view->textElideMode(), r.width()));
            }
            // drawn by the grid, the first time and again
            for (int round = 0; round < 2; ++round) {
                // The second round paints onto a new image, so anything the delegate kept from the
                // first must lead to the same pixels.
                QImage drawn = image();
                QPainter p(&drawn);
                delegate->paint(&p, opt, index);
                // The painter is still in scope at the comparison, so it is ended by hand to
                // finish the image first.
                p.end();
                QVERIFY2(drawn == plain, qPrintable(c.text));
            }
        }
    }

    // Takes one grid through a second search, a close and a query with other fields, counting the
    // model's signals along the way.
    void searchAgainKeepsTheColumns()
    {
        CreateDemoTable();
        for (const char* name : {"甲", "乙", "丙", "丁", "戊"})
            AddDemoRow("C5", QString::fromUtf8(name), "1.00");
        AddDemoRow("C6", "己", "2.00");
        AddDemoRow("C6", "庚", "3.00");
        // The client is a parameter, so both searches share one SQL text and the same two fields;
        // only the rows differ, five for C5 and two for C6.
        const QString sql = QStringLiteral("select Name, ClientCode from T_FormDemo where ClientCode=? order by ID");
        TQueryDataSet ds;
        ds.SetSQL(sql, {QStringLiteral("C5")});
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        grid.resize(600, 300);
        grid.show();
        // Row 3 does not exist in the second result of two rows, so the grid cannot simply keep
        // its position.
        grid.SetCurrentRow(3);
        QAbstractItemModel* m = grid.View()->model();
        // The spies start after the first open and count on to the end of the test, so the setup's
        // own signals are left out.
        QSignalSpy resets(m, &QAbstractItemModel::modelReset);
        QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
        QSignalSpy current(&grid, &TDataGrid::currentRowChanged);

        ds.SetSQL(sql, {QStringLiteral("C6")});
        QVERIFY(ds.Open());
        // A reset would make the view rebuild its header and columns; the rows are reported as
        // removed instead.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), 2);
        QCOMPARE(grid.CurrentRow(), 0);
        // More than one change may be told on the way, so only the last one has to name row 0.
        QVERIFY(!current.isEmpty() && current.last().at(0).toInt() == 0);
        QCOMPARE(grid.SelectedRows(), QList<int>{0});
        QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("庚"));
        QVERIFY(!grid.grab().isNull());

        ds.Close();
        QVERIFY(!grid.grab().isNull());   // the rows still shown paint empty
        // Closing leaves the removal of the rows to the event loop, so the count drops to 0 only
        // after this call.
        QCoreApplication::processEvents();
        QCOMPARE(m->rowCount(), 0);

        ds.SetSQL(QStringLiteral("select Name from T_FormDemo order by ID"));
        QVERIFY(ds.Open());
        // The first and only reset so far, which also shows that closing caused none. The field
        // list went from two to one, and without a client filter all 5 + 2 rows come back.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(m->columnCount(), 1);
        QCOMPARE(m->rowCount(), 7);
    }

    // The readings run beijing, hangzhou, jiaxing, shanghai. By character code 上海 would come first
    // and 杭州 last, so a plain comparison of the texts fails here.
    void headerSortOrdersNamesInPinyin()
    {
        CreateDemoTable();
        for (const char* city : {"杭州", "嘉兴", "北京", "上海"})
            AddDemoRow("C9", QString::fromUtf8(city), "1.00");
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select Name from T_FormDemo where ClientCode='C9'"));
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        grid.SortByColumn(0, true);
        QStringList names;
        // Read through the grid by row number after the sort, so the names come in the order the
        // user sees.
        for (int r = 0; r < ds.rowCount(); ++r)
            names << grid.DisplayText(r, 0);
        QCOMPARE(names, (QStringList{"北京", "杭州", "嘉兴", "上海"}));
    }

    void aHeaderClickSortsAndTheFooterCountsInWords()
    {
        TQueryDataSet ds;
        QVERIFY(openThreeCities(ds));
        TDataGrid grid;
        grid.SetDataSet(&ds);
        // The summary without a field counts rows; the other adds up Amount and shows it with two
        // decimals.
        grid.SetSummaries({{QString(), TGridSummary::Count}, {QStringLiteral("Amount"), TGridSummary::Sum, 2}});
        grid.resize(400, 300);
        grid.show();
        // The click needs real section positions, which the header has once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* header = grid.View()->horizontalHeader();
        // Ten pixels inside the first section keeps clear of its border, where a press would start
        // a resize instead of a sort.
        const QPoint name(header->sectionViewportPosition(0) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
        QCOMPARE(grid.SortText().isEmpty(), false);
        QStringList names;
        for (int r = 0; r < ds.rowCount(); ++r)
            names << grid.DisplayText(r, 0);
        QCOMPARE(names, (QStringList{"北京", "杭州", "上海"}));
        // SummaryText gives the bare number and FooterText the wording shown under the first
        // column. The sum stays a plain number in both: three times 1.00 is 3.00.
        QCOMPARE(grid.SummaryText(0), QStringLiteral("3"));
        QCOMPARE(grid.FooterText(0), QStringLiteral("共 3 条"));
        QCOMPARE(grid.FooterText(1), QStringLiteral("3.00"));
        // a column described narrower than its caption shows the caption whole
        const QString caption = QStringLiteral("一个很长的列标题");
        // The width of 20 is too small for eight Chinese characters, so the caption has to win
        // over it.
        grid.SetColumns({{QStringLiteral("Name"), caption, 20}});
        QVERIFY(grid.ColumnWidth(0) > header->fontMetrics().horizontalAdvance(caption));
        QCOMPARE(header->sectionSize(0), grid.ColumnWidth(0));
    }

    // The footer's count stands whole under a narrow first column, and a sum
    // whose column is not shown adds no bare number beside it.
    void theFooterCountIsNeverCutAndNoStraySumStandsBesideIt()
    {
        // Checks the cells the footer would draw, first with the Amount column hidden and then
        // with it shown again.
        TQueryDataSet ds;
        QVERIFY(openThreeCities(ds));
        TDataGrid grid;
        grid.SetDataSet(&ds);
        grid.SetColumns({{QStringLiteral("Name"), QStringLiteral("名"), 20}, {QStringLiteral("Amount"), QStringLiteral("金额"), 80}});
        grid.SetSummaries({{QString(), TGridSummary::Count}, {QStringLiteral("Amount"), TGridSummary::Sum, 2}});
        grid.View()->horizontalHeader()->setSectionHidden(1, true);
        // Set on the header itself, because a column described narrower than its caption is
        // widened to it; here the first column must really be narrow.
        grid.View()->horizontalHeader()->resizeSection(0, 20);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
        auto* footer = grid.findChild<TGridFooter*>(QStringLiteral("Footer"));
        QVERIFY(footer);
        QList<TGridFooter::Cell> cells = footer->Cells();
        // The hidden column's 3.00 would have no caption over it, so the count must be the only
        // cell left.
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells[0].text, QStringLiteral("共 3 条"));
        QVERIFY(cells[0].rect.left() >= 0);
        // The count may reach past its 20 pixel column, but its rectangle must hold the whole text
        // and, as checked above, not start left of the footer.
        QVERIFY(cells[0].rect.width() >= footer->fontMetrics().horizontalAdvance(cells[0].text));

        // shown again, the sum stands under its own column
        grid.View()->horizontalHeader()->setSectionHidden(1, false);
        // Asked for again because the list held here was copied before the column came back.
        cells = footer->Cells();
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells[1].text, QStringLiteral("3.00"));
        QVERIFY(cells[0].rect.left() >= 0);
    }

    // A window opened at its own size shows its grid's columns.
    // A rate column shows its rate with the decimals of every rate column,
    // whether the value comes as a whole number, a short or a long decimal.
    void ratesShowTheDecimalsOfEveryGrid_data()
    {
        // The value is a QVariant so that a row can pass a real integer or a decimal as text; both
        // must end with four decimals.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QVariant(8) << QStringLiteral("8.0000");
        QTest::newRow("fraction") << QVariant(QStringLiteral("0.08")) << QStringLiteral("0.0800");
        QTest::newRow("stored scale") << QVariant(QStringLiteral("0.1250")) << QStringLiteral("0.1250");
        QTest::newRow("two decimals") << QVariant(QStringLiteral("16.00")) << QStringLiteral("16.0000");
        QTest::newRow("negative") << QVariant(QStringLiteral("-1.5")) << QStringLiteral("-1.5000");
        // A rate that is not filled in shows as empty and not as 0.0000, which would read as a
        // real rate.
        QTest::newRow("empty") << QVariant(QString()) << QString();
    }
    void ratesShowTheDecimalsOfEveryGrid()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        TQueryDataSet ds;
        // The value is bound as a parameter, so the column takes its kind from the value and
        // differs from row to row of the data.
        ds.SetSQL(QStringLiteral("select ? as UnitRate"), {value});
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        // Both columns show the same field: one described as a rate from the start, one as money
        // and then turned into a rate. The second shows that asRate replaces the money form.
        grid.SetColumns({gridcol::rate(QStringLiteral("UnitRate"), QStringLiteral("单位比例")),
                         gridcol::asRate(gridcol::money(QStringLiteral("UnitRate"), QStringLiteral("单位缴纳比例")))});
        QCOMPARE(grid.DisplayText(0, 0), shown);
        QCOMPARE(grid.DisplayText(0, 1), shown);
    }

    // The table stays empty, so the width can come only from the described columns, and no size is
    // set on the window before it is shown.
    void aWindowOpensWideEnoughForItsColumns()
    {
        CreateDemoTable();
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select Name, Amount, ClientCode from T_FormDemo"));
        QVERIFY(ds.Open());
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* grid = new TDataGrid(&window);
        layout->addWidget(grid);
        grid->SetDataSet(&ds);
        grid->SetColumns({{QStringLiteral("Name"), QStringLiteral("姓名"), 200},
                          {QStringLiteral("Amount"), QStringLiteral("金额"), 150},
                          {QStringLiteral("ClientCode"), QStringLiteral("单位"), 250, TGridColumn::Auto, -1, false}});
        window.show();
        // The visible columns take 200 + 150 = 350 beside the row header. With the hidden one's
        // 250 counted too, the window would be at least 600 wide and fail the next check.
        QVERIFY(window.width() >= 350 + grid->View()->verticalHeader()->width());
        QVERIFY(window.width() < 600);   // a hidden column takes no room
        // Even without rows, the window opens with room for ten.
        QVERIFY(window.height() >= 10 * grid->View()->verticalHeader()->defaultSectionSize());
    }

    // Checks that a click gives one signal and not two: currentRowClicked on the row the grid
    // already stands on, currentRowChanged on another.
    void aClickOnTheCurrentRowIsTold()
    {
        CreateDemoTable();
        SeedDemoRows();
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select Name from T_FormDemo order by ID"));
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.CurrentRow(), 0);   // an opened list stands on its first row
        // Created after the grid has taken its first row, so that move is not counted.
        QSignalSpy changed(&grid, &TDataGrid::currentRowChanged), clicked(&grid, &TDataGrid::currentRowClicked);
        QTableView* v = grid.View();
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view around it.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 0);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 0)).center());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(clicked.count(), 1);   // a new row is told as a change only
    }

    // A list wider than the paper prints its columns across pages, each
    // column whole and at its width, the rows repeated on every slice.
    void aWideListPrintsAcrossPages()
    {
        // One record with thirty columns of 120 each is far wider than a page, so the layout has
        // to split the columns.
        CreateDemoTable();
        AddDemoRow("C1", "孙八", "354.3", "1990-01-02");
        QStringList fields;
        // Thirty names for one field, F0 to F29, so the same text 孙八 fills all thirty cells and
        // can be counted.
        for (int i = 0; i < 30; ++i)
            fields << QStringLiteral("Name as F%1").arg(i);
        TQueryDataSet ds;
        ds.SetSQL(QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" from T_FormDemo"));
        QVERIFY(ds.Open());
        TDataGrid grid;
        grid.SetDataSet(&ds);
        std::vector<TGridColumn> cols;
        for (int i = 0; i < 30; ++i)
            cols.push_back({QStringLiteral("F%1").arg(i), QStringLiteral("列%1").arg(i), 120});
        grid.SetColumns(cols);
        // The report reads the data set and not the grid, so the columns have to be published to
        // it before the report is built.
        grid.PublishShownColumns();
        report::Report r;
        // The data comes first: the default layout on the next line is made from r.data().
        r.setData(report::ReportDataSet::fromModel(&ds));
        r.setLayout(report::DefaultTabularLayout(QStringLiteral("宽表"), r.data()));
        QVERIFY(r.prepare() > 1);
        QStringList captions;
        int rows = 0;
        for (int p = 0; p < r.pageCount(); ++p)
            for (const report::PageText& t : r.pageTexts(p)) {
                // The title 宽表 does not begin with 列, so only column captions are collected.
                if (t.text.startsWith(QStringLiteral("列")))
                    captions << t.text;
                rows += t.text == QStringLiteral("孙八");
                // No text may end beyond the right edge of the paper; the 0.01 allows for rounding
                // in the positions.
                QVERIFY2(t.x + t.w <= r.layout().paperWidth() + 0.01, qPrintable(t.text));
            }
        // Thirty captions from 列0 to 列29 mean that no column was lost or printed twice between
        // pages.
        QCOMPARE(captions.size(), 30);   // every column once, none cut off
        QCOMPARE(captions.first(), QStringLiteral("列0"));
        QCOMPARE(captions.last(), QStringLiteral("列29"));
        // One record times thirty columns gives thirty cells.
        QCOMPARE(rows, 30);
        QCOMPARE(r.pageCount() > 2, true);
    }

    // Hides and moves columns in a list form, prints it, and reads the texts from the preview's
    // report in page order.
    void defaultPrintOfAListLooksLikeItsGrid()
    {
        CreateDemoTable();
        AddDemoRow("C1", "孙八", "354.3", "1990-01-02");
        std::unique_ptr<TfrmDemoList> w(NewForm<TfrmDemoList>());
        w->show();
        w->cxGrid->SetColumnVisible(0, false);   // 编号 hidden
        // The index still counts the hidden column: from 编号, 姓名, 金额, 出生日期 the third moves to the
        // front, leaving 金额, 姓名, 出生日期 visible.
        w->cxGrid->MoveColumn(2, 0);             // 金额 first
        ScriptedMessages msgs;   // no stored layout yet
        QStringList texts;
        // Receives the preview dialog in the user's place and collects its texts. It holds a
        // reference to the local list, so it must be taken out again before the test ends.
        SetReportPreviewRunner([&texts](ReportPreviewDialog& d) {
            for (int p = 0; p < d.report().pageCount(); ++p)
                for (const report::PageText& t : d.report().pageTexts(p))
                    texts << t.text;
        });
        w->pbbPrintViewClick();
        SetReportPreviewRunner({});
        // An empty list would mean that no preview was opened or that its pages carried no text.
        QVERIFY(!texts.isEmpty());
        // The title comes first, then the captions from left to right in the grid's moved order.
        QCOMPARE(texts.mid(0, 4), (QStringList{"测试人员列表", "金额", "姓名", "出生日期"}));
        // The stored 354.3 prints with the two decimals the grid shows.
        QVERIFY2(texts.contains(QStringLiteral("354.30")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(texts.contains(QStringLiteral("孙八")));
        // Neither the column the user hid nor a table field the list does not show may reach the
        // paper.
        QVERIFY(!texts.contains(QStringLiteral("编号")) && !texts.contains(QStringLiteral("ClientCode")));
    }
};

// As the Q_OBJECT class stands in this source file, its generated moc code is included below.
CORVANE_TEST_MAIN(TestGridDisplay)
#include "test_grid_display.moc"

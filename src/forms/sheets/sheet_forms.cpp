/*
 * Shows a workbook in an editable table and builds two dialogs around it, one that loads a sheet
 * and confirms its import, and one that fills a template and saves the result. TSheetModel works
 * on the view's workbook by reference: an edit in the table goes straight into the workbook, while
 * a change made in code needs Refresh before the table follows. Both dialogs load through the
 * view, which reads into a separate workbook under a progress dialog and takes it over only on
 * success.
 */
#include "forms/sheets/sheet_forms.h"

#include "forms/base/form_seams.h"
#include "forms/base/step_run.h"
#include "forms/pickers/pickers.h"
#include "forms/sheets/excel_fill.h"
#include "forms/sheets/import_book.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QApplication>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

const QString SpreadsheetOpenFilter = QStringLiteral("Microsoft Excel (*.XLS;*.XLSX)|*.xls;*.xlsx;*.XLS;*.XLSX");

namespace {
// A plain notice, as the program shows its short confirmations.
void notice(const QString& text)
{
    MsgBox(text, QApplication::applicationDisplayName(), MB_OK);
}

QPushButton* textButton(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("选择"), parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter in a field could press this one and
    // open the browse window.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// ---- TSpreadsheetView ----------------------------------------------------------------------

// The active sheet of the view's workbook as a table model: each cell is
// read from the workbook when the table asks for it.
class TSheetModel : public QAbstractTableModel
{
public:
    // The book is held by reference, so it can be assigned anew without a new model; reset() must
    // follow to fetch the new sizes.
    TSheetModel(sheets::Workbook& book, QObject* parent) : QAbstractTableModel(parent), m_book(book) {}

    // The counts come from stored members and not from the sheet, because Qt expects them to
    // change only between the begin and end calls of a reset or an insertion. A table has no child
    // rows, hence 0 for a valid parent.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Display and edit roles share one text, so an editor opens with exactly what the cell
        // shows.
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || m_book.sheets.isEmpty())
            return {};
        return m_book.activeSheet().text(index.row(), index.column());
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || m_book.sheets.isEmpty())
            return false;
        sheets::Worksheet& ws = m_book.activeSheet();
        const QString text = value.toString();
        if (ws.text(index.row(), index.column()) == text)
            return true;   // an editor closed unchanged changes no cell
        ws.setText(index.row(), index.column(), text);
        Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        // Comes after the write, since it measures the used range that the write may have
        // enlarged.
        grow();
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Blank cells beyond the used range are editable too, which is how a sheet gets new rows
        // and columns.
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        QString letters;
        // Letters count in base 26 without a zero, hence the - 1 in both places. Section 25 gives
        // v = 26 and "Z"; section 26 gives v = 27, which yields an "A", leaves v = 1 and yields
        // another, so "AA".
        for (int v = section + 1; v > 0; v = (v - 1) / 26)
            letters.prepend(QChar(ushort('A' + (v - 1) % 26)));
        return letters;
    }

    // The sheet was replaced or changed in code: the table starts again.
    void reset()
    {
        // The sizes are taken between the two calls, so the table drops its old indexes before it
        // asks for the new counts.
        beginResetModel();
        m_rows = wantedRows();
        m_cols = wantedColumns();
        endResetModel();
    }

private:
    // The used rows and columns and one more of each, at least 20 and 8.
    int wantedRows() const { return m_book.sheets.isEmpty() ? 20 : std::max(m_book.activeSheet().usedRowCount() + 1, 20); }
    // 3 used columns give 8 and 30 give 31, so a blank column is left to type into.
    int wantedColumns() const
    {
        return m_book.sheets.isEmpty() ? 8 : std::max(m_book.activeSheet().usedColumnCount() + 1, 8);
    }
    // An edit in the last row or column adds another after it.
    void grow()
    {
        // The table only grows here; it gets smaller again only through reset(). Text typed into
        // the last of 20 rows makes 20 rows used and 21 wanted, so row index 20 is inserted.
        if (const int rows = wantedRows(); rows > m_rows) {
            // Qt takes the last new index, not a count, hence rows - 1.
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        }
        if (const int cols = wantedColumns(); cols > m_cols) {
            beginInsertColumns({}, m_cols, cols - 1);
            m_cols = cols;
            endInsertColumns();
        }
    }

    sheets::Workbook& m_book;
    int m_rows = 0, m_cols = 0;
};

TSpreadsheetView::TSpreadsheetView(QWidget* parent) : QTableView(parent)
{
    m_model = new TSheetModel(m_book, this);
    setModel(m_model);
    // Gives the model its first sizes; until then it reports 0 rows and 0 columns.
    Refresh();
}

TSpreadsheetView::~TSpreadsheetView() = default;

QSize TSpreadsheetView::sizeHint() const
{
    const QSize base = QTableView::sizeHint();
    // Room for twelve rows, the header and the frame; the base hint wins where it is larger.
    const int rows = 12 * verticalHeader()->defaultSectionSize() + horizontalHeader()->sizeHint().height() + 2 * frameWidth();
    return QSize(std::max(base.width(), 640), std::max(base.height(), rows));
}

void TSpreadsheetView::Refresh()
{
    // A workbook whose used rectangles do not fit is dropped as a whole and replaced by a default
    // one. The load functions therefore refuse such a file beforehand, with a message.
    if (m_book.sheets.isEmpty() || !sheets::UsedRectanglesFit(m_book))
        m_book = sheets::Workbook();   // never laid out cell by cell
    m_model->reset();
}

int TSpreadsheetView::rowCount() const { return m_model->rowCount(); }
int TSpreadsheetView::columnCount() const { return m_model->columnCount(); }

std::optional<TSpreadsheetView::ShownCell> TSpreadsheetView::item(int row, int col) const
{
    // A position outside the table and an empty cell both give nullopt, so a caller cannot tell
    // them apart.
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return std::nullopt;
    const QString text = m_model->index(row, col).data().toString();
    if (text.isEmpty())
        return std::nullopt;
    return ShownCell{text};
}

TSpreadsheetView::LoadOutcome
TSpreadsheetView::load(const std::function<bool(sheets::Workbook&, const sheets::ReadProgress&)>& read)
{
    // The read fills a local workbook, so the one on show stays as it is during the read and after
    // a cancel or failure.
    sheets::Workbook book;
    bool readOk = false, cancelled = false;
    RunUnderProgressDialog(
        window(),
        [&](const dataimport::Progress& progress) {
            // the dialog hears of the read every few hundredths of a second
            // (and of its start and end): each hearing lets the windows paint
            QElapsedTimer sinceTold;
            const sheets::ReadProgress told = [&](int done, int total) {
                // Reports within 40 ms of the last one passed on are answered with true and not
                // shown. The first report passes because the timer has not started, and the start
                // and end of the read pass whatever the time. A cancel is thus noticed at the next
                // report that reaches the dialog.
                if (done > 0 && done < total && sinceTold.isValid() && sinceTold.elapsed() < 40)
                    return true;
                sinceTold.start();
                if (progress(done, total))
                    return true;
                // Noted separately because the reader may answer false for a cancel and for an
                // unreadable file alike, and only the latter is to be reported as an error.
                cancelled = true;
                return false;
            };
            readOk = read(book, told);
        },
        QStringLiteral("正在加载数据，请稍候……"), QStringLiteral("LoadProgress"));
    // Tested before readOk: a cancel counts even when the reader still finished with true.
    if (cancelled)
        return LoadOutcome::Cancelled;
    if (!readOk)
        return LoadOutcome::Failed;
    // Move first, then refresh: the model still holds the sizes of the former sheet until it is
    // reset.
    m_book = std::move(book);
    Refresh();
    return LoadOutcome::Loaded;
}

TSpreadsheetView::LoadOutcome TSpreadsheetView::Load(const QString& fileName, QString* error)
{
    return load([&](sheets::Workbook& book, const sheets::ReadProgress& progress) {
        if (!book.load(fileName, error, progress))
            return false;
        // the view lays out every cell of the used rectangle
        if (!sheets::UsedRectanglesFit(book)) {
            *error = sheets::TooLargeMessage();
            return false;
        }
        return true;
    });
}

TSpreadsheetView::LoadOutcome TSpreadsheetView::LoadImportFile(const QString& fileName, QString* error)
{
    // The size check and the wording of the error are left to LoadImportBook.
    return load([&](sheets::Workbook& book, const sheets::ReadProgress& progress) {
        return LoadImportBook(fileName, book, error, progress);
    });
}

void TSpreadsheetView::SetCellText(int row, int col, const QString& text)
{
    // The write goes past the model, so the whole table is reset after it, once per call.
    m_book.activeSheet().setText(row, col, text);
    Refresh();
}

// ---- TfrmNormalImport -------------------------------------------------------------------

TfrmNormalImport::TfrmNormalImport(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("人员导入"));
    cxPageControl1->setTabText(0, QStringLiteral("选择Excel"));
    auto* lay = new QVBoxLayout(cxTabSheet2);
    auto* row = new QHBoxLayout;
    lblPath = new QLabel(QStringLiteral("选择Excel："), cxTabSheet2);
    edit_path = new QLineEdit(cxTabSheet2);
    edit_path->setObjectName(QStringLiteral("edit_path"));
    // Read-only, so the path shown comes from a successful load and not from typing.
    edit_path->setReadOnly(true);
    edit_pathButton = textButton(cxTabSheet2, QStringLiteral("edit_pathButton"));
    row->addWidget(lblPath);
    row->addWidget(edit_path, 1);
    row->addWidget(edit_pathButton);
    lay->addLayout(row);
    lblNote = new QLabel(QStringLiteral("注意：第一条人员数据在Excel第二行"), cxTabSheet2);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lay->addWidget(lblNote);
    ssExcel = new TSpreadsheetView(cxTabSheet2);
    ssExcel->setObjectName(QStringLiteral("ssExcel"));
    lay->addWidget(ssExcel, 1);

    // The search button serves as the import button here, so it is renamed and shown while the
    // save button is hidden.
    bbSearch->setText(QStringLiteral("导入"));
    bbSearch->setToolTip(QStringLiteral("导入"));
    bbSearch->setVisible(true);
    bbSave->setVisible(false);
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
}

void TfrmNormalImport::FormShow()
{
    TfrmMaintenForm::FormShow();
    // Shows which column is expected before a file is chosen; loading a workbook replaces it.
    ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
}

void TfrmNormalImport::edit_pathPropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (file.isEmpty())
        return;
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->Load(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    // Reached without a message when the user cancelled the read; the path and the sheet then stay
    // as they were.
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return;
    edit_path->setText(file);
    ssExcel->setVisible(true);
    cxPageControl1->setCurrentIndex(0);
    notice(QStringLiteral("加载成功！"));
}

void TfrmNormalImport::bbSearchClick()
{
    // Nothing is imported here: agreeing closes the dialog as accepted, with the loaded sheet
    // still in ssExcel.
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDNO)
        accept();
}

// ---- TfrmExcelReplace ------------------------------------------------------------------

TfrmExcelReplace::TfrmExcelReplace(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("Excel导入"));
    cxPageControl1->setTabText(0, QStringLiteral("导入信息"));
    auto* lay = new QVBoxLayout(cxTabSheet2);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("选择Excel(.XLS)文件："), cxTabSheet2), 0, 0);
    edit_path = new QLineEdit(cxTabSheet2);
    edit_path->setObjectName(QStringLiteral("edit_path"));
    edit_path->setReadOnly(true);
    edit_pathButton = textButton(cxTabSheet2, QStringLiteral("edit_pathButton"));
    grid->addWidget(edit_path, 0, 1);
    grid->addWidget(edit_pathButton, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("参数分类："), cxTabSheet2), 1, 0);
    cmbParaGroup = new QComboBox(cxTabSheet2);
    cmbParaGroup->setObjectName(QStringLiteral("cmbParaGroup"));
    grid->addWidget(cmbParaGroup, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("选择导入人员的单位："), cxTabSheet2), 2, 0);
    edtUnitName = new QLineEdit(cxTabSheet2);
    edtUnitName->setObjectName(QStringLiteral("edtUnitName"));
    edtUnitName->setReadOnly(true);
    edtUnitNameButton = textButton(cxTabSheet2, QStringLiteral("edtUnitNameButton"));
    edtUnitID = new QLineEdit(cxTabSheet2);
    edtUnitID->setObjectName(QStringLiteral("edtUnitID"));
    // Holds the id that belongs to the visible unit name, for bbSaveClick to read. It is empty
    // until a unit is picked, and the fill then runs with an empty id.
    edtUnitID->hide();
    grid->addWidget(edtUnitName, 2, 1);
    grid->addWidget(edtUnitNameButton, 2, 2);
    lay->addLayout(grid);
    ssExcel = new TSpreadsheetView(cxTabSheet2);
    ssExcel->setObjectName(QStringLiteral("ssExcel"));
    lay->addWidget(ssExcel, 1);
    cxProgressBar1 = new QProgressBar(cxTabSheet2);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->hide();
    lay->addWidget(cxProgressBar1);

    bbSave->setText(QStringLiteral("替换"));
    bbSave->setToolTip(QStringLiteral("替换"));
    bbSaveAs->setText(QStringLiteral("另存"));
    bbSaveAs->setToolTip(QStringLiteral("另存"));
    bbSaveAs->setVisible(true);
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
    connect(edtUnitNameButton, &QPushButton::clicked, this, [this] { edtUnitNamePropertiesButtonClick(); });
}

void TfrmExcelReplace::FormShow()
{
    TfrmMaintenForm::FormShow();
    // Emptied first, or showing the form again would list the groups twice.
    cmbParaGroup->clear();
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select distinct paragroup from D_ExcelPara")))
        while (q.next())
            cmbParaGroup->addItem(q.value(0).toString());
}

void TfrmExcelReplace::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    // Set after the base call, so it overrides whatever action that chose.
    action = TCloseAction::caFree;
}

void TfrmExcelReplace::edit_pathPropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (file.isEmpty())
        return;
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->Load(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return;
    edit_path->setText(file);
    notice(QStringLiteral("加载成功！"));
}

void TfrmExcelReplace::edtUnitNamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectUnit>(this);
    // Id and name are set together or not at all, so the hidden id cannot drift from the name on
    // show. Accepting without a current row keeps the earlier unit.
    if (ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow()) {
        edtUnitID->setText(picker->UnitID());
        edtUnitName->setText(picker->UnitName());
    }
    delete picker;
}

void TfrmExcelReplace::bbSaveClick()
{
    sheets::Worksheet& ws = ssExcel->ActiveSheet();
    const int rows = ws.usedRowCount();
    if (rows == 0)
        return;
    // FillTemplateSheet reports rows 0 to `rows`, both included. For 5 used rows the range is
    // 1..5; QProgressBar ignores the 0 as out of range, and the last report fills the bar.
    cxProgressBar1->setRange(1, rows);
    cxProgressBar1->show();
    FillTemplateSheet(ws, edtUnitID->text(), [this](int row) {
        cxProgressBar1->setValue(row);
        // The fill runs in the GUI thread, so without this the bar would not be repainted until
        // the end.
        QApplication::processEvents();
    });
    cxProgressBar1->setValue(cxProgressBar1->maximum());
    cxProgressBar1->hide();
    // The fill writes to the worksheet behind the model's back; without the reset the table would
    // not learn of the new texts and sizes.
    ssExcel->Refresh();
    notice(QStringLiteral("替换成功！"));
}

void TfrmExcelReplace::bbSaveAsClick()
{
    QString file = PromptSaveFileName(this, QStringLiteral("Microsoft Excel (*.XLSX)|*.xlsx"));
    if (file.isEmpty())
        return;
    // the workbook is written in the .xlsx format, so the name carries its extension
    if (QFileInfo(file).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0) {
        // "a.xls" loses its last four characters and becomes "a.xlsx", not "a.xls.xlsx". Another
        // ending is kept, so "a.txt" becomes "a.txt.xlsx", and "a.XLSX" is not touched.
        if (QFileInfo(file).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
            file.chop(4);
        file += QStringLiteral(".xlsx");
    }
    QString error;
    // Edits typed into the table are saved as well, since the model writes them into this same
    // workbook.
    if (!ssExcel->Book().saveAs(file, &error)) {
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    notice(QStringLiteral("保存成功！"));
}

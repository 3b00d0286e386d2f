/*
 * Four dialogs for grids: a text search, a filter built from rows of conditions, a list for
 * choosing shown columns and a choice of export format. The search and filter dialogs need Setup
 * before use. It loads the visible columns' captions into combo boxes and the matching field names
 * or column numbers into hidden ones at the same positions, so a chosen index leads from caption
 * to field. The search calls the find functions and the filter hands its text and terms to the
 * dataset, while the other two only hold a choice in their widgets.
 */
#include "forms/grid/grid_dialogs.h"

#include "forms/grid/data_grid.h"
#include "forms/grid/grid_find.h"
#include "forms/grid/query_dataset.h"
#include "forms/grid/view_services.h"

#include <QCheckBox>
#include <QComboBox>
#include "forms/base/date_edit.h"
#include "forms/base/window_size.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    // An auto-default button would be pressed by Enter in a line edit of the dialog. In the search
    // dialog Enter already runs bbFindClick through returnPressed.
    b->setAutoDefault(false);
    return b;
}
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}
}  // namespace

// ---- TfrmFindPublic ----

TfrmFindPublic::TfrmFindPublic(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("TfrmFindPublic"));
    setWindowTitle(QStringLiteral("万能查找"));
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->addWidget(new QLabel(QStringLiteral("查找内容："), body), 0, 0);
    edtName = named(new QLineEdit(body), QStringLiteral("edtName"));
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("查找字段："), body), 1, 0);
    edtCaption = named(new QComboBox(body), QStringLiteral("edtCaption"));
    // The caption can be typed, but NoInsert keeps typed text out of the list. An added item would
    // have no partner in edtField and would break the match by position.
    edtCaption->setEditable(true);
    edtCaption->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(edtCaption, 1, 1);
    // Never shown: item i holds the field name, or for a plain table view the column number, of
    // caption i in edtCaption.
    edtField = named(new QComboBox(body), QStringLiteral("edtField"));
    edtField->hide();
    grid->addWidget(new QLabel(QStringLiteral("搜索方向："), body), 2, 0);
    edtDirection = named(new QComboBox(body), QStringLiteral("edtDirection"));
    edtDirection->addItems({QStringLiteral("全部数据"), QStringLiteral("当前行向下")});
    grid->addWidget(edtDirection, 2, 1);
    checkAll = named(new QCheckBox(QStringLiteral("全字匹配"), body), QStringLiteral("checkAll"));
    grid->addWidget(checkAll, 3, 1);
    auto* buttons = new QHBoxLayout;
    bbFind = button(body, "bbFind", "查  找(&F)");
    bbFindDown = button(body, "bbFindDown", "下一个(&D)");
    bbNo = button(body, "bbNo", "取  消(&F)");
    buttons->addWidget(bbFind);
    buttons->addWidget(bbFindDown);
    buttons->addWidget(bbNo);
    grid->addLayout(buttons, 4, 0, 1, 2);
    FormLayout()->addWidget(body);
    connect(bbFind, &QPushButton::clicked, this, [this] { bbFindClick(); });
    connect(bbFindDown, &QPushButton::clicked, this, [this] { bbFindDownClick(); });
    connect(bbNo, &QPushButton::clicked, this, [this] { bbNoClick(); });
    connect(edtName, &QLineEdit::returnPressed, this, [this] { bbFindClick(); });
}

// findColumn is a position among the visible columns in display order, not a column number of the
// grid. Clearing m_view matters, because Search takes the table view whenever one is set.
void TfrmFindPublic::Setup(TDataGrid* g, const QString& findText, int findColumn)
{
    m_grid = g;
    m_view = nullptr;
    QStringList captions, fields;
    for (int c : g->ColumnOrder()) {
        if (!g->IsColumnVisible(c))
            continue;
        captions << g->ColumnCaption(c);
        fields << g->ColumnFieldName(c);
    }
    fillColumns(captions, fields, findText, findColumn);
}

// Does the same for a plain table view, storing logical column numbers as text. With logical
// columns shown in the order 2, 0, 1 and column 0 hidden, the lists hold 2 and 1, and findColumn 1
// means logical column 1.
void TfrmFindPublic::Setup(QTableView* view, const QString& findText, int findColumn)
{
    m_grid = nullptr;
    m_view = view;
    QStringList captions, columns;
    const QHeaderView* hh = view->horizontalHeader();
    // The model is tested before each use, so a view without one gives empty lists and Search then
    // finds no column.
    for (int visual = 0; view->model() && visual < view->model()->columnCount(); ++visual) {
        const int c = hh->logicalIndex(visual);
        if (view->isColumnHidden(c))
            continue;
        captions << view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        columns << QString::number(c);
    }
    fillColumns(captions, columns, findText, findColumn);
}

void TfrmFindPublic::fillColumns(const QStringList& captions, const QStringList& fields, const QString& findText,
                                 int findColumn)
{
    FindText = findText;
    FindColumn = findColumn;
    edtDirection->setCurrentIndex(0);
    edtName->setText(findText);
    edtCaption->clear();
    edtField->clear();
    edtCaption->addItems(captions);
    edtField->addItems(fields);
    if (edtCaption->count() > 0) {
        edtCaption->setCurrentIndex(0);
        // A position outside the list, such as -1 for no wish, leaves the first column chosen.
        if (findColumn >= 0 && findColumn < edtCaption->count())
            edtCaption->setCurrentIndex(findColumn);
    }
}

// FindColumn and FindText take the dialog's present input before the checks, so they change even
// when the search fails. The result is true only for a hit; a refused column and a text not found
// look the same to the caller.
bool TfrmFindPublic::Search(int direction)
{
    FindColumn = edtCaption->currentIndex();
    FindText = edtName->text();
    // a typed caption that names no column: no column to search
    if (FindColumn < 0 || edtCaption->itemText(FindColumn) != edtCaption->currentText())
        return false;
    if (m_view)
        return FindInViewColumn(m_view, edtField->itemText(FindColumn).toInt(), FindText, direction, checkAll->isChecked())
            == TFindResult::Found;
    return FindInGridField(m_grid, edtField->itemText(FindColumn), FindText, direction, checkAll->isChecked())
        == TFindResult::Found;
}

void TfrmFindPublic::bbFindClick()
{
    // The first direction entry searches all the data and the other goes down from the current
    // row. A hit closes the dialog; otherwise it stays open with the cursor back in the search
    // text.
    if (Search(edtDirection->currentIndex() == 0 ? 0 : 1))
        accept();
    else
        edtName->setFocus();
}

// Goes downward whatever edtDirection says, and leaves the dialog open after a hit so that it can
// be pressed again.
void TfrmFindPublic::bbFindDownClick() { Search(1); }
void TfrmFindPublic::bbNoClick() { reject(); }

// ---- TfrmFilterPublic ----

TfrmFilterPublic::TfrmFilterPublic(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("TfrmFilterPublic"));
    setWindowTitle(QStringLiteral("万能过滤"));
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    grid->addWidget(named(new QLabel(QStringLiteral("列名"), body), QStringLiteral("Label4")), 0, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("比较关系"), body), QStringLiteral("Label5")), 0, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("比较值"), body), QStringLiteral("Label6")), 0, 3);
    const QStringList joiners = {QStringLiteral("并且"), QStringLiteral("或者")};
    // The order must match edtCompValue below, as joiners must match edtAndValue: the index chosen
    // here picks the operator there. 大于等于 is entry 2 in this list and gives >=.
    const QStringList ops = {QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("大于等于"),
                             QStringLiteral("小于等于"), QStringLiteral("大于"), QStringLiteral("小于")};
    for (int i = 0; i < Rows; ++i) {
        const QString n = QString::number(i + 1);
        // The first condition has nothing before it to join, so its entry stays null and code
        // using edtAnd must leave row 0 out.
        edtAnd[i] = nullptr;
        if (i > 0) {
            edtAnd[i] = named(new QComboBox(body), QStringLiteral("edtAnd") + n);
            edtAnd[i]->addItems(joiners);
            grid->addWidget(edtAnd[i], i + 1, 0);
        }
        edtRow[i] = named(new QComboBox(body), QStringLiteral("edtRow") + n);
        edtComp[i] = named(new QComboBox(body), QStringLiteral("edtComp") + n);
        edtComp[i]->addItems(ops);
        edtValue[i] = named(new QLineEdit(body), QStringLiteral("edtValue") + n);
        edtDate[i] = named(new TDateEdit(body), QStringLiteral("edtDate") + n);
        edtDate[i]->hide();
        grid->addWidget(edtRow[i], i + 1, 1);
        grid->addWidget(edtComp[i], i + 1, 2);
        grid->addWidget(edtValue[i], i + 1, 3);
        grid->addWidget(edtDate[i], i + 1, 3);   // shares the value's cell
        // Only the first condition is open at the start. edtValueChange opens each further one
        // when the value before it is filled in.
        if (i > 0) {
            edtAnd[i]->setEnabled(false);
            edtRow[i]->setEnabled(false);
            edtComp[i]->setEnabled(false);
            edtValue[i]->setEnabled(false);
            edtDate[i]->setEnabled(false);
        }
        connect(edtRow[i], &QComboBox::currentIndexChanged, this, [this, i] { edtRowChange(i); });
        // The last row has no following row to open.
        if (i < Rows - 1)
            connect(edtValue[i], &QLineEdit::textChanged, this, [this, i] { edtValueChange(i); });
        connect(edtDate[i], &TDateEdit::dateChanged, this, [this, i] { edtDateChange(i); });
    }
    edtFieldValue = named(new QComboBox(body), QStringLiteral("edtFieldValue"));
    edtFieldValue->hide();
    edtCompValue = named(new QComboBox(body), QStringLiteral("edtCompValue"));
    edtCompValue->addItems({QStringLiteral(" Like "), QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
                            QStringLiteral(">"), QStringLiteral("<")});
    edtCompValue->hide();
    edtAndValue = named(new QComboBox(body), QStringLiteral("edtAndValue"));
    edtAndValue->addItems({QStringLiteral(" and "), QStringLiteral(" or ")});
    edtAndValue->hide();
    chkSensitive = named(new QCheckBox(QStringLiteral("区分大小写"), body), QStringLiteral("chkSensitive"));
    chkSensitive->hide();
    chkPartial = named(new QCheckBox(QStringLiteral("全部数据过滤"), body), QStringLiteral("chkPartial"));
    chkPartial->hide();
    auto* buttons = new QHBoxLayout;
    bbYes = button(body, "bbYes", "确 定(&Y)");
    bbNo = button(body, "bbNo", "取消(&F)");
    bbClear = button(body, "bbClear", "清 除(&C)");
    buttons->addWidget(bbYes);
    buttons->addWidget(bbClear);
    buttons->addWidget(bbNo);
    grid->addLayout(buttons, Rows + 1, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    FormLayout()->addWidget(body);
    connect(bbYes, &QPushButton::clicked, this, [this] { bbYesClick(); });
    connect(bbNo, &QPushButton::clicked, this, [this] { bbNoClick(); });
    connect(bbClear, &QPushButton::clicked, this, [this] { bbClearClick(); });
}

void TfrmFilterPublic::Setup(TDataGrid* g)
{
    m_grid = g;
    m_ds = g->DataSet();
    for (int i = 0; i < Rows; ++i) {
        // The first item added to an empty combo box becomes current and sends a signal.
        // Unblocked, edtRowChange would run before edtFieldValue holds the field of that item.
        const QSignalBlocker block(edtRow[i]);
        edtRow[i]->clear();
    }
    edtFieldValue->clear();
    for (int c : g->ColumnOrder()) {
        if (!g->IsColumnVisible(c))
            continue;
        for (int i = 0; i < Rows; ++i) {
            const QSignalBlocker block(edtRow[i]);
            edtRow[i]->addItem(g->ColumnCaption(c));
        }
        edtFieldValue->addItem(g->ColumnFieldName(c));
    }
    {
        const QSignalBlocker block(edtRow[0]);
        edtRow[0]->setCurrentIndex(edtRow[0]->count() > 0 ? 0 : -1);
    }
    edtComp[0]->setCurrentIndex(0);
    // Called by hand because the signals were blocked: it fits the first row's value or date edit
    // and its operator to the chosen column.
    edtRowChange(0);
}

// Goes from the chosen caption to the field name at the same position and then to its type.
// Without a dataset or a chosen column the type is empty, which edtRowChange treats as neither
// date nor text.
QString TfrmFilterPublic::rowFieldType(int row) const
{
    const int idx = edtRow[row]->currentIndex();
    if (!m_ds || idx < 0)
        return QString();
    return m_ds->FieldType(m_ds->FieldIndex(edtFieldValue->itemText(idx)));
}

void TfrmFilterPublic::edtRowChange(int row)
{
    {
        // Blocked so that setting today's date does not reach edtValue for a column that is not a
        // date; the date branch copies it over itself.
        const QSignalBlocker block(edtDate[row]);
        edtDate[row]->setDate(QDate::currentDate());
    }
    const QString type = rowFieldType(row);
    if (type == QLatin1String("Date")) {
        edtValue[row]->hide();
        edtDate[row]->show();
        edtDate[row]->setEnabled(edtValue[row]->isEnabled());
        edtComp[row]->setEnabled(true);
        // The date's text goes into the hidden edtValue, since that is where the filter reads
        // every condition's value.
        edtDateChange(row);
        return;
    }
    edtValue[row]->show();
    edtDate[row]->hide();
    if (type == QLatin1String("Str")) {
        // Entry 0 stands for Like, the one comparison offered for text; the box is locked so that
        // no other can be chosen.
        edtComp[row]->setCurrentIndex(0);
        edtComp[row]->setEnabled(false);
    } else {
        edtComp[row]->setEnabled(true);
    }
}

// Opens or closes the condition after this one. A value of blanks alone counts as empty.
void TfrmFilterPublic::edtValueChange(int row)
{
    if (row < 0 || row >= Rows - 1)
        return;
    const int next = row + 1;
    const bool filled = !edtValue[row]->text().trimmed().isEmpty();
    if (filled) {
        edtAnd[next]->setCurrentIndex(0);
        {
            // Blocked here because edtRowChange is called once at the end, when the whole row has
            // been set.
            const QSignalBlocker block(edtRow[next]);
            edtRow[next]->setCurrentIndex(edtRow[next]->count() > 0 ? 0 : -1);
        }
        edtComp[next]->setCurrentIndex(0);
    }
    // The row is enabled before edtRowChange(next) is called. That call may lock the operator
    // again for a text column, and for a date column it copies the enabled state of edtValue; in
    // the other order the lock would be undone.
    edtAnd[next]->setEnabled(filled);
    edtRow[next]->setEnabled(filled);
    edtComp[next]->setEnabled(filled);
    edtValue[next]->setEnabled(filled);
    edtDate[next]->setEnabled(filled);
    if (filled)
        edtRowChange(next);   // the reset column decides the operator and the date edit
    // An empty first condition leaves nothing to confirm, so OK follows the first row alone.
    if (row == 0)
        bbYes->setEnabled(filled);
}

void TfrmFilterPublic::edtDateChange(int row)
{
    // A changed text makes edtValue send textChanged, so a picked date opens the next condition
    // just as a typed value does.
    edtValue[row]->setText(edtDate[row]->text());
}

// Joins the filled conditions in row order. A text field NAME with ab, then 并且 and a number field
// QTY 大于等于 5, gives NAME Like '*ab*' and QTY>='5'. Values of every type are put in quotes, and the
// stars are added only for Str fields.
QString TfrmFilterPublic::BuildFilterText() const
{
    QString text;
    for (int i = 0; i < Rows; ++i) {
        if (!edtValue[i]->isEnabled() || edtValue[i]->text().isEmpty())
            continue;
        const int col = edtRow[i]->currentIndex();
        const QString field = col >= 0 ? edtFieldValue->itemText(col) : QString();
        const QString type = m_ds ? m_ds->FieldType(m_ds->FieldIndex(field)) : QString();
        const QString wildcard = type == QLatin1String("Str") ? QStringLiteral("*") : QString();
        const QString op = edtCompValue->itemText(edtComp[i]->currentIndex());
        if (i > 0)
            text += edtAndValue->itemText(edtAnd[i]->currentIndex());
        text += field + op + QLatin1Char('\'') + wildcard + edtValue[i]->text().trimmed() + wildcard + QLatin1Char('\'');
    }
    return text;
}

// Gives the dataset the same conditions twice, as one text and as separate terms. The loop must
// skip the same rows as BuildFilterText and read the same lists, or the two would disagree. For
// NAME and QTY above, the first term has an empty joiner and wildcard set, the second has and as
// its joiner and no wildcard.
void TfrmFilterPublic::bbYesClick()
{
    if (!m_ds)
        return;
    std::vector<TFilterTerm> terms;
    for (int i = 0; i < Rows; ++i) {
        if (!edtValue[i]->isEnabled() || edtValue[i]->text().isEmpty())
            continue;
        const int col = edtRow[i]->currentIndex();
        TFilterTerm t;
        t.field = col >= 0 ? edtFieldValue->itemText(col) : QString();
        t.wildcard = m_ds->FieldType(m_ds->FieldIndex(t.field)) == QLatin1String("Str");
        t.op = edtCompValue->itemText(edtComp[i]->currentIndex());
        t.joiner = i > 0 ? edtAndValue->itemText(edtAnd[i]->currentIndex()) : QString();
        t.value = edtValue[i]->text().trimmed();
        terms.push_back(t);
    }
    const QString text = BuildFilterText();
    if (!m_ds->SetFilter(text, terms))
        return;   // the dataset refuses the text: the dialog stays open
    // With no text, filtering is not switched on, and the dialog still closes.
    if (!text.trimmed().isEmpty())
        m_ds->SetFiltered(true);
    accept();
}

// Empties the dataset's filter at once, not on OK, so cancelling afterwards does not bring the old
// one back. The dialog stays open for new conditions.
void TfrmFilterPublic::bbClearClick()
{
    if (m_ds)
        m_ds->SetFilter(QString(), {});
    for (int i = 0; i < Rows; ++i)
        edtValue[i]->clear();
    // Clearing the first value has switched OK off through edtValueChange. It is switched on again
    // so that the dialog can also be confirmed with no conditions.
    bbYes->setEnabled(true);
}

void TfrmFilterPublic::bbNoClick() { reject(); }

// ---- Tfrm_ColumnCustom ----

Tfrm_ColumnCustom::Tfrm_ColumnCustom(const QString& section, QWidget* parent) : QDialog(parent), Section(section)
{
    // ColumnList starts empty, and OK only accepts the dialog: the caller puts the columns in and
    // reads their ticks afterwards. Section is kept from the constructor's argument and not used
    // here.
    setObjectName(QStringLiteral("Tfrm_ColumnCustom"));
    setWindowTitle(QStringLiteral("自定义显示列"));
    auto* lay = new QVBoxLayout(this);
    ColumnList = named(new QListWidget(this), QStringLiteral("ColumnList"));
    lay->addWidget(ColumnList, 1);
    auto* buttons = new QHBoxLayout;
    btnOK = button(this, "btnOK", "确定(&O)");
    btnCancel = button(this, "btnCancel", "取消(&C)");
    btnSelectAll = button(this, "btnSelectAll", "全选(&A)");
    buttons->addWidget(btnSelectAll);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only sets the ticks in the list; the dialog stays open, and the user can still untick
    // columns or cancel.
    connect(btnSelectAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ColumnList->count(); ++i)
            ColumnList->item(i)->setCheckState(Qt::Checked);
    });
    FitWindowToScreen(this, QSize(340, 480));
}

// ---- TfrmExportType ----

TfrmExportType::TfrmExportType(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("TfrmExportType"));
    setWindowTitle(QStringLiteral("导出类型选择"));
    auto* body = new QWidget(this);
    auto* lay = new QVBoxLayout(body);
    // The four buttons share one parent, so Qt lets only one of them be checked at a time.
    rb1 = named(new QRadioButton(QStringLiteral("Excel文件（.XLSX）格式"), body), QStringLiteral("rb1"));
    rb2 = named(new QRadioButton(QStringLiteral("文本文件（.TXT）格式"), body), QStringLiteral("rb2"));
    rb3 = named(new QRadioButton(QStringLiteral("XML文件（.XML）格式"), body), QStringLiteral("rb3"));
    rb4 = named(new QRadioButton(QStringLiteral("网页文件（.HTML）格式"), body), QStringLiteral("rb4"));
    // A format is chosen from the start, so OK cannot be pressed with none. The dialog writes no
    // file itself; the checked button is its answer.
    rb1->setChecked(true);
    for (QRadioButton* rb : {rb1, rb2, rb3, rb4})
        lay->addWidget(rb);
    auto* buttons = new QHBoxLayout;
    btnOK = button(body, "btnOK", "确定(&Y)");
    btnCancel = button(body, "btnCancel", "取消(&C)");
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    FormLayout()->addWidget(body);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

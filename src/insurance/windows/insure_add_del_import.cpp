/*
 * Turns a spreadsheet of identity numbers into insurance add or remove rows in three stages: load
 * the sheet, stage it, save it. bbSearchClick reads the sheet's text and has StageRows turn it
 * into m_staged, which showStaged lays out in an editable grid. bbSaveClick reads the edits back
 * through StagedFromGrid and passes the result to SaveStaged. Grid row r stands for m_staged[r]
 * throughout, so the two must keep the same order and length. The page shown decides which of the
 * two buttons is visible.
 */
#include "insurance/windows/insure_add_del_import.h"

#include "forms/base/form_seams.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/column_checks.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace addel;

namespace {
const int kFixedColumns = 4;   // 单位, 身份证号, 姓名, 性别
// Turns the zero-based kind index of the loops into its code: 0 gives A01 and 5 gives A06.
QString kindCode(int k) { return QStringLiteral("A0%1").arg(k + 1); }
}  // namespace

TfrmInsureAddDelImport::TfrmInsureAddDelImport(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("保险增减人员导入"));
    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(new QLabel(QStringLiteral("自然月份："), top));
    edtTheMonth = new QLineEdit(top);
    edtTheMonth->setObjectName(QStringLiteral("edtTheMonth"));
    topRow->addWidget(edtTheMonth);
    // Both radio buttons share the parent top, which makes them exclusive; with rad_Add ticked at
    // the start, exactly one direction is chosen at save time.
    rad_Add = new QRadioButton(QStringLiteral("保险增加"), top);
    rad_Add->setObjectName(QStringLiteral("rad_Add"));
    rad_Add->setChecked(true);
    rad_Del = new QRadioButton(QStringLiteral("保险减少"), top);
    rad_Del->setObjectName(QStringLiteral("rad_Del"));
    topRow->addWidget(rad_Add);
    topRow->addWidget(rad_Del);
    topRow->addStretch(1);
    FormLayout()->insertWidget(1, top);

    cxPageControl1->setTabText(0, QStringLiteral("选择Excel"));
    auto* lay = new QVBoxLayout(cxTabSheet2);
    auto* pathRow = new QHBoxLayout;
    edit_path = new QLineEdit(cxTabSheet2);
    edit_path->setObjectName(QStringLiteral("edit_path"));
    edit_path->setReadOnly(true);
    edit_pathButton = new QPushButton(QStringLiteral("选择"), cxTabSheet2);
    edit_pathButton->setObjectName(QStringLiteral("edit_pathButton"));
    connect(edit_pathButton, &QPushButton::clicked, this, [this] { edit_pathPropertiesButtonClick(); });
    pathRow->addWidget(edit_path, 1);
    pathRow->addWidget(edit_pathButton);
    lay->addLayout(pathRow);
    lay->addWidget(new QLabel(QStringLiteral("注意：第一条人员数据在Excel第二行"), cxTabSheet2));
    ssExcel = new TSpreadsheetView(cxTabSheet2);
    ssExcel->setObjectName(QStringLiteral("ssExcel"));
    lay->addWidget(ssExcel, 1);

    auto* stagePage = new QWidget(cxPageControl1);
    auto* stageLay = new QVBoxLayout(stagePage);
    cxGridStage = new QTableWidget(stagePage);
    cxGridStage->setObjectName(QStringLiteral("cxGridStage"));
    stageLay->addWidget(cxGridStage);
    cxPageControl1->addTab(stagePage, QStringLiteral("导入后数据"));
    // Connected after the page is added; from here on each page switch, by click or by
    // setCurrentIndex, updates the buttons.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { cxPageControl1Change(); });

    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->hide();
    FormLayout()->addWidget(cxProgressBar1);

    bbSearch->setText(QStringLiteral("导入"));
    bbSearch->setToolTip(QStringLiteral("导入"));
    bbSave->setText(QStringLiteral("保存"));
    bbSave->setToolTip(QStringLiteral("保存"));
    // currentChanged fires only on a change of page, so the first button state has to be set by
    // hand.
    cxPageControl1Change();
}

// Writes the headings of both the sheet and the staging grid from the looked-up kind names. The
// grid gets 4 fixed columns plus 4 for each of 6 kinds, 28 in all, and must have them before
// showStaged sets items.
void TfrmInsureAddDelImport::FormShow()
{
    TfrmMaintenForm::FormShow();
    ssExcel->SetCellText(0, 0, QStringLiteral("身份证号"));
    QStringList headers{QStringLiteral("单位"), QStringLiteral("身份证号"), QStringLiteral("姓名"), QStringLiteral("性别")};
    // The second argument of KindColumn picks the field: 0 the flag, 1 the base, 2 the unit rate,
    // 3 the personal rate. The grid headings follow the same order, which showStaged and
    // StagedFromGrid count on.
    for (int k = 0; k < 6; ++k) {
        const QString name = GetInsureName(kindCode(k));
        ssExcel->SetCellText(0, KindColumn(k, 0), name + QStringLiteral("(1增减;0不增减)"));
        ssExcel->SetCellText(0, KindColumn(k, 1), name + QStringLiteral("基数"));
        ssExcel->SetCellText(0, KindColumn(k, 2), name + QStringLiteral("单位比例"));
        ssExcel->SetCellText(0, KindColumn(k, 3), name + QStringLiteral("个人比例"));
        headers << name << name + QStringLiteral("基数") << name + QStringLiteral("单位比例") << name + QStringLiteral("个人比例");
    }
    cxGridStage->setColumnCount(headers.size());
    cxGridStage->setHorizontalHeaderLabels(headers);
    cxPageControl1->setCurrentIndex(0);
}

void TfrmInsureAddDelImport::edit_pathPropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, SpreadsheetOpenFilter);
    if (file.isEmpty())
        return;
    QString error;
    if (!ssExcel->LoadFromFile(file, &error)) {
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // Set only after a successful load, so a cancelled prompt or a failed load leaves the earlier
    // path standing.
    edit_path->setText(file);
    cxPageControl1->setCurrentIndex(0);
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmInsureAddDelImport::cxPageControl1Change()
{
    const bool first = cxPageControl1->currentIndex() == 0;
    bbSearch->setVisible(first);
    bbSave->setVisible(!first);
}

// Stages the active sheet; nothing is saved here. The month is required already at this point,
// although only bbSaveClick passes it on.
void TfrmInsureAddDelImport::bbSearchClick()
{
    if (edtTheMonth->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("自然月份不能为空"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确认要导入数据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const sheets::Worksheet& ws = ssExcel->ActiveSheet();
    QVector<SheetRow> rows;
    // Row 0 holds the headings, so data starts at r = 1, which is kept as sheetRow 2, the number a
    // user sees in the spreadsheet. Each row gets the same number of cells, up to the last field
    // of the sixth kind.
    for (int r = 1; r < ws.usedRowCount(); ++r) {
        SheetRow row;
        row.sheetRow = r + 1;
        for (int c = 0; c < KindColumn(5, 3) + 1; ++c)
            row.cells << ws.cell(r, c).text.trimmed();
        rows.append(row);
    }
    std::vector<StagedPerson> staged;
    QStringList unmatched;
    QString error;
    if (!StageRows(rows, &staged, &unmatched, &error)) {
        MsgBox(error, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reached only when staging succeeded, so a refused sheet leaves the earlier list and grid as
    // they were. A successful one replaces them, along with any edits made in the grid.
    m_staged = std::move(staged);
    showStaged();
    cxPageControl1->setCurrentIndex(1);
    // Unmatched identity numbers are reported but do not stop the import; the staged persons are
    // already in the grid.
    if (!unmatched.isEmpty())
        MsgBox(QStringLiteral("以下身份证号没有找到人员：\n") + unmatched.join(QLatin1Char('\n')), QStringLiteral("提示"),
               MB_OK | MB_ICONINFORMATION);
    MsgBox(QStringLiteral("导入完成，请在此基础上修改后保存！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmInsureAddDelImport::showStaged()
{
    cxGridStage->setRowCount(int(m_staged.size()));
    // Makes a read-only cell for the person's details, which StagedFromGrid takes from m_staged
    // and not from the grid. The table owns the item once it is set.
    const auto fixed = [this](int row, int col, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        cxGridStage->setItem(row, col, item);
    };
    for (int r = 0; r < int(m_staged.size()); ++r) {
        const StagedPerson& p = m_staged[size_t(r)];
        fixed(r, 0, p.unitName);
        fixed(r, 1, p.prsCode);
        fixed(r, 2, p.prsName);
        fixed(r, 3, p.sex);
        for (int k = 0; k < 6; ++k) {
            const KindValues& v = p.kinds[k];
            auto* tick = new QTableWidgetItem;
            tick->setFlags((tick->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            tick->setCheckState(v.marked ? Qt::Checked : Qt::Unchecked);
            // A kind's block starts at 4 + 4 * k with its tick, followed by three values. For k =
            // 2 the tick is in column 12 and the unit rate (f = 1) in column 14.
            cxGridStage->setItem(r, kFixedColumns + 4 * k, tick);
            const Decimal* values[3] = {&v.basic, &v.unitRate, &v.prsRate};
            // Values of an unmarked kind are shown blank, as are invalid ones, so whoever ticks a
            // kind by hand has to type its figures too.
            for (int f = 0; f < 3; ++f)
                cxGridStage->setItem(r, kFixedColumns + 4 * k + 1 + f,
                                     new QTableWidgetItem(v.marked && values[f]->isValid() ? values[f]->toString() : QString()));
        }
    }
}

// Starts from a copy of m_staged for the personal details, then overwrites marks and values by row
// and column position; sorting the grid would attach edits to the wrong person. On an error the
// output is left partly updated, while m_staged stays untouched.
bool TfrmInsureAddDelImport::StagedFromGrid(std::vector<StagedPerson>* staged, QString* error) const
{
    *staged = m_staged;
    for (int r = 0; r < int(staged->size()); ++r)
        for (int k = 0; k < 6; ++k) {
            KindValues& v = (*staged)[size_t(r)].kinds[k];
            const QTableWidgetItem* tick = cxGridStage->item(r, kFixedColumns + 4 * k);
            v.marked = tick && tick->checkState() == Qt::Checked;
            Decimal* values[3] = {&v.basic, &v.unitRate, &v.prsRate};
            for (int f = 0; f < 3; ++f) {
                const QTableWidgetItem* it = cxGridStage->item(r, kFixedColumns + 4 * k + 1 + f);
                const QString text = it ? it->text().trimmed() : QString();
                *values[f] = text.isEmpty() ? Decimal() : ParseAmount(QString(), text);
                // A blank cell is accepted and gives an empty Decimal; other text must parse, even
                // under an unticked kind. The row in the message counts grid rows from 1, not
                // sheet rows. Heading and cell text go into one arg call, so a percent sign typed
                // by the clerk is not taken for a placeholder.
                if (!text.isEmpty() && !values[f]->isValid()) {
                    *error = QStringLiteral("第%1行“%2”的值“%3”不是数字！")
                                 .arg(r + 1)
                                 .arg(cxGridStage->horizontalHeaderItem(kFixedColumns + 4 * k + 1 + f)->text(), text);
                    return false;
                }
            }
        }
    return true;
}

void TfrmInsureAddDelImport::bbSaveClick()
{
    if (edtTheMonth->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("自然月份不能为空"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Nothing staged, or already saved: the click ends without a message.
    if (m_staged.empty())
        return;
    std::vector<StagedPerson> staged;
    QString error;
    int rows = 0;
    // The grid is read first, and a cell that is not a number stops the save before SaveStaged is
    // called. Either failure puts its reason in error and keeps the staged rows for correction and
    // another try.
    if (!StagedFromGrid(&staged, &error) || !SaveStaged(staged, edtTheMonth->text(), rad_Add->isChecked(), &rows, &error)) {
        MsgBox(error, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Saved once: the list is done with.
    m_staged.clear();
    // Emptied together with m_staged to keep the row counts equal; a second click then stops at
    // the empty check and cannot submit the same rows again.
    cxGridStage->setRowCount(0);
    MsgBox(QStringLiteral("提交完成，请在各保险增减人员中查看！"), QStringLiteral("警告"), MB_OK | MB_ICONINFORMATION);
}

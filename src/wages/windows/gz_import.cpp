/*
 * Collects a client, its months, a wage type and a workbook in a dialog and passes them to one of
 * the wageimport steps, which work on the list itself. The button handlers check the input and ask
 * for confirmation, then hand a step to RunStep, which packs the fields into a Target, runs the
 * step and shows the outcome. The caller must fill in the client before the dialog is shown,
 * because the sub-unit names are looked up then. The Kind fixed at construction chooses captions,
 * checks and wording, so the insurance twin reuses the flow.
 */
#include "wages/windows/gz_import.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/sheets/import_book.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using wageimport::Kind;
using wageimport::Result;
using wageimport::Target;

namespace {

void info(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }
void warn(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONEXCLAMATION); }
// Only IDYES counts as consent; any other answer makes the callers return before a step has run.
bool ask(const QString& text) { return MsgBox(text, kHint, MB_YESNO | MB_ICONQUESTION) == IDYES; }
}  // namespace

TfrmGZImport::TfrmGZImport(QWidget* parent) : TfrmGZImport(Kind::Wage, parent) {}

TfrmGZImport::TfrmGZImport(Kind kind, QWidget* parent) : TfrmMaintenForm(parent), m_kind(kind)
{
    SetCaption(kind == Kind::Wage   ? QStringLiteral("工资导入")
               : kind == Kind::Calc ? QStringLiteral("测算2—数据加载")
                                    : QStringLiteral("保险导入"));
    auto* lay = new QVBoxLayout(cxTabSheet2);
    auto* grid = new QGridLayout;
    // One logical column takes two grid columns, the caption at col * 2 and the editor beside it:
    // field(1, 1) fills grid columns 2 and 3 of row 1. The label pointer is handed out only for
    // captions that the insurance twin has to hide together with their editors.
    const auto field = [&](int row, int col, const QString& caption, QWidget* w, QLabel** label = nullptr) {
        auto* l = new QLabel(caption, cxTabSheet2);
        if (label)
            *label = l;
        grid->addWidget(l, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };
    edtunitname = NewNamed<QLineEdit>(QStringLiteral("edtunitname"));
    edtunitname->setReadOnly(true);
    field(0, 0, QStringLiteral("单位名称："), edtunitname);
    cmbSubUnitName = NewNamed<QComboBox>(QStringLiteral("cmbSubUnitName"));
    cmbSubUnitName->setEditable(true);
    field(0, 1, QStringLiteral("二级单位"), cmbSubUnitName, &lblSubUnit);
    edtmonth = NewNamed<QLineEdit>(QStringLiteral("edtmonth"));
    field(1, 0, QStringLiteral("工资月份："), edtmonth, &lblMonth);
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"));
    auto* theMonth = new QWidget(cxTabSheet2);
    auto* tm = new QHBoxLayout(theMonth);
    tm->setContentsMargins(0, 0, 0, 0);
    tm->addWidget(edtTheMonth);
    tm->addWidget(new QLabel(QStringLiteral("（YYYYMM）")));
    field(1, 1, QStringLiteral("自然月份："), theMonth);
    auto* path = new QWidget(cxTabSheet2);
    auto* pl = new QHBoxLayout(path);
    pl->setContentsMargins(0, 0, 0, 0);
    edtPath = NewNamed<QLineEdit>(QStringLiteral("edtPath"));
    edtPathButton = NewNamed<QPushButton>(QStringLiteral("edtPathButton"), QStringLiteral("浏览"));
    // Push buttons in a dialog are auto-default, so Enter typed in a line edit could otherwise
    // open the file prompt.
    edtPathButton->setAutoDefault(false);
    pl->addWidget(edtPath, 1);
    pl->addWidget(edtPathButton);
    field(2, 0, QStringLiteral("文件路径："), path);
    auto* types = new QWidget(cxTabSheet2);
    auto* tl = new QHBoxLayout(types);
    tl->setContentsMargins(0, 0, 0, 0);
    // The array holds the addresses of the four members, so the loop fills the members themselves.
    // They have no initial value in the class and must not be read before this point. Sharing one
    // parent makes the buttons exclude each other.
    QRadioButton** radios[] = {&rad_0, &rad_1, &rad_2, &rad_3};
    for (int i = 0; i < 4; ++i) {
        *radios[i] = NewNamed<QRadioButton>(QStringLiteral("rad_%1").arg(i));
        tl->addWidget(*radios[i]);
    }
    rad_0->setChecked(true);
    grid->addWidget(types, 2, 2, 1, 2);
    lay->addLayout(grid);
    // The client's number and the selected list's number are only carried by these hidden edits;
    // they belong to the form and sit in no layout. FormShow and CurrentTarget read them back.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), this);
    edtUnitID->hide();
    edtWageListID = NewNamed<QLineEdit>(QStringLiteral("edtWageListID"), this);
    edtWageListID->setReadOnly(true);
    edtWageListID->hide();

    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"));
    lay->addWidget(ssExcel, 1);
    Panel6 = NewNamed<QWidget>(QStringLiteral("Panel6"));
    auto* pv = new QVBoxLayout(Panel6);
    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("以下人员在系统中不存在或存在问题，请修改后重新导入"), Panel6);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    head->addWidget(heading, 1);
    Button1 = NewNamed<QPushButton>(QStringLiteral("Button1"), QStringLiteral("x"));
    Button1->setAutoDefault(false);
    head->addWidget(Button1);
    pv->addLayout(head);
    Memo2 = NewNamed<QPlainTextEdit>(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    pv->addWidget(Memo2);
    Panel6->hide();
    lay->addWidget(Panel6);
    cxProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->hide();
    FormLayout()->addWidget(cxProgressBar1);

    bbSave->setText(QStringLiteral("导入Excel"));
    bbSave->setToolTip(bbSave->text());
    bbFromLastMonth = AddToolItem(dxBarManager1, QStringLiteral("bbFromLastMonth"), QStringLiteral("来自上月"), true,
                                  [this] { bbFromLastMonthClick(); });
    // Taking the action out does not delete it; inserting it again before bbExit keeps the exit
    // item behind it.
    dxBarManager1->removeAction(bbFromLastMonth);
    dxBarManager1->insertAction(bbExit, bbFromLastMonth);
    OpenDialog1Filter = SpreadsheetOpenFilter;

    connect(edtPathButton, &QPushButton::clicked, this, [this] { edtPathPropertiesButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Runs after the caller has written the client, which the constructor could not yet know. Both
// months start as the current one in yyyyMM form, so a day in March 2030 gives 203003. A blank
// sub-unit is put first and empty names from the lookup are skipped, so the blank choice stands
// there once and is the one selected.
void TfrmGZImport::FormShow()
{
    TfrmMaintenForm::FormShow();
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    edtmonth->setText(month);
    edtTheMonth->setText(month);
    rad_0->setText(QStringLiteral("普通工资"));
    rad_1->setText(QStringLiteral("普通奖金"));
    rad_2->setText(QStringLiteral("现金工资"));
    rad_3->setText(QStringLiteral("年终奖"));
    cmbSubUnitName->clear();
    cmbSubUnitName->addItem(QString());
    for (const QString& s : GetSubUnitNames(edtUnitID->text()))
        if (!s.isEmpty())
            cmbSubUnitName->addItem(s);
    cmbSubUnitName->setCurrentText(QString());
}

void TfrmGZImport::edtPathPropertiesButtonClick()
{
    if (edtUnitID->text().isEmpty()) {
        info(QStringLiteral("请选择单位！"));
        return;
    }
    const QString file = PromptOpenFileName(this, OpenDialog1Filter);
    if (file.isEmpty())
        return;
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->LoadImportFile(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    // The path is written only after a successful load. A failed load has shown its error by now,
    // and any other outcome ends silently with the earlier path kept.
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return;
    edtPath->setText(file);
}

Target TfrmGZImport::CurrentTarget() const
{
    Target t;
    t.kind = m_kind;
    t.unitId = edtUnitID->text();
    t.unitName = edtunitname->text();
    // Insurance lists carry no sub-unit, so the field is ignored for that kind whatever it holds.
    t.subUnit = m_kind != Kind::Insurance ? cmbSubUnitName->currentText().trimmed() : QString();
    t.selectedListId = edtWageListID->text();
    t.wageMonth = edtmonth->text().trimmed();
    t.theMonth = edtTheMonth->text().trimmed();
    // The type code follows the radio buttons: rad_2 gives "2", and "0" covers rad_0 as the
    // remaining case. The overwrite flag is left alone here, because only RunStep may raise it
    // after the user's Yes.
    t.boolBoon = rad_1->isChecked()   ? QStringLiteral("1")
                 : rad_2->isChecked() ? QStringLiteral("2")
                 : rad_3->isChecked() ? QStringLiteral("3")
                                      : QStringLiteral("0");
    t.operatorName = OperatorInfo.OprName;
    return t;
}

void TfrmGZImport::ShowProblems(const QStringList& lines)
{
    Memo2->setPlainText(lines.join(QLatin1Char('\n')));
    Panel6->setVisible(!lines.isEmpty());
}

// Works on one Target taken at the start, so the repeated run after the overwrite question gets
// the same input as the first with only the flag changed. On No it returns with the dialog open.
// Outcomes are tested in the order refusal, failure, problem lines, success, and the first that
// applies ends the method.
void TfrmGZImport::RunStep(const std::function<Result(const Target&)>& step)
{
    Target t = CurrentTarget();
    Result r = step(t);
    if (r.askOverwrite) {
        if (!ask(wageimport::OverwriteQuestion(m_kind)))
            return;
        t.overwrite = true;
        r = step(t);
    }
    cxProgressBar1->hide();
    if (!r.refusal.isEmpty()) {
        warn(r.refusal);
        return;
    }
    if (!r.failure.isEmpty()) {
        // A cancelled import shows its own text as it is; other failures are wrapped by
        // ImportFailedText.
        MsgBox(r.failure == dataimport::kImportCancelled ? r.failure : dataimport::ImportFailedText(r.failure),
               QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // With problem lines the dialog stays open and lists them, so the sheet can be corrected and
    // imported again. Only the success path below reaches accept().
    if (!r.problems.isEmpty()) {
        ShowProblems(r.problems);
        info(r.message);
        return;
    }
    MsgBox(r.message, kHint, MB_OK);
    accept();
}

void TfrmGZImport::bbSaveClick()
{
    // Clears the lines of the previous attempt, so that the panel never shows them beside a new
    // result.
    ShowProblems({});
    if (edtPath->text().isEmpty()) {
        info(QStringLiteral("请选择导入文件!"));
        return;
    }
    if (m_kind != Kind::Insurance && edtmonth->text().trimmed().isEmpty()) {
        info(QStringLiteral("请填写工资月份！"));
        return;
    }
    if (edtTheMonth->text().trimmed().isEmpty()) {
        info(QStringLiteral("请填写自然月份！"));
        return;
    }
    if (!ask(m_kind == Kind::Wage   ? QStringLiteral("确认要导入工资数据吗")
             : m_kind == Kind::Calc ? QStringLiteral("确认要导入数据吗")
                                    : QStringLiteral("确认要导入保险数据吗")))
        return;
    // The cells are read once, before RunStep. The step holds them by reference, which works
    // because RunStep calls it before returning, and a second run for overwriting sees the same
    // cells.
    const dataimport::SheetCells cells = dataimport::SheetCellsOf(ssExcel->ActiveSheet());
    const dataimport::Progress progress = [this](int row, int last) {
        // A hidden bar marks the first call, the only time the range is set. A last row of 0 still
        // gives the range 1 to 1.
        if (cxProgressBar1->isHidden()) {
            cxProgressBar1->setRange(1, std::max(1, last));
            cxProgressBar1->show();
        }
        cxProgressBar1->setValue(row);
        // Repaints at rows 200, 400 and so on. User input stays excluded, so no button can start a
        // second step while this one is running.
        if (row % 200 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    RunStep([&](const Target& t) { return wageimport::ImportSheet(t, cells, progress); });
}

void TfrmGZImport::bbFromLastMonthClick()
{
    if (m_kind != Kind::Insurance && edtmonth->text().trimmed().isEmpty()) {
        info(QStringLiteral("请填写工资月份！"));
        return;
    }
    if (edtTheMonth->text().trimmed().isEmpty()) {
        info(QStringLiteral("请填写自然月份！"));
        return;
    }
    // Only the ordinary type can be copied from the previous month; the other three radio buttons
    // are refused before the question is asked.
    if (!rad_0->isChecked()) {
        info(QStringLiteral("只有普通工资可以来自上月工资！"));
        return;
    }
    if (!ask(m_kind != Kind::Insurance ? QStringLiteral("当前月份工资与上月工资相同，确认导入吗？")
                                  : QStringLiteral("当前月份保险与上月保险完全相同，确认导入吗？")))
        return;
    RunStep([](const Target& t) { return wageimport::CopyLastMonth(t); });
}

void TfrmGZImport::Button1Click()
{
    Panel6->hide();
}

// ---- the insurance-only twin -----------------------------------------------------------

TfrmGZImport_BX::TfrmGZImport_BX(QWidget* parent) : TfrmGZImport(Kind::Insurance, parent)
{
    // Hiding the wage month does not empty it: FormShow still writes the current month there, and
    // CurrentTarget passes it on.
    lblMonth->hide();
    edtmonth->hide();
    lblSubUnit->hide();
    cmbSubUnitName->hide();
    bbSave->setVisible(false);
    dxBarLargeButton1 = AddToolItem(dxBarManager1, QStringLiteral("dxBarLargeButton1"), QStringLiteral("导入Excel"), true,
                                    [this] { bbSaveClick(); });
    bbFromPersonInfo = AddToolItem(dxBarManager1, QStringLiteral("bbFromPersonInfo"), QStringLiteral("来自台帐"), true,
                                   [this] { bbFromPersonInfoClick(); });
    // Each action goes directly in front of bbExit, so the toolbar ends in the order of this list:
    // import, last month, ledger, exit.
    for (QAction* a : {dxBarLargeButton1, bbFromLastMonth, bbFromPersonInfo}) {
        dxBarManager1->removeAction(a);
        dxBarManager1->insertAction(bbExit, a);
    }
}

void TfrmGZImport_BX::bbSaveClick()
{
    TfrmGZImport::bbSaveClick();
}

// Needs neither a workbook nor a wage month, as the step receives only the Target; the natural
// month and the ordinary type are required.
void TfrmGZImport_BX::bbFromPersonInfoClick()
{
    if (edtTheMonth->text().trimmed().isEmpty()) {
        info(QStringLiteral("请填写自然月份！"));
        return;
    }
    if (!rad_0->isChecked()) {
        info(QStringLiteral("只有普通工资可以来自上月工资！"));
        return;
    }
    if (!ask(QStringLiteral("当前月份保险确认要从人员保险台帐中导入吗？")))
        return;
    RunStep([](const Target& t) { return wageimport::FromPersonLedger(t); });
}

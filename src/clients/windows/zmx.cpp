/*
 * Fills a letter from a template for a picked person, lets the user edit it, saves it to a history
 * and prints it. Data flows from the template name and the person picker through LoadLetter into
 * the edit fields, which then act as the shared state: bbSaveClick and loadLayout both read them
 * directly. Edits made by hand are therefore saved and printed as they stand. Preview and design
 * both go through loadLayout first, and printing does not require the letter to be saved.
 */
#include "clients/windows/zmx.h"

#include "clients/logic/letters.h"
#include "forms/base/empty_list_hint.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

using namespace letters;

TfrmZMX::TfrmZMX(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("开证明信"));
    // The form offers bbPrint, which opens the preview through bbPrintClick, and hides two of the
    // inherited print entries.
    bbPrint->setVisible(true);
    pbbPrint->setVisible(false);
    pbbPrintInit->setVisible(false);

    cxPageControl1->setTabText(0, QStringLiteral("开证明信"));
    auto* form = new QFormLayout(cxTabSheet2);
    cmbTypeName = NewNamed<QComboBox>(QStringLiteral("cmbTypeName"), cxTabSheet2);
    btnLoadPrs = NewNamed<QPushButton>(QStringLiteral("btnLoadPrs"), QStringLiteral("调入人员(&O)"), cxTabSheet2);
    auto* head = new QHBoxLayout;
    head->addWidget(cmbTypeName, 1);
    head->addWidget(btnLoadPrs);
    form->addRow(QStringLiteral("证明信名称："), head);
    edtTitle = NewNamed<QLineEdit>(QStringLiteral("edtTitle"), cxTabSheet2);
    edtNr1 = NewNamed<QLineEdit>(QStringLiteral("edtNr1"), cxTabSheet2);
    edtNr2 = NewNamed<QPlainTextEdit>(QStringLiteral("edtNr2"), cxTabSheet2);
    edtNr3 = NewNamed<QLineEdit>(QStringLiteral("edtNr3"), cxTabSheet2);
    edtDW = NewNamed<QLineEdit>(QStringLiteral("edtDW"), cxTabSheet2);
    edtRQ = NewNamed<QLineEdit>(QStringLiteral("edtRQ"), cxTabSheet2);
    form->addRow(QStringLiteral("证明信标题："), edtTitle);
    form->addRow(QStringLiteral("证明信内容头："), edtNr1);
    form->addRow(QStringLiteral("证明信内容："), edtNr2);
    form->addRow(QStringLiteral("证明信内容尾："), edtNr3);
    form->addRow(QStringLiteral("底部单位："), edtDW);
    form->addRow(QStringLiteral("底部日期："), edtRQ);
    // These hidden fields remember whom the letter was filled for. bbSaveClick takes the person
    // from here, so editing the visible text does not change whose letter is recorded.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), cxTabSheet2);
    edtPrsID = NewNamed<QLineEdit>(QStringLiteral("edtPrsID"), cxTabSheet2);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), cxTabSheet2);
    for (QLineEdit* hidden : {edtUnitID, edtPrsID, edtPrsName})
        hidden->hide();
    connect(btnLoadPrs, &QPushButton::clicked, this, [this] { btnLoadPrsClick(); });

    // Created without a parent; addTab hands the page over to the tab widget, which then owns it.
    cxTabSheet1 = NewNamed<QWidget>(QStringLiteral("cxTabSheet1"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("证明信历史"));
    auto* lay = new QVBoxLayout(cxTabSheet1);
    ADOQueryHis = NewNamed<TQueryDataSet>(QStringLiteral("ADOQueryHis"), this);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet1);
    lay->addWidget(cxGrid);
    cxGrid->SetDataSet(ADOQueryHis);
    cxGrid->SetColumns({{QStringLiteral("TypeName"), QStringLiteral("证明信名称"), 120},
                        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 90},
                        {QStringLiteral("UnitID"), QStringLiteral("单位"), 90},
                        {QStringLiteral("ByDate"), QStringLiteral("操作日期"), 90, TGridColumn::Date},
                        {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 90}});
}

// Reloads the template names and the history at each showing and returns to the letter page.
void TfrmZMX::FormShow()
{
    TfrmMaintenForm::FormShow();
    cmbTypeName->clear();
    cmbTypeName->addItems(LetterTemplateNames());
    // Filling an empty combo box selects its first entry. Clearing the selection makes the user
    // choose a template, and btnLoadPrsClick relies on the empty text to notice that none was
    // chosen.
    cmbTypeName->setCurrentIndex(-1);
    ShowEmptyListHint(cmbTypeName, LetterFillHint());
    const SqlFragment letters = IssuedLettersSQL();
    // The statement is set only here; bbSaveClick later calls just Requery and depends on it.
    ADOQueryHis->SetSQL(letters.sql, letters.params);
    ADOQueryHis->Open();
    cxPageControl1->setCurrentIndex(0);
}

// Works in a fixed order: person fields, template texts, date, placeholders. If no template has
// the selected name, the texts already in the fields stay, but the date and the placeholders are
// still processed.
void TfrmZMX::LoadLetter(const QString& unitId, const QString& prsId, const QString& prsName)
{
    edtUnitID->setText(unitId);
    edtPrsID->setText(prsId);
    edtPrsName->setText(prsName);
    TLetterTemplate t;
    if (FindLetterTemplate(cmbTypeName->currentText(), t)) {
        edtTitle->setText(t.title);
        edtNr1->setText(t.nr1);
        edtNr2->setPlainText(t.nr2);
        edtNr3->setText(t.nr3);
        edtDW->setText(t.dw);
    }
    edtRQ->setText(LetterDateText(GetServerQDate()));
    // Must follow the template step, since it reads the body back from edtNr2 and replaces it with
    // the filled text. Only the body is treated this way; placeholders in the title, head or tail
    // would stay as written.
    edtNr2->setPlainText(FillLetterPlaceholders(edtNr2->toPlainText(), prsId));
}

void TfrmZMX::btnLoadPrsClick()
{
    // Checked before the picker opens because LoadLetter looks the template up by this name.
    if (cmbTypeName->currentText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("证明信名称不能空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Owned by the pointer although the form is its parent: deleting a child detaches it from the
    // parent, so it is destroyed once, on return. Its values have to be read before that.
    std::unique_ptr<TfrmSelectPerson> picker(NewForm<TfrmSelectPerson>(this));
    if (ExecDialog(picker.get()) != QDialog::Accepted || !picker->HasCurrentRow())
        return;
    auto text = [&picker](const char* field) { return VariantToText(picker->CurrentValue(QLatin1String(field))); };
    LoadLetter(text("UnitID"), text("PrsID"), text("PrsName"));
}

void TfrmZMX::bbSaveClick()
{
    // Filled by position, so the order must follow the members of TLetter. The person's name comes
    // before the id here, the reverse of LoadLetter's parameters, and the compiler would not
    // notice two swapped strings.
    const TLetter letter{cmbTypeName->currentText(), edtTitle->text(), edtUnitID->text(), edtPrsName->text(),
                         edtPrsID->text(), edtNr1->text(), edtNr2->toPlainText(), edtNr3->text(),
                         edtDW->text(), edtRQ->text()};
    QString error;
    if (!SaveLetter(letter, &error)) {
        // Sorts the failure only for display: a missing template name or person is something the
        // user can correct and gets a warning, any other failure the stop icon. The message itself
        // comes from SaveLetter.
        const bool refused = letter.typeName.trimmed().isEmpty() || letter.prsId.isEmpty();
        MsgBox(error, refused ? QStringLiteral("警告") : QStringLiteral("错误"),
               MB_OK | (refused ? MB_ICONEXCLAMATION : MB_ICONSTOP));
        return;
    }
    // Reached only after a successful save, so the new letter shows up in the history page.
    ADOQueryHis->Requery();
    MsgBox(QStringLiteral("录入完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Loads the layout and hands it the current field contents twice, as a one-row data set and as
// text variables, so a layout can use either.
void TfrmZMX::loadLayout()
{
    TGridReport& report = GridReport();
    report.Load(LetterLayoutName());
    // the letter itself as the report's one row, so a designer sees its fields
    const QStringList names = LetterReportVariables();
    report::ReportDataSet rows(names);
    const QString corpName = GetSysPara(QStringLiteral("CorpName"), QString());
    // Must stay in the order of LetterReportVariables(), and the loop below needs a value for each
    // name: names[0] gets the title, names[6] the corporation name.
    const QStringList values = {edtTitle->text(), edtNr1->text(), edtNr2->toPlainText(), edtNr3->text(),
                                edtDW->text(),    edtRQ->text(),  corpName};
    rows.addRow(QList<QVariant>(values.cbegin(), values.cend()));
    report.SetDataSet(rows);
    // A layout need not use each variable; those it lacks are skipped.
    for (int i = 0; i < names.size(); ++i)
        if (report.HasVariable(names[i]))
            report.SetTextVariable(names[i], values[i]);
}

void TfrmZMX::bbPrintClick() { pbbPrintViewClick(); }

void TfrmZMX::pbbPrintViewClick()
{
    loadLayout();
    GridReport().ShowReport(this);
}

// The layout is stored only when DesignReport returns true, and under the same name loadLayout
// reads, so later previews use the changed design.
void TfrmZMX::pbbPrintCustomClick()
{
    loadLayout();
    if (GridReport().DesignReport(this))
        SaveReportFile(LetterLayoutName(), QStringLiteral(".RLS"));
}

/*
 * Enters, edits or archives one person in a dialog built from field descriptions. The constructor
 * creates the editors and links those that fill one another; the opener then chooses the mode, may
 * preset a company or load a record, and can apply the entry state. Leaving the identity number
 * fills the form from a recruited applicant or, failing that, from a stored person. SaveFields
 * writes added and edited persons, while SaveEntry has its own branch for the archive page; both
 * announce personsSaved after a successful write.
 */
#include "clients/windows/person_add.h"

#include "clients/logic/client_records.h"
#include "clients/logic/person_entry.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/person_store.h"
#include "clients/windows/person_fields.h"
#include "clients/windows/person_notifier.h"
#include "clients/windows/person_photo.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/pickers/pickers.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

using namespace prsidentity;
using namespace prsstore;
using namespace records;
using namespace prsentry;

namespace {

void hint(const QString& text) { MsgBox(text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION); }

// Columns a looked-up person does not bring into a new entry.
const QStringList kNotFromLookUp = {
    QStringLiteral("ID"), QStringLiteral("PrsID"), QStringLiteral("PrsIntState"), QStringLiteral("UnitID"),
    QStringLiteral("UnitName"), QStringLiteral("ArchNeed"), QStringLiteral("boolZR"), QStringLiteral("ZRDate"),
    QStringLiteral("ZRUnitName"), QStringLiteral("boolArch"), QStringLiteral("ArchDate"), QStringLiteral("boolXJ"),
    QStringLiteral("XJDate"), QStringLiteral("Photo")};

QTreeWidget* materialTree(const QString& name, const QStringList& headers, std::initializer_list<int> hidden, QWidget* page)
{
    auto* tree = NewNamed<QTreeWidget>(name, page);
    // The labels fix the number of columns, so they come first: hiding a column index that does
    // not exist yet has no effect.
    tree->setHeaderLabels(headers);
    for (int c : hidden)
        tree->setColumnHidden(c, true);
    return tree;
}

}  // namespace

TfrmPersonAdd::TfrmPersonAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setObjectName(QStringLiteral("frmPersonAdd"));
    SetCaption(QStringLiteral("人员信息录入"));
    resize(900, 680);
    tbSave = bbSave;
    tbClose = bbExit;
    tbArchSave = AddToolItem(dxBarManager1, QStringLiteral("tbArchSave"), QStringLiteral("档案保存(&S)"), false,
                             [this] { tbArchSaveClick(); });
    // insertAction places the archive save in front of the exit action.
    dxBarManager1->insertAction(bbExit, tbArchSave);
    // Must run before the lookups below, which find editors and buttons by name. The callback
    // passes the name of a clicked field button to fieldButton.
    DescribeEntry(QStringLiteral("E_UnitPerson"),
                  PersonEntryFields(TPersonEntryKind::Company, [this](const QString& b) { fieldButton(b); }),
                  PersonEntryPages(TPersonEntryKind::Company));
    FFirstField = QStringLiteral("PrsName");
    // the next entry keeps its company, placement and contract
    FKeepOnContinue = {"ID",       "PrsID",       "PrsIntState",  "UnitID",        "UnitName",          "DeptName",
                       "SubUnitName", "Duty",     "WorkStation",  "Laborform",     "SendDate",          "ContractType",
                       "ContractBeginDate", "ContractEndDate", "WorkAge", "WorkPhone", "UnitA01Code", "CustomType"};
    edtPrsID = Line(QStringLiteral("edtPrsID"));
    edtPrsIntState = Line(QStringLiteral("edtPrsIntState"));
    edtImagePath = Line(QStringLiteral("edtImagePath"));
    cxImage1 = Editor<QLabel>(QStringLiteral("cxImage1"));
    btnCreateLSPrsCOde = Fields()->Button(QStringLiteral("edtPrsCode"));
    // Built after the path editor and its button exist. Saving, clearing and loading use the
    // picker without a null test, so it has to be set here.
    m_photo = new TPhotoPicker(edtImagePath, Fields()->Button(QStringLiteral("edtImagePath")), Fields(),
                               QStringLiteral("Photo"), this);

    // the archive update: the materials to hand in and those handed in
    QFormLayout* archForm = Fields()->PageForm(kPersonPageArch);
    QWidget* archPage = archForm->parentWidget();
    // Columns 0 and 4, the archive code and SuperTypeID, are hidden.
    tvArch = materialTree(QStringLiteral("tvArch"),
                          {QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("选择"),
                           QStringLiteral("备注"), QStringLiteral("SuperTypeID")},
                          {0, 4}, archPage);
    archForm->addRow(QStringLiteral("本次更新"), tvArch);
    // Eleven columns, indexes 0 to 10; the archive code at 0 and the ID at 10 are hidden.
    // Inserting a column means adjusting these indexes.
    tvArched = materialTree(QStringLiteral("tvArched"),
                            {QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("存在"),
                             QStringLiteral("状态"), QStringLiteral("备注"), QStringLiteral("提交人"),
                             QStringLiteral("提交时间"), QStringLiteral("是否交接"), QStringLiteral("交接人"),
                             QStringLiteral("交接时间"), QStringLiteral("ID")},
                            {0, 10}, archPage);
    archForm->addRow(QStringLiteral("已存在材料"), tvArched);

    // Sets other13 to other18 to "0"; ClearEntry repeats this for the next person, so change both
    // loops together.
    for (int i = 13; i <= 18; ++i)
        Fields()->SetValue(QStringLiteral("other%1").arg(i), QStringLiteral("0"));
    // the participation boxes only during the start-of-use period
    const bool init = GetSysPara(QStringLiteral("boolInit"), QStringLiteral("0")) == QLatin1String("1");
    // A missing parameter reads as "0" and disables the boxes. ApplyIntState, when called later,
    // sets them again from the entry state alone.
    for (const QString& k : InsureKinds()) {
        Editor<QCheckBox>(QStringLiteral("chkBool") + k)->setEnabled(init);
        wireInsurance(k);
    }
    connect(Line(QStringLiteral("edtPrsCode")), &QLineEdit::editingFinished, this, [this] { edtPrsCodeExit(); });
    auto* subUnit = Combo(QStringLiteral("edtSubUnitName"));
    // In an editable combo box the focus can arrive at the inner line edit, so both objects are
    // watched and eventFilter tests for both.
    subUnit->installEventFilter(this);
    subUnit->lineEdit()->installEventFilter(this);
    cxPageControl1->setCurrentIndex(0);
}

// Dispatches by button name; a name not listed does nothing. The next archive code is asked for
// with the company ID now in its editor, so the company should be chosen first.
void TfrmPersonAdd::fieldButton(const QString& button)
{
    if (button == QLatin1String("btnCreateLSPrsCOde"))
        btnCreateLSPrsCOdeClick();
    else if (button == QLatin1String("btnSelectUnit"))
        btnSelectUnitClick();
    else if (button == QLatin1String("btnArchCode"))
        Fields()->SetValue(QStringLiteral("ArchCode"), GetNextArchCode(Line(QStringLiteral("edtUnitID"))->text()));
}

bool TfrmPersonAdd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        QComboBox* subUnit = Combo(QStringLiteral("edtSubUnitName"));
        // The list is refreshed on entry, but the event is still passed on, so the combo box gets
        // its focus handling as usual.
        if (watched == subUnit || watched == subUnit->lineEdit())
            edtSubUnitNameEnter();
    }
    return TfrmEntryForm::eventFilter(watched, event);
}

// Rebuilds the choices for the current company while keeping what the user typed. Signals of the
// combo box stay blocked until the method returns, so the rebuild is not taken for a change by the
// user.
void TfrmPersonAdd::edtSubUnitNameEnter()
{
    QComboBox* subUnit = Combo(QStringLiteral("edtSubUnitName"));
    const QString text = subUnit->currentText();
    const QSignalBlocker quiet(subUnit);
    subUnit->clear();
    QStringList names = GetSubUnitNames(Line(QStringLiteral("edtUnitID"))->text().trimmed());
    names.removeAll(QString());
    subUnit->addItems(names);
    // Adding items to an empty combo box selects the first one. Dropping that selection and
    // putting the saved text back keeps a typed name, even one missing from the list.
    subUnit->setCurrentIndex(-1);
    subUnit->setEditText(text);
}

QLineEdit* TfrmPersonAdd::Line(const QString& name) const { return Editor<QLineEdit>(name); }
QComboBox* TfrmPersonAdd::Combo(const QString& name) const { return Editor<QComboBox>(name); }

// Links the widgets of one insurance kind: the unit code picks sub-type, rate name and rates; the
// sub-type reloads the rate names; the rate name sets the two rates; the check box controls the
// fixed amount. The widget names are composed from the kind, so A04 uses edtUnitA04Code,
// cmbA04SubType and chkBoolA04.
void TfrmPersonAdd::wireInsurance(const QString& k)
{
    QComboBox* unitCode = Combo(QStringLiteral("edtUnit%1Code").arg(k));
    QComboBox* subType = Combo(QStringLiteral("cmb%1SubType").arg(k));
    QComboBox* bili = Combo(QStringLiteral("cmb%1SubTypeBili").arg(k));
    QCheckBox* box = Editor<QCheckBox>(QStringLiteral("chkBool") + k);
    QLineEdit* fixed = Line(QStringLiteral("edt%1Fixed").arg(k));
    // activated is sent for a choice by the user and not for a text set by code, so loading a
    // record or presetting a unit does not overwrite the rates.
    connect(unitCode, &QComboBox::activated, this, [=, this] {
        const QString code = unitCode->currentText();
        if (code.isEmpty())
            return;
        // the chosen code is one item of the row's "/"-separated code list
        if (const auto row = SubTypeOfUnitCode(k, code)) {
            // The sub-type must be set before the rate name: its change handler below clears and
            // refills the rate list, which would wipe a rate name set earlier.
            subType->setCurrentText(row->subName);
            bili->setCurrentText(row->biliName);
            Fields()->SetValue(k + QStringLiteral("UnitRate"), row->unitRate);
            Fields()->SetValue(k + QStringLiteral("PrsRate"), row->prsRate);
        }
    });
    connect(subType, &QComboBox::currentTextChanged, this, [=](const QString& name) {
        if (name.isEmpty())
            return;
        bili->clear();
        bili->addItems(RateNamesOfSubType(k, name));
        // Leaves no rate chosen after the reload, since the first item would otherwise be selected
        // as if the user had picked it.
        bili->setCurrentIndex(-1);
    });
    // Runs for the user's choice only. When the unit code handler sets the rate name it writes
    // both rates itself, so no second lookup is needed.
    connect(bili, &QComboBox::activated, this, [=, this] {
        const QString name = bili->currentText();
        if (name.isEmpty())
            return;
        if (const auto rates = RatesOfName(k, name)) {
            Fields()->SetValue(k + QStringLiteral("UnitRate"), rates->unitRate);
            Fields()->SetValue(k + QStringLiteral("PrsRate"), rates->prsRate);
        }
        if (k == QLatin1String("A04"))
            Combo(QStringLiteral("cmbA05SubTypeBili"))->setCurrentText(name);
    });
    connect(box, &QCheckBox::toggled, this, [=](bool on) {
        if (!on) {
            fixed->clear();
            return;
        }
        const Decimal pay = Decimal::fromString(GetInsurePrsOtherPay(k));
        // The amount is proposed only for kinds that IsInsureOther accepts and only if it is a
        // valid number above zero; otherwise ticking the box leaves the field untouched. Unticking
        // clears it.
        if (IsInsureOther(k) && pay.isValid() && !pay.isZero() && !pay.isNegative())
            fixed->setText(pay.toString(2));
    });
}

// Switches the dialog between two layouts. Add and Edit show tabs 0 and 1 with the normal save;
// Archive shows tab 2 alone with the archive save. Continuing with another person is offered in
// Add only.
void TfrmPersonAdd::SetEntryMode(Mode mode)
{
    m_mode = mode;
    m_adding = mode == Mode::Add;
    ShowContinue(mode == Mode::Add);
    const bool archive = mode == Mode::Archive;
    tbSave->setVisible(!archive);
    tbArchSave->setVisible(archive);
    cxPageControl1->setTabVisible(0, !archive);
    cxPageControl1->setTabVisible(1, !archive);
    cxPageControl1->setTabVisible(2, archive);
    cxPageControl1->setCurrentIndex(archive ? 2 : 0);
    // The tree of materials to hand in is filled for archive mode only, the one mode whose page
    // shows it.
    if (archive)
        FillArchTypeTree(tvArch);
}

void TfrmPersonAdd::PresetUnit(const QString& unitId)
{
    const std::optional<TEntryUnit> unit = ReadEntryUnit(unitId);
    // An unknown company leaves the editors as they are.
    if (!unit)
        return;
    Line(QStringLiteral("edtUnitID"))->setText(unit->unitId);
    Line(QStringLiteral("edtUnitName"))->setText(unit->unitName);
    Combo(QStringLiteral("edtUnitA01Code"))->setCurrentText(unit->a01Code);
    const QString customType = unit->customType;
    // A text with ";" lists several customer types, so the user has to choose: "A;B" leaves the
    // box open, while "A" is selected and locked.
    if (!customType.contains(QLatin1Char(';'))) {
        Combo(QStringLiteral("cmbCustomType"))->setCurrentText(customType);
        Combo(QStringLiteral("cmbCustomType"))->setEnabled(false);
    }
}

// Enables widgets by the text in edtPrsIntState, which the opener must fill in first. "0" locks
// the insurance boxes; "2" locks the name, number and contract fields as well and hides the
// temporary number button; other texts leave them enabled.
void TfrmPersonAdd::ApplyIntState()
{
    const QStringList contract = {QStringLiteral("edtPrsName"), QStringLiteral("edtPrsCode"), QStringLiteral("cmbContractType"),
                                  QStringLiteral("edtContractBeginDate"), QStringLiteral("edtContractEndDate"),
                                  QStringLiteral("edtSendDate")};
    auto enable = [this](const QString& name, bool on) {
        // A name without an editor is skipped.
        if (QWidget* w = Fields()->Editor(name))
            w->setEnabled(on);
    };
    // Everything is released first, so that a call with a new state does not inherit locks from
    // the previous one.
    for (const QString& n : contract)
        enable(n, true);
    for (const QString& k : InsureKinds())
        enable(QStringLiteral("chkBool") + k, true);
    btnCreateLSPrsCOde->setVisible(true);
    const QString mode = edtPrsIntState->text().trimmed();
    if (mode == QLatin1String("0")) {
        for (const QString& k : InsureKinds())
            enable(QStringLiteral("chkBool") + k, false);
    } else if (mode == QLatin1String("2")) {
        for (const QString& n : contract)
            enable(n, false);
        for (const QString& k : InsureKinds())
            enable(QStringLiteral("chkBool") + k, false);
        btnCreateLSPrsCOde->setVisible(false);
    }
}

// Fills the editors from one stored person. With asLookUp the row serves as a template for a new
// entry: the columns in kNotFromLookUp are left out, and neither photo nor archive materials are
// taken over.
void TfrmPersonAdd::fillFromRow(TPersonKey by, const QVariant& key, bool asLookUp)
{
    // the fields the row holds (a column shown twice is filled twice)
    const schema::Table* table = schema::Declared().find(QStringLiteral("E_UnitPerson"));
    QStringList columns, names;
    // columns and names grow in step, so index i in both lists and in the returned row means the
    // same field. Without a declared table no column is filtered out by the schema.
    for (const TFieldDesc& f : Fields()->Fields())
        if ((!table || table->column(f.column)) && !(asLookUp && kNotFromLookUp.contains(f.column, Qt::CaseInsensitive))) {
            columns << f.column;
            names << TFieldBinding::NameOf(f);
        }
    const std::optional<QVariantList> row = ReadPersonColumns(columns, by, key);
    // No matching row leaves the form untouched.
    if (!row)
        return;
    for (int i = 0; i < columns.size(); ++i) {
        // a date the row does not hold leaves the editor as it is
        if (qobject_cast<const TDateEdit*>(Fields()->Editor(names.at(i))) && VariantToText(row->at(i)).trimmed().isEmpty())
            continue;
        Fields()->SetValue(names.at(i), row->at(i));
    }
    // Comes after the loop because it reads the Photo value and the person ID that the loop has
    // just filled in.
    if (!asLookUp) {
        m_photo->SetStored(Fields()->Value(QStringLiteral("Photo")).toByteArray());
        LoadArchMaterials(edtPrsID->text().trimmed());
    }
    // A blank work age is shown as 0, the same value SaveFields would store for it.
    if (Line(QStringLiteral("edtWorkAge"))->text().trimmed().isEmpty())
        Line(QStringLiteral("edtWorkAge"))->setText(QStringLiteral("0"));
    for (const char* book : {"cmbAgedBookState", "cmbMediBookState"}) {
        QComboBox* c = Combo(QLatin1String(book));
        const QString v = c->currentText();
        // A book already collected or written fixes its state, so the box is locked; with another
        // state it is opened again.
        c->setEnabled(v != QStringLiteral("已领取") && v != QStringLiteral("已写本"));
    }
    const QString arch = Combo(QStringLiteral("cmbArchState"))->currentText();
    // The archive state is likewise locked once it is one of these three, and the archive type
    // once it is the formal one.
    Combo(QStringLiteral("cmbArchState"))
        ->setEnabled(arch != QStringLiteral("已新建") && arch != QStringLiteral("已调转") && arch != QStringLiteral("已转出"));
    Combo(QStringLiteral("cmbArchType"))->setEnabled(Combo(QStringLiteral("cmbArchType"))->currentText() != ArchTypeFormal);
}

void TfrmPersonAdd::LoadPersonRecord()
{
    bool ok = false;
    const qlonglong id = edtID->text().trimmed().toLongLong(&ok);
    // Text that is not a whole number loads nothing. The form is marked unmodified either way, so
    // values filled in by code do not count as edits.
    if (ok)
        fillFromRow(TPersonKey::ID, id, false);
    MarkUnmodified();
}

bool TfrmPersonAdd::LoadFromRecruitment(const QString& code)
{
    const std::optional<QVariantList> row = ReadRecruitedApplicant(PrsCode18(code));
    if (!row)
        return false;
    hint(QStringLiteral("从人才中介中调入人员信息"));
    // The row is read by position: its values must come in the order of kRecruitmentColumns. The
    // true result tells edtPrsCodeExit not to search the stored persons.
    for (int i = 0; i < kRecruitmentColumns.size(); ++i)
        Fields()->SetValue(kRecruitmentColumns.at(i), row->at(i));
    return true;
}

bool TfrmPersonAdd::LoadPersonByIDCard(const QString& code)
{
    // The number is brought to its 18-character form for both the test and the lookup, so an old
    // 15-digit number can match a person stored under the long one.
    if (!PersonCodeStored(PrsCode18(code)))
        return false;
    // the entry state, the person code and the placement stay the opener's
    fillFromRow(TPersonKey::PrsCode, PrsCode18(code), true);
    return true;
}

// Runs when the number field is left. The birthday is set first, then one source fills the form, a
// recruited applicant taking precedence over a stored person, and the sex comes last.
void TfrmPersonAdd::edtPrsCodeExit()
{
    const QString code = Line(QStringLiteral("edtPrsCode"))->text().trimmed();
    if (code.isEmpty())
        return;
    const bool sized = code.size() == 15 || code.size() == 18;
    // Birthday and sex are derived only from numbers of 15 or 18 characters. One containing
    // 19900307 as its date gives 1990-03-07; an impossible date leaves the editor alone.
    if (sized)
        if (const QDate birthday = QDate::fromString(PrsBirthday(code), Qt::ISODate); birthday.isValid())
            Fields()->SetValue(QStringLiteral("Birthday"), birthday.toString(Qt::ISODate));
    if (!LoadFromRecruitment(code))
        LoadPersonByIDCard(code);
    // Comes after the loading so that the sex derived from the number replaces a loaded one; the
    // current choice is passed in as well.
    if (sized)
        Combo(QStringLiteral("cmbSex"))->setCurrentText(PrsSex(code, Combo(QStringLiteral("cmbSex"))->currentText()));
}

void TfrmPersonAdd::btnCreateLSPrsCOdeClick()
{
    const QString code = NextTempPrsCode();
    // An empty result keeps the number already entered. Setting the text from code does not send
    // editingFinished, so this step alone starts no person lookup.
    if (!code.isEmpty())
        Line(QStringLiteral("edtPrsCode"))->setText(code);
}

void TfrmPersonAdd::btnSelectUnitClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->bbSelect->setVisible(true);
    // Cancelling, or accepting without a current row, keeps the company. ID and name are read
    // before the dialog is deleted.
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        Line(QStringLiteral("edtUnitID"))->setText(dlg->UnitID());
        Line(QStringLiteral("edtUnitName"))->setText(dlg->UnitName());
    }
    delete dlg;
}

bool TfrmPersonAdd::SaveFields(const TRecordValues& values, const QString& key)
{
    // The chosen photo is checked before anything is written, so a refusal leaves the stored data
    // unchanged.
    if (!m_photo->CheckChosen())
        return false;
    TPersonInfo p;
    ReadValues(p, values);
    const QString workAge = Line(QStringLiteral("edtWorkAge"))->text().trimmed();
    p.WorkAge = workAge.isEmpty() ? 0 : workAge.toInt();   // an integer: checked by its field
    p.PrsCode = PrsCode18(p.PrsCode.trimmed());
    p.ImagePath = edtImagePath->text().trimmed();
    p.PrsState = PrsStateOnJob;
    // An entry without a state is stored as "2"; a text that is present is stored trimmed.
    p.PrsIntState = edtPrsIntState->text().trimmed().isEmpty() ? QStringLiteral("2") : edtPrsIntState->text().trimmed();
    // A key means an existing person, whose person ID is taken from its editor and passed along
    // with the update.
    if (!key.isEmpty()) {
        p.PrsID = edtPrsID->text().trimmed();
        if (!UpdatePersonInfo(p, key))
            return false;   // the writer has said why; the entry stays
    } else {
        QString why;
        // AddPerson gets the normalised record and also the number as typed. Both a number already
        // taken and a failed write return false, after telling the user which it was.
        switch (AddPerson(p, Line(QStringLiteral("edtPrsCode"))->text(), &why)) {
        case TNewPersonSave::Stored:
            break;
        case TNewPersonSave::Taken:
            MsgBox(QStringLiteral("系统中存在与此相同的身份证号！不能继续？"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
            return false;
        case TNewPersonSave::Failed:
            ReportSaveFailure(why);
            return false;
        }
    }
    // Reached only after a successful write, so listeners do not reload for a refused save.
    emit TPersonNotifier::Instance().personsSaved();
    return true;
}

void TfrmPersonAdd::ClearEntry()
{
    // The base clears first; the zeros are set afterwards, or they would be wiped again. The final
    // MarkUnmodified keeps these defaults from counting as edits.
    TfrmEntryForm::ClearEntry();
    for (int i = 13; i <= 18; ++i)
        Fields()->SetValue(QStringLiteral("other%1").arg(i), QStringLiteral("0"));
    // the next person brings a photo of his own
    m_photo->Forget();
    MarkUnmodified();
}

void TfrmPersonAdd::LoadArchMaterials(const QString& prsId)
{
    LoadPrsArchMaterials(tvArched, prsId);
}

void TfrmPersonAdd::tbArchSaveClick()
{
    // The dialog closes only after a successful save; on failure it stays open.
    if (SaveEntry())
        accept();
}

bool TfrmPersonAdd::SaveEntry()
{
    // Add and Edit take the base route. Archive mode continues below and does not go through
    // SaveFields, so the photo check and the person state set there do not apply.
    if (m_mode != Mode::Archive)
        return TfrmEntryForm::SaveEntry();
    TPersonInfo p;
    // the archive page's own fields; the movement clerks are not entered here
    ReadValues(p, Fields()->Gather(),
               {QStringLiteral("ArchCode"), QStringLiteral("ArchType"), QStringLiteral("ArchPlace"), QStringLiteral("boolArch"),
                QStringLiteral("ArchDate"), QStringLiteral("boolZR"), QStringLiteral("ZRDate"), QStringLiteral("ZRUnitName"),
                QStringLiteral("boolXJ"), QStringLiteral("XJDate"), QStringLiteral("boolLH"), QStringLiteral("LHDate"),
                QStringLiteral("LHPlace"), QStringLiteral("ArchManage"), QStringLiteral("ArchOrgin"),
                QStringLiteral("archremark")});
    // These three are not in the list above and are read directly from their editors.
    p.JYSYZH = Line(QStringLiteral("edtJYSYZH"))->text();
    p.LDSCH = Line(QStringLiteral("edtLDSCH"))->text();
    p.ArchNeed = Combo(QStringLiteral("cmbArchNeed"))->currentText();
    QString error;
    // A negative result means failure, so 0 counts as success. The reason is shown only if there
    // is one.
    if (SaveArchiveUpdate(p, edtID->text().trimmed(), edtPrsID->text().trimmed(), TickedMaterials(tvArch), &error) < 0) {
        if (!error.isEmpty())
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;   // nothing written; the dialog stays with its entries
    }
    emit TPersonNotifier::Instance().personsSaved();
    // The base save is not run in this mode, so the entry is marked as saved here.
    MarkUnmodified();
    return true;
}


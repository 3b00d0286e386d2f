/*
 * Runs the maternity filing window: the card on the left finds a person and registers a case,
 * while the list beside it edits, confirms, cancels and prints filings not yet confirmed.
 * btnSearch1Click fills m_person and btnRegClick hands it on, so a look-up has to come before a
 * registration. Typed edits are held until WriteEdits, which the save and confirm buttons both
 * call before the list is read again. CancelMediFiling needs only the base window, so the approval
 * window uses it too.
 */
#include "insurance/windows/medi_ba.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "insurance/windows/medi_columns.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace medi_columns;

TfrmMediBA::TfrmMediBA(QWidget* parent) : TfrmMediListForm(parent) {}

void TfrmMediBA::FormCreate()
{
    TfrmMediListForm::FormCreate();
    TMediListDescription d;
    d.caption = QStringLiteral("生育备案");
    // coalesce counts a null flag as '0'. Without it a filing whose flag was not set yet would
    // drop out of the list, because null<>'1' is not true in SQL.
    d.where = QStringLiteral("coalesce(boolBACheck,'0')<>'1'");
    d.order = QStringLiteral("ByDate desc, Id desc");
    d.numberCaption = QStringLiteral("个人医保编号：");
    d.scoped = true;
    d.editWrite = TEditWrite::OnSave;
    d.columns = {Tick("选择"),
                 Shown("ByDate", "登记日期", 90, TGridColumn::Date),
                 Shown("PrsMediCode", "医保卡号", 90),
                 Shown("PrsName", "姓名", 70),
                 Shown("UnitName", "单位名称", 160),
                 Shown("Sex", "性别", 40),
                 Typed("HyDate", "怀孕日期", 90, TGridColumn::Date),
                 Typed("YCDate", "预产期", 90, TGridColumn::Date),
                 Typed("CreateCode", "生育证件号", 120),
                 Typed("ZMHos", "证明医院", 120),
                 Typed("LinkPhone", "联系电话", 100)};
    d.actions = {{QStringLiteral("tbSave"), QStringLiteral("备案确认(&B)"), [this] { tbSaveClick(); }},
                 {QStringLiteral("btnWrite"), QStringLiteral("保存(&S)"), [this] { btnWriteClick(); }},
                 {QStringLiteral("tbCancel"), QStringLiteral("撤销(&C)"), [this] { tbCancelClick(); }}};
    d.printCaption = QStringLiteral("打印");
    d.printLayout = QStringLiteral("生育备案");
    // The print follows the ticks: PrintGrid then fills PrintSet only while it is not open,
    // whereas tbPrintClick fills it on each call.
    d.printsListed = false;
    DescribeMedi(d);

    // the look-up panel on the left
    auto* card = NewNamed<QWidget>(QStringLiteral("pnlCard"), this);
    auto* form = new QFormLayout(card);
    edtCardCode = NewNamed<QLineEdit>(QStringLiteral("edtCardCode"), card);
    form->addRow(QStringLiteral("查询医保编号："), edtCardCode);
    btnSearch1 = NewNamed<QPushButton>(QStringLiteral("btnSearch1"), QStringLiteral("查询(&S)"), card);
    form->addRow(QString(), btnSearch1);
    // Takes the member pointer by reference, so creating the field also sets the window's member
    // that showPerson later writes to.
    auto shown = [&](QLineEdit*& edit, const char* name, const char* caption) {
        edit = NewNamed<QLineEdit>(QString::fromLatin1(name), card);
        edit->setReadOnly(true);
        form->addRow(QString::fromUtf8(caption), edit);
    };
    shown(edtPrsName, "edtPrsName", "人员姓名");
    shown(edtCardUnitName, "edtCardUnitName", "所属单位");
    shown(edtSex, "edtSex", "性别");
    shown(edtMediBasic, "edtMediBasic", "基数");
    shown(edtPrsCode, "edtPrsCode", "身份证号");
    shown(edtPrsID, "edtPrsID", "人员编号");
    btnReg = NewNamed<QPushButton>(QStringLiteral("btnReg"), QStringLiteral("备案登记(&B)"), card);
    form->addRow(QString(), btnReg);
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    // Panel1, which now holds the filter panel, leaves the form's layout and comes back inside
    // body, to the right of the card and taking the spare width.
    FormLayout()->removeWidget(Panel1);
    row->addWidget(card);
    row->addWidget(Panel1, 1);
    FormLayout()->addWidget(body, 1);
    connect(edtCardCode, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });
    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btnReg, &QPushButton::clicked, this, [this] { btnRegClick(); });
}

void TfrmMediBA::showPerson()
{
    edtPrsName->setText(m_person.prsName);
    edtCardUnitName->setText(m_person.unitName);
    edtSex->setText(m_person.sex);
    // A null base leaves the field empty, so it cannot be mistaken for an amount of zero.
    edtMediBasic->setText(m_person.mediBasic.isNull() ? QString() : MoneyFromVariant(m_person.mediBasic).toString(2));
    edtPrsCode->setText(m_person.prsCode);
    edtPrsID->setText(m_person.prsID);
}

void TfrmMediBA::btnSearch1Click()
{
    if (!KindUsable())
        return;
    const medical::Lookup found = medical::FindPerson(Kind(), edtCardCode->text(), &m_person);
    // Runs for each outcome, before the warning, so the card shows what m_person holds after this
    // look-up.
    showPerson();
    if (found == medical::Lookup::Empty)
        MsgBox(QStringLiteral("请输入医保编号！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    else if (found == medical::Lookup::NotFound)
        MsgBox(QStringLiteral("不存在此编号人员，请重新输入！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
}

void TfrmMediBA::btnRegClick()
{
    // The registration takes the person held in m_person, not the number now standing in
    // edtCardCode; an empty prsID means there is nobody to register.
    if (m_person.prsID.isEmpty()) {
        MsgBox(QStringLiteral("请输入医保卡号并查询！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const medical::Registration r = medical::RegisterFiling(Kind(), m_person);
    if (r != medical::Registration::Registered && r != medical::Registration::NotStarted)   // NotStarted: told why
        MsgBox(medical::kSaveFailedText, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    // Reached after a failed registration as well, so the list shows what the table really holds.
    ReadList();
}

void TfrmMediBA::btnWriteClick()
{
    if (WriteEdits())
        ReadList();
}

void TfrmMediBA::tbSaveClick()
{
    if (MsgBox(QStringLiteral("备案之后，不能再打印备案表，确定要备案吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    // What was typed is written before the filings are confirmed. A failed write stops here, so
    // nothing is confirmed while edits are still held.
    if (!WriteEdits())
        return;
    medical::ConfirmFilings(TickedIds());
    ReadList();
}

void TfrmMediBA::tbCancelClick() { CancelMediFiling(this); }

void TfrmMediBA::FillPrintData() { FillFilingPrintData(TickedIds()); }

// Acts on one filing, the current row or else the first, and ignores the ticks. An empty list ends
// it silently, because WorkValue then returns an invalid value.
void CancelMediFiling(TfrmMediListForm* window)
{
    const QVariant id = window->WorkValue(QStringLiteral("Id"));
    if (!id.isValid())
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请当前选择的人员吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    switch (medical::CancelFiling(id)) {
    case medical::Cancel::HandedOut:
        MsgBox(QStringLiteral("此费用已经被领取，不能撤销！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case medical::Cancel::MoneyReceived:
        MsgBox(QStringLiteral("此费用已经存在对应的领取费用，不能撤销！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    // Results other than the two refusals go on to read the list again; a refusal returns early
    // and leaves the list as it is.
    default: break;
    }
    window->ReadList();
}

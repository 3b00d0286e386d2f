/*
 * Hands insurance books and cards out to a receiver, one listed person at a time. TfrmBookHandOut
 * builds the list and the entry panel and does the hand-out; its subclasses supply the caption and
 * columns through WindowShape, the kind of item through Item, and extra inputs through
 * AddPanelFields. Selecting a row fills the read-only fields, and bbSaveClick checks the input and
 * the listed book state before calling HandOutBook and reloading the list.
 */
#include "insurance/windows/insure_book_get.h"

#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kWritten = QStringLiteral("已写本");

void tell(const QString& text) { MsgBox(text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION); }

TGridColumn column(const char* field, const char* caption, int width)
{
    // Captions hold Chinese text and need UTF-8 decoding; field names are plain ASCII.
    return {QString::fromLatin1(field), QString::fromUtf8(caption), width};
}
}  // namespace

TfrmBookHandOut::TfrmBookHandOut(QWidget* parent) : TfrmListForm(parent) {}

// Relies on the virtual WindowShape, Item and AddPanelFields, which would not reach the subclass
// from the base constructor.
void TfrmBookHandOut::FormCreate()
{
    TfrmListForm::FormCreate();
    const Shape shape = WindowShape();
    TListDescription d;
    d.caption = shape.caption;
    d.table = QStringLiteral("E_UnitPerson");
    // Item is asked here before AddPanelFields has made the radio buttons, so the medical window
    // lists by MedicalBook. Choosing the card later changes what is handed out, not this query.
    const SqlFragment list = BookHandOutListSQL(Item());
    d.sql = list.sql;
    d.params = list.params;
    d.columns = shape.columns;
    d.show = {QStringLiteral("bbSave")};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbPrint"),
              QStringLiteral("bbSetCol")};
    Describe(d);

    auto* panel = NewNamed<QGroupBox>(QStringLiteral("pnlGet"), Panel1);
    auto* grid = new QGridLayout(panel);
    edtPrsInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsInsureCode"), panel);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), panel);
    for (QLineEdit* e : {edtPrsInsureCode, edtPrsName})
        e->setReadOnly(true);
    edtGetPrs = NewNamed<QLineEdit>(QStringLiteral("edtGetPrs"), panel);
    edtGetDate = NewDateEdit(QStringLiteral("edtGetDate"), panel);
    grid->addWidget(new QLabel(shape.codeCaption, panel), 0, 0);
    grid->addWidget(edtPrsInsureCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("个人姓名："), panel), 0, 2);
    grid->addWidget(edtPrsName, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("领取人："), panel), 1, 0);
    grid->addWidget(edtGetPrs, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("领取时间："), panel), 1, 2);
    grid->addWidget(edtGetDate, 1, 3);
    auto* extra = new QWidget(panel);
    // The layout installs itself on extra, so it must exist before AddPanelFields, whose override
    // adds to panel->layout() and casts it to QHBoxLayout.
    new QHBoxLayout(extra);
    extra->layout()->setContentsMargins(0, 0, 0, 0);
    AddPanelFields(extra);
    grid->addWidget(extra, 2, 0, 1, 4);
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(panel);

    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showCurrent(); });
    // Opening the query can change the data without a change of the current row, so the fields are
    // refreshed on both signals.
    connect(ADOQuery, &TQueryDataSet::opened, this, [this] { showCurrent(); });
}

// Shows the row that bbSaveClick would act on, as both pick it through CurrentOrFirst. A closed
// query counts as 0 rows, and a negative result blanks both fields.
void TfrmBookHandOut::showCurrent()
{
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->Active() ? ADOQuery->rowCount() : 0);
    edtPrsInsureCode->setText(row < 0 ? QString() : VariantToText(ADOQuery->Value(row, QStringLiteral("prsA01Code"))));
    edtPrsName->setText(row < 0 ? QString() : VariantToText(ADOQuery->Value(row, QStringLiteral("prsname"))));
}

void TfrmBookHandOut::bbSaveClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    if (row < 0)
        return;
    const QString receiver = edtGetPrs->text().trimmed();
    const QDate day = DateOf(edtGetDate);
    if (receiver.isEmpty()) {
        tell(QStringLiteral("请填写领取人！"));
        return;
    }
    if (!day.isValid()) {
        tell(QStringLiteral("请填写领取日期！"));
        return;
    }
    // Read at click time, so the radio button chosen now decides between book and card.
    const TBookItem item = Item();
    // the book's state as the list shows it; the write checks it again
    if (item == TBookItem::PensionBook &&
        VariantToText(ADOQuery->Value(row, QStringLiteral("AgedBookState"))) != kWritten) {
        tell(QStringLiteral("当前人员的养老保险本没有写本，不能领取！"));
        return;
    }
    // Only the two books need the written state; a MedicalCard passes both checks and goes
    // straight to HandOutBook.
    if (item == TBookItem::MedicalBook &&
        VariantToText(ADOQuery->Value(row, QStringLiteral("MediBookState"))) != kWritten) {
        tell(QStringLiteral("当前人员的医疗保险本没有写本，不能领取！"));
        return;
    }
    QString message;
    const bool done = HandOutBook(item, ADOQuery->Value(row, QStringLiteral("ID")).toLongLong(), receiver,
                                  day.toString(Qt::ISODate), &message);
    // Reloads after a refusal as well, so the list shows the stored state beside the message. The
    // row's ID was read before this, since the reload may move rows.
    ADOQuery->Requery();
    tell(done ? QStringLiteral("领取完成！") : message);
}

// ---- the pension book ----

TfrmInsureBookGet::TfrmInsureBookGet(QWidget* parent) : TfrmBookHandOut(parent) {}

// Besides the columns shown, the base class reads prsname, prsA01Code, AgedBookState and ID by
// name, so the list query has to deliver ID although it has no column.
TfrmBookHandOut::Shape TfrmInsureBookGet::WindowShape() const
{
    return {QStringLiteral("养老保险本领取"),
            QStringLiteral("社保编号："),
            {column("prsname", "姓名", 70), column("prscode", "身份证号", 140), column("Sex", "性别", 40),
             column("AgedBookState", "养老保险本状态", 90), column("prsA01Code", "养老保险编号", 100),
             column("PrsA01State", "养老保险状态", 90), column("unitname", "派往单位", 180)}};
}

// ---- the medical book and card ----

TfrmInsureBookGet1::TfrmInsureBookGet1(QWidget* parent) : TfrmBookHandOut(parent) {}

// Shows prsA01Code under a different caption than the pension window, and MediBookState, which
// bbSaveClick compares for the book.
TfrmBookHandOut::Shape TfrmInsureBookGet1::WindowShape() const
{
    return {QStringLiteral("医疗保险本/保险卡领取"),
            QStringLiteral("保险编号："),
            {column("prsname", "姓名", 70), column("prscode", "身份证号", 140), column("Sex", "性别", 40),
             column("MediBookState", "医疗保险本状态", 90), column("prsA01Code", "社保编号", 100),
             column("PrsA01State", "社保保险状态", 90), column("unitname", "派往单位", 180)}};
}

// Both buttons get the same parent, which makes them exclusive.
void TfrmInsureBookGet1::AddPanelFields(QWidget* panel)
{
    panel->layout()->addWidget(new QLabel(QStringLiteral("领取类型："), panel));
    rbBook = NewNamed<QRadioButton>(QStringLiteral("rbBook"), QStringLiteral("医疗保险本"), panel);
    rbCard = NewNamed<QRadioButton>(QStringLiteral("rbCard"), QStringLiteral("医疗保险卡"), panel);
    // Matches the answer Item gives before the buttons exist, so the list and the first selection
    // agree.
    rbBook->setChecked(true);
    panel->layout()->addWidget(rbBook);
    panel->layout()->addWidget(rbCard);
    static_cast<QHBoxLayout*>(panel->layout())->addStretch(1);
}

// The null test covers the call from FormCreate that comes before AddPanelFields; without it that
// call would go through a null pointer.
TBookItem TfrmInsureBookGet1::Item() const
{
    return rbCard && rbCard->isChecked() ? TBookItem::MedicalCard : TBookItem::MedicalBook;
}

/*
 * Builds the entry dialog of one client and uses it both for adding and for changing. The
 * constructor creates the field pages, the material tree and the service page; the caller then
 * picks the mode with SetAdding, or fills edtID and calls LoadPersonalRecord, before running the
 * dialog. Service rows carry their stored ID in the first cell, and deleted stored rows are
 * remembered in m_removed, so service changes stay in the window until the save. bbSaveClick
 * checks the input, gathers it into one TPersonalEntry for SavePersonalClient, and on success
 * signals through the notifier so that an open list can refresh.
 */
#include "clients/windows/personal_add.h"

#include "clients/windows/person_add.h"
#include "clients/windows/person_fields.h"
#include "clients/logic/person_entry.h"
#include "clients/windows/person_photo.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/personal_clients.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/business_records.h"
#include "clients/logic/person_store.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/sys_para.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

using namespace prsidentity;
using namespace personal;
using namespace prsstore;

// The function-local static is created on the first call and shared from then on, so the saving
// dialog and a listening list meet at one object without holding pointers to each other.
TPersonalNotifier& TPersonalNotifier::Instance()
{
    static TPersonalNotifier notifier;
    return notifier;
}

namespace {


void hint(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

// Null and blank amounts return before the money conversion, so a service without a standard shows
// an empty cell instead of an amount.
QString moneyText(const QVariant& v)
{
    if (v.isNull() || VariantToText(v).trimmed().isEmpty())
        return QString();
    return MoneyFromVariant(v).toString(2);
}

// Columns of the client's service list.
enum ServiceColumn { SvcID, SvcName, SvcStandard, SvcFirstMonth, SvcByDate, SvcByOprName, SvcInvoice, SvcType, SvcCount };

// A combo shows the stored value even when its list lacks it, so that a
// change does not empty a value the list does not offer.
void showStored(QComboBox* c, const QString& value)
{
    // An empty stored value leaves the combo on the item it already shows.
    if (value.isEmpty())
        return;
    // The match is exact and case-sensitive, so a stored value that differs in any letter is added
    // as an item of its own. The index is looked up again afterwards because the new item had none
    // before.
    if (c->findText(value) < 0)
        c->addItem(value);
    c->setCurrentIndex(c->findText(value));
}

}  // namespace

TfrmPersonalAdd::TfrmPersonalAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setObjectName(QStringLiteral("frmPersonalAdd"));
    SetCaption(QStringLiteral("人员信息录入"));
    resize(900, 680);
    // The lookups by name below find the editors, buttons and pages that this call sets up, so it
    // has to stay ahead of them.
    DescribeEntry(QStringLiteral("E_UnitPerson"),
                  PersonEntryFields(TPersonEntryKind::Personal,
                                    [this](const QString& b) {
                                        // The field buttons report here by name and only the
                                        // archive code button is acted on; the photo button is
                                        // handed to TPhotoPicker below.
                                        if (b == QLatin1String("btnArchCode"))
                                            btnArchCodeClick();
                                    }),
                  PersonEntryPages(TPersonEntryKind::Personal));
    FFirstField = QStringLiteral("PrsName");
    cxTabSheet1 = cxTabSheet2;
    cxTabSheetInsure = cxPageControl1->findChild<QWidget*>(QStringLiteral("cxTabSheetInsure"));
    cxTabSheetArch = cxPageControl1->findChild<QWidget*>(QStringLiteral("cxTabSheetArch"));
    edtPrsID = Editor<QLineEdit>(QStringLiteral("edtPrsID"));
    edtImagePath = Editor<QLineEdit>(QStringLiteral("edtImagePath"));
    btnPhoto = Fields()->Button(QStringLiteral("edtImagePath"));
    cxImage1 = Editor<QLabel>(QStringLiteral("Photo"));
    m_photo = new TPhotoPicker(edtImagePath, btnPhoto, Fields(), QStringLiteral("Photo"), this);
    // editingFinished comes on Enter or when the field loses focus, so the birthday is derived
    // from the finished number and not from each keystroke.
    connect(Editor<QLineEdit>(QStringLiteral("edtPrsCode")), &QLineEdit::editingFinished, this, [this] { edtPrsCodeExit(); });

    btnArchCode = Fields()->Button(QStringLiteral("edtArchCode"));
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), cxTabSheetArch);
    tvArch->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("选择"),
                             QStringLiteral("备注"), QStringLiteral("SuperTypeID")});
    // The code and SuperTypeID columns stay in the tree as data for the program; the clerk sees
    // the name, the tick and the remark.
    tvArch->setColumnHidden(0, true);
    tvArch->setColumnHidden(4, true);
    Fields()->PageForm(kPersonPageArch)->addRow(QStringLiteral("档案材料"), tvArch);

    // the services: those that can be chosen on the left, the client's on the right
    cxTabSheetService = NewNamed<QWidget>(QStringLiteral("cxTabSheetService"), cxPageControl1);
    auto* serviceRow = new QHBoxLayout(cxTabSheetService);
    ADOQueryServiceList = new TQueryDataSet(this);
    cxGridServiceList = NewNamed<TDataGrid>(QStringLiteral("cxGridServiceList"), cxTabSheetService);
    cxGridServiceList->SetDataSet(ADOQueryServiceList);
    std::vector<TGridColumn> choices = {{QStringLiteral("ServiceID"), QStringLiteral("类型编号"), 70},
                                        {QStringLiteral("ServiceName"), QStringLiteral("类型名称"), 120}};
    for (const auto& [field, caption] : std::vector<std::pair<const char*, const char*>>{
             {"Standard", "收费标准"}, {"Unit", "计量单位"}, {"BoolCycle", "周期收费"}, {"BoolMust", "是否必交"},
             {"BoolAgent", "是否代收"}, {"BoolNeedUp", "是否上缴"}, {"InvoiceType", "发票类型"},
             {"ServiceMode", "服务模式"}, {"ServiceType", "所属分类"}})
        choices.push_back({QLatin1String(field), QString::fromUtf8(caption), 70, TGridColumn::Auto, -1, false});
    cxGridServiceList->SetColumns(choices);
    auto* buttons = new QVBoxLayout;
    btnServiceAdd = NewNamed<QPushButton>(QStringLiteral("btnServiceAdd"), QStringLiteral("选择"), cxTabSheetService);
    btnServiceDel = NewNamed<QPushButton>(QStringLiteral("btnServiceDel"), QStringLiteral("撤销"), cxTabSheetService);
    buttons->addStretch();
    buttons->addWidget(btnServiceAdd);
    buttons->addWidget(btnServiceDel);
    buttons->addStretch();
    tblService = NewNamed<QTableWidget>(QStringLiteral("tblService"), 0, SvcCount, cxTabSheetService);
    tblService->setHorizontalHeaderLabels({QStringLiteral("类型编号"), QStringLiteral("类型名称"), QStringLiteral("收费标准"),
                                           QStringLiteral("开始月份"), QStringLiteral("添加日期"), QStringLiteral("添加人员"),
                                           QStringLiteral("发票类型"), QStringLiteral("所属分类")});
    // The loop relies on the order of ServiceColumn: SvcByDate is 4 and SvcCount is 8, so columns
    // 4 to 7 are hidden and ID, name, standard and first month remain in view. A column inserted
    // in the enum moves this border.
    for (int c = SvcByDate; c < SvcCount; ++c)
        tblService->setColumnHidden(c, true);
    serviceRow->addWidget(cxGridServiceList, 1);
    serviceRow->addLayout(buttons);
    serviceRow->addWidget(tblService, 2);
    cxPageControl1->addTab(cxTabSheetService, QStringLiteral("服务项目"));
    connect(btnServiceAdd, &QPushButton::clicked, this, [this] { btnServiceAddClick(); });
    connect(btnServiceDel, &QPushButton::clicked, this, [this] { btnServiceDelClick(); });
    const SqlFragment q = PersonalServiceChoicesSql();
    // The choices are read once, while the dialog is built; ClearEntry does not read them again
    // for the next client.
    ADOQueryServiceList->SetSQL(q.sql, q.params);
    ADOQueryServiceList->Open();
    // The six fields other13 to other18 start at "0". ClearEntry repeats this for the next client,
    // so both loops have to cover the same range.
    for (int i = 13; i <= 18; ++i)
        Fields()->SetValue(QStringLiteral("other%1").arg(i), QStringLiteral("0"));
    cxPageControl1->setCurrentIndex(0);
}

// The material page is shown for a new client and hidden in change mode, which matches
// bbSaveClick: it collects ticked materials only when adding.
void TfrmPersonalAdd::showPages(bool archive)
{
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheetArch), archive);
    cxPageControl1->setCurrentIndex(0);
}

// m_adding is set here and nowhere else in this class's code; bbSaveClick asks for it before it
// keeps the window open for another client.
void TfrmPersonalAdd::SetAdding()
{
    m_adding = true;
    ShowContinue(true);
    showPages(true);
    loadArchTypeTree();
}

// edtID must hold the record ID before this call. The base class fills the fields first; the
// combos are then set again from the raw row, and the locks further down depend on the values
// shown by then.
void TfrmPersonalAdd::LoadPersonalRecord()
{
    TfrmEntryForm::LoadRecord();   // change mode, fields from the row
    m_photo->SetStored(Fields()->Value(QStringLiteral("Photo")).toByteArray());
    showPages(false);
    // A blank or non-numeric ID leaves ok false, so no row is read and the method ends before the
    // locks and the services.
    bool ok = false;
    const qlonglong id = edtID->text().trimmed().toLongLong(&ok);
    // UnitID takes position 0 and the combo columns follow, and the row is read back by the same
    // positions. Anything added here must keep the two lists in step.
    QStringList columns{QStringLiteral("UnitID")};
    for (const TFieldDesc& f : Fields()->Fields())
        if (f.kind == TEditorKind::Combo || f.kind == TEditorKind::DictCombo)
            columns << f.column;
    const std::optional<QVariantList> row = ok ? prsentry::ReadPersonColumns(columns, prsentry::TPersonKey::ID, id) : std::nullopt;
    if (!row)
        return;
    m_unitId = row->at(0).toString();
    // Starts at 1 because position 0 is UnitID, which has been taken into m_unitId and has no
    // combo to fill.
    for (int i = 1; i < columns.size(); ++i)
        if (auto* c = Editor<QComboBox>(columns.at(i)))
            showStored(c, VariantToText(row->at(i)).trimmed());
    auto* workAge = Editor<QLineEdit>(QStringLiteral("WorkAge"));
    if (workAge->text().trimmed().isEmpty())
        workAge->setText(QStringLiteral("0"));
    // A book already marked 已领取 or 已写本 can no longer be changed here; any other state leaves its
    // combo open.
    for (const char* book : {"AgedBookState", "MediBookState"}) {
        auto* c = Editor<QComboBox>(QLatin1String(book));
        c->setEnabled(c->currentText() != QStringLiteral("已领取") && c->currentText() != QStringLiteral("已写本"));
    }
    auto* arch = Editor<QComboBox>(QStringLiteral("ArchNeed"));
    const QString need = arch->currentText();
    // These three states lock the archive combo, while a value such as 需新建 can still be changed.
    arch->setEnabled(need != QStringLiteral("已新建") && need != QStringLiteral("已调转") && need != QStringLiteral("已转出"));
    auto* type = Editor<QComboBox>(QStringLiteral("ArchType"));
    type->setEnabled(type->currentText() != ArchTypeFormal);
    loadServices(edtPrsID->text().trimmed());
}

// Also serves to empty the list: ClearEntry passes an empty number and the method stops after the
// reset. m_removed is cleared along with the rows, otherwise deletions noted for one client would
// go into the save of the next.
void TfrmPersonalAdd::loadServices(const QString& prsId)
{
    tblService->setRowCount(0);
    m_removed.clear();
    if (prsId.isEmpty())
        return;
    const SqlFragment s = PersonalServicesSql(prsId);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, s.sql, s.params))
        return;
    while (q.next()) {
        const int row = tblService->rowCount();
        tblService->insertRow(row);
        // The texts stand in the order of ServiceColumn, since the loop below uses the same index
        // for text and column.
        const QString texts[SvcCount] = {q.value(QStringLiteral("ServiceID")).toString(),
                                         q.value(QStringLiteral("ServiceName")).toString(),
                                         moneyText(q.value(QStringLiteral("Standard"))),
                                         q.value(QStringLiteral("FirstMonth")).toString(),
                                         VariantToText(q.value(QStringLiteral("ByDate"))),
                                         q.value(QStringLiteral("ByOprName")).toString(),
                                         q.value(QStringLiteral("InvoiceType")).toString(),
                                         q.value(QStringLiteral("ServiceType")).toString()};
        for (int c = 0; c < SvcCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Standard and first month are the two cells the clerk may type in; the others lose
            // their editable flag.
            if (c != SvcStandard && c != SvcFirstMonth)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tblService->setItem(row, c, item);
        }
        // The database ID of the row travels in the first cell's user data. Rows chosen in this
        // window get 0 there, which tells the two kinds apart.
        tblService->item(row, SvcID)->setData(Qt::UserRole, q.value(QStringLiteral("ID")).toLongLong());
    }
}

int TfrmPersonalAdd::ServiceCount() const { return tblService->rowCount(); }

void TfrmPersonalAdd::SetServiceCell(int row, int column, const QString& text)
{
    // A position without a cell is ignored.
    if (QTableWidgetItem* item = tblService->item(row, column))
        item->setText(text);
}

void TfrmPersonalAdd::btnServiceAddClick()
{
    const int pick = cxGridServiceList->CurrentRow();
    if (pick < 0 || !ADOQueryServiceList->Active())
        return;
    auto value = [&](const char* field) { return VariantToText(ADOQueryServiceList->Value(pick, QLatin1String(field))); };
    const QString serviceId = value("ServiceID");
    // The comparison runs over stored and newly chosen rows alike, so a service can stand in the
    // list once.
    for (int r = 0; r < tblService->rowCount(); ++r)
        if (tblService->item(r, SvcID)->text() == serviceId) {
            MsgBox(QStringLiteral("已经存在此服务项目，不能重复添加！"), kHint, MB_OK);
            return;
        }
    const int row = tblService->rowCount();
    tblService->insertRow(row);
    // The first month starts empty for the clerk to fill in, the date comes from the server and
    // the name from the logged-in operator.
    const QString texts[SvcCount] = {serviceId,
                                     value("ServiceName"),
                                     moneyText(ADOQueryServiceList->Value(pick, QStringLiteral("Standard"))),
                                     QString(),
                                     GetServerDate(),
                                     OperatorInfo.OprName,
                                     value("InvoiceType"),
                                     value("ServiceType")};
    for (int c = 0; c < SvcCount; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        if (c != SvcStandard && c != SvcFirstMonth)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        tblService->setItem(row, c, item);
    }
    tblService->item(row, SvcID)->setData(Qt::UserRole, qint64(0));
    tblService->setCurrentCell(row, SvcStandard);
}

void TfrmPersonalAdd::btnServiceDelClick()
{
    const int row = tblService->currentRow();
    if (tblService->rowCount() == 0 || row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // A stored row with ID 57, for example, puts 57 into m_removed for the next save; a row chosen
    // in this window has 0 and simply disappears.
    const qint64 stored = tblService->item(row, SvcID)->data(Qt::UserRole).toLongLong();
    if (stored > 0)
        m_removed << stored;
    tblService->removeRow(row);
    MsgBox(QStringLiteral("删除完成！"), kHint, MB_OK);
}

// m_unitId is filled by LoadPersonalRecord, so in add mode the code is requested with an empty
// company.
void TfrmPersonalAdd::btnArchCodeClick()
{
    Fields()->SetValue(QStringLiteral("ArchCode"), GetNextArchCode(m_unitId));
}

void TfrmPersonalAdd::edtPrsCodeExit()
{
    // When no birthday can be derived from the number, the one already entered stays as it is.
    const QString birthday = PrsBirthday(Editor<QLineEdit>(QStringLiteral("PrsCode"))->text().trimmed());
    if (!birthday.isEmpty())
        Fields()->SetValue(QStringLiteral("Birthday"), birthday);
}

void TfrmPersonalAdd::loadArchTypeTree() { FillArchTypeTree(tvArch); }

void TfrmPersonalAdd::ClearEntry()
{
    TfrmEntryForm::ClearEntry();
    for (int i = 13; i <= 18; ++i)
        Fields()->SetValue(QStringLiteral("other%1").arg(i), QStringLiteral("0"));
    // the next client brings a photo of his own and chooses his services anew
    m_photo->Forget();
    loadServices(QString());
    loadArchTypeTree();
}

void TfrmPersonalAdd::bbSaveClick()
{
    // The two checks report in opposite ways: a true result from Validate stops the save, while
    // CheckChosen stops it with false. The photo is not checked until the fields pass.
    if (Fields()->Validate() || !m_photo->CheckChosen())
        return;
    TPersonalEntry entry;
    entry.workAge = Editor<QLineEdit>(QStringLiteral("WorkAge"))->text().trimmed().toInt();   // checked by its field
    for (int r = 0; r < tblService->rowCount(); ++r) {
        TPersonalService s;
        s.id = tblService->item(r, SvcID)->data(Qt::UserRole).toLongLong();
        s.serviceId = tblService->item(r, SvcID)->text();
        s.serviceName = tblService->item(r, SvcName)->text();
        s.standard = tblService->item(r, SvcStandard)->text().trimmed();
        s.firstMonth = tblService->item(r, SvcFirstMonth)->text().trimmed();
        s.invoiceType = tblService->item(r, SvcInvoice)->text();
        s.serviceType = tblService->item(r, SvcType)->text();
        // An empty first month is accepted. Otherwise "20081" fails on its five characters, and a
        // text of six must still pass IsMonthStr.
        if (!s.firstMonth.isEmpty() && (s.firstMonth.size() != 6 || !IsMonthStr(s.firstMonth))) {
            cxPageControl1->setCurrentWidget(cxTabSheetService);
            return hint(QStringLiteral("开始月份必须是六位年月（如200801）！"));
        }
        entry.services.push_back(s);
    }
    entry.removedServices = m_removed;
    entry.values = Fields()->Gather();
    // The person number is taken out of the field values because it is handed to the save
    // separately, through prsId.
    entry.values.remove(QStringLiteral("PrsID"));
    entry.imagePath = edtImagePath->text().trimmed();
    const bool adding = !Editing();
    if (adding)
        entry.materials = TickedMaterials(tvArch);
    QString prsId = edtPrsID->text().trimmed(), error;
    // An empty ID asks for a new client, a filled one for a change of that record. Every result
    // but Saved returns from the switch, so the window stays open with its input and no list is
    // told.
    switch (SavePersonalClient(adding ? QString() : edtID->text().trimmed(), entry, &prsId, &error)) {
    case TPersonalSave::Duplicate:
        MsgBox(kPersonalDuplicate, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case TPersonalSave::Refused:
        // a service chosen here was deleted meanwhile: the clerk removes it
        MsgBox(error, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case TPersonalSave::Failed:
        // the window keeps what was typed
        if (!error.isEmpty())
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    case TPersonalSave::Saved:
        break;
    }
    // Sent before the window closes or is cleared, so a list behind it can already show the client
    // while the clerk goes on adding.
    emit TPersonalNotifier::Instance().personalSaved();
    if (AfterSave)
        AfterSave();
    // With the continue box ticked the form is emptied and stays open for the next client; a
    // change always ends in accept.
    if (adding && m_adding && chkContinue->isChecked()) {
        ClearEntry();
        return;
    }
    accept();
}

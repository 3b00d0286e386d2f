#include "clients/windows/personal_add.h"

#include "clients/windows/person_add.h"
#include "clients/windows/person_photo.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/personal_clients.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/business_records.h"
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

TPersonalNotifier& TPersonalNotifier::Instance()
{
    static TPersonalNotifier notifier;
    return notifier;
}

namespace {

const QString kHint = QStringLiteral("提示");
const QString kPageInsure = QStringLiteral("保险及其他信息");
const QString kPageArch = QStringLiteral("档案信息");

void hint(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

QString moneyText(const QVariant& v)
{
    if (v.isNull() || VariantToText(v).trimmed().isEmpty())
        return QString();
    return MoneyFromVariant(v).toString(2);
}

// Columns of the client's service list.
enum ServiceColumn { SvcID, SvcName, SvcStandard, SvcFirstMonth, SvcByDate, SvcByOprName, SvcInvoice, SvcType, SvcCount };

std::vector<TFieldDesc> personalFields()
{
    using K = TEditorKind;
    std::vector<TFieldDesc> f;
    auto add = [&](const char* col, const char* ctl, K kind, const char* cap, const QString& page = QString(),
                   const QStringList& items = {}) {
        f.push_back({QLatin1String(col), QLatin1String(ctl), kind, QString::fromUtf8(cap), page, items});
    };
    auto dict = [&](const char* col, const char* ctl, const char* cap, const char* type, const QString& page = QString()) {
        add(col, ctl, K::DictCombo, cap, page, {QString::fromUtf8(type)});
    };
    add("PrsName", "edtPrsName", K::Line, "姓名*");
    add("PrsCode", "edtPrsCode", K::Line, "身份证号*");
    add("Sex", "cmbSex", K::Combo, "性别", {}, {QStringLiteral("男"), QStringLiteral("女")});
    add("Birthday", "edtBirthday", K::Date, "出生日期");
    dict("Nation", "cmbNation", "民族", "民族");
    add("Native", "edtNative", K::Line, "籍贯");
    dict("HKKind", "cmbHKKind", "户籍性质", "户口性质");
    dict("HKAddress", "cmbHKAddress", "户口所在地", "户口所在地");
    dict("boolMarry", "cmbboolMarry", "婚姻状况", "婚姻状况");
    dict("boolChild", "cmbboolChild", "生育情况", "生育情况");
    add("ChildDate", "edtChildDate", K::Date, "生育时间");
    add("ChildRegDate", "edtChildRegDate", K::Date, "备案时间");
    dict("PrsStatus", "cmbPrsStatus", "个人身份", "个人身份");
    dict("PolityVisage", "cmbPolityVisage", "政治面貌", "政治面貌");
    dict("HighestEdu", "cmbHighestEdu", "学历", "学历");
    add("SpecName", "edtSpecName", K::Line, "所学专业");
    add("GraduteSchool", "edtGraduteSchool", K::Line, "毕业学校");
    add("GraduteDate", "edtGraduteDate", K::Date, "毕业时间");
    add("WorkDate", "edtWorkDate", K::Date, "参加工作时间");
    f.push_back({.column = "WorkAge", .control = "edtWorkAge", .caption = "工龄", .stored = false});
    add("HomeAddress", "edtHomeAddress", K::Line, "家庭住址");
    // the stored photo, shown only: a new photo is stored from its file
    f.push_back({.column = "Photo", .control = "cxImage1", .kind = K::Picture, .readOnly = true, .stored = false});
    add("Address", "edtAddress", K::Line, "通讯地址");
    add("Post", "edtPost", K::Line, "邮政编码");
    add("Mobile", "edtMobile", K::Line, "移动电话");
    add("HomePhone", "edtHomePhone", K::Line, "家庭电话");
    add("WorkPhone", "edtWorkPhone", K::Line, "办公电话");
    add("Email", "edtEmail", K::Line, "Email");
    add("UnitPrsID", "edtUnitPrsID", K::Line, "单位唯一编码");
    dict("SpecWork", "cmbSpecWork", "工种", "工种");
    add("FromPrsName", "edtFromPrsName", K::Line, "曾用名");
    add("FromUnitName", "edtFromUnitName", K::Line, "原单位");
    add("ArchNeed", "cmbArchState", K::Combo, "档案状态", {}, {QStringLiteral("需新建"), QStringLiteral("需调转")});
    add("BankName", "edtBankName", K::Line, "开户行");
    add("BankAccount", "edtBankAccount", K::Line, "银行账号");
    dict("PrsType", "cmbPrsType", "人员类型", "人员类型");
    for (const QString& k : InsureKinds()) {
        const QString name = GetInsureName(k);
        f.push_back({QStringLiteral("bool") + k, QStringLiteral("chkBool") + k, K::Check, name, kPageInsure});
        f.push_back({QStringLiteral("Prs%1Code").arg(k), QStringLiteral("edt%1Code").arg(k), K::Line,
                     name + QStringLiteral("编号"), kPageInsure});
        f.push_back({QStringLiteral("in%1Date").arg(k), QStringLiteral("edtin%1Date").arg(k), K::Date,
                     name + QStringLiteral("参加时间"), kPageInsure});
        f.push_back({QStringLiteral("Prs%1State").arg(k), QStringLiteral("cmb%1State").arg(k), K::Combo,
                     name + QStringLiteral("状态"), kPageInsure, GetChangeTypes(k, QString())});
        f.push_back({QStringLiteral("Prs%1Remark").arg(k), QStringLiteral("edt%1Remark").arg(k), K::DictCombo,
                     name + QStringLiteral("备注"), kPageInsure, {QStringLiteral("保险备注")}});
    }
    dict("AgedBookState", "cmbAgedBookState", "养老保险本状态", "保险本状态", kPageInsure);
    dict("MediBookState", "cmbMediBookState", "医疗保险本状态", "保险本状态", kPageInsure);
    const QStringList titles = CustomItemCaptions();
    for (int i = 1; i <= 20; ++i) {
        const K kind = i <= 12 ? K::Line : i <= 18 ? K::Number : K::Date;
        const QString title = titles.value(i).trimmed();
        f.push_back({QStringLiteral("other%1").arg(i), QStringLiteral("edtzdy%1").arg(i), kind,
                     title.isEmpty() ? QStringLiteral("自定义%1：").arg(i) : title, kPageInsure});
    }
    add("Remark", "edtRemark", K::Memo, "备注", kPageInsure);
    dict("ArchType", "cmbArchType", "档案性质", "档案性质", kPageArch);
    add("ArchCode", "edtArchCode", K::Line, "档案编号", kPageArch);
    add("JYSYZH", "edtJYSYZH", K::Line, "就业失业证编号", kPageArch);
    add("LDSCH", "edtLDSCH", K::Line, "劳动手册编号", kPageArch);
    add("ZRDate", "edtZRDate", K::Date, "转入时间", kPageArch);
    add("ZRUnitName", "edtZRUnitName", K::Line, "转入单位", kPageArch);
    add("ArchManage", "chkArchManage", K::Check, "档案托管", kPageArch);
    add("ArchOrgin", "edtArchOrgin", K::Line, "档案来源", kPageArch);
    add("archremark", "edtArchRemark", K::Line, "档案备注", kPageArch);
    f.push_back({.column = "PrsID", .control = "edtPrsID", .stored = false, .hidden = true});
    return f;
}

// A combo shows the stored value even when its list lacks it, so that a
// change does not empty a value the list does not offer.
void showStored(QComboBox* c, const QString& value)
{
    if (value.isEmpty())
        return;
    if (c->findText(value) < 0)
        c->addItem(value);
    c->setCurrentIndex(c->findText(value));
}

QWidget* pageOf(QTabWidget* tabs, const QString& caption)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption)
            return tabs->widget(i);
    return nullptr;
}

}  // namespace

TfrmPersonalAdd::TfrmPersonalAdd(QWidget* parent) : TfrmEntryForm(parent)
{
    setObjectName(QStringLiteral("frmPersonalAdd"));
    SetCaption(QStringLiteral("人员信息录入"));
    resize(900, 680);
    DescribeEntry(QStringLiteral("E_UnitPerson"), personalFields());
    FFirstField = QStringLiteral("PrsName");
    cxTabSheet1 = cxTabSheet2;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxPageControl1->setTabText(cxPageControl1->indexOf(cxTabSheet1), QStringLiteral("基本信息"));
    cxTabSheetInsure = pageOf(cxPageControl1, kPageInsure);
    cxTabSheetInsure->setObjectName(QStringLiteral("cxTabSheetInsure"));
    cxTabSheetArch = pageOf(cxPageControl1, kPageArch);
    cxTabSheetArch->setObjectName(QStringLiteral("cxTabSheetArch"));
    edtPrsID = Editor<QLineEdit>(QStringLiteral("edtPrsID"));

    QFormLayout* baseForm = Fields()->FormOf(QStringLiteral("Photo"));
    edtImagePath = NewNamed<QLineEdit>(QStringLiteral("edtImagePath"), cxTabSheet1);
    btnPhoto = NewNamed<QPushButton>(QStringLiteral("btnPhoto"), QStringLiteral("..."), cxTabSheet1);
    auto* photoRow = new QHBoxLayout;
    photoRow->addWidget(edtImagePath, 1);
    photoRow->addWidget(btnPhoto);
    cxImage1 = Editor<QLabel>(QStringLiteral("Photo"));
    int pictureRow = -1;
    QFormLayout::ItemRole role;
    baseForm->getWidgetPosition(cxImage1, &pictureRow, &role);
    baseForm->insertRow(pictureRow, QStringLiteral("照片"), photoRow);
    m_photo = new TPhotoPicker(edtImagePath, btnPhoto, Fields(), QStringLiteral("Photo"), this);
    connect(Editor<QLineEdit>(QStringLiteral("edtPrsCode")), &QLineEdit::editingFinished, this, [this] { edtPrsCodeExit(); });

    QFormLayout* archForm = Fields()->PageForm(kPageArch);
    btnArchCode = NewNamed<QPushButton>(QStringLiteral("btnArchCode"), QStringLiteral("生成档案编号"), cxTabSheetArch);
    archForm->addRow(QString(), btnArchCode);
    connect(btnArchCode, &QPushButton::clicked, this, [this] { btnArchCodeClick(); });
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), cxTabSheetArch);
    tvArch->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("选择"),
                             QStringLiteral("备注"), QStringLiteral("SuperTypeID")});
    tvArch->setColumnHidden(0, true);
    tvArch->setColumnHidden(4, true);
    archForm->addRow(QStringLiteral("档案材料"), tvArch);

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
    for (int c = SvcByDate; c < SvcCount; ++c)
        tblService->setColumnHidden(c, true);
    serviceRow->addWidget(cxGridServiceList, 1);
    serviceRow->addLayout(buttons);
    serviceRow->addWidget(tblService, 2);
    cxPageControl1->addTab(cxTabSheetService, QStringLiteral("服务项目"));
    connect(btnServiceAdd, &QPushButton::clicked, this, [this] { btnServiceAddClick(); });
    connect(btnServiceDel, &QPushButton::clicked, this, [this] { btnServiceDelClick(); });
    const SqlFragment q = PersonalServiceChoicesSql();
    ADOQueryServiceList->SetSQL(q.sql, q.params);
    ADOQueryServiceList->Open();
    for (int i = 13; i <= 18; ++i)
        Fields()->SetValue(QStringLiteral("other%1").arg(i), QStringLiteral("0"));
    cxPageControl1->setCurrentIndex(0);
}

void TfrmPersonalAdd::showPages(bool archive)
{
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheetArch), archive);
    cxPageControl1->setCurrentIndex(0);
}

void TfrmPersonalAdd::SetAdding()
{
    m_adding = true;
    chkContinue->setVisible(true);
    showPages(true);
    loadArchTypeTree();
}

void TfrmPersonalAdd::LoadPersonalRecord()
{
    TfrmEntryForm::LoadRecord();   // change mode, fields from the row
    m_photo->SetStored(Fields()->Value(QStringLiteral("Photo")).toByteArray());
    showPages(false);
    bool ok = false;
    const qlonglong id = edtID->text().trimmed().toLongLong(&ok);
    QStringList columns;
    for (const TFieldDesc& f : Fields()->Fields())
        if (f.kind == TEditorKind::Combo || f.kind == TEditorKind::DictCombo)
            columns << f.column;
    QSqlQuery q(Connection());
    if (!ok || !OpenQuery(q, QStringLiteral("select UnitID,%1 from E_UnitPerson where ID=?").arg(columns.join(QLatin1Char(','))),
                          {id}) ||
        !q.next())
        return;
    m_unitId = q.value(0).toString();
    for (int i = 0; i < columns.size(); ++i)
        if (auto* c = Editor<QComboBox>(columns.at(i)))
            showStored(c, VariantToText(q.value(i + 1)).trimmed());
    auto* workAge = Editor<QLineEdit>(QStringLiteral("WorkAge"));
    if (workAge->text().trimmed().isEmpty())
        workAge->setText(QStringLiteral("0"));
    for (const char* book : {"AgedBookState", "MediBookState"}) {
        auto* c = Editor<QComboBox>(QLatin1String(book));
        c->setEnabled(c->currentText() != QStringLiteral("已领取") && c->currentText() != QStringLiteral("已写本"));
    }
    auto* arch = Editor<QComboBox>(QStringLiteral("ArchNeed"));
    const QString need = arch->currentText();
    arch->setEnabled(need != QStringLiteral("已新建") && need != QStringLiteral("已调转") && need != QStringLiteral("已转出"));
    auto* type = Editor<QComboBox>(QStringLiteral("ArchType"));
    type->setEnabled(type->currentText() != ArchTypeFormal);
    loadServices(edtPrsID->text().trimmed());
}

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
            if (c != SvcStandard && c != SvcFirstMonth)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tblService->setItem(row, c, item);
        }
        tblService->item(row, SvcID)->setData(Qt::UserRole, q.value(QStringLiteral("ID")).toLongLong());
    }
}

int TfrmPersonalAdd::ServiceCount() const { return tblService->rowCount(); }

void TfrmPersonalAdd::SetServiceCell(int row, int column, const QString& text)
{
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
    for (int r = 0; r < tblService->rowCount(); ++r)
        if (tblService->item(r, SvcID)->text() == serviceId) {
            MsgBox(QStringLiteral("已经存在此服务项目，不能重复添加！"), kHint, MB_OK);
            return;
        }
    const int row = tblService->rowCount();
    tblService->insertRow(row);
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
    const qint64 stored = tblService->item(row, SvcID)->data(Qt::UserRole).toLongLong();
    if (stored > 0)
        m_removed << stored;
    tblService->removeRow(row);
    MsgBox(QStringLiteral("删除完成！"), kHint, MB_OK);
}

void TfrmPersonalAdd::btnArchCodeClick()
{
    Fields()->SetValue(QStringLiteral("ArchCode"), GetNextArchCode(m_unitId));
}

void TfrmPersonalAdd::edtPrsCodeExit()
{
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
    const QString name = Editor<QLineEdit>(QStringLiteral("PrsName"))->text().trimmed();
    const QString code = Editor<QLineEdit>(QStringLiteral("PrsCode"))->text().trimmed();
    if (name.isEmpty())
        return hint(QStringLiteral("人员姓名不能为空"));
    if (code.isEmpty())
        return hint(QStringLiteral("身份证号不能为空"));
    if (!CheckPrsCode(code).isEmpty())
        return hint(CheckPrsCode(code));
    if (Fields()->Validate())
        return;
    TPersonalEntry entry;
    const QString workAge = Editor<QLineEdit>(QStringLiteral("WorkAge"))->text().trimmed();
    bool ok = true;
    entry.workAge = workAge.isEmpty() ? 0 : workAge.toInt(&ok);
    if (!ok)
        return hint(QStringLiteral("工龄必须是整数！"));
    for (int r = 0; r < tblService->rowCount(); ++r) {
        TPersonalService s;
        s.id = tblService->item(r, SvcID)->data(Qt::UserRole).toLongLong();
        s.serviceId = tblService->item(r, SvcID)->text();
        s.serviceName = tblService->item(r, SvcName)->text();
        s.standard = tblService->item(r, SvcStandard)->text().trimmed();
        s.firstMonth = tblService->item(r, SvcFirstMonth)->text().trimmed();
        s.invoiceType = tblService->item(r, SvcInvoice)->text();
        s.serviceType = tblService->item(r, SvcType)->text();
        if (!s.firstMonth.isEmpty() && (s.firstMonth.size() != 6 || !IsMonthStr(s.firstMonth))) {
            cxPageControl1->setCurrentWidget(cxTabSheetService);
            return hint(QStringLiteral("开始月份必须是六位年月（如200801）！"));
        }
        entry.services.push_back(s);
    }
    entry.removedServices = m_removed;
    entry.values = Fields()->Gather();
    entry.values.remove(QStringLiteral("PrsID"));
    entry.imagePath = edtImagePath->text().trimmed();
    const bool adding = !Editing();
    if (adding) {
        tvArch->setCurrentItem(nullptr);   // commits a pending remark edit
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            if (item->checkState(2) == Qt::Checked)
                entry.materials.push_back({item->text(0), item->text(1), item->text(4), item->text(3)});
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i));
        };
        for (int i = 0; i < tvArch->topLevelItemCount(); ++i)
            walk(tvArch->topLevelItem(i));
    }
    QString prsId = edtPrsID->text().trimmed(), error;
    switch (SavePersonalClient(adding ? QString() : edtID->text().trimmed(), entry, &prsId, &error)) {
    case TPersonalSave::Duplicate:
        MsgBox(kPersonalDuplicate, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case TPersonalSave::Failed:
        // the window keeps what was typed
        if (!error.isEmpty())
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    case TPersonalSave::Saved:
        break;
    }
    emit TPersonalNotifier::Instance().personalSaved();
    if (AfterSave)
        AfterSave();
    if (adding && m_adding && chkContinue->isChecked()) {
        ClearEntry();
        return;
    }
    accept();
}

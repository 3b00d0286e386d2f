#include "clients/windows/person_add.h"

#include "clients/logic/person_entry.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/person_store.h"
#include "clients/windows/person_notifier.h"
#include "clients/windows/person_photo.h"
#include "forms/base/date_edit.h"
#include "forms/base/empty_list_hint.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/pickers/pickers.h"
#include "clients/logic/client_records.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/schema_text.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

using namespace prsidentity;
using namespace prsstore;
using namespace records;
using namespace prsentry;

namespace {

const QString kHint = QStringLiteral("提示");
const QString kPageBase = QStringLiteral("基本信息");
const QString kPageInsure = QStringLiteral("保险信息");
const QString kPageArch = QStringLiteral("档案信息");
const QString kPageOther = QStringLiteral("其它信息");

void hint(const QString& text) { MsgBox(text, kHint, MB_OK | MB_ICONINFORMATION); }

std::vector<TFieldDesc> personFields()
{
    using K = TEditorKind;
    auto line = [](const char* col, const char* ctl, const char* cap, const QString& page = QString()) {
        return TFieldDesc{QLatin1String(col), QLatin1String(ctl), K::Line, QString::fromUtf8(cap), page};
    };
    auto dict = [](const char* col, const char* ctl, const char* cap, const char* type, const QString& page = QString()) {
        return TFieldDesc{QLatin1String(col), QLatin1String(ctl), K::DictCombo, QString::fromUtf8(cap), page,
                          {QString::fromUtf8(type)}};
    };
    auto date = [](const char* col, const char* ctl, const char* cap, const QString& page = QString()) {
        return TFieldDesc{QLatin1String(col), QLatin1String(ctl), K::Date, QString::fromUtf8(cap), page};
    };
    std::vector<TFieldDesc> f;
    f.push_back(line("PrsName", "edtPrsName", "人员姓名"));
    f.push_back(line("PrsCode", "edtPrsCode", "身份证号"));
    f.push_back({"Sex", "cmbSex", K::Combo, "性别", {}, {"男", "女"}});
    f.push_back(date("Birthday", "edtBirthday", "出生日期"));
    f.push_back(dict("Nation", "cmbNation", "民族", "民族"));
    f.push_back(line("Native", "cmbNative", "籍贯"));
    f.push_back(dict("HKKind", "cmbHKKind", "户籍性质", "户口性质"));
    f.push_back(dict("HKAddress", "edtHKAddress", "户口所在地", "户口所在地"));
    f.push_back(dict("boolMarry", "cmbboolMarry", "婚姻状况", "婚姻状况"));
    f.push_back(dict("boolChild", "cmbboolChild", "生育情况", "生育情况"));
    f.push_back(date("ChildDate", "edtChildDate", "生育时间"));
    f.push_back(date("ChildRegDate", "edtChildRegDate", "备案时间"));
    f.push_back(dict("PrsStatus", "cmbPrsStatus", "个人身份", "个人身份"));
    f.push_back(dict("PolityVisage", "cmbPolityVisage", "政治面貌", "政治面貌"));
    f.push_back(dict("HighestEdu", "cmbHighestEdu", "最终学历", "学历"));
    f.push_back(line("SpecName", "edtSpecName", "所学专业"));
    f.push_back(line("GraduteSchool", "edtGraduteSchool", "毕业学校"));
    f.push_back(date("GraduteDate", "edtGraduteDate", "毕业日期"));
    f.push_back(date("WorkDate", "edtWorkDate", "参工日期"));
    f.push_back(line("WorkAge", "edtWorkAge", "工龄"));
    f.push_back(line("HomeAddress", "edtHomeAddress", "家庭住址"));
    f.push_back(line("Address", "edtAddress", "通讯地址"));
    f.push_back(line("Post", "edtPost", "邮政编码"));
    f.push_back(line("Mobile", "edtMobile", "移动电话"));
    f.push_back(line("HomePhone", "edtHomePhone", "家庭电话"));
    f.push_back(line("Email", "edtEmail", "Email"));
    f.push_back({.column = "UnitName", .control = "edtUnitName", .caption = "派遣单位", .readOnly = true});
    f.push_back({.column = "UnitID", .control = "edtUnitID", .hidden = true});
    f.push_back(line("DeptName", "edtDeptName", "部门名称"));
    f.push_back({"SubUnitName", "edtSubUnitName", K::EditCombo, "二级单位"});
    f.push_back(dict("Duty", "cmbDuty", "职务", "职务"));
    f.push_back(line("UnitPrsID", "edtUnitPrsID", "工号"));
    f.push_back(dict("SpecWork", "cmbSpecWork", "工种", "工种"));
    f.push_back(line("FromPrsName", "edtFromPrsName", "曾用名"));
    f.push_back(line("FromUnitName", "edtFromUnitName", "原单位"));
    QStringList archStates{QStringLiteral("需新建"), QStringLiteral("需调转")};
    for (const QString& v : GetDictValues(QStringLiteral("档案状态")))
        if (!archStates.contains(v))
            archStates << v;
    f.push_back({"ArchNeed", "cmbArchState", K::Combo, "档案状态", {}, archStates});
    f.push_back(line("ArchCode", "edtArchCode", "档案编号"));
    f.push_back(line("BankName", "edtBankName", "开户行"));
    f.push_back(line("BankAccount", "edtBankAccount", "银行账号"));
    f.push_back(dict("PrsType", "cmbPrsType", "人员类型", "人员类型"));
    f.push_back(dict("ContractType", "cmbContractType", "合同类型", "派遣合同类型"));
    f.push_back(date("ContractBeginDate", "edtContractBeginDate", "合同起始"));
    f.push_back(date("ContractEndDate", "edtContractEndDate", "合同结束"));
    f.push_back(date("SendDate", "edtSendDate", "派遣时间"));
    f.push_back(dict("WorkStation", "cmbWorkStation", "工作岗位", "工作岗位"));
    f.push_back(dict("Laborform", "cmbLaborform", "用工形式", "用工形式"));
    f.push_back({.column = "CustomType", .control = "cmbCustomType", .kind = K::Combo, .caption = "客户类型",
                 .items = {CustomTypeDispatch, CustomTypeAgency}, .hidden = true});
    f.push_back({.column = "WorkPhone", .control = "edtWorkPhone", .caption = "办公电话", .hidden = true});
    // insurance, one row of controls per kind
    for (const QString& k : InsureKinds()) {
        const QString name = GetInsureName(k);
        f.push_back({QStringLiteral("bool") + k, QStringLiteral("chkBool") + k, K::Check, name, kPageInsure});
        f.push_back({QStringLiteral("Unit%1Code").arg(k), QStringLiteral("edtUnit%1Code").arg(k), K::Combo,
                     name + QStringLiteral("单位编号"), kPageInsure, GetUnitInsureCodes(k, QString())});
        f.push_back({QStringLiteral("Prs%1Code").arg(k), QStringLiteral("edt%1Code").arg(k), K::Line,
                     name + QStringLiteral("个人编号"), kPageInsure});
        f.push_back({.column = k + QStringLiteral("SubType"), .control = QStringLiteral("cmb%1SubType").arg(k),
                     .kind = K::Combo, .caption = name + QStringLiteral("保险类型"), .page = kPageInsure,
                     .items = GetInsureSubNames(k), .emptyHint = InsureSubTypeFillHint()});
        f.push_back({.column = k + QStringLiteral("SubTypeName"), .control = QStringLiteral("cmb%1SubTypeBili").arg(k),
                     .kind = K::Combo, .caption = name + QStringLiteral("子类型"), .page = kPageInsure,
                     .items = GetInsureBiliNames(k), .emptyHint = InsureSubTypeNameFillHint()});
        f.push_back({k + QStringLiteral("UnitRate"), QStringLiteral("edt%1UnitRate").arg(k), K::Number,
                     name + QStringLiteral("单位比例"), kPageInsure});
        f.push_back({k + QStringLiteral("PrsRate"), QStringLiteral("edt%1PrsRate").arg(k), K::Number,
                     name + QStringLiteral("个人比例"), kPageInsure});
        f.push_back({k + QStringLiteral("Basic"), QStringLiteral("edt%1Basic").arg(k), K::Money,
                     name + QStringLiteral("基数"), kPageInsure});
        f.push_back({QStringLiteral("in%1Date").arg(k), QStringLiteral("edtin%1Date").arg(k), K::Date,
                     name + QStringLiteral("参加时间"), kPageInsure});
        f.push_back({QStringLiteral("Prs%1State").arg(k), QStringLiteral("cmb%1State").arg(k), K::Combo,
                     name + QStringLiteral("状态"), kPageInsure, GetChangeTypes(k, QString())});
        f.push_back({QStringLiteral("Prs%1Remark").arg(k), QStringLiteral("edt%1Remark").arg(k), K::DictCombo,
                     name + QStringLiteral("备注"), kPageInsure, {QStringLiteral("保险备注")}});
        f.push_back({k + QStringLiteral("Fixed"), QStringLiteral("edt%1Fixed").arg(k), K::Money,
                     name + QStringLiteral("附加险"), kPageInsure});
    }
    f.push_back({"ManageFee", "edtManageFee", K::Money, "服务费", kPageInsure});
    // archive
    f.push_back(dict("ArchType", "cmbArchType", "档案性质", "档案性质", kPageArch));
    f.push_back({"ArchManage", "chkArchManage", K::Check, "档案托管", kPageArch});
    f.push_back(line("ArchOrgin", "edtArchOrgin", "档案来源", kPageArch));
    f.push_back(line("archremark", "edtArchRemark", "档案备注", kPageArch));
    const std::pair<const char*, K> hiddenArch[] = {
        {"boolZR", K::Check}, {"ZRDate", K::Date}, {"ZRUnitName", K::Line}, {"boolArch", K::Check},
        {"ArchDate", K::Date}, {"boolXJ", K::Check}, {"XJDate", K::Date}, {"boolLH", K::Check},
        {"LHDate", K::Date}, {"LHPlace", K::Line}, {"ArchPlace", K::Line}};
    for (const auto& [col, kind] : hiddenArch) {
        const QString c = QLatin1String(col);
        const QString control = (kind == K::Check ? QStringLiteral("chkB") + c.mid(1) : QStringLiteral("edt") + c);
        f.push_back({.column = c, .control = control, .kind = kind, .caption = c, .page = kPageArch, .hidden = true});
    }
    // other
    for (int i = 1; i <= 20; ++i) {
        const K kind = i <= 12 ? K::Line : i <= 18 ? K::Number : K::Date;
        f.push_back({QStringLiteral("other%1").arg(i), QStringLiteral("edtzdy%1").arg(i), kind,
                     QStringLiteral("自定义%1").arg(i), kPageOther});
    }
    f.push_back({"Remark", "edtRemark", K::Memo, "备注", kPageOther});
    f.push_back(dict("AgedBookState", "cmbAgedBookState", "养老本状态", "保险本状态", kPageOther));
    f.push_back(dict("MediBookState", "cmbMediBookState", "医保卡状态", "保险本状态", kPageOther));
    f.push_back(line("JYSYZH", "edtJYSYZH1", "就业证号", kPageOther));
    f.push_back(line("LDSCH", "edtLDSCH1", "劳动手册", kPageOther));
    // the stored photo, shown only: a new photo is stored from its file
    f.push_back({.column = "Photo", .control = "cxImage1", .kind = K::Picture, .readOnly = true, .stored = false});
    // hidden keys
    f.push_back({"ID", "edtID", K::Key});
    f.push_back({.column = "PrsID", .control = "edtPrsID", .stored = false, .hidden = true});
    f.push_back({.column = "PrsIntState", .control = "edtPrsIntState", .stored = false, .hidden = true});
    return f;
}

QLabel* labelOf(QWidget* editor)
{
    if (!editor || !editor->parentWidget())
        return nullptr;
    auto* form = qobject_cast<QFormLayout*>(editor->parentWidget()->layout());
    return form ? qobject_cast<QLabel*>(form->labelForField(editor)) : nullptr;
}

// The base page's rows in `columns` columns of label and field, top to
// bottom, the photo at the top right.
void flowIntoColumns(QWidget* page, int columns, QWidget* photo)
{
    auto* form = static_cast<QFormLayout*>(page->layout());
    auto widgetOf = [page](QLayoutItem* item) -> QWidget* {
        if (!item)
            return nullptr;
        if (QWidget* w = item->widget()) {
            delete item;
            return w;
        }
        QLayout* inner = item->layout();
        if (!inner)
            return nullptr;
        inner->setParent(nullptr);
        auto* holder = new QWidget(page);
        inner->setContentsMargins(0, 0, 0, 0);
        holder->setLayout(inner);
        return holder;
    };
    std::vector<std::pair<QWidget*, QWidget*>> rows;   // label, field
    while (form->rowCount() > 0) {
        const QFormLayout::TakeRowResult r = form->takeRow(0);
        QWidget* label = widgetOf(r.labelItem);
        QWidget* field = widgetOf(r.fieldItem);
        if (label == photo || field == photo)
            continue;
        rows.emplace_back(field ? label : nullptr, field ? field : label);
    }
    delete form;
    auto* grid = new QGridLayout(page);
    const int perColumn = (int(rows.size()) + columns - 1) / columns;
    for (int i = 0; i < int(rows.size()); ++i) {
        const int row = i % perColumn, col = (i / perColumn) * 2;
        if (rows[size_t(i)].first)
            grid->addWidget(rows[size_t(i)].first, row, col);
        grid->addWidget(rows[size_t(i)].second, row, col + 1, 1, rows[size_t(i)].first ? 1 : 2);
    }
    grid->addWidget(photo, 0, columns * 2, 6, 1, Qt::AlignTop);
    grid->setRowStretch(perColumn, 1);
}

// Columns a looked-up person does not bring into a new entry.
const QStringList kNotFromLookUp = {
    QStringLiteral("ID"), QStringLiteral("PrsID"), QStringLiteral("PrsIntState"), QStringLiteral("UnitID"),
    QStringLiteral("UnitName"), QStringLiteral("ArchNeed"), QStringLiteral("boolZR"), QStringLiteral("ZRDate"),
    QStringLiteral("ZRUnitName"), QStringLiteral("boolArch"), QStringLiteral("ArchDate"), QStringLiteral("boolXJ"),
    QStringLiteral("XJDate"), QStringLiteral("Photo")};

}  // namespace

TfrmPersonAdd::TfrmPersonAdd(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmPersonAdd"));
    SetCaption(QStringLiteral("人员信息录入"));
    resize(900, 680);
    dxBarManager1 = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    chkContinue = NewNamed<QCheckBox>(QStringLiteral("chkContinue"), QStringLiteral("添加后继续"), dxBarManager1);
    dxBarManager1->addWidget(chkContinue)->setObjectName(QStringLiteral("chkContinueItem"));
    tbSave = AddToolItem(dxBarManager1, QStringLiteral("tbSave"), QStringLiteral("保 存(&S)"), true, [this] { tbSaveClick(); });
    tbArchSave = AddToolItem(dxBarManager1, QStringLiteral("tbArchSave"), QStringLiteral("档案保存(&S)"), false,
                             [this] { tbArchSaveClick(); });
    tbClose = AddToolItem(dxBarManager1, QStringLiteral("tbClose"), QStringLiteral("关 闭(&C)"), true, [this] { tbCloseClick(); });
    FormLayout()->addWidget(dxBarManager1);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"), this);
    FormLayout()->addWidget(cxPageControl1, 1);
    cxTabSheet1 = NewNamed<QWidget>(QStringLiteral("cxTabSheet1"));
    cxTabSheet2 = NewNamed<QWidget>(QStringLiteral("cxTabSheet2"));
    cxTabSheet3 = NewNamed<QWidget>(QStringLiteral("cxTabSheet3"));
    cxTabSheet4 = NewNamed<QWidget>(QStringLiteral("cxTabSheet4"));
    cxPageControl1->addTab(cxTabSheet1, kPageBase);
    cxPageControl1->addTab(cxTabSheet2, kPageInsure);
    cxPageControl1->addTab(cxTabSheet3, kPageArch);
    cxPageControl1->addTab(cxTabSheet4, kPageOther);
    m_fields = new TFieldBinding(QStringLiteral("E_UnitPerson"), personFields(), this);
    // the base page flows into its own columns below
    m_fields->Build(cxPageControl1, cxTabSheet1, {{.caption = QString(), .columns = 1}});

    edtID = Line(QStringLiteral("edtID"));
    edtPrsID = Line(QStringLiteral("edtPrsID"));
    edtPrsIntState = Line(QStringLiteral("edtPrsIntState"));

    QFormLayout* baseForm = m_fields->PageForm();
    btnCreateLSPrsCOde = NewNamed<QPushButton>(QStringLiteral("btnCreateLSPrsCOde"), QStringLiteral("..."), cxTabSheet1);
    btnCreateLSPrsCOde->setToolTip(QStringLiteral("生成临时身份证号"));
    baseForm->insertRow(2, QString(), btnCreateLSPrsCOde);
    btnSelectUnit = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit"), QStringLiteral("选择派遣单位..."), cxTabSheet1);
    baseForm->addRow(QString(), btnSelectUnit);
    btnArchCode = NewNamed<QPushButton>(QStringLiteral("btnArchCode"), QStringLiteral("生成档案编号"), cxTabSheet1);
    baseForm->addRow(QString(), btnArchCode);
    edtImagePath = NewNamed<QLineEdit>(QStringLiteral("edtImagePath"), cxTabSheet1);
    btnPhoto = NewNamed<QPushButton>(QStringLiteral("btnPhoto"), QStringLiteral("..."), cxTabSheet1);
    auto* photoRow = new QHBoxLayout;
    photoRow->addWidget(edtImagePath, 1);
    photoRow->addWidget(btnPhoto);
    baseForm->addRow(QStringLiteral("照片"), photoRow);
    cxImage1 = m_fields->Editor<QLabel>(QStringLiteral("cxImage1"));
    flowIntoColumns(baseForm->parentWidget(), 3, cxImage1);
    QFormLayout* insureForm = m_fields->PageForm(kPageInsure);
    auto* note = new QLabel(QStringLiteral("注意：以上参保标识，指的是当前在我单位是否已参保标志，新进人员请不要选择此标志。"),
                            cxTabSheet2);
    note->setStyleSheet(QStringLiteral("color: red"));
    insureForm->addRow(note);

    QFormLayout* archForm = m_fields->PageForm(kPageArch);
    edtJYSYZH = NewNamed<QLineEdit>(QStringLiteral("edtJYSYZH"), cxTabSheet3);
    edtLDSCH = NewNamed<QLineEdit>(QStringLiteral("edtLDSCH"), cxTabSheet3);
    cmbArchNeed = NewNamed<QComboBox>(QStringLiteral("cmbArchNeed"), cxTabSheet3);
    FillDictCombo(cmbArchNeed, QStringLiteral("档案状态"));
    archForm->insertRow(1, QStringLiteral("就业证号"), edtJYSYZH);
    archForm->insertRow(2, QStringLiteral("劳动手册"), edtLDSCH);
    archForm->insertRow(3, QStringLiteral("档案状态"), cmbArchNeed);
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), cxTabSheet3);
    tvArch->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("选择"),
                             QStringLiteral("备注"), QStringLiteral("SuperTypeID")});
    tvArch->setColumnHidden(0, true);
    tvArch->setColumnHidden(4, true);
    archForm->addRow(QStringLiteral("本次更新"), tvArch);
    tvArched = NewNamed<QTreeWidget>(QStringLiteral("tvArched"), cxTabSheet3);
    tvArched->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("存在"),
                               QStringLiteral("状态"), QStringLiteral("备注"), QStringLiteral("提交人"),
                               QStringLiteral("提交时间"), QStringLiteral("是否交接"), QStringLiteral("交接人"),
                               QStringLiteral("交接时间"), QStringLiteral("ID")});
    tvArched->setColumnHidden(0, true);
    tvArched->setColumnHidden(10, true);
    archForm->addRow(QStringLiteral("已存在材料"), tvArched);

    // custom item titles
    const QStringList captions = CustomItemCaptions();
    for (int i = 1; i <= 20; ++i)
        if (!captions.at(i).isEmpty())
            if (QLabel* l = labelOf(m_fields->Editor(QStringLiteral("edtzdy%1").arg(i))))
                l->setText(captions.at(i));
    for (int i = 13; i <= 18; ++i)
        Line(QStringLiteral("edtzdy%1").arg(i))->setText(QStringLiteral("0"));

    // the participation boxes only during the start-of-use period
    const bool init = GetSysPara(QStringLiteral("boolInit"), QStringLiteral("0")) == QLatin1String("1");
    for (const QString& k : InsureKinds()) {
        Check(QStringLiteral("chkBool") + k)->setEnabled(init);
        wireInsurance(k);
    }

    connect(Line(QStringLiteral("edtPrsCode")), &QLineEdit::editingFinished, this, [this] { edtPrsCodeExit(); });
    connect(btnCreateLSPrsCOde, &QPushButton::clicked, this, [this] { btnCreateLSPrsCOdeClick(); });
    connect(btnSelectUnit, &QPushButton::clicked, this, [this] { btnSelectUnitClick(); });
    connect(btnArchCode, &QPushButton::clicked, this,
            [this] { Line(QStringLiteral("edtArchCode"))->setText(GetNextArchCode(Line(QStringLiteral("edtUnitID"))->text())); });
    m_photo = new TPhotoPicker(edtImagePath, btnPhoto, m_fields, QStringLiteral("Photo"), this);
    auto* subUnit = Combo(QStringLiteral("edtSubUnitName"));
    subUnit->installEventFilter(this);
    subUnit->lineEdit()->installEventFilter(this);
    cxPageControl1->setCurrentIndex(0);
}

bool TfrmPersonAdd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        QComboBox* subUnit = Combo(QStringLiteral("edtSubUnitName"));
        if (watched == subUnit || watched == subUnit->lineEdit())
            edtSubUnitNameEnter();
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

void TfrmPersonAdd::edtSubUnitNameEnter()
{
    QComboBox* subUnit = Combo(QStringLiteral("edtSubUnitName"));
    const QString text = subUnit->currentText();
    const QSignalBlocker quiet(subUnit);
    subUnit->clear();
    QStringList names = GetSubUnitNames(Line(QStringLiteral("edtUnitID"))->text().trimmed());
    names.removeAll(QString());
    subUnit->addItems(names);
    subUnit->setCurrentIndex(-1);
    subUnit->setEditText(text);
}

QLineEdit* TfrmPersonAdd::Line(const QString& name) const { return m_fields->Editor<QLineEdit>(name); }
QComboBox* TfrmPersonAdd::Combo(const QString& name) const { return m_fields->Editor<QComboBox>(name); }
QCheckBox* TfrmPersonAdd::Check(const QString& name) const { return m_fields->Editor<QCheckBox>(name); }

void TfrmPersonAdd::setDate(const QString& control, const QString& isoDate)
{
    if (auto* d = m_fields->Editor<TDateEdit>(control)) {
        const QDate date = QDate::fromString(isoDate, Qt::ISODate);
        if (date.isValid())
            SetDate(d, date);
    }
}

void TfrmPersonAdd::wireInsurance(const QString& k)
{
    QComboBox* unitCode = Combo(QStringLiteral("edtUnit%1Code").arg(k));
    QComboBox* subType = Combo(QStringLiteral("cmb%1SubType").arg(k));
    QComboBox* bili = Combo(QStringLiteral("cmb%1SubTypeBili").arg(k));
    QLineEdit* unitRate = Line(QStringLiteral("edt%1UnitRate").arg(k));
    QLineEdit* prsRate = Line(QStringLiteral("edt%1PrsRate").arg(k));
    QCheckBox* box = Check(QStringLiteral("chkBool") + k);
    QLineEdit* fixed = Line(QStringLiteral("edt%1Fixed").arg(k));
    connect(unitCode, &QComboBox::activated, this, [=, this] {
        const QString code = unitCode->currentText();
        if (code.isEmpty())
            return;
        // the chosen code is one item of the row's "/"-separated code list
        if (const auto row = SubTypeOfUnitCode(k, code)) {
            subType->setCurrentText(row->subName);
            bili->setCurrentText(row->biliName);
            m_fields->SetValue(k + QStringLiteral("UnitRate"), row->unitRate);
            m_fields->SetValue(k + QStringLiteral("PrsRate"), row->prsRate);
        }
    });
    connect(subType, &QComboBox::currentTextChanged, this, [=](const QString& name) {
        if (name.isEmpty())
            return;
        bili->clear();
        bili->addItems(RateNamesOfSubType(k, name));
        bili->setCurrentIndex(-1);
    });
    connect(bili, &QComboBox::activated, this, [=, this] {
        const QString name = bili->currentText();
        if (name.isEmpty())
            return;
        if (const auto rates = RatesOfName(k, name)) {
            m_fields->SetValue(k + QStringLiteral("UnitRate"), rates->unitRate);
            m_fields->SetValue(k + QStringLiteral("PrsRate"), rates->prsRate);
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
        if (IsInsureOther(k) && pay.isValid() && !pay.isZero() && !pay.isNegative())
            fixed->setText(pay.toString(2));
    });
    Q_UNUSED(unitRate);
    Q_UNUSED(prsRate);
}

void TfrmPersonAdd::SetEntryMode(Mode mode)
{
    m_mode = mode;
    chkContinue->setVisible(mode == Mode::Add);
    for (QAction* a : dxBarManager1->actions())
        if (a->objectName() == QLatin1String("chkContinueItem"))
            a->setVisible(mode == Mode::Add);
    tbSave->setVisible(mode != Mode::Archive);
    tbArchSave->setVisible(mode == Mode::Archive);
    const bool archive = mode == Mode::Archive;
    cxPageControl1->setTabVisible(0, !archive);
    cxPageControl1->setTabVisible(1, !archive);
    cxPageControl1->setTabVisible(2, archive);
    cxPageControl1->setCurrentIndex(archive ? 2 : 0);
    if (archive)
        LoadArchTypeTree();
}

void TfrmPersonAdd::PresetUnit(const QString& unitId)
{
    const std::optional<TEntryUnit> unit = ReadEntryUnit(unitId);
    if (!unit)
        return;
    Line(QStringLiteral("edtUnitID"))->setText(unit->unitId);
    Line(QStringLiteral("edtUnitName"))->setText(unit->unitName);
    Combo(QStringLiteral("edtUnitA01Code"))->setCurrentText(unit->a01Code);
    const QString customType = unit->customType;
    if (!customType.contains(QLatin1Char(';'))) {
        Combo(QStringLiteral("cmbCustomType"))->setCurrentText(customType);
        Combo(QStringLiteral("cmbCustomType"))->setEnabled(false);
    }
}

void TfrmPersonAdd::ApplyIntState()
{
    const QStringList contract = {QStringLiteral("edtPrsName"), QStringLiteral("edtPrsCode"), QStringLiteral("cmbContractType"),
                                  QStringLiteral("edtContractBeginDate"), QStringLiteral("edtContractEndDate"),
                                  QStringLiteral("edtSendDate")};
    auto enable = [this](const QString& name, bool on) {
        if (QWidget* w = m_fields->Editor(name))
            w->setEnabled(on);
    };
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

void TfrmPersonAdd::fillFromRow(TPersonKey by, const QVariant& key, bool asLookUp)
{
    QStringList columns;
    for (const TFieldDesc& f : m_fields->Fields())
        if (!asLookUp || !kNotFromLookUp.contains(f.column, Qt::CaseInsensitive))
            columns << f.column;
    columns << QStringLiteral("JYSYZH") << QStringLiteral("LDSCH") << QStringLiteral("ArchNeed") << QStringLiteral("PrsID");
    const std::optional<QVariantList> row = ReadPersonColumns(columns, by, key);
    if (!row)
        return;
    auto value = [&row](int i) { return row->at(i); };
    const int n = columns.size() - 4;
    for (int i = 0; i < n; ++i) {
        // a date the row does not hold leaves the editor as it is
        const QWidget* editor = m_fields->Editor(columns.at(i));
        if (qobject_cast<const TDateEdit*>(editor) && VariantToText(value(i)).trimmed().isEmpty())
            continue;
        m_fields->SetValue(columns.at(i), value(i));
    }
    edtJYSYZH->setText(value(n).toString());
    edtLDSCH->setText(value(n + 1).toString());
    if (!asLookUp) {
        m_photo->SetStored(m_fields->Value(QStringLiteral("Photo")).toByteArray());
        cmbArchNeed->setCurrentText(value(n + 2).toString());
        LoadArchMaterials(value(n + 3).toString());
    }
    if (Line(QStringLiteral("edtWorkAge"))->text().trimmed().isEmpty())
        Line(QStringLiteral("edtWorkAge"))->setText(QStringLiteral("0"));
    for (const char* book : {"cmbAgedBookState", "cmbMediBookState"}) {
        QComboBox* c = Combo(QLatin1String(book));
        const QString v = c->currentText();
        c->setEnabled(v != QStringLiteral("已领取") && v != QStringLiteral("已写本"));
    }
    const QString arch = Combo(QStringLiteral("cmbArchState"))->currentText();
    Combo(QStringLiteral("cmbArchState"))
        ->setEnabled(arch != QStringLiteral("已新建") && arch != QStringLiteral("已调转") && arch != QStringLiteral("已转出"));
    Combo(QStringLiteral("cmbArchType"))->setEnabled(Combo(QStringLiteral("cmbArchType"))->currentText() != ArchTypeFormal);
}

void TfrmPersonAdd::LoadPersonRecord()
{
    bool ok = false;
    const qlonglong id = edtID->text().trimmed().toLongLong(&ok);
    if (ok)
        fillFromRow(TPersonKey::ID, id, false);
}

bool TfrmPersonAdd::LoadFromRecruitment(const QString& code)
{
    const std::optional<QVariantList> row = ReadRecruitedApplicant(PrsCode18(code));
    if (!row)
        return false;
    hint(QStringLiteral("从人才中介中调入人员信息"));
    for (int i = 0; i < kRecruitmentColumns.size(); ++i)
        m_fields->SetValue(kRecruitmentColumns.at(i), row->at(i));
    return true;
}

bool TfrmPersonAdd::LoadPersonByIDCard(const QString& code)
{
    if (!PersonCodeStored(PrsCode18(code)))
        return false;
    // the entry state, the person code and the placement stay the opener's
    fillFromRow(TPersonKey::PrsCode, PrsCode18(code), true);
    return true;
}

void TfrmPersonAdd::edtPrsCodeExit()
{
    const QString code = Line(QStringLiteral("edtPrsCode"))->text().trimmed();
    if (code.isEmpty())
        return;
    const bool sized = code.size() == 15 || code.size() == 18;
    if (sized)
        setDate(QStringLiteral("edtBirthday"), PrsBirthday(code));
    if (!LoadFromRecruitment(code))
        LoadPersonByIDCard(code);
    if (sized)
        Combo(QStringLiteral("cmbSex"))->setCurrentText(PrsSex(code, Combo(QStringLiteral("cmbSex"))->currentText()));
}

void TfrmPersonAdd::btnCreateLSPrsCOdeClick()
{
    const QString code = NextTempPrsCode();
    if (!code.isEmpty())
        Line(QStringLiteral("edtPrsCode"))->setText(code);
}

void TfrmPersonAdd::btnSelectUnitClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->bbSelect->setVisible(true);
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        Line(QStringLiteral("edtUnitID"))->setText(dlg->UnitID());
        Line(QStringLiteral("edtUnitName"))->setText(dlg->UnitName());
    }
    delete dlg;
}

bool TfrmPersonAdd::buildRecord(TPersonInfo& p)
{
    ReadValues(p, m_fields->Gather());
    const QString workAge = Line(QStringLiteral("edtWorkAge"))->text().trimmed();
    bool ok = true;
    p.WorkAge = workAge.isEmpty() ? 0 : workAge.toInt(&ok);
    if (!ok) {
        hint(QStringLiteral("工龄必须是整数！"));
        Line(QStringLiteral("edtWorkAge"))->setFocus();
        return false;
    }
    p.PrsCode = PrsCode18(p.PrsCode.trimmed());
    p.ArchNeed = Combo(QStringLiteral("cmbArchState"))->currentText();
    p.ImagePath = edtImagePath->text().trimmed();
    p.PrsState = PrsStateOnJob;
    p.PrsIntState = edtPrsIntState->text().trimmed().isEmpty() ? QStringLiteral("2") : edtPrsIntState->text().trimmed();
    return true;
}

void TfrmPersonAdd::tbSaveClick()
{
    const QString name = Line(QStringLiteral("edtPrsName"))->text().trimmed();
    const QString code = Line(QStringLiteral("edtPrsCode"))->text().trimmed();
    if (name.isEmpty())
        return hint(QStringLiteral("人员姓名不能为空"));
    if (code.isEmpty())
        return hint(QStringLiteral("身份证号不能为空"));
    if (!CheckPrsCode(code).isEmpty())
        return hint(CheckPrsCode(code));
    if (Line(QStringLiteral("edtUnitName"))->text().trimmed().isEmpty())
        return hint(QStringLiteral("所属单位不能为空"));
    if (const TFieldDesc* bad = m_fields->Validate()) {
        Q_UNUSED(bad);
        return;
    }
    TPersonInfo p;
    if (!buildRecord(p))
        return;
    if (!edtID->text().trimmed().isEmpty()) {
        p.PrsID = edtPrsID->text().trimmed();
        if (!UpdatePersonInfo(p, edtID->text().trimmed()))
            return;   // the writer has said why; the entry stays
        emit TPersonNotifier::Instance().personsSaved();
        accept();
        return;
    }
    bool ok = false;
    if (PrsCodeTaken(code, &ok) || !ok) {
        MsgBox(QStringLiteral("系统中存在与此相同的身份证号！不能继续？"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    p.PrsID = NextPrsID();
    if (p.PrsID.isEmpty() || !InsertPersonInfo(p))
        return;
    emit TPersonNotifier::Instance().personsSaved();
    if (chkContinue->isVisible() && chkContinue->isChecked()) {
        ClearEntry();
        cxPageControl1->setCurrentIndex(0);
        Line(QStringLiteral("edtPrsName"))->setFocus();
        return;
    }
    accept();
}

void TfrmPersonAdd::ClearEntry()
{
    static const QStringList keep = {
        QStringLiteral("UnitID"),      QStringLiteral("UnitName"),          QStringLiteral("DeptName"),
        QStringLiteral("SubUnitName"), QStringLiteral("Duty"),              QStringLiteral("WorkStation"),
        QStringLiteral("Laborform"),   QStringLiteral("SendDate"),          QStringLiteral("ContractType"),
        QStringLiteral("ContractBeginDate"), QStringLiteral("ContractEndDate"), QStringLiteral("WorkAge"),
        QStringLiteral("WorkPhone"),   QStringLiteral("UnitA01Code"),       QStringLiteral("CustomType"),
        QStringLiteral("ID"),          QStringLiteral("PrsID"),             QStringLiteral("PrsIntState")};
    for (const TFieldDesc& f : m_fields->Fields())
        if (!keep.contains(f.column, Qt::CaseInsensitive))
            m_fields->SetValue(f.column, QVariant());
    for (int i = 13; i <= 18; ++i)
        Line(QStringLiteral("edtzdy%1").arg(i))->setText(QStringLiteral("0"));
    edtJYSYZH->clear();
    edtLDSCH->clear();
    // the next person brings a photo of his own
    m_photo->Forget();
}

void FillArchTypeTree(QTreeWidget* tvArch)
{
    tvArch->clear();
    const std::vector<TArchTypeRow> rows = ArchTypeRows();
    // depth first from the top, siblings in their order
    std::function<void(QTreeWidgetItem*, const QString&, int)> add = [&](QTreeWidgetItem* parent, const QString& super, int depth) {
        if (depth > 20)
            return;
        for (const TArchTypeRow& r : rows) {
            if (r.super != super)
                continue;
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvArch);
            item->setText(0, r.id);
            item->setText(1, r.name);
            item->setCheckState(2, r.on ? Qt::Checked : Qt::Unchecked);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setText(4, r.super);
            add(item, r.id, depth + 1);
        }
    };
    add(nullptr, QStringLiteral("0"), 0);
    tvArch->expandAll();
}

void TfrmPersonAdd::LoadArchTypeTree() { FillArchTypeTree(tvArch); }

void TfrmPersonAdd::LoadArchMaterials(const QString& prsId)
{
    tvArched->clear();
    for (const QVariantList& row : ArchMaterialRows(prsId)) {
        auto* item = new QTreeWidgetItem(tvArched);
        for (int c = 0; c < 11; ++c)
            item->setText(c, VariantToText(row.at(c)));
        item->setCheckState(2, row.at(2).toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        item->setText(2, QString());
        item->setCheckState(7, row.at(7).toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        item->setText(7, QString());
        if (item->text(3).isEmpty())
            item->setText(3, QStringLiteral("正常"));
    }
}

void TfrmPersonAdd::tbArchSaveClick()
{
    TPersonInfo p;
    // the archive page's own fields; the movement clerks are not entered here
    ReadValues(p, m_fields->Gather(),
               {QStringLiteral("ArchCode"), QStringLiteral("ArchType"), QStringLiteral("ArchPlace"), QStringLiteral("boolArch"),
                QStringLiteral("ArchDate"), QStringLiteral("boolZR"), QStringLiteral("ZRDate"), QStringLiteral("ZRUnitName"),
                QStringLiteral("boolXJ"), QStringLiteral("XJDate"), QStringLiteral("boolLH"), QStringLiteral("LHDate"),
                QStringLiteral("LHPlace"), QStringLiteral("ArchManage"), QStringLiteral("ArchOrgin"),
                QStringLiteral("archremark")});
    p.JYSYZH = edtJYSYZH->text();
    p.LDSCH = edtLDSCH->text();
    p.ArchNeed = cmbArchNeed->currentText();
    std::vector<TArchMaterial> ticked;
    tvArch->setCurrentItem(nullptr);   // commits a pending remark edit
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->checkState(2) == Qt::Checked)
            ticked.push_back({item->text(0), item->text(1), item->text(4), item->text(3)});
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i)
        walk(tvArch->topLevelItem(i));
    QString error;
    if (SaveArchiveUpdate(p, edtID->text().trimmed(), edtPrsID->text().trimmed(), ticked, &error) < 0) {
        if (!error.isEmpty())
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;   // nothing written; the dialog stays with its entries
    }
    emit TPersonNotifier::Instance().personsSaved();
    accept();
}

void TfrmPersonAdd::tbCloseClick() { reject(); }

/*
 * Builds the display pages for a selected person: values, photo, insurance and archive materials.
 * TPersonInfoTabs registers its editors and check boxes in two maps keyed by column, and ShowRow
 * walks those maps to copy one row of a list into them. TPersonArchPage works on demand instead:
 * SetPerson only remembers the person and empties the tree, and Load fills it when the button is
 * clicked or a deletion has been tried. PrepareMaterialTree gives a tree its delete action, which
 * the caller connects.
 */
#include "clients/windows/person_info_tabs.h"

#include "clients/logic/person_details.h"
#include "clients/windows/person_photo.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/record_panel.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/rights_log.h"
#include "foundation/schema_text.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

using namespace prsdetails;

namespace {

// A page of the person's values, two columns of label and field, in the order given.
QWidget* infoPage(QTabWidget* pages, int at, const QString& name, const QString& caption,
                  std::initializer_list<TRecordPanel::Field> fields, QHash<QString, QLineEdit*>& lines)
{
    // The page's editors join the map shared by all pages. Inserting replaces an equal key, so a
    // column placed on two pages would be filled on the later one only.
    auto* page = new TRecordPanel(name, fields, QStringLiteral("info"));
    lines.insert(page->Lines());
    pages->insertTab(at, page, caption);
    return page;
}

}  // namespace

void AddHiddenTab(QTabWidget* pages, const QString& name, const QString& caption)
{
    // The hidden page still takes up an index, which matters to code that counts tabs.
    pages->setTabVisible(pages->addTab(NewNamed<QWidget>(name, pages), caption), false);
}

// Inserts four neighbouring pages, at `at` to `at` + 3, in rising order so that each lands on its
// intended index. Tabs that stood there before move four places to the right.
TPersonInfoTabs::TPersonInfoTabs(QTabWidget* pages, int at, QObject* parent) : QObject(parent)
{
    m_first = infoPage(pages, at, QStringLiteral("tsBaseInfo"), QStringLiteral("基本信息"),
                       {{"PrsName", "姓名"}, {"PrsID", "编号"}, {"PrsCode", "身份证号"}, {"Sex", "性别"},
                        {"Birthday", "出生日期"}, {"PrsAge", "年龄"}, {"Nation", "民族"}, {"Native", "籍贯"},
                        {"HKKind", "户籍性质"}, {"HKAddress", "户口所在地"}, {"boolMarry", "婚姻状况"},
                        {"boolChild", "生育情况"}, {"PrsStatus", "个人身份"}, {"PolityVisage", "政治面貌"},
                        {"HighestEdu", "最终学历"}, {"SpecName", "所学专业"}, {"GraduteSchool", "毕业学校"},
                        {"GraduteDate", "毕业日期"}, {"FromPrsName", "曾用名"}, {"PrsState", "员工状态"}},
                       m_lines);
    m_photo = new TPersonPhoto(pages, m_first, this);
    // The two label and field pairs take grid columns 0 to 3, so the photo goes into column 4 and
    // spans six rows. The cast is unchecked and holds only as long as TRecordPanel lays itself out
    // with a QGridLayout.
    static_cast<QGridLayout*>(m_first->layout())->addWidget(m_photo->Label(), 0, 4, 6, 1);
    infoPage(pages, at + 1, QStringLiteral("tsWorkInfo"), QStringLiteral("工作信息"),
             {{"UnitName", "派往单位"}, {"SubUnitName", "二级单位"}, {"DeptName", "所在部门"}, {"Duty", "职务"},
              {"UnitPrsID", "工号"}, {"SpecWork", "工种"}, {"WorkStation", "工作岗位"}, {"Laborform", "用工形式"},
              {"PrsType", "人员类型"}, {"CustomType", "客户类型"}, {"ContractType", "合同类型"},
              {"ContractBeginDate", "合同起始"}, {"ContractEndDate", "合同结束"}, {"SendDate", "派遣时间"},
              {"WorkDate", "参工日期"}, {"WorkAge", "工龄"}, {"FromUnitName", "原单位"}, {"ManageFee", "服务费"}},
             m_lines);
    infoPage(pages, at + 2, QStringLiteral("tsOtherInfo"), QStringLiteral("辅助信息"),
             {{"HomeAddress", "家庭住址"}, {"Address", "通讯地址"}, {"Post", "邮政编码"}, {"Mobile", "移动电话"},
              {"HomePhone", "家庭电话"}, {"WorkPhone", "办公电话"}, {"Email", "Email"}, {"BankName", "开户行"},
              {"BankAccount", "银行账号"}, {"ArchCode", "档案编号"}, {"ArchNeed", "档案状态"}, {"ArchType", "档案性质"},
              {"JYSYZH", "就业证号"}, {"LDSCH", "劳动手册"}, {"AgedBookState", "养老本状态"},
              {"MediBookState", "医保卡状态"}, {"Remark", "备注"}},
             m_lines);
    auto* insure = NewNamed<QWidget>(QStringLiteral("tsInsureInfo"));
    auto* grid = new QGridLayout(insure);
    int row = 0;
    for (const QString& kind : InsureKinds()) {
        auto* flag = NewNamed<QCheckBox>(QStringLiteral("infobool") + kind, GetInsureName(kind), insure);
        // Ignoring the mouse and the focus makes the box display only without greying it as
        // disabling would. setChecked still works on it.
        flag->setAttribute(Qt::WA_TransparentForMouseEvents);
        flag->setFocusPolicy(Qt::NoFocus);
        // The keys are the column names in lower case, while the object names keep the kind as
        // given: for A01 the keys are boola01 and ina01date, the editor's name infoinA01Date.
        m_flags.insert(QStringLiteral("bool") + kind.toLower(), flag);
        auto* date = NewNamed<QLineEdit>(QStringLiteral("infoin%1Date").arg(kind), insure);
        date->setReadOnly(true);
        m_lines.insert(QStringLiteral("in%1date").arg(kind.toLower()), date);
        grid->addWidget(flag, row, 0);
        grid->addWidget(new QLabel(QStringLiteral("参加时间"), insure), row, 1);
        grid->addWidget(date, row, 2);
        // Only this kind has a pause flag, in a fourth column that stays empty in the other rows.
        if (kind == QLatin1String("A01")) {
            auto* pause = NewNamed<QCheckBox>(QStringLiteral("infoBoolA01Pause"), QStringLiteral("暂停"), insure);
            pause->setAttribute(Qt::WA_TransparentForMouseEvents);
            pause->setFocusPolicy(Qt::NoFocus);
            m_flags.insert(QStringLiteral("boola01pause"), pause);
            grid->addWidget(pause, row, 3);
        }
        ++row;
    }
    // The row below the last kind and the column after the last widget take up the spare room,
    // which keeps the lines packed at the top left.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(4, 1);
    pages->insertTab(at + 3, insure, QStringLiteral("保险信息"));
}

QLabel* TPersonInfoTabs::Photo() const { return m_photo->Label(); }

void TPersonInfoTabs::ReloadPhoto()
{
    m_photo->Reload();
}

// A null or inactive list and a row outside it are no errors: they follow the same path and blank
// every editor, box and the photo, so nothing of the previous person stays.
void TPersonInfoTabs::ShowRow(const TQueryDataSet* list, int row)
{
    const bool shown = list && list->Active() && row >= 0 && row < list->rowCount();
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
        it.value()->setText(shown ? VariantToText(list->Value(row, it.key())) : QString());
    // Only a text of exactly "1", after trimming, ticks the box. "0", an empty value or "true"
    // leaves it clear.
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it)
        it.value()->setChecked(shown && list->Value(row, it.key()).toString().trimmed() == QLatin1String("1"));
    // The photo goes by the ID column, not by the PrsID shown on the first page. An invalid
    // variant stands for no person.
    m_photo->SetPerson(shown ? list->Value(row, QStringLiteral("ID")) : QVariant());
}

// ---- 档案信息 ----------------------------------------------------------------------------

QAction* PrepareMaterialTree(QTreeWidget* tree, const QString& deleteName)
{
    PrepareMaterialPopup(tree);
    // With this policy Qt builds the context menu from the tree's own actions, so adding the
    // action below is all the menu needs.
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(QStringLiteral("删除"), tree);
    remove->setObjectName(deleteName);
    // Decided once, when the tree is built. DeleteCurrent asks for the right again at the time of
    // the deletion.
    remove->setVisible(HasAdminFlag());
    tree->addAction(remove);
    return remove;
}

TPersonArchPage::TPersonArchPage(Kind kind, QTabWidget* pages, int at, QObject* parent) : QObject(parent), m_kind(kind)
{
    auto* page = NewNamed<QWidget>(QStringLiteral("tsArchInfo"));
    auto* layout = new QVBoxLayout(page);
    cxPopupEdit1 = NewNamed<QToolButton>(QStringLiteral("cxPopupEdit1"), page);
    cxPopupEdit1->setText(QStringLiteral("档案信息"));
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), page);
    // Only this kind gets a delete action. For the other, actDelete stays null, and DeleteCurrent
    // relies on that to do nothing.
    if (kind == Kind::TopLevelDetails) {
        actDelete = PrepareMaterialTree(tvArch, QStringLiteral("actArchDelete"));
        connect(actDelete, &QAction::triggered, this, [this] { DeleteCurrent(); });
    } else {
        tvArch->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("存在")});
    }
    tvArch->setColumnHidden(0, true);
    layout->addWidget(cxPopupEdit1);
    layout->addWidget(tvArch, 1);
    pages->insertTab(at, page, QStringLiteral("档案信息"));
    connect(cxPopupEdit1, &QToolButton::clicked, this, [this] { Load(); });
}

// The old tree is emptied at once so that it can't be taken for the new person's; the new one is
// read only on Load.
void TPersonArchPage::SetPerson(const QString& prsId)
{
    m_prsId = prsId;
    tvArch->clear();
}

void TPersonArchPage::Load()
{
    // Runs before m_prsId is read, so a hook that calls SetPerson takes effect in this same load.
    if (beforeLoad)
        beforeLoad();
    // Cleared ahead of the test, so a missing person leaves an empty tree and a repeated load adds
    // no second copy.
    tvArch->clear();
    if (m_prsId.isEmpty())
        return;
    if (m_kind == Kind::TopLevelDetails)
        return LoadPrsArchMaterials(tvArch, m_prsId, TMaterialTicks::Marks);
    // every material below its parent, the top level under '0', each once
    const std::vector<TPersonMaterial> rows = PersonMaterials(m_prsId, false);
    // Keys, rows and items share one index, and the slots refer to it.
    std::vector<TTreeKey> keys;
    keys.reserve(rows.size());
    for (const TPersonMaterial& m : rows)
        keys.push_back({m.typeId, m.superTypeId});
    std::vector<QTreeWidgetItem*> items(rows.size(), nullptr);
    // A parent's slot has to come before those of its children, because its item is looked up in
    // `items`. If row 0 belongs below row 1, the slots must be row 1 with a negative parent, then
    // row 0 with parent 1. In the reverse order the lookup would give null and the item would hang
    // outside the tree.
    for (const TTreeSlot& slot : MaterialTreeSlots(keys)) {
        const TPersonMaterial& m = rows[slot.row];
        auto* item = slot.parent < 0 ? new QTreeWidgetItem(tvArch) : new QTreeWidgetItem(items[size_t(slot.parent)]);
        items[slot.row] = item;
        item->setText(0, m.typeId);
        item->setText(1, m.typeName);
        item->setText(2, m.present ? QStringLiteral("√") : QString());
    }
    tvArch->expandAll();
}

void TPersonArchPage::DeleteCurrent()
{
    QTreeWidgetItem* item = tvArch->currentItem();
    // Checked again here, since the action can be triggered with no material selected.
    if (!actDelete || !HasAdminFlag() || !item)
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    // Column 10 of the item holds the id of the material as text. Trees filled row by row in Load
    // have no such column, and the actDelete test above keeps them out.
    if (!DeletePersonMaterial(item->text(10).toLongLong(), &error))
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    // Reloads after a failure too, so the tree shows what is stored and not what was attempted.
    Load();
}

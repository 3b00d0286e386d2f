/*
 * Provides three windows on the table B_PrsAppJob: a searchable list of job seekers, the entry
 * window for one person, and the history of one ID number. The list turns its condition widgets
 * into SQL, opens the entry window for adding and editing, and requeries through the AfterSave
 * callback. In the entry window a number that was typed or read from a card is looked up first; if
 * the person is already stored, that record replaces what is on the screen. Saving passes the
 * field values, a newly read photo and the notes kept about the loaded record to SavePoolEntry.
 * The history window is reached through ShowPrsCodeHistory, which the list, the entry window and
 * the supplier import share.
 */
#include "recruitment/windows/prs_job_info.h"

#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/picture_check.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "recruitment/logic/talent_pool.h"
#include "recruitment/windows/big_picture.h"
#include "recruitment/windows/config_port.h"
#include "recruitment/windows/pool_conditions.h"
#include "recruitment/windows/prs_app_job_import.h"
#include "recruitment/windows/recruit_pickers.h"
#include "recruitment/windows/recruit_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

using namespace talentpool;

namespace prs_job_info {

// Shared by the list and the history window, so a change here shows in both. Columns made by
// hidden() are part of the grid but start with their visible flag off.
std::vector<TGridColumn> poolColumns()
{
    using C = TGridColumn;
    auto hidden = [](const char* f, const char* c) { return C{f, c, 80, C::Auto, -1, false}; };
    return {{"WorkStation", "应聘岗位", 90},  {"PrsName", "姓名", 70},        {"Sex", "性别", 40},
            {"PrsCode", "身份证号", 140},     {"age", "年龄", 40, C::Number, 0}, {"BoolMarry", "婚姻状况", 60},
            {"ImportCode", "输送批次", 90},   {"SendDate", "输送时间", 90, C::Date}, {"ArchName", "推荐供应商", 120},
            {"HighestEdu", "学历", 60},       hidden("LiveAddress", "本市地址"), {"HomePhone", "联系电话", 90},
            {"Mobile", "联系手机", 90},       {"Remark", "备注", 120},      hidden("Birthday", "出生日期"),
            hidden("Nation", "民族"),         hidden("PrsStatus", "个人身份"), {"HKKind", "户口性质", 70},
            hidden("HKAddress", "户口所在地"), hidden("PolityVisage", "政治面貌"), hidden("Native", "籍贯"),
            hidden("InsureCode", "社保号"),   hidden("WorkDate", "参加工作日期"), hidden("GraduteSchool", "毕业学校"),
            hidden("GraduteDate", "毕业时间"), {"SpecName", "所学专业", 80}, {"Email", "Email", 100},
            {"WorkHis", "工作经历", 120},     hidden("StudHis", "培训经历"), {"WorkDirection", "求职意向", 100},
            {"Features", "技术特点", 100},    {"ByTime", "登记时间", 90, C::Date}, {"ByOprName", "登记人员", 70}};
}

}  // namespace prs_job_info

using namespace prs_job_info;

// ---- the list ---------------------------------------------------------------

TfrmZPPrsJobInfo::TfrmZPPrsJobInfo(QWidget* parent) : TfrmListForm(parent) {}

void TfrmZPPrsJobInfo::FormCreate()
{
    // The base class has to set up Panel1, cxGrid and ADOQuery first, as the code below rearranges
    // them.
    TfrmListForm::FormCreate();
    // openOnShow is false because FormShow opens the data set itself with its own statement.
    Describe({.caption = QStringLiteral("人员求职管理"),
              .table = QStringLiteral("B_PrsAppJob"),
              .columns = poolColumns(),
              .hide = {QStringLiteral("bbPrint")},
              .actions = {{QStringLiteral("bbArchImport"), QStringLiteral("供应商推荐"), [this] { bbArchImportClick(); }}},
              .openOnShow = false});
    auto* side = NewNamed<QTabWidget>(QStringLiteral("cxPageSearch"), Panel1);
    auto* page = new QWidget;
    side->addTab(page, QStringLiteral("目标查找"));
    auto* form = new QFormLayout(page);
    edtWorkStation2 = NewDictCombo(QStringLiteral("edtWorkStation2"), QStringLiteral("工作岗位"), page);
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), page);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), page);
    edtArchID->hide();
    btnArchName = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), page);
    auto* arch = new QHBoxLayout;
    arch->addWidget(edtArchName, 1);
    arch->addWidget(btnArchName);
    edtImportCode = NewNamed<QLineEdit>(QStringLiteral("edtImportCode"), page);
    cmbEdu = NewDictCombo(QStringLiteral("cmbEdu"), QStringLiteral("学历要求"), page);
    cmbSex = NewDictCombo(QStringLiteral("cmbSex"), QStringLiteral("性别要求"), page);
    cmbSpec = NewDictCombo(QStringLiteral("cmbSpec"), QStringLiteral("专业要求"), page);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), page);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), page);
    cmbExper = NewDictCombo(QStringLiteral("cmbExper"), QStringLiteral("工作经验"), page);
    edtByFrom = NewDateEdit(QStringLiteral("edtByFrom"), page);
    edtByTo = NewDateEdit(QStringLiteral("edtByTo"), page);
    edtAgeFrom = NewNamed<QLineEdit>(QStringLiteral("edtAgeFrom"), page);
    edtAgeTo = NewNamed<QLineEdit>(QStringLiteral("edtAgeTo"), page);
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), page);
    btnSearch2 = NewButton(QStringLiteral("btnSearch2"), QStringLiteral("搜索"), page);
    btnClear = NewButton(QStringLiteral("btnClear"), QStringLiteral("清空"), page);
    form->addRow(QStringLiteral("应聘岗位"), edtWorkStation2);
    form->addRow(QStringLiteral("供应商"), arch);
    form->addRow(QStringLiteral("推荐批次"), edtImportCode);
    form->addRow(QStringLiteral("学历"), cmbEdu);
    form->addRow(QStringLiteral("性别"), cmbSex);
    form->addRow(QStringLiteral("专业要求"), cmbSpec);
    form->addRow(QStringLiteral("姓名"), edtPrsName);
    form->addRow(QStringLiteral("身份证号"), edtPrsCode);
    form->addRow(QStringLiteral("工作经验"), cmbExper);
    form->addRow(QStringLiteral("登记日期"), edtByFrom);
    form->addRow(QStringLiteral("至"), edtByTo);
    auto* ages = new QHBoxLayout;
    ages->addWidget(edtAgeFrom);
    ages->addWidget(new QLabel(QStringLiteral("至"), page));
    ages->addWidget(edtAgeTo);
    form->addRow(QStringLiteral("年龄范围"), ages);
    form->addRow(QStringLiteral("自定义"), FrameSingleSearch1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch2);
    buttons->addWidget(btnClear);
    form->addRow(buttons);
    // LoadQueryFields takes no argument, so the table has to be set before it is called.
    FrameSingleSearch1->FTableName = QStringLiteral("B_PrsAppJob");
    FrameSingleSearch1->LoadQueryFields();

    // the list and the current row's details with the photo below it
    auto* right = new QSplitter(Qt::Vertical);
    // Takes the grid out of the panel's layout without deleting it; adding it to the splitter then
    // gives it a new parent. The detail panel and `right` are created without a parent and get
    // theirs the same way.
    Panel1->layout()->removeWidget(cxGrid);
    right->addWidget(cxGrid);
    auto* detail = NewNamed<QWidget>(QStringLiteral("pnlDetail"));
    imgPhoto = BuildPhotoDetail(detail,
                                {{"PrsCode", "身份证号"}, {"PrsName", "姓名"}, {"Sex", "性别"}, {"age", "年龄"},
                                 {"Nation", "民族"}, {"WorkStation", "应聘岗位"}, {"Exper", "工作经验"},
                                 {"HKKind", "户口性质"}, {"SpecName", "所学专业"}, {"HighestEdu", "学历"},
                                 {"ArchName", "推荐供应商"}, {"HomePhone", "联系电话"}, {"Mobile", "联系手机"},
                                 {"BoolMarry", "婚姻状况"}},
                                2);
    right->addWidget(detail);
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Horizontal, Panel1);
    split->addWidget(side);
    split->addWidget(right);
    // Index 1 is the right side with grid and details; it gets the larger share when the window
    // grows.
    split->setStretchFactor(1, 3);
    // The cast relies on Panel1 having a QVBoxLayout, since QLayout itself has no addWidget with a
    // stretch factor.
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(split, 1);

    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnArchName, &QPushButton::clicked, this, [this] { PickSupplier(this, edtArchID, edtArchName); });
    // Fills the detail fields from the current row. The name of each field without its first three
    // characters is the column, so "dbeMobile" shows Mobile. Without a row or an active data set
    // the fields are emptied, which keeps the previous person from staying visible.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this, detail] {
        const int row = cxGrid->CurrentRow();
        for (QLineEdit* e : detail->findChildren<QLineEdit*>())
            e->setText(row >= 0 && ADOQuery->Active() ? VariantToText(ADOQuery->Value(row, e->objectName().mid(3))) : QString());
        showPhoto();
    });
    connect(cxGrid, &TDataGrid::rowActivated, this, [this] {
        if (cxGrid->View()->currentIndex().column() == cxGrid->ColumnByField(QStringLiteral("PrsCode")))
            PrsCodeButtonClick();
    });
}

// Opens the data set with EmptyListSQL after the base class has run; people are fetched when a
// search replaces this statement.
void TfrmZPPrsJobInfo::FormShow()
{
    TfrmListForm::FormShow();
    const SqlFragment f = EmptyListSQL();
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

// The photo is not among the list's columns, so it is fetched by ID with a query of its own
// whenever the current row changes. Without a row an empty picture is shown.
void TfrmZPPrsJobInfo::showPhoto()
{
    const int row = cxGrid->CurrentRow();
    ShowPhoto(imgPhoto, row >= 0 && ADOQuery->Active() ? GetValue(QStringLiteral("select Photo from B_PrsAppJob where ID=?"),
                                                                    {ADOQuery->Value(row, QStringLiteral("ID"))})
                                                               .toByteArray()
                                                         : QByteArray());
}

// Builds the statement from the fixed conditions, the age range and the custom condition. If the
// custom condition or the ages are rejected it returns before SetSQL, so the list keeps its former
// result.
void TfrmZPPrsJobInfo::btnSearch2Click()
{
    // "1=1" is a neutral condition: joined to others with AND it changes nothing, so the fragment
    // is valid SQL even if the frame adds nothing.
    SqlFragment frame{QStringLiteral("1=1"), {}};
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    TPoolQuery q;
    ReadPoolConditions(*this, edtByFrom, edtByTo, q);
    // The ages are read here because ReadPoolConditions doesn't cover them. They go in as text,
    // and SearchSQL returns false when they aren't whole numbers.
    q.ageFrom = edtAgeFrom->text();
    q.ageTo = edtAgeTo->text();
    SqlFragment f;
    if (!SearchSQL(q, frame, &f)) {
        MsgBox(QStringLiteral("年龄范围必须是整数！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

void TfrmZPPrsJobInfo::btnClearClick()
{
    ClearPoolConditions(*this, edtByFrom, edtByTo);
    FrameSingleSearch1->Clear();
}

// An empty key opens the window for a new person. The setup lambda installs the callback that
// refreshes this list after a save.
void TfrmZPPrsJobInfo::bbAddClick()
{
    OpenEntry<TfrmZPPrsJobInfoMainten>(this, QStringLiteral("人员求职添加"), QVariant(), [this](TfrmZPPrsJobInfoMainten& f) {
        f.AfterSave = [this] { RequeryKeepingRecNo(this); };
    });
}

void TfrmZPPrsJobInfo::bbEditClick()
{
    // Without an open data set, a record and a current row there is no key to edit, so the click
    // does nothing.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || cxGrid->CurrentRow() < 0)
        return;
    OpenEntry<TfrmZPPrsJobInfoMainten>(this, QStringLiteral("人员求职修改"), CurrentKey(), [this](TfrmZPPrsJobInfoMainten& f) {
        f.AfterSave = [this] { RequeryKeepingRecNo(this); };
    });
}

void TfrmZPPrsJobInfo::bbArchImportClick()
{
    std::unique_ptr<TfrmZPPrsAppJobImport> dlg(NewForm<TfrmZPPrsAppJobImport>(this));
    // The callback runs while ExecDialog is still active, so both this list and the dialog exist
    // at that time. The list is requeried only if its data set is open.
    dlg->AfterSave = [this] {
        if (ADOQuery->Active())
            ADOQuery->Requery();
    };
    ExecDialog(dlg.get());
}

void TfrmZPPrsJobInfo::PrsCodeButtonClick()
{
    const int row = cxGrid->CurrentRow();
    if (row >= 0 && ADOQuery->Active())
        ShowPrsCodeHistory(this, ADOQuery->Value(row, QStringLiteral("PrsCode")).toString().trimmed());
}

// ---- the edit window ----------------------------------------------------------

TfrmZPPrsJobInfoMainten::TfrmZPPrsJobInfoMainten(QWidget* parent) : TfrmEntryForm(parent)
{
    setWindowTitle(QStringLiteral("人员求职添加"));
    using namespace fd;
    // Creates the editors by description, so the Editor() calls further down have to come after
    // it. The Photo field is marked as not stored: it serves for display, and a new photo reaches
    // the save through m_cardPhoto.
    DescribeEntry(
        QStringLiteral("B_PrsAppJob"),
        {Text("PrsCode", "edtPrsCode", "身份证号").With({.control = "btnPrsCode", .caption = "...", .clicked = [this] {
                                                             edtPrsCodeButtonClick();
                                                         }}),
         Text("PrsName", "edtPrsName", "姓名"), EditDictField("Sex", "cmbSex", "性别", "性别要求"),
         Date("Birthday", "edtBirthday", "出生日期"), Text("Nation", "edtNation", "民族"),
         EditDictField("BoolMarry", "cmbboolMarry", "婚姻状况", "婚姻状况"), EditDictField("HKKind", "cmbHKKind", "户口性质", "户口性质"),
         Text("Native", "edtNative", "籍贯"), Text("LiveAddress", "edtLiveAddress", "本市地址"),
         Text("HomePhone", "edtHomePhone", "联系电话"), Text("Mobile", "edtMobile", "联系手机"),
         Text("Email", "edtEmail", "电子邮件"), EditDictField("HighestEdu", "cmbHighestEdu", "学历", "学历要求"),
         EditDictField("SpecName", "cmbSpecName", "专业", "专业要求"),
         EditDictField("WorkStation", "edtWorkStation", "应聘岗位", "工作岗位"),
         EditDictField("Exper", "cmbExper", "工作经验", "工作经验"), Memo("WorkHis", "edtWorkHis", "工作经历"),
         Text("WorkDirection", "edtWorkDirection", "求职意向"), Memo("Features", "edtFeatures", "技术特点"),
         Text("Remark", "edtRemark", "备注"),
         Text("ArchName", "edtArchName", "推荐供应商").With({.control = "btnArchName", .caption = "...", .clicked = [this] {
                                                                  edtArchNameButtonClick();
                                                              }}),
         Text("ArchID", "edtArchID").Hidden(),
         Text("ImportCode", "edtImportCode", "推荐批次").With({.control = "btnImportCode", .caption = "生成", .clicked = [this] {
                                                                   edtImportCodeButtonClick();
                                                               }}),
         Date("SendDate", "edtSendDate", "输送日期"), Text("Port", "edtPort", "签发机关"), Text("Effect", "edtEffect", "有效期"),
         TFieldDesc{.column = "Photo", .control = "imgPhoto", .kind = TEditorKind::Picture, .stored = false, .aside = true}});
    // These columns describe the vacancy and the batch rather than the person. ArchID and ArchName
    // are listed together because the hidden ID has to match the name.
    FKeepOnContinue = {QStringLiteral("WorkStation"), QStringLiteral("Exper"), QStringLiteral("ArchID"),
                       QStringLiteral("ArchName"), QStringLiteral("ImportCode"), QStringLiteral("SendDate")};
    FFirstField = QStringLiteral("PrsCode");
    imgPhoto = Editor<QLabel>(QStringLiteral("imgPhoto"));
    imgPhoto->hide();
    // The driver receives this button, and its caption is tested before ReadClick runs. A click
    // while it shows 读卡 hides the photo, so the former picture isn't visible during the new read.
    bbRead = AddToolItem(dxBarManager1, QStringLiteral("bbRead"), QStringLiteral("读卡"), true, [this] {
        if (bbRead->text() == QStringLiteral("读卡"))
            imgPhoto->hide();
        reader->ReadClick();
    });
    bbSet = AddToolItem(dxBarManager1, QStringLiteral("bbSet"), QStringLiteral("设置"), true, [this] { reader->SetClick(); });
    // Moves both buttons in front of bbExit. removeAction only takes an action off the toolbar and
    // doesn't delete it, so it can be inserted again.
    dxBarManager1->removeAction(bbRead);
    dxBarManager1->removeAction(bbSet);
    dxBarManager1->insertAction(bbExit, bbRead);
    dxBarManager1->insertAction(bbExit, bbSet);
    stbMain = NewNamed<QStatusBar>(QStringLiteral("stbMain"), this);
    FormLayout()->addWidget(stbMain);
    reader = new TCardReadDriver(this, bbRead, bbSet, stbMain);
    connect(reader, &TCardReadDriver::passDone, this, [this](const TCardPass& pass) { CardPassDone(pass); });
    reader->TestLibraries();
    auto* code = Editor<QLineEdit>(QStringLiteral("edtPrsCode"));
    // editingFinished comes when the user presses Enter or leaves the field, not at each character
    // and not when code sets the text. That is why CardPassDone calls LookUpNumber itself.
    connect(code, &QLineEdit::editingFinished, this, [this] { edtPrsCodeExit(); });
    auto* arch = Editor<QLineEdit>(QStringLiteral("edtArchName"));
    // Emptying the name also empties the hidden ArchID, so no supplier ID remains behind a blank
    // name. textChanged also fires when code sets the text.
    connect(arch, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            Fields()->SetValue(QStringLiteral("ArchID"), QString());
    });
}

void TfrmZPPrsJobInfoMainten::showEvent(QShowEvent* event)
{
    TfrmEntryForm::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. They are skipped so that the port test and the date default aren't repeated.
    if (event->spontaneous())
        return;
    reader->TestPort();
    // The server date is a default for a new record with no date yet; an existing record or a date
    // already present is left alone.
    if (!Editing() && Fields()->Value(QStringLiteral("SendDate")).toString().isEmpty())
        Fields()->SetValue(QStringLiteral("SendDate"), GetServerDate());
}

void TfrmZPPrsJobInfoMainten::FormClose(TCloseAction& action)
{
    TfrmEntryForm::FormClose(action);
    // The base class can turn action into caNone to keep the window open, so the reader is
    // finished only when the window really closes.
    if (action != TCloseAction::caNone)
        reader->Finish();
}

// Puts a stored record on the screen and notes what was loaded. LoadRecord and LookUpNumber both
// come through here, so the two ways of loading leave the same state apart from m_loadedByNumber,
// which each of them sets afterwards.
void TfrmZPPrsJobInfoMainten::showRow(const QHash<QString, QString>& row, const QByteArray& photo)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // The ID goes to edtID below. An empty stored Birthday is skipped so that it doesn't wipe
        // the date that edtPrsCodeExit has just derived from the number or that came from the
        // card.
        if (it.key() == QLatin1String("ID") || (it.key() == QLatin1String("Birthday") && it.value().isEmpty()))
            continue;
        Fields()->SetValue(it.key(), it.value());
    }
    edtID->setText(row.value(QStringLiteral("ID")));
    Fields()->SetValue(QStringLiteral("Photo"), photo);
    imgPhoto->setVisible(!photo.isEmpty());
    // The photo shown now is the stored one, so no new photo is waiting to be saved.
    m_cardPhoto.clear();
    // The batch is passed along at the save, and the number in the form given by IDCardKey18 lets
    // LookUpNumber recognize the record already on the screen.
    m_loadedBatch = row.value(QStringLiteral("ImportCode"));
    m_loadedCode = IDCardKey18(row.value(QStringLiteral("PrsCode")).trimmed());
}

void TfrmZPPrsJobInfoMainten::LoadRecord()
{
    TfrmEntryForm::LoadRecord();
    QByteArray photo;
    const QHash<QString, QString> row = ReadRow(edtID->text().trimmed().toLongLong(), &photo);
    if (!row.isEmpty())
        showRow(row, photo);
    // The record was opened by its key, not found through an ID number. MarkUnmodified comes last
    // so that filling the fields doesn't count as a change by the user.
    m_loadedByNumber = false;
    MarkUnmodified();
}

// Besides the fields, the notes about the last person are reset. A leftover m_cardPhoto would
// otherwise be handed over with the next person.
void TfrmZPPrsJobInfoMainten::ClearEntry()
{
    TfrmEntryForm::ClearEntry();
    imgPhoto->hide();
    m_cardPhoto.clear();
    m_loadedBatch.clear();
    m_loadedCode.clear();
    m_loadedByNumber = false;
}

// Looks for a stored person with this number and switches the window to that record. True means
// that the fields were replaced; false means that they are as before.
bool TfrmZPPrsJobInfoMainten::LookUpNumber(const QString& code)
{
    // The number of the record on the screen is not looked up again; without this test, leaving
    // the field unchanged could bring up the message and reload the record over unsaved edits.
    if (!edtID->text().trimmed().isEmpty() && IDCardKey18(code.trimmed()) == m_loadedCode)
        return false;
    const QVariant id = FindByNumber(code);
    if (!id.isValid() || id.isNull())
        return false;
    MsgBox(QStringLiteral("当前身份证号的人员已经在系统中存在！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    QByteArray photo;
    showRow(ReadRow(id, &photo), photo);
    // Remembered for the save, where SaveFields passes it on with the batch that showRow noted.
    m_loadedByNumber = true;
    return true;
}

// Derives the birthday from the number, then looks the number up. A 15-digit number has a
// two-digit year at position 6: "800512" gives "1980-05-12". An 18-digit number has four:
// "19800512" gives the same date. Other lengths leave Birthday alone.
void TfrmZPPrsJobInfoMainten::edtPrsCodeExit()
{
    const QString code = Editor<QLineEdit>(QStringLiteral("edtPrsCode"))->text().trimmed();
    if (code.size() == 15)
        Fields()->SetValue(QStringLiteral("Birthday"),
                           QStringLiteral("19") + code.mid(6, 2) + QLatin1Char('-') + code.mid(8, 2) + QLatin1Char('-') + code.mid(10, 2));
    else if (code.size() == 18)
        Fields()->SetValue(QStringLiteral("Birthday"),
                           code.mid(6, 4) + QLatin1Char('-') + code.mid(10, 2) + QLatin1Char('-') + code.mid(12, 2));
    // Comes after the derived birthday, so a birthday in a stored record replaces it.
    if (!code.isEmpty())
        LookUpNumber(code);
}

void TfrmZPPrsJobInfoMainten::edtImportCodeButtonClick()
{
    Fields()->SetValue(QStringLiteral("ImportCode"), GetBillCode(QStringLiteral("ArchImportCode")));
}

void TfrmZPPrsJobInfoMainten::edtArchNameButtonClick()
{
    PickSupplier(this, Editor<QLineEdit>(QStringLiteral("edtArchID")), Editor<QLineEdit>(QStringLiteral("edtArchName")));
}

void TfrmZPPrsJobInfoMainten::edtPrsCodeButtonClick()
{
    ShowPrsCodeHistory(this, Editor<QLineEdit>(QStringLiteral("edtPrsCode"))->text());
}

// A pass can bring the fields, the photo or both, so each part has its own flag. The card fields
// are written first and the photo is handled last, and this order matters when the person is
// already stored.
void TfrmZPPrsJobInfoMainten::CardPassDone(const TCardPass& pass)
{
    if (pass.fieldsRead) {
        const TCardBaseMsg& c = pass.card;
        Fields()->SetValue(QStringLiteral("PrsName"), c.name);
        Fields()->SetValue(QStringLiteral("Sex"), c.sex);
        Fields()->SetValue(QStringLiteral("Nation"), c.nation);
        Fields()->SetValue(QStringLiteral("Birthday"), c.birthday);
        Fields()->SetValue(QStringLiteral("LiveAddress"), c.address);
        Fields()->SetValue(QStringLiteral("PrsCode"), c.code);
        Fields()->SetValue(QStringLiteral("Port"), c.authority);
        Fields()->SetValue(QStringLiteral("Effect"), c.Validity());
        if (const QString birthday = CardBirthdayWarning(c); !birthday.isEmpty())
            MsgBox(birthday, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        if (!c.code.isEmpty()) {
            // This is a warning only; the data stays in the window and the lookup follows.
            if (GetAgeByIDCard(c.code) < MinWorkAge)
                MsgBox(QStringLiteral("身份证号为%1的人员年龄小于16周岁，请注意！").arg(c.code), QStringLiteral("警告"),
                       MB_OK | MB_ICONEXCLAMATION);
            // Replaces the card values with those of the stored record if there is one. It also
            // clears m_cardPhoto through showRow, so it has to run before the new photo is set
            // below.
            LookUpNumber(c.code);
        }
    }
    if (!pass.photoDecoded)
        return;
    // Code 1 means that the picture was decoded. With another code, or with a file that
    // PictureFileProblem objects to, the fields read so far stay and PassHandled isn't reached.
    if (pass.photoCode != 1) {
        MsgBox(CardDll::PhotoResultText(pass.photoCode), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QByteArray bytes;
    const QString problem = PictureFileProblem(pass.bitmapFile, &bytes);
    if (!problem.isEmpty()) {
        MsgBox(problem, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Two copies serve two purposes: m_cardPhoto is what SaveFields passes on, while the Photo
    // field only shows the picture.
    m_cardPhoto = bytes;
    Fields()->SetValue(QStringLiteral("Photo"), bytes);
    imgPhoto->show();
    stbMain->showMessage(QStringLiteral("读卡信息成功"));
    reader->PassHandled(true);
}

// Collects the entry and leaves checking and writing to SavePoolEntry. Returning false reports
// that nothing was accepted, and the typed values stay on the screen for correction.
bool TfrmZPPrsJobInfoMainten::SaveFields(const TRecordValues& values, const QString& key)
{
    TPoolEntry e;
    for (const QString& c : EntryColumns())
        e.values.insert(c, values.value(c).toString());
    // Empty unless a card photo was taken since the record was loaded, cleared or last saved.
    e.photo = m_cardPhoto;
    e.id = key;
    e.loadedBatch = m_loadedBatch;
    e.loadedByNumber = m_loadedByNumber;
    const TPoolOutcome out = SavePoolEntry(e);
    if (!out.ok) {
        if (out.clearBatch)
            Fields()->SetValue(QStringLiteral("ImportCode"), QString());
        MsgBox(out.message, out.caption,
               MB_OK | (out.caption == QStringLiteral("警告") ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
        // The outcome names the column at fault, and the focus goes to its editor if there is one.
        if (QWidget* w = Fields()->Editor(out.field))
            w->setFocus();
        return false;
    }
    // Dropped only after success, so a second attempt after a refused save still carries the
    // photo.
    m_cardPhoto.clear();
    return true;
}

// ---- the history ------------------------------------------------------------

TfrmPrsCodeBasic::TfrmPrsCodeBasic(QWidget* parent) : TfrmBaseForm(parent)
{
    resize(900, 500);
    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), this);
    // The grid is bound here, but the statement comes from ShowPrsCodeHistory, which opens the
    // data set before the window is shown.
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetColumns(poolColumns());
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    FormLayout()->addWidget(cxGrid, 1);
    pnlDetail = NewNamed<QWidget>(QStringLiteral("pnlDetail"), this);
    imgPhoto = BuildPhotoDetail(pnlDetail, SeekerDetailFields(), 3);
    FormLayout()->addWidget(pnlDetail);
    btnClose = NewButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    FormLayout()->addWidget(btnClose, 0, Qt::AlignRight);
    connect(btnClose, &QPushButton::clicked, this, [this] { Close(); });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetail(); });
}

void TfrmPrsCodeBasic::showDetail()
{
    const int row = cxGrid->CurrentRow();
    // The row is also compared with the row count, so a current row beyond the loaded data clears
    // the panel instead of being read.
    const bool shown = row >= 0 && ADOQuery->Active() && row < ADOQuery->rowCount();
    for (QLineEdit* e : pnlDetail->findChildren<QLineEdit*>())
        e->setText(shown ? VariantToText(ADOQuery->Value(row, e->objectName().mid(3))) : QString());
    ShowPhoto(imgPhoto, shown ? GetValue(QStringLiteral("select Photo from B_PrsAppJob where ID=?"),
                                         {ADOQuery->Value(row, QStringLiteral("ID"))})
                                    .toByteArray()
                              : QByteArray());
}

// Shows the stored entries for one number in a modal window. A blank number returns without
// opening it, so callers needn't check for that. The data is loaded before ExecDialog, and the
// window is destroyed when the function ends.
void ShowPrsCodeHistory(QWidget* parent, const QString& code)
{
    if (code.trimmed().isEmpty())
        return;
    std::unique_ptr<TfrmPrsCodeBasic> dlg(NewForm<TfrmPrsCodeBasic>(parent));
    const SqlFragment f = HistorySQL(code.trimmed());
    dlg->ADOQuery->SetSQL(f.sql, f.params);
    dlg->ADOQuery->Open();
    dlg->SetCaption(QStringLiteral("身份证号为：%1的人才库历史信息").arg(code.trimmed()));
    ExecDialog(dlg.get());
}

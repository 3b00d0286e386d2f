/*
 * Edits, saves and prints two kinds of letter for people found in a list: an introduction letter
 * and a wage transfer letter. TLetterFrame is the paper form; it maps column names to edits and
 * converts between them and a TLetter, while its two subclasses only lay out their lines and
 * defaults. TfrmLetterWindow holds the shared flow: search, load or propose the letter of the
 * current row, show it, then save or print. Its subclasses create the matching frame in the
 * constructor, and the introduction window also adds a worker or cadre type. The frame remembers
 * the id and person of the letter last shown, and save and print depend on them.
 */
#include "archives/windows/prs_arch_out_xin.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/message_box.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using archletters::TLetter;
using archletters::TLetterKind;

// ---- the letter forms ----

TLetterFrame::TLetterFrame(TLetterKind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    // The subclasses add their lines to the paper frame, not to this widget. AddLine casts the
    // layout of m_body without a check, so that layout has to remain a QVBoxLayout.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* paper = new QFrame(this);
    paper->setFrameShape(QFrame::Box);
    outer->addWidget(paper);
    m_body = paper;
    auto* lines = new QVBoxLayout(paper);
    lines->setSpacing(4);
}

// Builds one line of the form from left to right. An item may have a label, a field or both; a
// field gets a widget name for Field and a column name under which Value and SetValue find it. A
// column should appear once per form, since a second insert would replace the first edit in the
// map.
void TLetterFrame::AddLine(const std::vector<TItem>& items, Qt::Alignment align)
{
    auto* row = new QHBoxLayout;
    // The stretch goes on the side that should stay empty: right alignment gets one in front, left
    // alignment one behind, and centring gets both.
    if (align & (Qt::AlignRight | Qt::AlignHCenter))
        row->addStretch(1);
    for (const TItem& item : items) {
        if (!item.label.isEmpty())
            row->addWidget(new QLabel(item.label, m_body));
        if (item.name.isEmpty())
            continue;
        auto* field = NewNamed<QLineEdit>(item.name, m_body);
        if (item.width > 0)
            field->setFixedWidth(item.width);
        // A fixed width goes with stretch 0; fields without a width take stretch 1 and share the
        // space that is left.
        row->addWidget(field, item.width > 0 ? 0 : 1);
        m_fields.insert(item.column, field);
    }
    if (align & (Qt::AlignLeft | Qt::AlignHCenter))
        row->addStretch(1);
    static_cast<QVBoxLayout*>(m_body->layout())->addLayout(row);
}

// Looks up by widget name, such as edtcode, whereas Value and SetValue take the column, here code.
// An unknown name gives null, and the constructors use the result unchecked, so the line with that
// field must be added first.
QLineEdit* TLetterFrame::Field(const QString& name) const { return m_body->findChild<QLineEdit*>(name); }

QString TLetterFrame::Value(const QString& column) const
{
    // The remark is a multi-line editor kept outside m_fields. On a form without one, the column
    // goes through the map like any other, and a column without an edit reads as empty text.
    if (m_memo && column == QLatin1String("remark"))
        return m_memo->toPlainText();
    QLineEdit* e = m_fields.value(column);
    return e ? e->text() : QString();
}

void TLetterFrame::SetValue(const QString& column, const QString& value)
{
    // A column that has no edit is ignored without notice, so a misspelt name shows up only as a
    // field that stays unchanged.
    if (m_memo && column == QLatin1String("remark"))
        m_memo->setPlainText(value);
    else if (QLineEdit* e = m_fields.value(column))
        e->setText(value);
}

void TLetterFrame::ShowLetter(const TLetter& letter)
{
    // Kept whole, though Letter later takes only id and prsId from it; those two have no edit on
    // the paper.
    m_shown = letter;
    for (const QString& c : archletters::LetterTextColumns(m_kind))
        SetValue(c, letter.value(c));
    for (const QString& c : archletters::LetterDateColumns(m_kind)) {
        const archletters::TDateParts p = letter.dates.value(c);
        // A date is spread over three edits whose columns carry a suffix: bydate fills bydate.y,
        // bydate.m and bydate.d.
        SetValue(c + QStringLiteral(".y"), p.year);
        SetValue(c + QStringLiteral(".m"), p.month);
        SetValue(c + QStringLiteral(".d"), p.day);
    }
}

// The reverse of ShowLetter: texts and date parts come from the edits, the identity from the
// letter last shown. The parts are passed on as typed; whether they form a date is left to
// SaveLetter, which can answer BadDate.
TLetter TLetterFrame::Letter() const
{
    TLetter l;
    l.id = m_shown.id;
    l.prsId = m_shown.prsId;
    for (const QString& c : archletters::LetterTextColumns(m_kind))
        l.text.insert(c, Value(c));
    for (const QString& c : archletters::LetterDateColumns(m_kind))
        l.dates.insert(c, {Value(c + QStringLiteral(".y")), Value(c + QStringLiteral(".m")), Value(c + QStringLiteral(".d"))});
    return l;
}

TFramexin::TFramexin(QWidget* parent) : TLetterFrame(TLetterKind::Intro, parent)
{
    setObjectName(QStringLiteral("Framexin1"));
    AddLine({{.name = "edttitle", .column = "title", .width = 320}}, Qt::AlignHCenter);
    Field(QStringLiteral("edttitle"))->setAlignment(Qt::AlignCenter);
    AddLine({{.label = "【", .name = "edtyear", .column = "yearid", .width = 50},
             {.label = "】字第", .name = "edtcode", .column = "code", .width = 50},
             {.label = "号"}},
            Qt::AlignRight);
    // Read-only stops typing, but SetValue can still write the code, so ShowLetter keeps working.
    Field(QStringLiteral("edtcode"))->setReadOnly(true);
    AddLine({{.name = "edtunit", .column = "junit", .width = 260}});
    AddLine({{.label = "兹介绍", .name = "edtprsname", .column = "name", .width = 80},
             {.label = "同志等", .name = "edtrs", .column = "prscount", .width = 40},
             {.label = "名到", .name = "edttounit", .column = "tounit"},
             {.label = "贵处"}});
    AddLine({{.label = "工作，请接洽。"}});
    AddLine({{.name = "edtbyyear", .column = "bydate.y", .width = 50},
             {.label = "年", .name = "edtbymonth", .column = "bydate.m", .width = 30},
             {.label = "月", .name = "edtday", .column = "bydate.d", .width = 30},
             {.label = "日"}},
            Qt::AlignRight);
    AddLine({{.label = "（附名单）"}});
    auto* header = new QHBoxLayout;
    for (const char* caption : {"姓名", "性别", "原工作部门", "原职务", "级别"})
        header->addWidget(new QLabel(QString::fromUtf8(caption), m_body), 1);
    static_cast<QVBoxLayout*>(m_body->layout())->addLayout(header);
    // Four lines for accompanying people: i = 1 gives edtname1 to edtgrade1 with the columns name1
    // to grade1. The widget and column stems differ in places, as with edtunit1 and yuunit1. No
    // width is set, so the five fields share the line evenly, as the header labels above do.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        AddLine({{.name = "edtname" + n, .column = "name" + n},
                 {.name = "edtsex" + n, .column = "sex" + n},
                 {.name = "edtunit" + n, .column = "yuunit" + n},
                 {.name = "edtduty" + n, .column = "yuduty" + n},
                 {.name = "edtgrade" + n, .column = "grade" + n}});
    }
    AddLine({{.label = "附记  调动原因：", .name = "edtddyy", .column = "ddyy"},
             {.label = "档案材料：", .name = "edtdacl", .column = "dacl"},
             {.label = "工资转移证：", .name = "edtgzzy", .column = "gzzyz"}});
    auto* remarkRow = new QHBoxLayout;
    remarkRow->addWidget(new QLabel(QStringLiteral("备注"), m_body));
    // Made by hand because AddLine creates single-line edits only. Setting m_memo is what sends
    // the remark column here in Value and SetValue.
    m_memo = NewNamed<QPlainTextEdit>(QStringLiteral("edtremark"), m_body);
    m_memo->setMaximumHeight(60);
    remarkRow->addWidget(m_memo, 1);
    static_cast<QVBoxLayout*>(m_body->layout())->addLayout(remarkRow);
    AddLine({{.label = "限", .name = "edtbdyear", .column = "bddate.y", .width = 50},
             {.label = "年", .name = "edtbdmonth", .column = "bddate.m", .width = 30},
             {.label = "月", .name = "edtbdday", .column = "bddate.d", .width = 30},
             {.label = "日前报到"}},
            Qt::AlignRight);
    AddLine({{.name = "edttype", .column = "type", .width = 60}});
    // Hidden but still in m_fields, so the type travels with the letter: the window's type box
    // writes it through SetValue and Value can read it back.
    Field(QStringLiteral("edttype"))->hide();
    // the design defaults
    SetValue(QStringLiteral("junit"), QStringLiteral("省 人 才："));
    // The defaults come after the lines because SetValue skips columns without an edit. They last
    // until ShowLetter overwrites them.
    SetValue(QStringLiteral("prscount"), QStringLiteral("壹"));
    for (const char* y : {"bydate.y", "bddate.y"})
        SetValue(QLatin1String(y), QStringLiteral("2007"));
    for (const char* md : {"bydate.m", "bydate.d", "bddate.m", "bddate.d"})
        SetValue(QLatin1String(md), QStringLiteral("06"));
    SetValue(QStringLiteral("yearid"), QStringLiteral("2007"));
    SetValue(QStringLiteral("code"), QStringLiteral("0000"));
}

TFrameGZZY::TFrameGZZY(QWidget* parent) : TLetterFrame(TLetterKind::Wage, parent)
{
    setObjectName(QStringLiteral("FrameGZZY1"));
    // The heading is a plain label here, unlike the introduction letter's, so it has no column and
    // cannot be edited.
    AddLine({{.label = "工 资 转 移 介 绍 信"}}, Qt::AlignHCenter);
    AddLine({{.label = "【", .name = "edtyear", .column = "yearid", .width = 50},
             {.label = "】劳字第", .name = "edtcode", .column = "code", .width = 50},
             {.label = "号"}},
            Qt::AlignRight);
    Field(QStringLiteral("edtcode"))->setReadOnly(true);
    AddLine({{.label = "原 单 位", .name = "edtoldunit", .column = "oldunit"}});
    AddLine({{.label = "调往单位", .name = "edtnewunit", .column = "newunit"}});
    AddLine({{.label = "姓名", .name = "edtname", .column = "name"},
             {.label = "性别", .name = "edtsex", .column = "sex", .width = 50},
             {.label = "职务(工种)", .name = "edtduty", .column = "duty"}});
    AddLine({{.label = "产业类型", .name = "edtcytype", .column = "ctype"},
             {.label = "企业类型", .name = "edtunittype", .column = "utype"}});
    AddLine({{.label = "标 准 工 资    等级工资：等 级", .name = "edtgrade", .column = "grade"},
             {.label = "岗位技能工资：技能等级", .name = "edtjngrade", .column = "jngrade"}});
    AddLine({{.label = "工资额", .name = "edtgradegz", .column = "gradegz"},
             {.label = "元  工资额", .name = "edtjngz", .column = "jngz"},
             {.label = "元  工资额", .name = "edtjngradegz", .column = "jngradegz"},
             {.label = "元"}});
    AddLine({{.label = "工资发至", .name = "edtffyear", .column = "ffdate.y", .width = 50},
             {.label = "年", .name = "edtffmonth", .column = "ffdate.m", .width = 30},
             {.label = "月", .name = "edtffday", .column = "ffdate.d", .width = 30},
             {.label = "日 止"}});
    AddLine({{.label = "经办人：", .name = "edtbyname", .column = "byname", .width = 100},
             {.label = "签发机关(盖章) ", .name = "edtgaizh", .column = "gaizh"},
             {.name = "edtbyyear", .column = "bydate.y", .width = 50},
             {.label = "年", .name = "edtbymonth", .column = "bydate.m", .width = 30},
             {.label = "月", .name = "edtbyday", .column = "bydate.d", .width = 30},
             {.label = "日"}});
    // The three amounts start as ".00" and not blank; ShowLetter replaces them for the columns it
    // covers.
    for (const char* amount : {"gradegz", "jngz", "jngradegz"})
        SetValue(QLatin1String(amount), QStringLiteral(".00"));
}

// ---- the windows ----

TfrmLetterWindow::TfrmLetterWindow(TLetterKind kind, QWidget* parent) : TfrmSearchForm(parent), m_kind(kind) {}

// Adapts the general search form to a list with a letter beside it. m_frame must exist by now,
// since it is placed in the layout below; the subclasses see to that in their constructors.
void TfrmLetterWindow::FormCreate()
{
    TfrmSearchForm::FormCreate();
    SetCaption(archletters::LetterCaption(m_kind));
    bbSave->setVisible(true);
    bbSaveAs->setVisible(false);
    using F = TQuickFilter;
    std::vector<TQuickFilter> filters = {
        {.name = "edtUnitName", .caption = "单位名称", .kind = F::Unit, .readOnly = true, .buttonCaption = "...",
         .onButton = [this] { pickUnit(); }},
        {.name = "edtprsname", .caption = "姓名"}};
    // A derived window appends its own conditions here, which has to happen before the panel is
    // built from the list.
    AddFilters(filters);
    m_filters = new TFilterPanel(QStringLiteral("pnlFilter"), filters, Panel2);
    Panel2->setMinimumHeight(41);
    // QWIDGETSIZE_MAX lifts the upper limit on height, so the panel can grow when there are more
    // filters.
    Panel2->setMaximumHeight(QWIDGETSIZE_MAX);
    (new QVBoxLayout(Panel2))->addWidget(m_filters);
    Panel2->layout()->setContentsMargins(0, 0, 0, 0);
    // one page: the persons above their letter
    cxPageControl1->removeTab(cxPageControl1->indexOf(cxTabSheet2));
    cxPageControl1->setTabText(cxPageControl1->indexOf(cxTabSheet1), QStringLiteral("档案转出列表"));
    // removeTab takes the page out of the tab control but does not delete it, so it is hidden as
    // well.
    cxTabSheet2->hide();
    using C = TGridColumn;
    std::vector<TGridColumn> columns = {{"PrsName", "姓名", 80},
                                        {"Sex", "性别", 40},
                                        {"UnitName", "派遣单位", 180},
                                        {"DeptName", "服务部门", 120}};
    if (m_kind == TLetterKind::Intro)
        columns.push_back({"grgb", "类型", 60});
    // showCurrentLetter reads PrsID from the dataset to find the letter, so the query has to
    // supply it.
    columns.push_back({"PrsID", "个人编号", 70, C::Auto, -1, false});
    cxGrid->SetColumns(columns);
    // the list beside the letter, so that the page fits the main window
    if (auto* page = qobject_cast<QVBoxLayout*>(cxTabSheet1->layout())) {
        // The position is taken before the grid is removed, so the new row lands where the grid
        // was; if the grid was not directly in this layout, the row goes to the end. Equal
        // stretches split the width between list and letter.
        const int at = page->indexOf(cxGrid);
        page->removeWidget(cxGrid);
        auto* side = new QHBoxLayout;
        side->addWidget(cxGrid, 1);
        side->addWidget(m_frame, 1);
        page->insertLayout(at < 0 ? page->count() : at, side, 1);
    }
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showCurrentLetter(); });
}

void TfrmLetterWindow::FormShow()
{
    TfrmSearchForm::FormShow();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

archletters::TLetterFilter TfrmLetterWindow::Filter() const
{
    archletters::TLetterFilter f;
    // The company is filtered by the id editor that belongs to the name field; pickUnit fills and
    // clears the two together.
    f.unitId = m_filters->IdEditor(QStringLiteral("edtUnitName"))->text();
    f.prsName = m_filters->Value(QStringLiteral("edtprsname"));
    return f;
}

void TfrmLetterWindow::pickUnit()
{
    QLineEdit* id = m_filters->IdEditor(QStringLiteral("edtUnitName"));
    auto* name = m_filters->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    // Accepting with a current row takes over its id and name, accepting without one keeps the
    // previous company, and cancelling clears both, which is how the company condition is removed.
    if (ExecDialog(dlg) == QDialog::Accepted) {
        if (dlg->HasCurrentRow()) {
            id->setText(dlg->UnitID());
            name->setText(dlg->UnitName());
        }
    } else {
        id->clear();
        name->clear();
    }
    // The dialog is a child of this window and would otherwise stay until the window goes, one
    // more for every use of the button.
    delete dlg;
}

void TfrmLetterWindow::bbSearchClick()
{
    const SqlFragment q = archletters::LetterPersonsSql(m_kind, Filter());
    ADOQuery->SetSQL(q.sql, q.params);
    if (ADOQuery->Open() && !ADOQuery->IsEmpty()) {
        // The letter is also loaded directly because the row signal may stay silent when row 0
        // already was the current one.
        cxGrid->SetCurrentRow(0);
        showCurrentLetter();
    }
}

void TfrmLetterWindow::showCurrentLetter()
{
    const int row = cxGrid->CurrentRow();
    // With no row to show, the form keeps its present content.
    if (row < 0 || !ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const QString prsId = VariantToText(ADOQuery->Value(row, QStringLiteral("PrsID")));
    TLetter letter;
    QString error;
    // LoadLetter returns false in two cases that the error text tells apart: with text, reading
    // failed and the form is left as it was; without text, the person has no saved letter and a
    // proposed one is shown.
    if (!archletters::LoadLetter(m_kind, prsId, &letter, &error)) {
        if (!error.isEmpty()) {
            ReportSaveFailure(error);
            return;
        }
        letter = archletters::ProposeLetter(m_kind, prsId);
    }
    m_frame->ShowLetter(letter);
}

void TfrmLetterWindow::bbSaveClick()
{
    TLetter letter = m_frame->Letter();
    // No person means that no letter has been shown yet, so there is nothing to save.
    if (letter.prsId.isEmpty())
        return;
    // An id other than 0 marks a letter that is already stored, so overwriting it needs a yes.
    if (letter.id != 0) {
        const QString question = m_kind == TLetterKind::Intro ? QStringLiteral("此人员调动信息已经存在，是否修改了保存！")
                                                              : QStringLiteral("工资转移信已经存在，是否修改保存！");
        if (MsgBox(question, QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // Noted before SaveLetter, which gets the letter by pointer and may change its id; afterwards
    // a new letter could no longer be told from an old one.
    const bool added = letter.id == 0;
    QString message;
    switch (archletters::SaveLetter(m_kind, &letter, &message)) {
    case archletters::TLetterSave::Saved:
        // Showing the saved letter again also renews the id in the frame, which the next save or
        // print goes by.
        m_frame->ShowLetter(letter);
        if (added)
            MsgBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        break;
    case archletters::TLetterSave::BadDate:
    case archletters::TLetterSave::Stale:
        MsgBox(message, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        break;
    case archletters::TLetterSave::Failed:
        MsgBox(message, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        break;
    }
}

// Prints or designs from the stored row chosen by id, not from the edits, so changes that were not
// saved do not appear on paper.
void TfrmLetterWindow::print(bool design)
{
    const qint64 id = m_frame->Letter().id;
    TQueryDataSet row;
    const SqlFragment q = archletters::LetterPrintSql(m_kind, id);
    row.SetSQL(q.sql, q.params);
    // With id 0 the test ends before the query is opened, and both modes show a message. For a
    // stored letter whose row cannot be read, only printing shows one.
    if (id == 0 || !row.Open() || row.IsEmpty()) {
        if (design && id != 0)
            return;
        if (m_kind == TLetterKind::Intro)
            MsgBox(QStringLiteral("没有查询结果，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        else
            MsgBox(QStringLiteral("您还没有保存，请先保存！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    row.FetchAll();
    const QString name = archletters::LetterCaption(m_kind);
    TGridReport& g = GridReport();
    g.Load(name);
    // The report gets the address of a local dataset, so the pointer is good only until this
    // method returns.
    g.SetDataSet(&row);
    if (design) {
        g.DesignReport(this);
        // Comes after DesignReport, since there is no changed layout to store before it. The file
        // name is the letter caption, the same name that Load uses.
        SaveReportFile(name, QStringLiteral(".RLS"));
        return;
    }
    // A layout can be redesigned by the user and may lack this variable, so it is set only where
    // it exists.
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    g.ShowReport(this);
}

void TfrmLetterWindow::bbPrintClick() { print(false); }
void TfrmLetterWindow::pbbPrintViewClick() { print(false); }
void TfrmLetterWindow::pbbPrintCustomClick() { print(true); }

TfrmPrsArchOutXin::TfrmPrsArchOutXin(QWidget* parent) : TfrmLetterWindow(TLetterKind::Intro, parent)
{
    // Created in the constructor, so that m_frame is ready when FormCreate puts it beside the
    // list.
    Framexin1 = new TFramexin(this);
    m_frame = Framexin1;
}

void TfrmPrsArchOutXin::AddFilters(std::vector<TQuickFilter>& filters)
{
    filters.push_back({.name = "rgType", .caption = "类型：", .kind = TQuickFilter::Radios, .items = {"全部", "职工", "干部"},
                       .names = {"edtall", "edtgr", "edtgb"}});
}

void TfrmPrsArchOutXin::FormCreate()
{
    TfrmLetterWindow::FormCreate();
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("类型："), cxTabSheet1));
    edttype = NewNamed<QComboBox>(QStringLiteral("edttype"), cxTabSheet1);
    edttype->addItems({QStringLiteral("职工"), QStringLiteral("干部")});
    typeRow->addWidget(edttype);
    typeRow->addStretch(1);
    if (auto* page = qobject_cast<QVBoxLayout*>(cxTabSheet1->layout()))
        page->insertLayout(page->indexOf(Framexin1), typeRow);
    // textActivated fires only on a choice by the user, so setting the box from code does not
    // touch the letter. Choosing 干部 writes that type into the hidden field and replaces the title
    // with the one for it, including a title typed by hand; any other text counts as 职工.
    connect(edttype, &QComboBox::textActivated, this, [this](const QString& t) {
        const QString type = t == QStringLiteral("干部") ? QStringLiteral("干部") : QStringLiteral("职工");
        Framexin1->SetValue(QStringLiteral("type"), type);
        Framexin1->SetValue(QStringLiteral("title"), archletters::IntroTitleOf(type));
    });
}

archletters::TLetterFilter TfrmPrsArchOutXin::Filter() const
{
    // The base supplies company and name, and this adds the type. A value other than the two
    // captions, such as 全部, means All.
    archletters::TLetterFilter f = TfrmLetterWindow::Filter();
    const QString type = m_filters->Value(QStringLiteral("rgType"));
    f.type = type == QStringLiteral("职工")   ? archletters::TLetterFilter::Worker
             : type == QStringLiteral("干部") ? archletters::TLetterFilter::Cadre
                                              : archletters::TLetterFilter::All;
    return f;
}

TfrmPrsGZMoveXin::TfrmPrsGZMoveXin(QWidget* parent) : TfrmLetterWindow(TLetterKind::Wage, parent)
{
    // The wage window needs only its own frame; its filters, search, save and print are those of
    // the base class.
    FrameGZZY1 = new TFrameGZZY(this);
    m_frame = FrameGZZY1;
}

/*
 * Builds two search panels, one with a single condition and one with three, and turns what the
 * user picks into SQL fragments. The caller sets FTableName and calls LoadQueryFields, which fills
 * the field lists; picking a field then fills its operators and shows the editor that suits its
 * type. GetConditionClause reads the widgets, lets BuildFieldCondition write the fragment and
 * returns false when a number has to be corrected. A field list's index is also the index into
 * FQueryFields, so both must be filled together and in the same order. The two panels treat an
 * empty number and an unchosen field differently.
 */
#include "forms/search/search_frames.h"

#include "foundation/message_box.h"
#include "forms/base/date_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
QComboBox* fixedList(QWidget* parent, const QString& name, int width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(width);
    return c;
}

// Starts hidden and at today's date, so a new row shows just its text edit until a field calls for
// a date.
TDateEdit* dateEditor(QWidget* parent, const QString& name)
{
    auto* d = new TDateEdit(parent);
    d->setObjectName(name);
    d->setDate(QDate::currentDate());
    d->hide();
    return d;
}

// Any kind other than 1 and 2 shows the text edit, so one editor is visible whatever is passed.
void showOnly(int kind, QComboBox* list, TDateEdit* date, QLineEdit* edit)
{
    list->setVisible(kind == 1);
    date->setVisible(kind == 2);
    edit->setVisible(kind != 1 && kind != 2);
}
}  // namespace

// Returns true when a message was shown, which tells the caller to stop and put the focus back on
// the value. The other results pass silently with false.
bool ReportNumberProblem(TConditionResult result)
{
    if (result == TConditionResult::MissingNumber) {
        MsgBox(QStringLiteral("查询值不可以为空！请输入"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    if (result == TConditionResult::InvalidNumber) {
        MsgBox(QStringLiteral("查询值必须是数字！请重新输入"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    return false;
}

// ---- TFrameSingleSearch ---------------------------------------------------------------

TFrameSingleSearch::TFrameSingleSearch(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameSingleSearch"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Label9 = new QLabel(QStringLiteral("查 询："), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    cboField1 = fixedList(this, QStringLiteral("cboField1"), 100);
    cboOperate1 = fixedList(this, QStringLiteral("cboOperate1"), 80);
    Panel7 = new QFrame(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto* pl = new QHBoxLayout(Panel7);
    pl->setContentsMargins(0, 0, 0, 0);
    edtValue1 = new QLineEdit(Panel7);
    edtValue1->setObjectName(QStringLiteral("edtValue1"));
    DTP1 = dateEditor(Panel7, QStringLiteral("DTP1"));
    cboValue1 = fixedList(Panel7, QStringLiteral("cboValue1"), 60);
    cboValue1->addItems({QStringLiteral("T"), QStringLiteral("F")});
    // Filling an empty combo box selects its first item. Going back to -1 leaves the text empty,
    // which BuildFieldCondition takes as no choice; otherwise an untouched list would search for
    // T.
    cboValue1->setCurrentIndex(-1);
    cboValue1->hide();
    pl->addWidget(edtValue1);
    pl->addWidget(DTP1);
    pl->addWidget(cboValue1);
    lay->addWidget(Label9);
    lay->addWidget(cboField1);
    lay->addWidget(cboOperate1);
    lay->addWidget(Panel7, 1);
    // The signal also fires when code changes the index, so Clear reaches the handler and
    // LoadQueryFields has to block it.
    connect(cboField1, &QComboBox::currentIndexChanged, this, [this] { cboField1PropertiesChange(); });
}

void TFrameSingleSearch::LoadQueryFields()
{
    DTP1->setDate(QDate::currentDate());
    // the list is rebuilt, so a second call does not repeat the captions
    FQueryFields = ReadQueryFields(FTableName);
    // clear, the first addItem and the reset to -1 each can move the index. Blocked, they do not
    // run cboField1PropertiesChange on a half-filled list.
    const QSignalBlocker block(cboField1);
    cboField1->clear();
    for (const auto& row : FQueryFields)
        cboField1->addItem(row.Caption);
    cboField1->setCurrentIndex(-1);
}

void TFrameSingleSearch::ShowValueEditor(int kind)
{
    showOnly(kind, cboValue1, DTP1, edtValue1);
}

// Picking a "date" field lists =, >= and <=, preselects = and shows the date editor. Going from
// one field to another keeps the typed text; only the change to no field empties it.
void TFrameSingleSearch::cboField1PropertiesChange()
{
    const int i = cboField1->currentIndex();
    cboOperate1->clear();
    // An entry with an empty caption counts as no field, here and in GetConditionClause; the two
    // tests must stay alike.
    if (i < 0 || i >= int(FQueryFields.size()) || cboField1->currentText().isEmpty()) {
        edtValue1->clear();
        ShowValueEditor(3);
        return;
    }
    const QString type = FQueryFields[size_t(i)].Field.FieldType;
    cboOperate1->addItems(SingleFrameOperators(type));
    // An unknown type has no operators, so the index stays -1 and the empty operator text later
    // yields no condition.
    cboOperate1->setCurrentIndex(cboOperate1->count() ? 0 : -1);
    ShowValueEditor(ValueEditorKind(type));
}

void TFrameSingleSearch::Clear()
{
    // When a field was chosen this runs cboField1PropertiesChange, which also brings back the text
    // edit. With the index already at -1 no signal comes, so the lines below empty the rest
    // themselves. The date is left as it is.
    cboField1->setCurrentIndex(-1);
    cboOperate1->clear();
    cboValue1->setCurrentIndex(-1);
    edtValue1->clear();
}

// Has three outcomes for the clause: untouched when no field is chosen or a number is missing or
// wrong, the condition when there is one, and "1=1" when a field is chosen without a usable value.
// Only the number problems return false.
bool TFrameSingleSearch::GetConditionClause(SqlFragment& clause)
{
    const int i = cboField1->currentIndex();
    if (i < 0 || i >= int(FQueryFields.size()) || cboField1->currentText().isEmpty())
        return true;   // no field chosen: the caller's clause stays
    TConditionInput in;
    in.op = cboOperate1->currentText();
    in.text = edtValue1->text();
    in.date = DTP1->date();
    in.choice = cboValue1->currentText();
    SqlFragment c;
    const TConditionResult r = BuildFieldCondition(FQueryFields[size_t(i)].Field, in, c);
    if (ReportNumberProblem(r)) {
        edtValue1->setFocus();
        return false;
    }
    // "1=1" holds for every record, so a chosen field with an empty value replaces the caller's
    // earlier clause by one that filters nothing.
    if (r == TConditionResult::Condition && !c.sql.trimmed().isEmpty())
        clause = c;
    else
        clause = SqlFragment{QStringLiteral("1=1"), {}};
    return true;
}

// ---- TFrameMoreSearch -----------------------------------------------------------------

TFrameMoreSearch::TFrameMoreSearch(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameMoreSearch"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Panel11 = new QFrame(this);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    auto* grid = new QGridLayout(Panel11);
    const QString titles[3] = {QStringLiteral("条件一："), QStringLiteral("条件二："), QStringLiteral("条件三：")};
    // The arrays count from 0 but the object names from 1: k = 0 makes cboField1, cboOperate1 and
    // edtValue1. ShowValueEditor, FillConditionOperators and BuildConditionRow take the row number
    // from 1.
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        grid->addWidget(new QLabel(titles[k], Panel11), k, 0);
        cboField[k] = fixedList(Panel11, QStringLiteral("cboField") + n, 100);
        cboOperate[k] = fixedList(Panel11, QStringLiteral("cboOperate") + n, 80);
        auto* panel = new QFrame(Panel11);
        panel->setObjectName(QStringLiteral("pnlValue") + n);
        auto* pl = new QHBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        edtValue[k] = new QLineEdit(panel);
        edtValue[k]->setObjectName(QStringLiteral("edtValue") + n);
        DTP[k] = dateEditor(panel, QStringLiteral("DTP") + n);
        cboValue[k] = fixedList(panel, QStringLiteral("cboValue") + n, 60);
        cboValue[k]->addItems({QStringLiteral("True"), QStringLiteral("False")});
        // As in the single frame, -1 undoes the selection that filling the list makes, so no
        // choice is preset.
        cboValue[k]->setCurrentIndex(-1);
        cboValue[k]->hide();
        pl->addWidget(edtValue[k]);
        pl->addWidget(DTP[k]);
        pl->addWidget(cboValue[k]);
        grid->addWidget(cboField[k], k, 1);
        grid->addWidget(cboOperate[k], k, 2);
        grid->addWidget(panel, k, 3);
    }
    connect(cboField[0], &QComboBox::currentIndexChanged, this, [this] { cboField1PropertiesChange(); });
    connect(cboField[1], &QComboBox::currentIndexChanged, this, [this] { cboField2PropertiesChange(); });
    connect(cboField[2], &QComboBox::currentIndexChanged, this, [this] { cboField3PropertiesChange(); });

    Panel19 = new QFrame(this);
    Panel19->setObjectName(QStringLiteral("Panel19"));
    auto* logic = new QGridLayout(Panel19);
    logic->addWidget(new QLabel(QStringLiteral("子条件逻辑关系："), Panel19), 0, 0, 1, 2);
    logic->addWidget(new QLabel(QStringLiteral("条件一"), Panel19), 1, 0);
    cboLogic1 = fixedList(Panel19, QStringLiteral("cboLogic1"), 60);
    logic->addWidget(cboLogic1, 1, 1);
    logic->addWidget(new QLabel(QStringLiteral("条件二"), Panel19), 2, 0);
    cboLogic2 = fixedList(Panel19, QStringLiteral("cboLogic2"), 60);
    logic->addWidget(cboLogic2, 2, 1);
    logic->addWidget(new QLabel(QStringLiteral("条件三"), Panel19), 3, 0);
    // Unlike the value lists these start on an entry, "并且", so untouched rows are joined with and.
    for (QComboBox* c : {cboLogic1, cboLogic2}) {
        c->addItems({QStringLiteral("并且"), QStringLiteral("或者")});
        c->setCurrentIndex(0);
    }
    lay->addWidget(Panel11, 1);
    lay->addWidget(Panel19);
}

void TFrameMoreSearch::LoadQueryFields()
{
    for (TDateEdit* d : DTP)
        d->setDate(QDate::currentDate());
    FQueryFields = ReadQueryFields(FTableName);
    // All three lists get the same captions in the same order, so one FQueryFields serves every
    // row. The blocker lives for one pass and frees each list's signals before the next.
    for (QComboBox* c : cboField) {
        const QSignalBlocker block(c);
        c->clear();
        for (const auto& row : FQueryFields)
            c->addItem(row.Caption);
        c->setCurrentIndex(-1);
    }
}

void TFrameMoreSearch::ShowValueEditor(int row, int kind)
{
    if (row < 1 || row > 3)
        return;
    showOnly(kind, cboValue[row - 1], DTP[row - 1], edtValue[row - 1]);
}

// Works like the single frame's field change for one row, with the operators in the order of
// MoreFrameOperators. A row outside 1 to 3 is ignored, which keeps the array index k within 0 to
// 2.
void TFrameMoreSearch::FillConditionOperators(int row)
{
    if (row < 1 || row > 3)
        return;
    const int k = row - 1;
    const int i = cboField[k]->currentIndex();
    cboOperate[k]->clear();
    if (i < 0 || i >= int(FQueryFields.size()) || cboField[k]->currentText().isEmpty()) {
        edtValue[k]->clear();
        ShowValueEditor(row, 3);
        return;
    }
    const QString type = FQueryFields[size_t(i)].Field.FieldType;
    cboOperate[k]->addItems(MoreFrameOperators(type));
    cboOperate[k]->setCurrentIndex(cboOperate[k]->count() ? 0 : -1);
    ShowValueEditor(row, ValueEditorKind(type));
}

// False means a value that is not a number. A row without a field, or one out of range, returns
// true with an empty clause, which CombineConditionRows leaves out.
bool TFrameMoreSearch::BuildConditionRow(int row, SqlFragment& clause)
{
    clause = SqlFragment();
    if (row < 1 || row > 3)
        return true;
    const int k = row - 1;
    const int i = cboField[k]->currentIndex();
    if (i < 0 || i >= int(FQueryFields.size()) || cboField[k]->currentText().isEmpty())
        return true;
    TConditionInput in;
    in.op = cboOperate[k]->currentText();
    in.text = edtValue[k]->text();
    in.date = DTP[k]->date();
    in.choice = cboValue[k]->currentText();
    const TConditionResult r = BuildFieldCondition(FQueryFields[size_t(i)].Field, in, clause);
    // Only InvalidNumber is reported. An empty "number" value, which stops the single frame with a
    // message, just drops the row here, since a user may fill fewer than three.
    if (r == TConditionResult::InvalidNumber) {
        clause = SqlFragment();
        ReportNumberProblem(r);
        edtValue[k]->setFocus();
        return false;
    }
    if (r != TConditionResult::Condition)
        clause = SqlFragment();   // an empty number gives no condition, silently
    return true;
}

// A null list joins like an empty text, with " and ".
QString TFrameMoreSearch::LogicOperator(QComboBox* logic) const
{
    return LogicJoiner(logic ? logic->currentText() : QString());
}

bool TFrameMoreSearch::GetConditionClause(SqlFragment& clause)
{
    SqlFragment rows[3];
    bool ok = true;
    // The call stands before "&& ok" so that each row is built even after one has failed. Two
    // wrong numbers thus give two messages, and the focus ends on the later row.
    for (int k = 0; k < 3; ++k)
        ok = BuildConditionRow(k + 1, rows[k]) && ok;
    // Written even when the result is false, then without the wrong rows, so the caller must check
    // the return value before using it. With no row counted the clause is "1 =1 "; the caller's
    // earlier text is always replaced.
    clause = CombineConditionRows(rows, cboLogic1->currentText(), cboLogic2->currentText());
    return ok;
}

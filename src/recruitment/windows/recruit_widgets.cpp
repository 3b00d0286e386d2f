/*
 * Builds the small widgets the recruitment windows share: combos with a blank first entry, a name
 * field with its button, and a read-only detail panel with a photo. Dictionary combos are ordinary
 * list combos whose items come from GetDictValues. The panel's photo label is returned to the
 * caller, who fills it through ShowPhoto.
 */
#include "recruitment/windows/recruit_widgets.h"

#include "forms/base/named_widgets.h"
#include "foundation/lookups.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

QComboBox* NewDictCombo(const QString& name, const QString& type, QWidget* parent)
{
    return NewListCombo(name, GetDictValues(type), parent);
}

QComboBox* NewListCombo(const QString& name, const QStringList& items, QWidget* parent, bool editable)
{
    auto* c = NewNamed<QComboBox>(name, parent);
    c->setEditable(editable);
    // The blank entry comes first, so a new combo starts with empty text and no value chosen.
    c->addItem(QString());
    c->addItems(items);
    return c;
}

QHBoxLayout* NameWithPicker(QLineEdit* name, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(name, 1);
    row->addWidget(button);
    return row;
}

TFieldDesc EditDictField(const char* column, const char* control, const char* caption, const char* type)
{
    const QString dict = QString::fromUtf8(type);
    // The lambda keeps its own QString and reads the dictionary when it is called, not when the
    // field is described.
    return {.column = column,
            .control = control,
            .kind = TEditorKind::EditCombo,
            .caption = caption,
            .itemsFrom = [dict](const TFieldBinding&) { return QStringList{QString()} + GetDictValues(dict); }};
}

QLabel* BuildPhotoDetail(QWidget* detail, const std::vector<TDetailField>& fields, int perRow)
{
    auto* grid = new QGridLayout(detail);
    int i = 0;
    for (const auto& [column, caption] : fields) {
        auto* e = NewNamed<QLineEdit>(QStringLiteral("dbe") + QLatin1String(column), detail);
        e->setReadOnly(true);
        // A field takes two grid columns, label and editor. With perRow 4, field 5 lands in row 1,
        // columns 2 and 3. perRow must not be 0.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), detail), i / perRow, (i % perRow) * 2);
        grid->addWidget(e, i / perRow, (i % perRow) * 2 + 1);
        ++i;
    }
    auto* photo = NewNamed<QLabel>(QStringLiteral("imgPhoto"), detail);
    photo->setFixedSize(90, 110);
    photo->setFrameShape(QFrame::Box);
    // Stands right of the last editor column and spans five rows, so it does not stretch the
    // first.
    grid->addWidget(photo, 0, perRow * 2, 5, 1);
    return photo;
}

// The pool keeps one subject (SpecName): it is shown once, as 所学专业.
const std::vector<TDetailField>& SeekerDetailFields()
{
    static const std::vector<TDetailField> fields = {
        {"PrsCode", "身份证号"},   {"PrsName", "姓名"},         {"Sex", "性别"},          {"Birthday", "出生日期"},
        {"Nation", "民族"},        {"WorkStation", "应聘岗位"}, {"Exper", "工作经验"},    {"HKKind", "户口性质"},
        {"SpecName", "所学专业"},  {"HighestEdu", "学历"},      {"ArchName", "推荐供应商"},
        {"HomePhone", "联系电话"}, {"Mobile", "联系手机"},      {"Effect", "身份证期限"}};
    return fields;
}

void ShowPhoto(QLabel* label, const QByteArray& bytes)
{
    QPixmap pm;
    // Empty or undecodable bytes clear the label, so the previous person's photo does not stay. A
    // 180 by 110 image becomes 90 by 55.
    if (!bytes.isEmpty() && pm.loadFromData(bytes))
        label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio));
    else
        label->clear();
}

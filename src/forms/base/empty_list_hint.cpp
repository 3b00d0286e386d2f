#include "forms/base/empty_list_hint.h"

#include "foundation/lookups.h"

#include <QComboBox>

QString DictFillHint(const QString& dictType)
{
    return QStringLiteral("字典“%1”还没有内容，请在【系统维护 → 字典设置】中添加").arg(dictType);
}

QString InsureSubTypeFillHint()
{
    return QStringLiteral("还没有保险类型，请在【基础设置 → 保险参数设置 → 保险类型设置】中添加");
}

QString InsureSubTypeNameFillHint()
{
    return QStringLiteral("还没有保险子类型，请在【基础设置 → 保险参数设置 → 保险子类型设置】中添加");
}

QString LetterFillHint()
{
    return QStringLiteral("还没有证明信，请在【人员管理 → 证明信维护】中添加");
}

void ShowEmptyListHint(QComboBox* box, const QString& hint)
{
    if (!box || (hint.isEmpty() && box->placeholderText().isEmpty()))
        return;
    bool empty = true;
    for (int i = 0; i < box->count() && empty; ++i)
        empty = box->itemText(i).trimmed().isEmpty();
    const QString shown = empty ? hint : QString();
    // the hint never makes the list (and its window) need more room than the
    // list itself: it shows as far as the list reaches, whole in the tip
    if (!shown.isEmpty() && box->minimumWidth() == 0) {
        box->setPlaceholderText(QString());
        box->setMinimumWidth(box->minimumSizeHint().width());
    }
    if (box->placeholderText() != shown)
        box->setPlaceholderText(shown);
    if (empty) {
        box->setToolTip(hint);
        if (!box->isEditable() && box->currentIndex() >= 0)
            box->setCurrentIndex(-1);   // the hint shows while nothing is chosen
    } else if (box->toolTip() == hint) {
        box->setToolTip(QString());
    }
}

void FillDictCombo(QComboBox* box, const QString& dictType, bool blankFirst)
{
    if (!box)
        return;
    box->clear();
    if (blankFirst)
        box->addItem(QString());
    box->addItems(GetDictValues(dictType));
    box->setCurrentIndex(-1);
    ShowEmptyListHint(box, DictFillHint(dictType));
}

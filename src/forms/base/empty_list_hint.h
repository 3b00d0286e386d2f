#pragma once
#include <QString>

class QComboBox;

// A drop-down whose list a clerk fills elsewhere (a dictionary, the
// insurance sub-types, the letter templates) says where to fill it while
// the list is empty: a new database holds none of them.

// "字典“学历”还没有内容，请在【系统维护 → 字典设置】中添加"
QString DictFillHint(const QString& dictType);
// The insurance sub-types of a kind (保险类型设置).
QString InsureSubTypeFillHint();
// The sub-type names of a kind (保险子类型设置).
QString InsureSubTypeNameFillHint();
// The letter templates (证明信维护).
QString LetterFillHint();

// While the box holds no item other than blank ones it shows the hint in
// its place and as its tool tip; once it holds one, neither.
void ShowEmptyListHint(QComboBox* box, const QString& hint);
// Fills a box with the values of a dictionary type (a blank item first
// when asked), nothing chosen, and the dictionary's hint while it is empty.
void FillDictCombo(QComboBox* box, const QString& dictType, bool blankFirst = false);

#pragma once
#include "forms/base/field_binding.h"

#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The small widgets the recruitment windows' condition pages and dialogs are
// made of, under the names the windows give them.

// A drop-down of a dictionary type that takes typed text, its first item empty.
QComboBox* NewDictCombo(const QString& name, const QString& type, QWidget* parent);
// A drop-down of fixed items, its first item empty; `editable` takes typed text.
QComboBox* NewListCombo(const QString& name, const QStringList& items, QWidget* parent, bool editable = true);
// A name with its picker button beside it; the name takes the width.
QHBoxLayout* NameWithPicker(QLineEdit* name, QPushButton* button);
// A dialog field of a dictionary type that takes typed text, its first item empty.
TFieldDesc EditDictField(const char* column, const char* control, const char* caption, const char* type);

// A job seeker's detail beside his list: each column a read-only field named
// "dbe" + column under its caption, `perRow` caption and field pairs a row,
// and the photo ("imgPhoto", 90 by 110, framed) at their right over five
// rows. Returns the photo.
struct TDetailField {
    const char* column;
    const char* caption;
};
QLabel* BuildPhotoDetail(QWidget* detail, const std::vector<TDetailField>& fields, int perRow);
// The fields the pool query and the recommendation import show, in order.
const std::vector<TDetailField>& SeekerDetailFields();
// Shows the photo scaled into the label; no or unreadable bytes clear it.
void ShowPhoto(QLabel* label, const QByteArray& bytes);

#pragma once
#include "forms/base/field_binding.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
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

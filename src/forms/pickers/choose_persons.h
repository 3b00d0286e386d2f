#pragma once
// Choosing persons through the person picker, as the windows that add
// persons to a list do.
#include "foundation/statements.h"

#include <QStringList>

class QWidget;

// Shows the person picker over owner and gives the PrsIDs the clerk chose:
// the ticked rows, else the current row; none when the picker is cancelled.
// sql (with its values) replaces the picker's own statement when given.
QStringList ChoosePersons(QWidget* owner, const QString& sql = QString(), const SqlParams& params = {});

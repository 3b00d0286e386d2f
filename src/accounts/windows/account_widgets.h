#pragma once
#include "accounts/logic/settlement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <vector>

class QComboBox;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;
struct TGridColumn;
struct TGridSummary;

// The entry rows of the ledger and account dialogs: a caption and its
// editor (by the design's name) on a form page; hidden editors for the keys.
class TEntryLayout
{
public:
    explicit TEntryLayout(QWidget* page);
    QLineEdit* hidden(const QString& name);
    QLineEdit* line(const QString& name, const QString& caption, bool readOnly = false);
    QComboBox* combo(const QString& name, const QString& caption, bool editable, const QStringList& items);
    QCheckBox* check(const QString& name, const QString& caption);
    void pair(const QString& caption, QWidget* a, QWidget* b);
    void row(const QString& caption, QWidget* w);
    QLabel* lastLabel = nullptr;

private:
    QWidget* m_page;
    QFormLayout* m_form;
};

// The widgets side by side on one row (moved into it), left-aligned.
QWidget* RowOf(QWidget* parent, std::initializer_list<QWidget*> widgets);

// The settled rows of the ledger with their differences (收付标志 .. 操作日期)
// and the sums under them.
std::vector<TGridColumn> SettledRowColumns();
std::vector<TGridSummary> SettledRowSums();

// A money value as the dialogs show it ("1750.00"; empty for NULL).
QString MoneyText(const QVariant& value);

// Shows an outcome's message under "提示" (when it has one) and puts the
// cursor into the editor it names.
void ShowOutcome(QWidget* window, const settlement::Outcome& out);

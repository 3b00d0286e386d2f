#pragma once
#include "forms/base/search_form.h"
#include "forms/grid/data_grid.h"
#include "insurance/logic/medical_affairs.h"
#include "foundation/statements.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class TDateEdit;

// The base of the two medical-affairs query windows: the conditions
// (companies, filing dates, name, operator, medical number, state), the
// read-only result and its print data set.
class TfrmMediSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmMediSearch(QWidget* parent = nullptr);

    QLineEdit* edtUnitIDs = nullptr;     // hidden: the chosen companies' IDs joined by "/"
    QLineEdit* edtUnitNames = nullptr;
    QPushButton* btnSelectUnit = nullptr;
    TDateEdit* dtFrom = nullptr;
    TDateEdit* dtTo = nullptr;
    QLineEdit* edtPrsName = nullptr;
    QLineEdit* edtOprName = nullptr;
    QLineEdit* edtMediCode = nullptr;
    QRadioButton* rbState[4] = {};
    TQueryDataSet* PrintSet = nullptr;

    medical::Search Conditions() const;

public Q_SLOTS:
    void bbSearchClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;
    void bbSaveAsClick() override;
    virtual void btnSelectUnitClick();

protected:
    // The window's caption, its state captions and its result columns.
    void DescribeSearch(const QString& caption, const QStringList& states, const std::vector<TGridColumn>& columns);
    virtual QString ResultSql(const medical::Search& s, SqlParams* params, bool forPrint) const = 0;
    virtual void ResultRead() {}

private:
    void readPrintSet();
};

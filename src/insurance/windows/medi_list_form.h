#pragma once
#include "forms/base/list_form.h"
#include "foundation/statements.h"

#include <functional>
#include <initializer_list>

class QLineEdit;
class TDateEdit;
class QPushButton;

// What a medical-affairs list window is made of.
struct TMediListDescription {
    QString caption;                        // also its report layout's name
    QString table = QStringLiteral("B_MediZYBX");
    QString where;                          // the rows listed (a condition over the table's columns)
    QString order = QStringLiteral("Id");
    std::vector<TGridColumn> columns;
    QString numberCaption;                  // the caption of the person medical-number field
    bool scoped = false;                    // operator scope through GetChargeUnitsSQL
    TEditWrite editWrite = TEditWrite::OnRowLeave;
    std::vector<TListAction> actions;       // toolbar buttons, placed before 退出(&X)
    QString printCaption;                   // the print button; none when empty
    QString printLayout;                    // the layout printed; the caption when empty
    bool printsListed = true;               // prints the listed rows (else the ticked ones)
};

// The base of the medical-affairs list windows: the medical insurance kind
// from the system parameter, the filter panel (company, person medical
// number, 查询(&S)), the list over B_MediZYBX or B_MediSYJT, and printing
// through a named layout with the print drop-down (报表打印, 打印预览,
// 自定义打印, 初始化报表). A window whose kind parameter is no insurance
// kind says so and closes.
class TfrmMediListForm : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmMediListForm(QWidget* parent = nullptr);

    void DescribeMedi(const TMediListDescription& d);
    const TMediListDescription& MediDescription() const { return m_medi; }
    QString Kind() const;
    bool KindUsable() const { return m_kindOk; }

    // The list's statement with the filter panel and the scope.
    QString ListSql(SqlParams* params) const;
    // Reads the list again, staying on the same row number when it still exists.
    void ReadList();
    // The list's current row (else the first), -1 when empty.
    int WorkRow() const;
    QVariant WorkValue(const QString& field) const;

    // The print data set of the window's layout.
    TQueryDataSet* PrintSet = nullptr;

    QLineEdit* edtInsureType = nullptr;   // hidden: the medical insurance kind
    QLineEdit* edtUnitID = nullptr;       // hidden: the chosen company
    QLineEdit* edtUnitName = nullptr;
    QPushButton* btnSelectUnit = nullptr; // 选择
    QLineEdit* edtPrsMediCode = nullptr;
    QPushButton* btnQuery = nullptr;      // 查询(&S)

public Q_SLOTS:
    virtual void btnSelectUnitClick();
    virtual void btnQueryClick();
    virtual void tbPrintClick();
    void bbPrintClick() override { tbPrintClick(); }

protected:
    void FormCreate() override;
    void FormShow() override;
    // Fills PrintSet for the print button (default: the listed rows with
    // the window's own statement).
    virtual void FillPrintData();
    // The print drop-down over PrintSet and the window's layout.
    void PrintGrid(int mode) override;
    // The list's rows joined with the person for printing, over the same
    // conditions (filings only).
    void FillFilingPrintData(const QStringList& ids);
    // Held typed edits are written; false when that failed (the edits stay held).
    bool WriteEdits();
    QStringList TickedIds() const;
    // A panel under the list for the hand-out windows: the current row's
    // fields shown read-only, then who collects (领取人) and when (领取时间).
    // onCurrent runs whenever the current row or the list changes.
    struct TShownField {
        QLineEdit** edit;
        const char* name;
        const char* caption;
    };
    void AddHandOutPanel(const QString& name, std::initializer_list<TShownField> shown, QLineEdit** who,
                         TDateEdit** when, std::function<void()> onCurrent);

private:
    TMediListDescription m_medi;
    QString m_kind;
    bool m_kindOk = false;
    bool m_refused = false;
};

// Prints a data set through the named layout: 1 preview, 2 print, 3 design
// and store back, 4 the same after writing an empty layout when none exists.
// CorpName is filled where the layout declares it.
void PrintMediLayout(const QAbstractItemModel* data, int mode, const QString& layoutName);

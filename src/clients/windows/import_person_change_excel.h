#pragma once
#include "clients/windows/import_parts.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// "人员变化导入": the insurance additions or removals of one month from a
// sheet of persons, and the month's change rows per kind with their bases and
// rates to correct.
class TfrmImportPersonChangeExcel : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmImportPersonChangeExcel(QWidget* parent = nullptr);

    QLineEdit* edtTheMonth = nullptr;
    QRadioButton* rad_Add = nullptr;
    QRadioButton* rad_Del = nullptr;
    QLineEdit* edtTableName = nullptr;   // hidden: "e_unitperson"
    QWidget* cxTabSheet3 = nullptr;      // "本月变化浏览"
    QRadioButton* rad_Prs[6] = {};       // rad_A01Prs .. rad_A06Prs
    TDataGrid* cxGridChange = nullptr;
    QPushButton* btnSave = nullptr;

    virtual void edtTheMonthPropertiesChange();
    virtual void rad_A01PrsClick();
    virtual void btnSaveClick();
    // a double click on the file panel hides the map grid and 保存参数, or shows them again
    virtual void Panel3DblClick();
    void bbSaveClick() override;

    // The kind shown in the change grid ("A01".."A06").
    QString ShownKind() const;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openChangeGrid();
    QString m_shownKind = QStringLiteral("A01");   // the kind whose changes are listed
};

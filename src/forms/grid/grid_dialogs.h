#pragma once
#include "forms/base/base_form.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class TDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class TDataGrid;
class TQueryDataSet;

// "万能查找": finds the next row whose column holds a text.
class TfrmFindPublic : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmFindPublic(QWidget* parent = nullptr);
    void Setup(TDataGrid* grid, const QString& findText, int findColumn);
    // The same over a plain view: its shown columns by their header captions.
    void Setup(QTableView* view, const QString& findText, int findColumn);

    QLineEdit* edtName;
    QComboBox* edtCaption;
    QComboBox* edtField;       // hidden: the bound field of each caption
    QComboBox* edtDirection;
    QCheckBox* checkAll;
    QPushButton* bbFind;
    QPushButton* bbFindDown;
    QPushButton* bbNo;

    QString FindText;          // handed back to the caller
    int FindColumn = 0;

    // One search: direction 0 from the first row, otherwise from the next row.
    bool Search(int direction);
    virtual void bbFindClick();
    virtual void bbFindDownClick();
    virtual void bbNoClick();

private:
    void fillColumns(const QStringList& captions, const QStringList& fields, const QString& findText, int findColumn);
    TDataGrid* m_grid = nullptr;
    QTableView* m_view = nullptr;
};

// "万能过滤": up to six conditions on the visible columns, written into the
// dataset's filter.
class TfrmFilterPublic : public TfrmBaseForm
{
    Q_OBJECT
public:
    static constexpr int Rows = 6;
    explicit TfrmFilterPublic(QWidget* parent = nullptr);
    void Setup(TDataGrid* grid);

    // index 0 is row 1; edtAnd[0] is null (row 1 has no joiner)
    QComboBox* edtAnd[Rows];
    QComboBox* edtRow[Rows];
    QComboBox* edtComp[Rows];
    QLineEdit* edtValue[Rows];
    TDateEdit* edtDate[Rows];
    QComboBox* edtFieldValue;
    QComboBox* edtCompValue;
    QComboBox* edtAndValue;
    QCheckBox* chkSensitive;
    QCheckBox* chkPartial;
    QPushButton* bbYes;
    QPushButton* bbNo;
    QPushButton* bbClear;

    // The filter text of the rows as they stand, e.g. "Name Like '*张*'".
    QString BuildFilterText() const;

    virtual void edtRowChange(int row);     // row 0..5
    virtual void edtValueChange(int row);   // row 0..4
    virtual void edtDateChange(int row);
    virtual void bbYesClick();
    virtual void bbNoClick();
    virtual void bbClearClick();

private:
    QString rowFieldType(int row) const;
    TDataGrid* m_grid = nullptr;
    TQueryDataSet* m_ds = nullptr;
};

// "自定义显示列": the column chooser.
class Tfrm_ColumnCustom : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_ColumnCustom(const QString& section, QWidget* parent = nullptr);
    QListWidget* ColumnList;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnSelectAll;
    QString Section;
};

// "导出类型选择": the export format.
class TfrmExportType : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmExportType(QWidget* parent = nullptr);
    QRadioButton* rb1;
    QRadioButton* rb2;
    QRadioButton* rb3;
    QRadioButton* rb4;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

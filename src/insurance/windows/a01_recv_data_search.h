/*
 * Declares the query window for received pension data and the table model behind its result grid.
 * The form fills the model through SetLines() on each search, and the grid and the report read it
 * from there. Widgets are public members that start as null and are created in the form's
 * constructor.
 */
#pragma once
#include "forms/base/base_form.h"
#include "insurance/logic/recv_search.h"

#include <QAbstractTableModel>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// The result lines of the received data query.
class TRecvSearchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetLines(std::vector<recv::SearchLine> lines);
    // Returns a reference into the model, valid in content until the next SetLines(); a caller
    // that needs the lines longer must copy them.
    const std::vector<recv::SearchLine>& Lines() const { return m_lines; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The row number of an index is the position in this vector, so it may change only inside a
    // model reset.
    std::vector<recv::SearchLine> m_lines;
};

// "社保接收数据查询": the received pension data month by month per person.
class TfrmA01RecvDataSearch : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmA01RecvDataSearch(QWidget* parent = nullptr);
    QTabWidget* cxPageControl1 = nullptr;
    QLineEdit* edtPayMonth1 = nullptr;
    QLineEdit* edtPayMonth2 = nullptr;
    QLineEdit* edtTheYear = nullptr;
    QLineEdit* edtUnitInsurecode = nullptr;
    QLineEdit* edtPrsInsurecode = nullptr;
    QLineEdit* edtUnitName = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    // Hidden field with the key belonging to edtUnitName; the picker sets both together.
    QLineEdit* edtUnitID = nullptr;
    QComboBox* cmbChargeBy = nullptr;
    QCheckBox* chkStop = nullptr;
    QTableView* cxGrid = nullptr;
    TRecvSearchModel* model = nullptr;

public Q_SLOTS:
    virtual void bbSearchClick();
    virtual void bbPrintClick();
    virtual void edtUnitNamePropertiesButtonClick();

protected:
    void FormShow() override;
};

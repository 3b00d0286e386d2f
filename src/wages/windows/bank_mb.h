#pragma once
#include "forms/base/base_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class TDataGrid;
class TQueryDataSet;

// 银行代发文件模板设计: the bank templates and the items of the chosen one;
// the items' width settings are edited in the grid and stored on 保存项目 or
// 保存设置.
class TfrmBankMb : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmBankMb(QWidget* parent = nullptr);

    QToolBar* dxBarManager1 = nullptr;
    QAction *barmbadd = nullptr, *dxBarButton5 = nullptr, *barmbdel = nullptr, *barsave = nullptr, *barClose = nullptr;
    TDataGrid* cxGridmb = nullptr;
    TQueryDataSet* ADOQuerymb = nullptr;
    TDataGrid* cxGridxm = nullptr;
    TQueryDataSet* ADOQueryxm = nullptr;
    QPushButton *btnAddXM = nullptr, *btnDelXM = nullptr, *btnSaveXM = nullptr;
    QLineEdit* edtcode = nullptr;   // hidden: the current template's code

    void LoadTemplates();
    void LoadItems();

public Q_SLOTS:
    void barmbaddClick();
    void dxBarButton5Click();
    void barmbdelClick();
    void barsaveClick();
    void btnAddXMClick();
    void btnDelXMClick();
    void btnSaveXMClick();

protected:
    void FormCreate() override;

private:
    int currentTemplate() const;
    bool saveItemEdits();
    QString m_itemError;   // why the item grid's edits were refused
    bool m_returning = false;   // the template list going back to the items shown
};

// 增加模板/项目: a template's bank name and separator (修改模板: the separator only).
class Tfrmmbadd : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit Tfrmmbadd(QWidget* parent = nullptr);

    QComboBox* edtbank = nullptr;
    QComboBox* edtfen = nullptr;
    QLineEdit* edtzdy = nullptr;
    QLineEdit* edtcode = nullptr;   // hidden: the new template's code
    QLineEdit* edtid = nullptr;     // hidden: the template being edited
    QPushButton *btnsave = nullptr, *btnreturn = nullptr;
    TfrmBankMb* Owner = nullptr;

public Q_SLOTS:
    void btnsaveClick();
};

// 增加项目: one item of a template; the dialog stays open for the next one.
class Tfrmmbxm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit Tfrmmbxm(QWidget* parent = nullptr);

    QComboBox* edtname = nullptr;
    QLineEdit *edtmemo = nullptr, *edtup = nullptr, *edtdown = nullptr;
    QComboBox* edtwedith = nullptr;
    QLineEdit* edtxmw = nullptr;
    QComboBox *edtbz = nullptr, *edtbc = nullptr;
    QPushButton *btnsave = nullptr, *btnreturn = nullptr;
    QString ModelID;
    TfrmBankMb* Owner = nullptr;

public Q_SLOTS:
    void btnsaveClick();

private:
    void enableFields();
};

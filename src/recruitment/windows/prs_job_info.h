#pragma once
#include "forms/base/base_form.h"
#include "forms/base/entry_form.h"
#include "forms/base/list_form.h"
#include "recruitment/logic/id_card_reader.h"

#include <QByteArray>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TCardReadDriver;
class TDateEdit;
class TFrameSingleSearch;
class TQueryDataSet;

// The talent pool ("人员求职管理"): the search panel 目标查找 beside the list,
// which starts empty at every opening.
class TfrmZPPrsJobInfo : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmZPPrsJobInfo(QWidget* parent = nullptr);

    QComboBox *edtWorkStation2 = nullptr, *cmbEdu = nullptr, *cmbSex = nullptr, *cmbSpec = nullptr, *cmbExper = nullptr;
    QLineEdit *edtArchName = nullptr, *edtArchID = nullptr, *edtImportCode = nullptr, *edtPrsName = nullptr,
              *edtPrsCode = nullptr, *edtAgeFrom = nullptr, *edtAgeTo = nullptr;
    TDateEdit *edtByFrom = nullptr, *edtByTo = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QPushButton *btnSearch2 = nullptr, *btnClear = nullptr, *btnArchName = nullptr;
    QLabel* imgPhoto = nullptr;

    void btnSearch2Click();
    void btnClearClick();
    void bbAddClick() override;
    void bbEditClick() override;
    // The ellipsis of the 身份证号 cell: the number's history.
    void PrsCodeButtonClick();
    // 供应商推荐: the recommendation import, modal.
    void bbArchImportClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void showPhoto();
};

// One registration ("人员求职添加" / "人员求职修改"): typed, or read from an
// identity card.
class TfrmZPPrsJobInfoMainten : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmZPPrsJobInfoMainten(QWidget* parent = nullptr);

    QAction *bbRead = nullptr, *bbSet = nullptr;
    QStatusBar* stbMain = nullptr;
    QLabel* imgPhoto = nullptr;
    TCardReadDriver* reader = nullptr;

    void LoadRecord() override;
    void ClearEntry() override;
    // Leaving 身份证号: the birth date from the number, then the look-up.
    void edtPrsCodeExit();
    // The look-up of a number that stands in the pool: the message, then the
    // window holds that row. A window holding a row keeps it while the number
    // is that row's own: only a new entry or a changed number is looked up.
    bool LookUpNumber(const QString& code);
    void edtImportCodeButtonClick();   // 生成
    void edtArchNameButtonClick();
    void edtPrsCodeButtonClick();      // the history
    // A card read pass ended.
    void CardPassDone(const TCardPass& pass);

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
    void showEvent(QShowEvent* event) override;
    void FormClose(TCloseAction& action) override;

private:
    void showRow(const QHash<QString, QString>& row, const QByteArray& photo);
    QByteArray m_cardPhoto;
    QString m_loadedBatch;
    QString m_loadedCode;   // the held row's number in its 18-character form
    bool m_loadedByNumber = false;
    bool m_portTested = false;
};

// The pool history of one identity number (caption "身份证号为：<n>的人才库历史信息").
class TfrmPrsCodeBasic : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmPrsCodeBasic(QWidget* parent = nullptr);

    TQueryDataSet* ADOQuery = nullptr;
    TDataGrid* cxGrid = nullptr;
    QWidget* pnlDetail = nullptr;   // the current row's details ("dbe" + column) and photo
    QLabel* imgPhoto = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void showDetail();
};

// Opens the history of a number; nothing when the number is empty.
void ShowPrsCodeHistory(QWidget* parent, const QString& code);

#pragma once
#include "forms/base/base_form.h"
#include "forms/base/list_form.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TFieldBinding;

// "字典设置": the entries of one dictionary type at a time.
class TfrmBasicDict : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmBasicDict(QWidget* parent = nullptr);

    QListWidget* lbDictType = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void bbAddClick() override;
    void bbEditClick() override;
    void bbRefreshClick() override;
    virtual void lbDictTypeClick();
    QString SelectedType() const;
};

// "字典维护": adds entries of the chosen type (staying open for the next) or
// changes one entry's code and name.
class TFrmBasicDictMainten : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TFrmBasicDictMainten(QWidget* parent = nullptr);

    QString FTableName = QStringLiteral("D_BaseDict");
    QString FKeyField = QStringLiteral("ID");
    TFieldBinding* FFields = nullptr;
    TfrmBasicDict* FList = nullptr;
    QLineEdit* edtCode = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtID = nullptr;         // hidden
    QLineEdit* edtDictType = nullptr;   // hidden
    QPushButton* btn_add = nullptr;     // 确定
    QPushButton* btn_modi = nullptr;    // 取消

    virtual void btn_addClick();
};

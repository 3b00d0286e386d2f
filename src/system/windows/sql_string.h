#pragma once
#include "forms/base/base_form.h"
#include "forms/base/list_form.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFieldBinding;

// "常用SQL语句列表": the stored statements; the console opens it as a picker.
class TFrmSQLString : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TFrmSQLString(QWidget* parent = nullptr);

    void FormCreate() override;
    void bbAddClick() override;
    void bbEditClick() override;
    // The statement of the current row (null when there is none).
    QString CurrentSql() const;
};

// "SQL语句维护": adds or changes one stored statement. Adding keeps the
// dialog open for the next statement.
class TFrmSQLStringMainten : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TFrmSQLStringMainten(QWidget* parent = nullptr);

    QString FTableName = QStringLiteral("D_SQLInterface");
    QString FKeyField = QStringLiteral("ID");
    TFieldBinding* FFields = nullptr;
    QLineEdit* edtID = nullptr;   // hidden: the key of the row being changed
    QLineEdit* edtName = nullptr;
    QPlainTextEdit* edtSQL = nullptr;
    QPlainTextEdit* edtRemark = nullptr;
    QPushButton* btn_add = nullptr;    // 确定
    QPushButton* btn_modi = nullptr;   // 取消

    virtual void btn_addClick();
};

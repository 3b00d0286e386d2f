#pragma once
#include "archives/logic/arch_letters.h"
#include "forms/base/filter_panel.h"
#include "forms/base/search_form.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// A letter's form laid out like the paper letter: its fields by column,
// each date in three free fields. The form only shows and reads a letter.
class TLetterFrame : public QWidget
{
    Q_OBJECT
public:
    TLetterFrame(archletters::TLetterKind kind, QWidget* parent);
    void ShowLetter(const archletters::TLetter& letter);
    // The letter as the fields hold it now (ID and person of the one shown).
    archletters::TLetter Letter() const;
    QString Value(const QString& column) const;
    void SetValue(const QString& column, const QString& value);
    // A field by its objectName (edtcode, edtbyyear ...).
    QLineEdit* Field(const QString& name) const;

protected:
    // One line of the form: labels, and fields named and bound to a column
    // (a date column's field names its part: "bydate.y", "bydate.m", "bydate.d").
    struct TItem {
        QString label;
        QString name, column;
        int width = 0;   // the field's width; 0 stretches
    };
    void AddLine(const std::vector<TItem>& items, Qt::Alignment align = Qt::AlignLeft);
    QPlainTextEdit* m_memo = nullptr;   // the remark of the introduction letter
    QWidget* m_body = nullptr;

private:
    archletters::TLetterKind m_kind;
    archletters::TLetter m_shown;
    QHash<QString, QLineEdit*> m_fields;   // by column (dates by column.part)
};

// The introduction letter's form.
class TFramexin : public TLetterFrame
{
    Q_OBJECT
public:
    explicit TFramexin(QWidget* parent = nullptr);
};

// The wage transfer letter's form.
class TFrameGZZY : public TLetterFrame
{
    Q_OBJECT
public:
    explicit TFrameGZZY(QWidget* parent = nullptr);
};

// The letter windows: the persons whose archive has left, the selected
// person's letter (stored, or proposed), 保存 and the letter's print.
class TfrmLetterWindow : public TfrmSearchForm
{
    Q_OBJECT
public:
    TfrmLetterWindow(archletters::TLetterKind kind, QWidget* parent);
    TFilterPanel* Filters() const { return m_filters; }
    TLetterFrame* Frame() const { return m_frame; }

    void bbSearchClick() override;
    void bbSaveClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

protected:
    void FormCreate() override;
    void FormShow() override;
    virtual archletters::TLetterFilter Filter() const;
    // The conditions' filters after the unit and the name.
    virtual void AddFilters(std::vector<TQuickFilter>&) {}
    TLetterFrame* m_frame = nullptr;
    TFilterPanel* m_filters = nullptr;
    archletters::TLetterKind m_kind;

private:
    void showCurrentLetter();
    void pickUnit();
    void print(bool design);
};

// "档案转出证明信": the cadre or worker introduction letter.
class TfrmPrsArchOutXin : public TfrmLetterWindow
{
    Q_OBJECT
public:
    explicit TfrmPrsArchOutXin(QWidget* parent = nullptr);
    TFramexin* Framexin1 = nullptr;
    QComboBox* edttype = nullptr;   // switches the letter's type

protected:
    void FormCreate() override;
    archletters::TLetterFilter Filter() const override;
    void AddFilters(std::vector<TQuickFilter>& filters) override;
};

// "工资转移介绍信".
class TfrmPrsGZMoveXin : public TfrmLetterWindow
{
    Q_OBJECT
public:
    explicit TfrmPrsGZMoveXin(QWidget* parent = nullptr);
    TFrameGZZY* FrameGZZY1 = nullptr;
};

#pragma once
#include "clients/windows/company_finder.h"
#include "forms/base/entry_form.h"

class QPushButton;

// The customer-care registers kept per client company: opinions, care
// fees, work-injury events and labour disputes. Each is a company register
// list with its modal entry window.

// An entry window of a care register: the company box with its picker, the
// stamps ByTime / ByOprName written on insert only.
class TfrmCareEntry : public TfrmEntryForm
{
    Q_OBJECT
public:
    explicit TfrmCareEntry(QWidget* parent = nullptr) : TfrmEntryForm(parent) {}
    QPushButton* btnUnit = nullptr;
    QPushButton* btnPerson = nullptr;

protected:
    void DescribeCare(const QString& table, std::vector<TFieldDesc> fields);
    // The company picker under the company box.
    TFieldButton UnitPicker();
    // The person picker under the person box; `take` copies the chosen row;
    // a typed name empties `idColumn`.
    TFieldButton PersonPicker(const QString& idColumn,
                              std::function<void(const std::function<QString(const QString&)>& value)> take);
    bool SaveFields(const TRecordValues& values, const QString& key) override;

private:
    QString m_personId;
};

class TfrmUserIdeaAdd : public TfrmCareEntry
{
    Q_OBJECT
public:
    explicit TfrmUserIdeaAdd(QWidget* parent = nullptr);

protected:
    bool SaveFields(const TRecordValues& values, const QString& key) override;
};

class TfrmUserCareFeeAdd : public TfrmCareEntry
{
    Q_OBJECT
public:
    explicit TfrmUserCareFeeAdd(QWidget* parent = nullptr);
    void ClearEntry() override;
};

class TfrmUserCompoFeeAdd : public TfrmCareEntry
{
    Q_OBJECT
public:
    explicit TfrmUserCompoFeeAdd(QWidget* parent = nullptr);
    // The checklist a new event's materials memo starts with.
    static QString MaterialsChecklist();
};

class TfrmUserBotherFeeAdd : public TfrmCareEntry
{
    Q_OBJECT
public:
    explicit TfrmUserBotherFeeAdd(QWidget* parent = nullptr);
};

// The register list of one care register.
class TfrmCareRegister : public TfrmCompanyRegister
{
    Q_OBJECT
public:
    explicit TfrmCareRegister(QWidget* parent = nullptr) : TfrmCompanyRegister(parent) {}
    void bbAddClick() override;
    void bbEditClick() override;

protected:
    QString FAddCaption, FEditCaption;
    // The date range of the search page: both given, the end day included.
    TDateEdit* FRangeFrom = nullptr;
    TDateEdit* FRangeTo = nullptr;
    QString FRangeColumn;
    QLineEdit* FNameBox = nullptr;   // "begins with" on PrsName, when the register has one
    virtual TfrmCareEntry* NewEntry() = 0;
    bool HostConditions(SqlFragment& where) override;
    void AddRange(const QString& column, const QString& caption);
};

class TfrmUserIdea : public TfrmCareRegister
{
    Q_OBJECT
public:
    explicit TfrmUserIdea(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    TfrmCareEntry* NewEntry() override { return NewForm<TfrmUserIdeaAdd>(this); }
};

class TfrmUserCareFee : public TfrmCareRegister
{
    Q_OBJECT
public:
    explicit TfrmUserCareFee(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    TfrmCareEntry* NewEntry() override { return NewForm<TfrmUserCareFeeAdd>(this); }
};

class TfrmUserCompoFee : public TfrmCareRegister
{
    Q_OBJECT
public:
    explicit TfrmUserCompoFee(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    TfrmCareEntry* NewEntry() override { return NewForm<TfrmUserCompoFeeAdd>(this); }
};

class TfrmUserBotherFee : public TfrmCareRegister
{
    Q_OBJECT
public:
    explicit TfrmUserBotherFee(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    TfrmCareEntry* NewEntry() override { return NewForm<TfrmUserBotherFeeAdd>(this); }
};

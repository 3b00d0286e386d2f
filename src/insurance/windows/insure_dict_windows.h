#pragma once
#include "insurance/windows/insure_dict_family.h"

// The five members of the insurance dictionary family.

// "保险类型设置": sub-types with their default base, limits and rates.
class TfrmInsureSubTypeSet : public TfrmInsureDictList
{
    Q_OBJECT
public:
    explicit TfrmInsureSubTypeSet(QWidget* parent = nullptr);
protected:
    void FormCreate() override;
};

// "保险类型状态设置": the change types of each kind.
class TfrmInsureTypeState : public TfrmInsureDictList
{
    Q_OBJECT
public:
    explicit TfrmInsureTypeState(QWidget* parent = nullptr);
protected:
    void FormCreate() override;
};

// "保险单位号设置": the client insurance codes of each kind.
class TfrmInsureTypeCode : public TfrmInsureDictList
{
    Q_OBJECT
public:
    explicit TfrmInsureTypeCode(QWidget* parent = nullptr);
protected:
    void FormCreate() override;
};

// "保险子类型设置": rate names with their client codes and rates.
class TfrmInsureSubTypeBiLi : public TfrmInsureDictList
{
    Q_OBJECT
public:
    explicit TfrmInsureSubTypeBiLi(QWidget* parent = nullptr);
protected:
    void FormCreate() override;
};

// "保险基数历史": base, limits and rates per kind and year.
class TfrmInsureHisSet : public TfrmInsureDictList
{
    Q_OBJECT
public:
    explicit TfrmInsureHisSet(QWidget* parent = nullptr);
protected:
    void FormCreate() override;
};

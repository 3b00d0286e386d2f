#pragma once
#include "forms/base/field_binding.h"

// The two entry dialogs of a person ("人员信息录入"): a client company's
// person, and a client of the personal agency, who has no company,
// placement, contract, base, rate or sub-type fields.
enum class TPersonEntryKind { Company, Personal };

// The pages of the company's person entry.
inline const QString kPersonPageInsure = QStringLiteral("保险信息");
inline const QString kPersonPageArch = QStringLiteral("档案信息");
inline const QString kPersonPageOther = QStringLiteral("其它信息");
// The personal client's insurance page holds the other fields too.
inline const QString kPersonalPageInsure = QStringLiteral("保险及其他信息");

// The fields of E_UnitPerson either dialog shows, in their order and on
// their pages: one list, so that both read and write a person alike.
// `buttons` connects the buttons the fields carry (by their control names:
// btnSelectUnit, btnArchCode, btnCreateLSPrsCOde; btnPhoto is the photo picker's).
std::vector<TFieldDesc> PersonEntryFields(TPersonEntryKind kind,
                                          const std::function<void(const QString& button)>& buttons);
// The page layout of each dialog (columns, page names, the insurance note).
std::vector<TPageDesc> PersonEntryPages(TPersonEntryKind kind);

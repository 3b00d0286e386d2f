#pragma once
#include <QString>

// The state, archive and customer-type texts of client companies and persons,
// shared by every area that reads or sets them.

inline const QString UnitStateNormal = QStringLiteral("正常");
inline const QString UnitStateStop = QStringLiteral("终止");
inline const QString PrsStateOnJob = QStringLiteral("在职");
inline const QString PrsStateLeave = QStringLiteral("离职");
inline const QString InsureStateNormal = QStringLiteral("正常");
inline const QString InsureStateBreak = QStringLiteral("中断");
inline const QString InsureStateStop = QStringLiteral("终止");
inline const QString ArchTypeFormal = QStringLiteral("正规");
inline const QString ArchTypeTemp = QStringLiteral("临时");
inline const QString CustomTypeDispatch = QStringLiteral("劳务派遣");
inline const QString CustomTypeAgency = QStringLiteral("人事代理");

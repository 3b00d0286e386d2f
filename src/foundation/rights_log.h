#pragma once
#include <QString>
#include <functional>

// Module rights and the operation log.

// True when the operator's group holds the right to the module key (an
// a_module.amfile value, compared case-insensitively): its a_uselevel row's
// permission begins with "1". Every failure gives false, silently.
bool HasModuleRight(const QString& ModuleKey, const QString& OprCode);

// The administrator rule: an operator of the group "000" whose if_admin is
// "1". The second form asks it of the logged-in operator (OperatorInfo).
bool IsAdministrator(const QString& grpCode, const QString& ifAdmin);
bool IsAdministrator();
// The scope rule of the business windows: an operator whose if_admin is "1"
// sees every client's rows and every operator's registrations, whatever the
// group; the others only the clients in their charge and their own rows.
// The group "000" is asked only by the administration windows and the few
// privileged actions (IsAdministrator).
bool HasAdminFlag(const QString& ifAdmin);
bool HasAdminFlag();
// "您没有此项的操作权限！"
QString NoRightText();

// Writes a row of a_oprlog with the workstation's IPv4 address and the
// server's time. A failure shows the statement error box.
bool WriteOprLog(const QString& OprCode, const QString& OprName, const QString& Remark, const QString& Content);
// The event texts of the main window.
QString OprLogLoginText();   // "登录登录"
QString OprLogLogoutText();  // "退出登录"

// The workstation address WriteOprLog records: the source the program
// installs at start (the network lookup of the platform layer; none: an
// empty address). Tests replace the lookup (an empty function restores the
// installed source).
using WorkstationAddressLookup = std::function<QString()>;
void SetWorkstationAddressLookup(WorkstationAddressLookup lookup);
void InstallWorkstationAddressSource(WorkstationAddressLookup source);

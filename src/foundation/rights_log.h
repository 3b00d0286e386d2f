#pragma once
#include <QString>
#include <functional>

// Module rights, the operation log and the workstation's identity.

// True when the operator's group holds the right to the module key (an
// a_module.amfile value, compared case-insensitively): its a_uselevel row's
// permission begins with "1". Every failure gives false, silently.
bool HasModuleRight(const QString& ModuleKey, const QString& OprCode);

// The administrator rule: an operator of the group "000" whose if_admin is
// "1". The second form asks it of the logged-in operator (OperatorInfo).
bool IsAdministrator(const QString& grpCode, const QString& ifAdmin);
bool IsAdministrator();

// Writes a row of a_oprlog with the workstation's IPv4 address and the
// server's time. A failure shows the statement error box.
bool WriteOprLog(const QString& OprCode, const QString& OprName, const QString& Remark, const QString& Content);
// The event texts of the main window.
QString OprLogLoginText();   // "登录登录"
QString OprLogLogoutText();  // "退出登录"

// The first IPv4 address of a host in dotted form, or empty. An empty name
// means this workstation: its first IPv4 address on a network interface
// that is up (not the loopback).
QString GetIPByHostName(const QString& HostName);
// The host name of a dotted IPv4 address, or empty; an empty address gives
// this workstation's name.
QString GetHostNameByIP(const QString& Address);
QString GetLocalHostName();

// The workstation address WriteOprLog records. Tests replace the lookup
// (an empty function restores the network one).
using WorkstationAddressLookup = std::function<QString()>;
void SetWorkstationAddressLookup(WorkstationAddressLookup lookup);

#pragma once
#include <QString>

// The workstation's identity on the network.

// The first IPv4 address of a host in dotted form, or empty. An empty name
// means this workstation: its first IPv4 address on a network interface
// that is up (not the loopback).
QString GetIPByHostName(const QString& HostName);
// The host name of a dotted IPv4 address, or empty; an empty address gives
// this workstation's name.
QString GetHostNameByIP(const QString& Address);
QString GetLocalHostName();
// Installs the address of this workstation as the one the operation log
// records.
void InstallWorkstationAddress();

#pragma once
#include <functional>

// While the database server is away (a reconnect failed), the first failed
// action says so once; later actions fail quietly until the connection
// opens again. ServerAway() tells whether it is away; OutageQuiet() whether
// the current action has met the outage, so that its own failure messages
// are not shown (the message helper leaves them out). The notice is told
// when the server goes away and when it is back (the main window's status
// bar says the connection is being retried).
bool ServerAway();
bool OutageQuiet();
using OutageNotice = std::function<void(bool away)>;
void SetOutageNotice(OutageNotice notice);

#pragma once

// Whether a failed statement leaves a row in A_SQLErr (on by default; the
// agencies' tools keep no such log and only show the failure).
void SetFailedStatementLog(bool on);

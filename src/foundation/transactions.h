#pragma once
#include <QString>

// One transaction at a time on the connection; a nested BeginTrans opens a
// savepoint, so a C++ guard can be used inside a caller's transaction.
bool BeginTrans();
bool CommitTrans();
bool RollbackTrans();
bool InTransaction();
int TransactionDepth();
// Why the last BeginTrans or CommitTrans failed, in the system's words (engine text: A_SQLErr).
QString LastTransactionError();

// Rolls back unless committed.
// Mode Tolerant (the default): a failed statement is reported and undone on
// its own, and the transaction goes on (the caller decides). Mode
// AllOrNothing, for bulk work: after a failure the remaining statements are
// skipped and the commit fails, so nothing of the work is kept; it saves the
// per-statement savepoint on PostgreSQL.
class TransactionGuard
{
public:
    enum Mode { Tolerant, AllOrNothing };
    explicit TransactionGuard(Mode mode = Tolerant);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    bool started() const { return m_started; }
    bool commit();
    void rollback();

private:
    bool m_started = false;
    bool m_done = false;
};

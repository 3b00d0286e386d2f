#pragma once
// Internal to the readers: how far a read got, told to the caller's
// progress a thousandth at a time.
#include "platform/spreadsheet/spreadsheet.h"

#include <algorithm>
#include <limits>

namespace sheets::detail {

// Thrown out of a reader when the progress answered false.
class ReadCancelled
{};

// The work of a read in the reader's own units (bytes unpacked and parsed,
// records walked); `total` is what it expects, which a lying file may
// overstate or understate, so done is kept within it and only grows.
class ReadMeter
{
public:
    ReadMeter(const ReadProgress& progress, qint64 total) : m_progress(progress), m_total(std::max<qint64>(total, 1))
    {
        if (m_progress)
            tell(0);
        else
            m_next = kNever;
    }
    // Done so far, counted from the start of the read.
    void at(qint64 done)
    {
        if (done > m_done)
            m_done = done;
        if (m_done >= m_next) [[unlikely]]
            report();
    }
    void add(qint64 units) { at(m_done + units); }
    qint64 done() const { return m_done; }
    // The read is over: the progress hears of its end.
    void finish()
    {
        if (m_progress && m_told < kSteps)
            tell(kSteps);
    }

    static constexpr int kSteps = 1000;

private:
    static constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    void report()
    {
        // the last step is told by finish(), once the cells are in place
        const int step = int(std::min<qint64>(m_done, m_total) * kSteps / m_total);
        if (step > m_told && step < kSteps)
            tell(step);
        m_next = step + 1 >= kSteps ? kNever : ((step + 1) * m_total + kSteps - 1) / kSteps;
    }
    void tell(int step)
    {
        m_told = step;
        if (!m_progress(step, kSteps))
            throw ReadCancelled();
        m_next = step + 1 >= kSteps ? kNever : ((step + 1) * m_total + kSteps - 1) / kSteps;
    }
    const ReadProgress& m_progress;
    const qint64 m_total;
    qint64 m_done = 0, m_next = 0;
    int m_told = -1;
};

}  // namespace sheets::detail

#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <mutex>

namespace ZazovoruVoda {

/// A wall clock the test sets and steps by hand; the time stands still between the steps. Safe to read from the
/// threads of the services it is handed to.
class FakeWallClock final : public WallClock
{
public:
    explicit FakeWallClock(Date start = Date{800'000'000}) : m_now(start) {}

    Date now() const override
    {
        std::lock_guard lock(m_mutex);
        ++m_reads;
        const Date read = m_now;
        m_now = m_now.addingSeconds(m_stepPerRead);
        return read;
    }

    void set(Date date)
    {
        std::lock_guard lock(m_mutex);
        m_now = date;
    }
    /// Moves the time by `seconds` (back when negative, as a user setting the clock does).
    void advance(double seconds)
    {
        std::lock_guard lock(m_mutex);
        m_now = m_now.addingSeconds(seconds);
    }
    /// Moves the time by `seconds` after each read, for a reader that must take the time afresh for each thing it
    /// dates.
    void stepEachRead(double seconds)
    {
        std::lock_guard lock(m_mutex);
        m_stepPerRead = seconds;
    }
    /// How many times the time was read.
    int reads() const
    {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    mutable std::mutex m_mutex;
    mutable Date m_now;
    double m_stepPerRead = 0;
    mutable int m_reads = 0;
};

} // namespace ZazovoruVoda

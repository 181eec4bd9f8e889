#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace ZazovoruVoda {

/// The error of every reminder and calendar operation: `invalid` for data that breaks a rule, `unavailable` for an
/// operation the source cannot carry out. Both carry the sentence shown to the user, which is the whole
/// description.
class ReminderError : public Error
{
public:
    enum class Kind { invalid, unavailable };

    static ReminderError invalid(std::string message) { return {Kind::invalid, std::move(message)}; }
    static ReminderError unavailable(std::string message) { return {Kind::unavailable, std::move(message)}; }

    Kind kind() const noexcept { return m_kind; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const ReminderError &a, const ReminderError &b)
    {
        return a.m_kind == b.m_kind && a.message() == b.message();
    }

private:
    ReminderError(Kind kind, std::string message) : Error(std::move(message)), m_kind(kind) {}

    Kind m_kind;
};

} // namespace ZazovoruVoda

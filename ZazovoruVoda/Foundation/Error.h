#pragma once

#include <exception>
#include <string>

namespace ZazovoruVoda {

/// Base of every error the core throws. The message is the Simplified Chinese sentence the user sees,
/// ready to show unchanged; `what()` returns the same text.
class Error : public std::exception
{
public:
    explicit Error(std::string message) : m_message(std::move(message)) {}

    const std::string &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace ZazovoruVoda

#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

namespace ZazovoruVoda {

/// The error of the usage cards' preferences: a rule of the document or of one card broken, the preferences file
/// unusable, or an icon image refused. The message is the sentence the user sees.
class UsagePresentationError : public Error
{
public:
    enum class Kind { invalid, storage, image };

    static UsagePresentationError invalid() { return UsagePresentationError(Kind::invalid); }
    static UsagePresentationError storage() { return UsagePresentationError(Kind::storage); }
    static UsagePresentationError image() { return UsagePresentationError(Kind::image); }

    Kind kind() const noexcept { return m_kind; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const UsagePresentationError &a, const UsagePresentationError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    explicit UsagePresentationError(Kind kind);

    Kind m_kind;
};

} // namespace ZazovoruVoda

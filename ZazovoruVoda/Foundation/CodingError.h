#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace ZazovoruVoda {

/// A document whose bytes cannot be read as the expected JSON layout: not JSON at all, a required key
/// missing or null, or a value of the wrong type or outside its table. `codingPath` names the place
/// ("settings.display", "bindings.Q.target.kind").
class DecodingError : public Error
{
public:
    enum class Kind { dataCorrupted, keyNotFound, valueNotFound, typeMismatch };

    DecodingError(Kind kind, std::string codingPath, std::string detail);

    Kind kind() const noexcept { return m_kind; }
    const std::string &codingPath() const noexcept { return m_codingPath; }

private:
    Kind m_kind;
    std::string m_codingPath;
};

/// A value that cannot be written as JSON (text that is not valid UTF-8).
class EncodingError : public Error
{
public:
    explicit EncodingError(std::string detail);
};

} // namespace ZazovoruVoda

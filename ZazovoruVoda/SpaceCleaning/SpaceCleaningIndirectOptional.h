#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace ZazovoruVoda {

/// An optional value kept on the heap, read and written like `std::optional`. For a large field that few objects
/// have: an empty one costs one pointer instead of the value's full size, which matters in a type a scan keeps
/// hundreds of thousands of. Copies are deep, so changing one copy never changes another.
template <typename T> class SpaceCleaningIndirectOptional
{
public:
    using value_type = T;

    SpaceCleaningIndirectOptional() = default;
    SpaceCleaningIndirectOptional(std::nullopt_t) {}
    SpaceCleaningIndirectOptional(const T &value) : m_value(std::make_unique<T>(value)) {}
    SpaceCleaningIndirectOptional(T &&value) : m_value(std::make_unique<T>(std::move(value))) {}
    SpaceCleaningIndirectOptional(const std::optional<T> &value)
        : m_value(value ? std::make_unique<T>(*value) : nullptr)
    {
    }
    SpaceCleaningIndirectOptional(std::optional<T> &&value)
        : m_value(value ? std::make_unique<T>(std::move(*value)) : nullptr)
    {
    }
    SpaceCleaningIndirectOptional(const SpaceCleaningIndirectOptional &other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr)
    {
    }
    SpaceCleaningIndirectOptional(SpaceCleaningIndirectOptional &&) noexcept = default;
    SpaceCleaningIndirectOptional &operator=(const SpaceCleaningIndirectOptional &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    SpaceCleaningIndirectOptional &operator=(SpaceCleaningIndirectOptional &&) noexcept = default;
    ~SpaceCleaningIndirectOptional() = default;

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return *m_value; }
    T &operator*() { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    T *operator->() { return m_value.get(); }
    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    void reset() { m_value.reset(); }

    /// The value as a plain optional.
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }
    /// Where a plain optional is asked for, a copy of it.
    operator std::optional<T>() const { return toOptional(); }

    friend bool operator==(const SpaceCleaningIndirectOptional &left, const SpaceCleaningIndirectOptional &right)
    {
        if (!left.m_value || !right.m_value)
            return !left.m_value && !right.m_value;
        return *left.m_value == *right.m_value;
    }
    friend bool operator==(const SpaceCleaningIndirectOptional &left, const std::optional<T> &right)
    {
        if (!left.m_value || !right)
            return !left.m_value && !right;
        return *left.m_value == *right;
    }
    friend bool operator==(const SpaceCleaningIndirectOptional &left, std::nullopt_t) { return !left.m_value; }

private:
    std::unique_ptr<T> m_value;
};

} // namespace ZazovoruVoda

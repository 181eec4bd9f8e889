#pragma once

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <exception>
#include <optional>

namespace QuorvelDarireri::ProviderUsageFailureMapping {

/// What an error of a refresh or a save counts as: its own failure, a cancellation, else a transport problem.
inline ZazovoruVoda::ProviderUsageFailure failureFrom(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ZazovoruVoda::ProviderUsageFailure &failure) {
        return failure;
    } catch (const ZazovoruVoda::CancellationError &) {
        return ZazovoruVoda::ProviderUsageFailure::cancelled();
    } catch (...) {
        return ZazovoruVoda::ProviderUsageFailure::transport();
    }
}

inline std::exception_ptr asError(const std::optional<ZazovoruVoda::ProviderUsageFailure> &failure)
{
    return std::make_exception_ptr(failure.value_or(ZazovoruVoda::ProviderUsageFailure::invalidResponse()));
}

} // namespace QuorvelDarireri::ProviderUsageFailureMapping

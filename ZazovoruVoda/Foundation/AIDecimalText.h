#pragma once

#include <string>

namespace ZazovoruVoda {

/// Shortest text that reads back to the same value, whole numbers with one decimal zero (42.5, 100.0,
/// 1767225600.0): plain decimal notation for the magnitudes of times and percentages, exponent form only far
/// outside them. Identifiers built from readings use it, so the same reading always gives the same identifier.
std::string shortestDecimalText(double value);

} // namespace ZazovoruVoda

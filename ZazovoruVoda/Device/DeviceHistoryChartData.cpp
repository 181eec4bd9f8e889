#include "ZazovoruVoda/Device/DeviceHistoryChartData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZazovoruVoda {

namespace {

bool isChartReading(const std::optional<double> &value)
{
    return value.has_value() && std::isfinite(*value);
}

double chartWindowSeconds(int minutes)
{
    return 60.0 * std::max(minutes, 1);
}

} // namespace

std::size_t DeviceHistoryChartData::seriesCount(DeviceChartKind kind)
{
    return kind == DeviceChartKind::network || kind == DeviceChartKind::thermal ? 2 : 1;
}

std::vector<std::optional<double>> DeviceHistoryChartData::readings(const DeviceHistoryPoint &point,
                                                                    DeviceChartKind kind)
{
    switch (kind) {
    case DeviceChartKind::cpu:
        return {point.cpuPercent};
    case DeviceChartKind::network:
        return {point.downloadBytesPerSecond, point.uploadBytesPerSecond};
    case DeviceChartKind::thermal:
        return {point.cpuTemperature, point.gpuTemperature};
    case DeviceChartKind::memory:
        return {point.memoryPercent};
    }
    return {};
}

Uuid DeviceHistoryChartData::segment(const DeviceHistoryPoint &point, DeviceChartKind kind)
{
    switch (kind) {
    case DeviceChartKind::network:
        return point.selectedNetworkSegment.value_or(point.segment);
    case DeviceChartKind::memory:
        return point.memorySegment.value_or(point.segment);
    case DeviceChartKind::cpu:
    case DeviceChartKind::thermal:
        break;
    }
    return point.segment;
}

std::optional<std::string> DeviceHistoryChartData::status(const DeviceHistoryPoint &point, DeviceChartKind kind)
{
    switch (kind) {
    case DeviceChartKind::cpu:
        return point.cpuStatus;
    case DeviceChartKind::network:
        return point.networkStatus;
    case DeviceChartKind::thermal:
    case DeviceChartKind::memory:
        break;
    }
    return std::nullopt;
}

double DeviceHistoryChartData::networkCeiling(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 1000;
    const double magnitude = std::pow(10.0, std::floor(std::log10(value)));
    // A value already on a step must not climb to the next one through a rounding error of the logarithm.
    const double target = value * 0.999999;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= target)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

DeviceHistoryChartData::DeviceHistoryChartData(const std::vector<DeviceHistoryPoint> &points, DeviceChartKind kind,
                                               int minutes, bool networkScale, Date end)
    : end(end)
{
    const double window = chartWindowSeconds(minutes);
    const std::size_t count = seriesCount(kind);

    for (const DeviceHistoryPoint &point : points) {
        const double age = end.secondsSinceReferenceDate - point.date.secondsSinceReferenceDate;
        if (age >= 0 && age <= window)
            visible.push_back(point);
    }

    double smallest = std::numeric_limits<double>::infinity();
    double largest = -std::numeric_limits<double>::infinity();
    std::vector<std::vector<std::optional<double>>> values;
    values.reserve(visible.size());
    for (const DeviceHistoryPoint &point : visible) {
        values.push_back(readings(point, kind));
        for (const std::optional<double> &reading : values.back()) {
            if (!isChartReading(reading))
                continue;
            hasReadings = true;
            smallest = std::min(smallest, *reading);
            largest = std::max(largest, *reading);
        }
    }

    switch (kind) {
    case DeviceChartKind::cpu:
    case DeviceChartKind::memory:
        minValue = 0;
        maxValue = 100;
        break;
    case DeviceChartKind::network:
        minValue = 0;
        maxValue = hasReadings ? std::max(1.15 * largest, 1000.0) : 1000.0;
        if (networkScale)
            maxValue = networkCeiling(maxValue);
        break;
    case DeviceChartKind::thermal:
        if (!hasReadings) {
            minValue = 30;
            maxValue = 70;
        } else {
            double bottom = std::floor((smallest - 5) / 10) * 10;
            if (!(bottom >= 0))
                bottom = 0;
            const double top = std::ceil((largest + 5) / 10) * 10;
            minValue = bottom;
            maxValue = std::max({top, 70.0, bottom + 20});
        }
        break;
    }

    const double span = maxValue - minValue;
    series.assign(count, {});
    for (std::size_t s = 0; s < count; ++s) {
        std::vector<Sample> &samples = series[s];
        samples.reserve(visible.size());
        for (std::size_t i = 0; i < visible.size(); ++i) {
            Sample sample{segment(visible[i], kind), std::nullopt};
            const std::optional<double> &reading = values[i][s];
            if (isChartReading(reading)) {
                const double value = std::clamp(*reading, minValue, maxValue);
                const double age = end.secondsSinceReferenceDate - visible[i].date.secondsSinceReferenceDate;
                sample.location = DevicePoint{1 - age / window, 1 - (value - minValue) / span};
            }
            samples.push_back(sample);
        }
    }
}

std::vector<std::vector<DevicePoint>> DeviceHistoryChartData::runs(std::size_t seriesIndex, double width,
                                                                   double height) const
{
    std::vector<std::vector<DevicePoint>> result;
    if (seriesIndex >= series.size())
        return result;
    std::vector<DevicePoint> current;
    std::optional<Uuid> previous;
    const auto close = [&] {
        if (!current.empty())
            result.push_back(std::move(current));
        current = {};
    };
    for (const Sample &sample : series[seriesIndex]) {
        if (!sample.location) {
            close();
            previous.reset();
            continue;
        }
        if (!previous || *previous != sample.segment)
            close();
        current.push_back({sample.location->x * width, sample.location->y * height});
        previous = sample.segment;
    }
    close();
    return result;
}

std::optional<DeviceHistoryPoint> DeviceHistoryChartData::point(Date target, DeviceChartKind kind,
                                                                double tolerance) const
{
    std::size_t after = 0;
    while (after < visible.size() && visible[after].date < target)
        ++after;
    const DeviceHistoryPoint *before = after > 0 ? &visible[after - 1] : nullptr;
    const DeviceHistoryPoint *next = after < visible.size() ? &visible[after] : nullptr;
    const auto distance = [&](const DeviceHistoryPoint *point) {
        return std::fabs(point->date.secondsSinceReferenceDate - target.secondsSinceReferenceDate);
    };

    const DeviceHistoryPoint *nearest = nullptr;
    if (before && next)
        nearest = distance(next) < distance(before) ? next : before;
    else
        nearest = before ? before : next;
    if (!nearest)
        return std::nullopt;
    if (distance(nearest) <= tolerance)
        return *nearest;
    if (!before || !next || segment(*before, kind) != segment(*next, kind))
        return std::nullopt;
    const std::vector<std::optional<double>> first = readings(*before, kind);
    const std::vector<std::optional<double>> second = readings(*next, kind);
    for (std::size_t s = 0; s < first.size() && s < second.size(); ++s) {
        if (isChartReading(first[s]) && isChartReading(second[s]))
            return *nearest;
    }
    return std::nullopt;
}

} // namespace ZazovoruVoda

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceChecks.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceHost.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityCard.h"

#include "ZazovoruVoda/Device/DiskSpace.h"

#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cmath>

namespace QuorvelDarireri {

namespace {

using Checks = SpaceCleaningWorkspaceChecks;

SpaceCleaningCapacityCard::Reading figureSet(std::uint64_t available, std::uint64_t free,
                                             std::optional<std::uint64_t> estimate)
{
    SpaceCleaningCapacityCard::Reading reading;
    reading.total = 994'700'000'000ULL;
    reading.available = available;
    reading.immediatelyFree = free;
    reading.reclaimableEstimate = estimate;
    reading.volumeName = "Fixture Volume";
    reading.updatedAt = ZazovoruVoda::Date::fromUnixSeconds(1'800'000'000);
    return reading;
}

QWidget *capacityCard(const SpaceCleaningCapacityCard::Reading &reading)
{
    auto *card = new SpaceCleaningCapacityCard;
    card->setPreferredHeight(540);
    card->setReading(reading, QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
    return card;
}

QString id(const char *suffix)
{
    return QStringLiteral("space-cleaning-disk-") + QString::fromLatin1(suffix);
}

} // namespace

CheckCounts SpaceCleaningWorkspaceChecks::runCapacityFixtures(const QStringList &arguments)
{
    CheckCounts counts;
    const auto measured = figureSet(78'600'000'000ULL, 42'300'000'000ULL, 36'300'000'000ULL);
    SpaceCleaningWorkspaceHost host(QSize(292, 680));
    QWidget *root = host.host();
    const auto frame = [root](const QString &identifier) { return workspaceElementFrame(identifier, root); };
    const auto text = [root](const QString &identifier) { return workspaceElementText(identifier, root); };

    host.setRoot(capacityCard(measured), true, 0, false);
    NativeUIFixturePresentation presentation;
    presentation.arguments = arguments;
    const bool ready = presentNativeUIFixture(
        host.window(), [&] { return frame(id("used-value")).has_value(); }, presentation);
    counts.record(ready, QStringLiteral("value-only capacity fixture mounts without changing the live cleaning model"));

    struct Pass
    {
        QSize size;
        bool light;
    };
    const std::array<Pass, 4> passes{
        {{{292, 680}, true}, {{400, 800}, true}, {{292, 680}, false}, {{400, 800}, false}}};
    const std::array<const char *, 3> rows{"used", "free", "reclaimable"};
    try {
        for (const Pass &pass : passes) {
            const QString word = pass.light ? QStringLiteral("light") : QStringLiteral("dark");
            const QString prefix =
                QString::number(pass.size.width()) + QStringLiteral("-point ") + word + QStringLiteral(" capacity");
            host.setContentSize(pass.size);
            host.setRoot(capacityCard(measured), pass.light, 0, false);
            waitForWorkspaceCondition(host.window(), [&] { return frame(id("reclaimable-unit")).has_value(); });

            std::array<std::optional<QRectF>, 3> labels, values, units;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const QString row = id(rows[i]);
                labels[i] = frame(row + QStringLiteral("-label"));
                values[i] = frame(row + QStringLiteral("-value"));
                units[i] = frame(row + QStringLiteral("-unit"));
            }
            const bool allRows = std::all_of(labels.begin(), labels.end(), [](auto &f) { return f.has_value(); }) &&
                                 std::all_of(values.begin(), values.end(), [](auto &f) { return f.has_value(); }) &&
                                 std::all_of(units.begin(), units.end(), [](auto &f) { return f.has_value(); });
            counts.record(allRows, prefix + QStringLiteral(" exposes three separate label, number and unit columns"));
            if (allRows) {
                const auto spread = [](const std::array<std::optional<QRectF>, 3> &frames, bool left) {
                    double low = 1e300, high = -1e300;
                    for (const auto &f : frames) {
                        const double edge = left ? f->left() : f->right();
                        low = std::min(low, edge);
                        high = std::max(high, edge);
                    }
                    return high - low;
                };
                counts.record(spread(labels, true) <= 1.5 && spread(values, false) <= 1.5 &&
                                  spread(units, false) <= 1.5,
                              prefix + QStringLiteral(" aligns labels left and numbers and units right"));
                const QRectF window = screenFrame(host.window());
                bool baseline = true;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    baseline = baseline && labels[i]->right() <= values[i]->left() &&
                               values[i]->right() <= units[i]->left() &&
                               std::abs(visualBottom(*labels[i]) - visualBottom(*units[i])) <= 4 &&
                               std::abs(visualBottom(*values[i]) - visualBottom(*units[i])) <= 6 &&
                               containsRect(window, *labels[i]) && containsRect(window, *values[i]) &&
                               containsRect(window, *units[i]);
                }
                counts.record(baseline, prefix + QStringLiteral(" keeps every label, number and GB unit on one "
                                                                "visible baseline without overlap"));
                // Used above free above reclaimable: each label ends before the next begins.
                counts.record(visualBottom(*labels[0]) < visualTop(*labels[1]) &&
                                  visualBottom(*labels[1]) < visualTop(*labels[2]),
                              prefix + QStringLiteral(" keeps used, immediately free and reclaimable rows in their "
                                                      "approved order"));
                const auto list = [](const std::array<std::optional<QRectF>, 3> &frames) {
                    QStringList parts;
                    for (const auto &f : frames)
                        parts << rectText(*f);
                    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
                };
                printCheckDetail(prefix + QStringLiteral(" labels=") + list(labels) + QStringLiteral(" values=") +
                                 list(values) + QStringLiteral(" units=") + list(units));
            }
            const auto used = frame(id("segment-used"));
            const auto free = frame(id("segment-free"));
            const auto reclaim = frame(id("segment-reclaimable"));
            const bool segments = used && free && reclaim;
            counts.record(segments, prefix + QStringLiteral(" exposes all three measured capacity segments"));
            if (segments) {
                // Used at the bottom, reclaimable on it, immediately free on top.
                counts.record(std::abs(visualTop(*used) - visualBottom(*reclaim)) <= 1.5 &&
                                  std::abs(visualTop(*reclaim) - visualBottom(*free)) <= 1.5 &&
                                  visualBottom(*used) > visualBottom(*reclaim) &&
                                  visualBottom(*reclaim) > visualBottom(*free),
                              prefix + QStringLiteral(" places used capacity at the bottom and immediately free "
                                                      "capacity at the top"));
                const double sum = used->height() + free->height() + reclaim->height();
                counts.record(sum > 0 && std::abs(used->height() / sum - 0.9209812003619182) <= 0.006 &&
                                  std::abs(free->height() / sum - 0.04252538453805167) <= 0.006 &&
                                  std::abs(reclaim->height() / sum - 0.03649341510003016) <= 0.006,
                              prefix + QStringLiteral(" preserves the measured segment proportions instead of "
                                                      "enlarging small bands"));
                printCheckDetail(prefix + QStringLiteral(" used=") + rectText(*used) + QStringLiteral(" reclaim=") +
                                 rectText(*reclaim) + QStringLiteral(" free=") + rectText(*free));
            }
            // 916.1 of 994.7 GB is 92.1 %: the card shows the one disk figure of every page, df's whole percent
            // rounded up, 93 %.
            const auto shown = ZazovoruVoda::DiskSpace::make(*measured.total, *measured.total - *measured.available,
                                                             *measured.available);
            counts.record(shown && shown->percent() == 93u && text(id("percentage")).contains(QStringLiteral("93%")),
                          prefix + QStringLiteral(" displays df's rounded-up ninety-three-percent warning reading"));
            captureWorkspaceScreenshot(
                root, QStringLiteral("cleanup-capacity-%1-%2.png").arg(pass.size.width()).arg(word), arguments);
        }

        host.setContentSize(QSize(292, 680));
        host.setRoot(capacityCard(figureSet(42'300'000'000ULL, 42'300'000'000ULL, std::nullopt)), true, 0, false);
        waitForWorkspaceCondition(host.window(),
                                  [&] { return text(id("reclaimable-value")).contains(QStringLiteral("—")); });
        counts.record(text(id("reclaimable-value")).contains(QStringLiteral("—")) &&
                          !frame(id("segment-reclaimable")) &&
                          text(id("capacity-note")).contains(QStringLiteral("未提供系统可回收估算")),
                      QStringLiteral("missing reclaimable estimate remains unknown with an explicit fallback "
                                     "explanation"));
        counts.record(text(id("available-value")).contains(QStringLiteral("42.3")),
                      QStringLiteral("missing reclaimable estimate uses the actual immediately free amount without "
                                     "adding a fabricated estimate"));
        captureWorkspaceScreenshot(root, QStringLiteral("cleanup-capacity-unknown.png"), arguments);

        host.setRoot(capacityCard(figureSet(0, 0, 0)), false, 0, false);
        waitForWorkspaceCondition(host.window(),
                                  [&] { return text(id("percentage")).contains(QStringLiteral("100%")); });
        counts.record(text(id("available-value")).contains(QStringLiteral("0")) &&
                          text(id("reclaimable-value")).contains(QStringLiteral("0")) &&
                          text(id("percentage")).contains(QStringLiteral("100%")) && frame(id("segment-used")) &&
                          !frame(id("segment-free")) && !frame(id("segment-reclaimable")),
                      QStringLiteral("measured zero availability stays zero with a full used band and no false "
                                     "free-space band"));
        captureWorkspaceScreenshot(root, QStringLiteral("cleanup-capacity-zero.png"), arguments);
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("capacity fixture: ") + QString::fromUtf8(error.what()));
    }
    host.close();
    return counts;
}

} // namespace QuorvelDarireri

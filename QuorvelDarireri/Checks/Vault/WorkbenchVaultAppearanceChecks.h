#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class WBSelect;

/// The appearance suite's private-space block: the production private-space page over a real, unlocked vault in a
/// temporary folder (fingerprint unlock from a fixture key store), in a window that is never shown, at three
/// viewports first light then dark. At each it checks the editor's category selector (icon-sized for an
/// unclassified text, widened but bounded beside the title for a long category name that stays readable), the
/// protection page's default-unlock selector and the fingerprint confirmation as the shared compact dialog, and
/// that dismissing it keeps fingerprint unlock on and the window hidden. Renders go to `QUORVEL_APPEARANCE_OUTPUT`
/// when it is set. A clean run records 36 checks.
class WorkbenchVaultAppearanceChecks
{
public:
    static constexpr const char *suiteName = "WorkbenchAppearanceChecks.runVaultAppearance";

    /// Registered under `suiteName`; the output folder is read from the environment.
    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const std::optional<QString> &outputDirectory);

    /// "PASS vault appearance: title" or "FAIL vault appearance: title".
    static void record(bool passed, const QString &title, CheckCounts &counts);
    /// The editor's category selector ("文本分类") under `host`; null when it is missing.
    static WBSelect *categorySelector(QWidget *host);
};

} // namespace QuorvelDarireri

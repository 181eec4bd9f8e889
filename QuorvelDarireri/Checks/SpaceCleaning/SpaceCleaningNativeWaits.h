#pragma once

#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

/// The bounded settling wait of the cleaning page suite: lay out, paint, evaluate; once the condition holds, settle
/// 50 ms, lay out once more and answer the condition again; otherwise poll every 20 ms until 2 s have passed and
/// answer one last reading taken without layout. The suite never acts on the answer: the checks after it measure.
namespace SpaceCleaningNativeWaits {

/// What one wait does between readings; a manual clock in tests, the window and the event loop in the suite.
struct Passes
{
    std::function<std::chrono::steady_clock::time_point()> now;
    /// Runs the event loop (or advances a manual clock) for the duration.
    std::function<void(std::chrono::milliseconds)> sleep;
    std::function<void()> layOutAndDisplay;
    std::function<void()> layOut;
    std::chrono::milliseconds limit{2000};
    std::chrono::milliseconds poll{20};
    std::chrono::milliseconds settle{50};
};

bool waitForCondition(const std::function<bool()> &condition, const Passes &passes);

/// The passes over a live window: posted layout requests delivered and the window repainted each poll; the limit
/// is multiplied by QUORVEL_CHECK_TIME_SCALE (sanitizer builds), never shortened.
Passes windowPasses(QWidget *window);
bool waitForWindowCondition(QWidget *window, const std::function<bool()> &condition);

/// The named conditions the stretches wait on.
bool waitForIdentifier(QWidget *window, const QString &identifier, QWidget *root);
bool waitForAbsence(QWidget *window, const QString &identifier, QWidget *root);
bool waitForEnabled(QWidget *window, const QString &identifier, QWidget *root);
/// The cleanup action reports an enabled state, and it is enabled exactly when `selectionEmpty` is false.
bool waitForCleanupAvailability(QWidget *window, QWidget *root, bool selectionEmpty);
bool waitForMethodTitle(QWidget *window, QWidget *root, const QString &title);
/// The root's size equals the requested content size exactly.
bool waitForContentSize(QWidget *window, QWidget *root, QSize size);

} // namespace SpaceCleaningNativeWaits
} // namespace QuorvelDarireri

#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

/// Brings a card on screen up to date from a card of the same shape built afresh, instead of replacing it: the
/// texts and colours of its labels, the live chart's points, the daily bars' summary and a usage bar's value. Two
/// cards have the same shape when their widgets, taken in order, are of the same classes with the same names and
/// size limits, and their buttons and selects read the same. Replacing a card lays out and draws the whole page
/// again; a patch redraws only the labels and charts whose figures changed.
class NetworkCardPatch
{
public:
    /// Compares `shown` with `built` and keeps what must change; false when their shapes differ, and then
    /// `shown` must be replaced by `built`.
    bool collect(QWidget *shown, QWidget *built);
    /// Applies what `collect` kept to the widgets on screen.
    void apply();

private:
    std::vector<std::function<void()>> m_changes;
};

} // namespace QuorvelDarireri

#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace QuorvelDarireri::UsageDetailPages {

/// Width of the label column, the same in every row so that the values of a card start at one edge.
inline constexpr int kDetailLabelWidth = 110;
inline constexpr int kDetailGap = 16;

/// One label-and-value row of a traffic detail card at 12 points: the label in the secondary colour in a column
/// 110 points wide, 16 points of gap, then the value, which the user can select and copy and whose tooltip is
/// `help`, or the value itself without one. Neither text is cut: both wrap within their room.
QWidget *detailRow(const QString &label, const QString &value, const std::optional<QString> &help = std::nullopt);

} // namespace QuorvelDarireri::UsageDetailPages

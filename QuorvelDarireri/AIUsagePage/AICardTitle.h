#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class WBText;

/// A card's heading row: the symbol in the accent at 16 points, the 13-point medium title in the ink colour, and,
/// when given, an 11-point secondary text at the trailing end; 22 points high with 10 points of space below it.
class AICardTitle final : public QWidget
{
    Q_OBJECT

public:
    AICardTitle(const QString &title, const QString &symbol, const std::optional<QString> &trailing = std::nullopt,
                QWidget *parent = nullptr);

    QString title() const;
    /// The trailing text; none when the heading has none.
    std::optional<QString> trailing() const;
    WBText *trailingLabel() const { return m_trailing; }

    static constexpr int kRowHeight = 22;
    static constexpr int kSpaceBelow = 10;

private:
    WBText *m_title = nullptr;
    WBText *m_trailing = nullptr;
};

} // namespace QuorvelDarireri

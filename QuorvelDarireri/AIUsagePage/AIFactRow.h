#pragma once

#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

/// One fact of a card or dialog at 11 points: the title in the secondary text colour, at least 8 points of room,
/// then the value in its colour (the text colour unless one is given), right-aligned when it wraps and selectable
/// so that it can be copied. At least 15.95 points high, with 12 points of space below unless it is the last row.
class AIFactRow final : public QWidget
{
    Q_OBJECT

public:
    AIFactRow(const QString &title, const QString &value, std::optional<WBText::Role> color = std::nullopt,
              bool last = false, QWidget *parent = nullptr);

    WBText *titleLabel() const { return m_title; }
    WBText *valueLabel() const { return m_value; }
    bool isLast() const { return m_last; }
    void setValue(const QString &value);

    static constexpr int kSpaceBelow = 12;

private:
    WBText *m_title = nullptr;
    WBText *m_value = nullptr;
    bool m_last;
};

} // namespace QuorvelDarireri

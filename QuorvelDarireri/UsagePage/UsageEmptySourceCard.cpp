/*
 * Lays out a placeholder card from top to bottom: symbol, heading, wrapping description and a call
 * to action. Everything is built once in the constructor, and the action at the bottom is plain
 * text and a symbol with no click handler, so a click has to be handled by the card as a whole or
 * by its owner.
 */
#include "QuorvelDarireri/UsagePage/UsageEmptySourceCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {

UsageEmptySourceCard::UsageEmptySourceCard(const QString &title, const QString &description, const QString &actionTitle,
                                           const QString &symbol, QWidget *parent)
    : UsageCardSurface(parent)
{
    setAccessibleName(title);
    // The fixed 32-point frame gives the 22-point symbol a constant height in the column, and the
    // symbol sits at its left edge.
    auto *symbolFrame = new QWidget(this);
    symbolFrame->setFixedSize(32, 32);
    auto *symbolRow = new QHBoxLayout(symbolFrame);
    symbolRow->setContentsMargins(0, 0, 0, 0);
    symbolRow->addWidget(new WBSymbolView(
                             symbol, 22, [](const ThemePalette &p) { return p.accent(); }, symbolFrame),
                         0, Qt::AlignLeft | Qt::AlignVCenter);
    column()->addWidget(symbolFrame);
    column()->addSpacing(12);

    auto *heading = new WBText(title, 13, WBText::Role::ink, false, this);
    heading->setMedium(true);
    column()->addWidget(heading);
    column()->addSpacing(8);
    column()->addWidget(new WBText(description, 12, WBText::Role::text, true, this));
    // The stretch takes all spare height, which keeps the action at the bottom of a tall card. The
    // fixed 12 points after it remain as the smallest gap when the description fills the card.
    column()->addStretch(1);
    column()->addSpacing(12);

    auto *action = new QWidget(this);
    action->setFixedHeight(28);
    auto *actionRow = new QHBoxLayout(action);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(4);
    actionRow->addWidget(new WBSymbolView(
                             QStringLiteral("plus"), 12, [](const ThemePalette &p) { return p.accent(); }, action),
                         0, Qt::AlignVCenter);
    actionRow->addWidget(new WBText(actionTitle, 12, WBText::Role::accent, false, action), 0, Qt::AlignVCenter);
    column()->addWidget(action, 0, Qt::AlignHCenter);
}

} // namespace QuorvelDarireri

/*
 * Lays out a card's heading as one row of symbol, title and optional trailing text, and hands both
 * texts back from the labels themselves, so no second copy can differ from what is shown.
 */
#include "QuorvelDarireri/AIUsagePage/AICardTitle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QHBoxLayout>

namespace QuorvelDarireri {

AICardTitle::AICardTitle(const QString &title, const QString &symbol, const std::optional<QString> &trailing,
                         QWidget *parent)
    : QWidget(parent)
{
    // The height is 22 + 10 = 32; the bottom margin of 10 below leaves the row its 22. Both uses
    // of kSpaceBelow have to change together.
    setFixedHeight(kRowHeight + kSpaceBelow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, kSpaceBelow);
    row->setSpacing(7);
    row->addWidget(new WBSymbolView(symbol, 16, [](const ThemePalette &palette) { return palette.accent(); }), 0,
                   Qt::AlignVCenter);
    m_title = new WBText(title, 13, WBText::Role::ink, false);
    // Plain text keeps a title containing markup characters from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMedium(true);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (trailing) {
        m_trailing = new WBText(*trailing, 11, WBText::Role::secondary, false);
        m_trailing->setTextFormat(Qt::PlainText);
        row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }
}

QString AICardTitle::title() const
{
    return m_title->text();
}

std::optional<QString> AICardTitle::trailing() const
{
    // A missing label means no trailing text was given; an empty one that was given comes back as
    // an empty string.
    if (m_trailing == nullptr)
        return std::nullopt;
    return m_trailing->text();
}

} // namespace QuorvelDarireri

#pragma once

#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"

namespace QuorvelDarireri {

/// The placeholder card where no source of a kind is set up (or a filter leaves none): a symbol, a title, a
/// description wrapping as far as it needs and, at the bottom, its call to action with a plus. The page that
/// shows it decides what a click does.
class UsageEmptySourceCard final : public UsageCardSurface
{
    Q_OBJECT

public:
    UsageEmptySourceCard(const QString &title, const QString &description, const QString &actionTitle,
                         const QString &symbol, QWidget *parent = nullptr);
};

} // namespace QuorvelDarireri

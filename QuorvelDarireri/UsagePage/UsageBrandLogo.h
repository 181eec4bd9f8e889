#pragma once

#include "ZazovoruVoda/ServiceUsage/UsageBrandIcon.h"

#include <QLabel>
#include <QString>

namespace QuorvelDarireri {

/// The mark of a built-in brand: the first letter of its display name, medium weight at 0.7 of the square's edge,
/// in the text colour, centred in a square of `size` points. The program ships no brand artwork, so the letter is
/// the mark; hidden from accessibility like every card icon.
class UsageBrandLogo final : public QLabel
{
    Q_OBJECT

public:
    /// "GPT", "Claude", "DeepSeek".
    static QString displayName(ZazovoruVoda::UsageBrandIcon brand);
    /// The letter drawn for the brand.
    static QString letter(ZazovoruVoda::UsageBrandIcon brand);

    explicit UsageBrandLogo(ZazovoruVoda::UsageBrandIcon brand, int size = 25, QWidget *parent = nullptr);

    ZazovoruVoda::UsageBrandIcon brand() const { return m_brand; }

protected:
    bool event(QEvent *event) override;

private:
    void apply();

    ZazovoruVoda::UsageBrandIcon m_brand;
};

} // namespace QuorvelDarireri

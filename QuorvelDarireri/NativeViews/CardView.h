#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

namespace QuorvelDarireri {

class GlassBackgroundView;

/// The base of every launcher card (binding form, web variable form, hot-key form, scan-directories card,
/// confirmations, keyboard help, toast, interface opacity): a rounded view that keeps one glass of style `panel`
/// installed behind its content. The glass blends within the window when the card lies inside another card, the
/// backdrop or a glass, and behind the window otherwise; adding children, moving to another parent and resizing
/// keep the glass at the back and sized to the card.
class CardView : public FlippedView
{
    Q_OBJECT

public:
    explicit CardView(QWidget *parent = nullptr);
    CardView(const QRect &frame, QWidget *parent);
    ~CardView() override;

    GlassBackgroundView *glass() const { return m_glass; }

    /// Corner radius in points (12 at first); a negative or NaN value is stored as 0.
    virtual qreal radius() const { return m_storedRadius; }
    virtual void setRadius(qreal radius);
    /// Whether the glass is shown (true at first).
    virtual bool usesGlassBackground() const { return m_usesGlassBackground; }
    virtual void setUsesGlassBackground(bool uses);
    /// Applies the launcher appearance (`Palette`) to the glass.
    virtual void refreshAppearance();
    /// Puts the glass at the back with the card's radius, bounds and the blending of where the card lies.
    virtual void installSurface();

    /// True when some ancestor is a card, a backdrop or a glass (the card blends within the window).
    bool isNested() const;

protected:
    void childEvent(QChildEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    GlassBackgroundView *m_glass;
    bool m_installingSurface = false;
    qreal m_storedRadius = 12;
    bool m_usesGlassBackground = true;
};

} // namespace QuorvelDarireri

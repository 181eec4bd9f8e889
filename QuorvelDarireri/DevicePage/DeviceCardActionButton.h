#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QString>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

/// The square symbol button in a dashboard tile's top-right corner while the page is edited (hide, meter style).
/// It draws itself in the workbench palette: a faint accent box under the pointer, a stronger one while pressed,
/// the symbol in ink when hot and in text colour otherwise, dimmed when disabled.
class DeviceCardActionButton final : public ClickableButton
{
    Q_OBJECT

public:
    explicit DeviceCardActionButton(QWidget *parent = nullptr);

    /// Stores the symbol, the palette and the display scale (the symbol is 14 × scale points) and redraws.
    void configure(const QString &symbol, const ThemePalette &palette, double scale = 1);

    const QString &symbol() const { return m_symbol; }
    const ThemePalette &palette() const { return m_palette; }
    double displayScale() const { return m_displayScale; }
    bool hovering() const { return m_hovering; }
    /// The square the symbol is drawn into, centred on the bounds.
    QRectF symbolRect() const;
    /// Fill and stroke alpha of the box: (0.25, 0.66) pressed, (0.15, 0.44) hovered, none otherwise.
    std::optional<std::pair<double, double>> boxAlphas() const;
    QColor symbolColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ThemePalette m_palette{ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::system};
    double m_displayScale = 1;
    QString m_symbol = QStringLiteral("xmark");
    bool m_hovering = false;
};

} // namespace QuorvelDarireri

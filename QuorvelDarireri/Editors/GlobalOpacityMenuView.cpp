#include "QuorvelDarireri/Editors/GlobalOpacityMenuView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/Editors/EditorSymbolView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

GlobalOpacityMenuView::GlobalOpacityMenuView(DarireriPanelOwner &owner, QWidget *parent)
    : CardView(parent), m_owner(owner), m_ownerGuard(owner.ownerObject())
{
    setObjectName(QStringLiteral("GlobalOpacityMenuView"));
    resize(kWidth, kHeight);
    setRadius(20);
    setAccessibleName(QStringLiteral("界面不透明度"));

    new EditorSymbolView(QStringLiteral("circle.lefthalf.filled"), QRect(16, 18, 18, 18), this);
    EditorControls::makeLabel(this, QStringLiteral("界面不透明度"), QRect(42, 16, 160, 22), 15, Palette::ink(),
                              QFont::Medium);
    m_valueLabel = EditorControls::makeLabel(this, QString(), QRect(202, 17, 60, 20), 13, Palette::ink(), QFont::Medium,
                                             Qt::AlignRight);
    m_valueLabel->setObjectName(QStringLiteral("opacityValue"));
    EditorControls::makeLabel(this, QStringLiteral("卡片、导航、菜单与 Mini 同步调整"), QRect(16, 46, 246, 18), 11,
                              Palette::secondaryText());

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("opacitySlider"));
    m_slider->setGeometry(16, 76, 246, 28);
    m_slider->setRange(kMinimumPercent, kMaximumPercent);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(5);
    m_slider->setAccessibleName(QStringLiteral("界面不透明度"));
    QPalette colours = m_slider->palette();
    colours.setColor(QPalette::Highlight, Palette::accent());
    m_slider->setPalette(colours);

    EditorControls::makeLabel(this, QStringLiteral("50% · 更通透"), QRect(16, 114, 120, 16), 11,
                              Palette::secondaryText());
    EditorControls::makeLabel(this, QStringLiteral("90% · 更清晰"), QRect(142, 114, 120, 16), 11,
                              Palette::secondaryText(), QFont::Normal, Qt::AlignRight);

    showOpacity(m_owner.currentConfiguration().settings.glassOpacity);
    QPointer<GlobalOpacityMenuView> self(this);
    connect(m_slider, &QSlider::valueChanged, this, [self](int percent) {
        if (self)
            self->sliderMoved(percent);
    });
}

QString GlobalOpacityMenuView::percentText(double opacity)
{
    return QString::number(std::lround(opacity * 100)) + QLatin1Char('%');
}

void GlobalOpacityMenuView::showOpacity(double opacity)
{
    const double shown = std::isfinite(opacity) ? std::clamp(opacity, 0.5, 0.9) : 0.7;
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(static_cast<int>(std::lround(shown * 100)));
    m_slider->setAccessibleDescription(percentText(shown));
    m_valueLabel->setText(percentText(shown));
}

void GlobalOpacityMenuView::sliderMoved(int percent)
{
    if (!m_ownerGuard || m_owner.isQuitting()) {
        showOpacity(m_ownerGuard ? m_owner.currentConfiguration().settings.glassOpacity : 0.7);
        return;
    }
    // 70 / 100.0 is the same double as 0.7, so both ends of the accepted range are reachable exactly.
    const double opacity = percent / 100.0;
    QPointer<GlobalOpacityMenuView> self(this);
    const bool saved = m_owner.setInterfaceOpacity(opacity);
    if (!self || !m_ownerGuard)
        return;
    showOpacity(saved ? opacity : m_owner.currentConfiguration().settings.glassOpacity);
}

std::vector<QWidget *> GlobalOpacityMenuView::tabFocusViews() const
{
    return {m_slider};
}

QWidget *GlobalOpacityMenuView::initialFocusView()
{
    return m_slider;
}

} // namespace QuorvelDarireri

#pragma once

#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/NativeViews/CardView.h"

#include <QPointer>

class QLabel;
class QSlider;

namespace QuorvelDarireri {

class DarireriPanelOwner;

/// The interface-opacity card: a slider from 50 % to 90 % and the value beside the title. Every step of the
/// slider is saved at once through the controller, which redraws every glass surface; a refused value puts the
/// slider back on the opacity in force.
class GlobalOpacityMenuView : public CardView, public DarireriEditorCard
{
    Q_OBJECT

public:
    static constexpr int kWidth = 278;
    static constexpr int kHeight = 154;
    /// The slider's range in percent (the opacity 0.5 to 0.9).
    static constexpr int kMinimumPercent = 50;
    static constexpr int kMaximumPercent = 90;

    explicit GlobalOpacityMenuView(DarireriPanelOwner &owner, QWidget *parent = nullptr);

    DarireriPanelOwner &owner() const { return m_owner; }
    QSlider *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_valueLabel; }
    /// "70%" for 0.7.
    static QString percentText(double opacity);

    // DarireriEditorCard
    CardView *cardView() override { return this; }
    std::vector<QWidget *> tabFocusViews() const override;
    QWidget *initialFocusView() override;
    bool closesOnClicksInOtherWindows() const override { return true; }

private:
    /// The slider moved to `percent`: saved through the owner, or put back when refused.
    void sliderMoved(int percent);
    /// Slider and label show `opacity` without saving anything.
    void showOpacity(double opacity);

    DarireriPanelOwner &m_owner;
    QPointer<QObject> m_ownerGuard;
    QSlider *m_slider = nullptr;
    QLabel *m_valueLabel = nullptr;
    bool m_showing = false;
};

} // namespace QuorvelDarireri

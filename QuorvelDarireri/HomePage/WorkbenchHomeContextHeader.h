#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QFont>
#include <QRectF>
#include <QWidget>

class QTimer;

namespace QuorvelDarireri {

class HomeAccessibleRegion;
class HomeTextButton;
class WorkbenchContextGlanceSource;

/// A compact block of the chosen city's weather beside a live clock in the workbench's zone; either half opens the
/// context dialog. Side by side when the row fits, stacked to the trailing edge otherwise.
class WorkbenchHomeContextHeader final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchHomeContextHeader(WorkbenchContextGlanceSource &context, bool compact, QWidget *parent = nullptr);

    QString weatherSymbol() const;
    /// The temperature, none without a reading of one.
    std::optional<QString> temperatureText() const;
    QString conditionText() const;
    /// The city's name (with " · 天气已过期" for a stale reading), or "设置天气与当地时间".
    QString placeText() const;
    QString weatherAccessibilityLabel() const;
    QString timeText(ZazovoruVoda::Date at) const;
    /// "3月2日 周一"; empty when no display date can be formed.
    QString dateLine(ZazovoruVoda::Date at) const;
    /// "北京 · UTC+8", "系统时间 · UTC−3" or "… · 时区不可用".
    QString placeLine(ZazovoruVoda::Date at) const;
    bool isStacked() const { return m_stacked; }

    QSize sizeHint() const override;
    /// Stacked (weather above the clock) where the two halves do not fit side by side in `width`.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Where the weather button draws each part of its label, in the button's own coordinates.
    struct WeatherPlaces
    {
        QRectF symbol;
        QRectF temperature;
        QRectF condition;
        QRectF place;
    };
    WeatherPlaces weatherPlaces(const QRectF &rect) const;
    QFont temperatureFont() const;
    void placeWeatherElements();
    int weatherWidth() const;
    int clockWidth() const;
    void layoutHalves();

    WorkbenchContextGlanceSource &m_context;
    bool m_compact = false;
    bool m_stacked = false;
    HomeTextButton *m_weather = nullptr;
    HomeAccessibleRegion *m_temperature = nullptr;
    HomeAccessibleRegion *m_condition = nullptr;
    HomeTextButton *m_clock = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace QuorvelDarireri

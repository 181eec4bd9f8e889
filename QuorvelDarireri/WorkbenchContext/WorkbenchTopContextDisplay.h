#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace QuorvelDarireri {

class MinuteTicker;
class WorkbenchContextModel;

/// The workbench's date, time and weather in the top bar, on every page: the time in the display zone beside the
/// date over one weather line. It only reads the context model, so showing it never asks for weather. Only the words
/// of the weather line take a click, which opens 城市、天气与时间 as the same line on home does: the rest of the
/// display stays a place of the bar behind it, which drags the window. Redrawn when a minute or the context changes.
class WorkbenchTopContextDisplay final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchTopContextDisplay(WorkbenchContextModel &context, QWidget *parent = nullptr);

    QString timeText() const;
    /// "12月28日 周一" in the display zone.
    QString dateText() const;
    /// The condition and the temperature of the current reading, or the context's summary without one (after the
    /// chosen city's name: "北京 · 天气暂不可用").
    QString weatherText() const;
    /// What reads the texts again when the minute turns while the bar is shown.
    const MinuteTicker &minuteTicker() const { return *m_ticker; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void applyColour();
    void layoutLabels();

    WorkbenchContextModel &m_context;
    QLabel *m_time = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_weather = nullptr;
    MinuteTicker *m_ticker = nullptr;
    bool m_weatherPressed = false;
    /// The texts before they are cut short to the room the bar gives.
    QString m_fullDate;
    QString m_fullWeather;
};

} // namespace QuorvelDarireri

#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QWidget>

class QAbstractButton;

namespace QuorvelDarireri {

/// The Mini header's weather line ("mini-header-weather"): at detail 2 the city, then the weather symbol in the
/// Mini accent, the temperature with digits of equal width and, from detail 1, the condition, 5 apart, in the
/// 12-point system font. It takes no clicks: the weather button around it does.
class WorkbenchMiniWeatherLine final : public QWidget
{
public:
    explicit WorkbenchMiniWeatherLine(QWidget *parent);

    void setLine(const QString &city, const QString &symbol, const QString &temperature, const QString &condition,
                 int detail);
    /// The width the line takes.
    double idealWidth() const;
    bool isEmpty() const { return m_symbol.isEmpty() && m_temperature.isEmpty() && m_city.isEmpty(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_city;
    QString m_symbol;
    QString m_temperature;
    QString m_condition;
};

/// A header or hide button of the Mini panel: a symbol in a square, or one line of text (with an optional leading
/// accent part and symbol), or the weather line, drawn in the palette's colours.
class WorkbenchMiniHeaderButton final : public ClickableButton
{
public:
    explicit WorkbenchMiniHeaderButton(QWidget *parent);

    /// The header button a `QAbstractButton` of the header is.
    static WorkbenchMiniHeaderButton *of(QAbstractButton *button);

    QString symbol;
    QString accentText;
    QString accentSymbol;
    double fontSize = 12;
    bool round = false;

    /// The weather line this button shows instead of a text (made on first use).
    WorkbenchMiniWeatherLine *weatherLine();
    double idealWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WorkbenchMiniWeatherLine *m_weather = nullptr;
};

} // namespace QuorvelDarireri

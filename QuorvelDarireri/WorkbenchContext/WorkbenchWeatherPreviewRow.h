#pragma once

#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

/// The weather row under the dialog's selected city: the condition's symbol, the temperature over the condition's
/// name, and at the trailing side the day's high and low over the update line. The dialog hands it ready texts.
class WorkbenchWeatherPreviewRow final : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString symbol;
        QString temperature;
        QString condition;
        /// "最高 31°C · 最低 24°C"; empty without a daily forecast.
        QString highLow;
        QString updated;

        friend bool operator==(const Content &, const Content &) = default;
    };

    explicit WorkbenchWeatherPreviewRow(QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    void setContent(const Content &content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    Content m_content;
};

} // namespace QuorvelDarireri

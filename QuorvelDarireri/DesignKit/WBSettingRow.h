#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

/// One line of a settings list: an optional leading view, the title over a one-line subtitle, and the trailing
/// control at the row's trailing edge. Always exactly 52 points high; an optional 1-point separator runs along the
/// top edge.
class WBSettingRow final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool showsDivider = false;
        Qt::TextElideMode subtitleTruncation = Qt::ElideRight;
        std::optional<QColor> subtitleColor;
        std::optional<QString> textIdentifier;
        QWidget *leading = nullptr;
    };

    WBSettingRow(const QString &title, const QString &subtitle, QWidget *trailing, const Options &options,
                 QWidget *parent = nullptr);
    WBSettingRow(const QString &title, const QString &subtitle, QWidget *trailing, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setSubtitle(const QString &subtitle);
    QString subtitle() const { return m_subtitle; }
    void setSubtitleColor(std::optional<QColor> colour);
    const Options &options() const { return m_options; }
    /// The block of title and subtitle (carries `textIdentifier` when one is given).
    QWidget *textBlock() const { return m_textBlock; }
    QWidget *divider() const { return m_divider; }
    /// The subtitle as drawn for the current width.
    QString shownSubtitle() const;
    QString shownTitle() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class WBSettingRowText;
    QString m_title;
    QString m_subtitle;
    Options m_options;
    QWidget *m_textBlock = nullptr;
    QWidget *m_divider = nullptr;
};

} // namespace QuorvelDarireri

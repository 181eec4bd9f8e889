#pragma once

#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class UsageCardTitle;
class WBStatusPill;
class WBText;

/// The top row every source card shares, 36 points high with the switch's room kept free at its end: the source
/// icon, the title over an 11-point subtitle, free space, and the status pill when there is one.
class UsageCardHeader final : public QWidget
{
    Q_OBJECT

public:
    UsageCardHeader(const UsageSourceIcon::Inputs &icon, const UsageSourceIcon::ImageLookup &images,
                    QWidget *parent = nullptr);

    void setTitle(const QString &name, const QString &categoryTitle, const QString &categoryID);
    void setSubtitle(const QString &subtitle, Qt::TextElideMode elide = Qt::ElideNone);
    /// Shows the pill with the text, or hides it; the same text again repaints nothing.
    void setPill(const std::optional<QString> &text);

    UsageCardTitle *title() const { return m_title; }
    WBText *subtitle() const { return m_subtitle; }
    WBStatusPill *pill() const { return m_pill; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitSubtitle();

    UsageCardTitle *m_title;
    WBText *m_subtitle;
    QString m_subtitleText;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    int m_fittedWidth = -1;
    QString m_fittedText;
    WBStatusPill *m_pill;
};

} // namespace QuorvelDarireri

#include "QuorvelDarireri/VaultPage/VaultPrivacyNotice.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

namespace {

/// The notice's symbol, 13 points square, in the notice's text colour.
class NoticeSymbol final : public QWidget
{
public:
    NoticeSymbol(QString name, VaultFormLabel *colorSource, QWidget *parent)
        : QWidget(parent), m_name(std::move(name)), m_colorSource(colorSource)
    {
        setFixedSize(13, 15);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        WorkbenchSymbol::paint(painter, QRectF(0, 1, 13, 13), m_name, m_colorSource->roleColor());
    }

private:
    QString m_name;
    VaultFormLabel *m_colorSource;
};

} // namespace

VaultPrivacyNotice::VaultPrivacyNotice(const QString &text, bool warning, QWidget *parent)
    : QWidget(parent), m_warning(warning)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    m_text = new VaultFormLabel(text, warning ? VaultFormLabel::Role::warning : VaultFormLabel::Role::text, 11, this);
    m_text->setWordWrap(true);
    // 4 points between the lines: the extra distance goes below each line of the wrapped text.
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(QStringLiteral("<div style=\"-qt-line-height-type:line-distance; line-height:%1px;\">%2</div>")
                        .arg(kLineSpacing)
                        .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    m_text->setAccessibleName(text);
    m_symbol = new NoticeSymbol(symbolName(), m_text, this);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString VaultPrivacyNotice::symbolName() const
{
    return m_warning ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("info.circle");
}

QColor VaultPrivacyNotice::fillColor() const
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (!m_warning)
        return palette.accentWash();
    QColor fill = palette.warning();
    fill.setAlphaF(0.07f);
    return fill;
}

void VaultPrivacyNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // The warning's faint tint lies on the look's surface, not on whatever the sheet shows through: over a tinted
    // sheet the warning colour of its text falls under 4.5:1 in the light looks.
    if (m_warning)
        painter.fillPath(shape, WorkbenchEnvironment::paletteOf(this).surface());
    painter.fillPath(shape, fillColor());
}

} // namespace QuorvelDarireri

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManagerRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/TargetKindStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace QuorvelDarireri {

namespace {

/// The rows' "修改" and "绑定" buttons: 38 buttons in two looks. A button at rest paints from a picture shared by
/// every button of the same look, so opening the manager draws each look once, not once per row. A button whose
/// hover or press feedback is moving paints itself.
class WorkbenchBindingRowButton final : public WBButton
{
public:
    using WBButton::WBButton;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        WBButton::focusInEvent(event);
        // However the keyboard arrives (Tab wrapping round the dialog, Shift+Tab from 完成, the return from an
        // editor), the row that has it is brought into the list's view.
        for (QWidget *ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
            if (auto *list = qobject_cast<QScrollArea *>(ancestor)) {
                list->ensureWidgetVisible(this, 0, 8);
                break;
            }
    }

    void paintEvent(QPaintEvent *event) override
    {
        if (isAnimating() || !std::holds_alternative<WBButtonStyle>(buttonStyle())) {
            WBButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // The scale of what is painted into (a 2x window, or a picture of the dialog), not of this widget's screen.
        const qreal ratio = std::max(1.0, std::abs(painter.deviceTransform().m11()));
        const WBButtonStyleContext context = styleContext();
        const WorkbenchEnvironmentValues &environment = context.environment;
        const QString key =
            text() + QLatin1Char('|') + QString::number(width()) + QLatin1Char('x') + QString::number(height()) +
            QLatin1Char('@') + QString::number(ratio) + QLatin1Char('|') + QString::number(int(environment.theme)) +
            QLatin1Char(',') + QString::number(int(environment.appearance)) + QLatin1Char(',') +
            QString::number(environment.systemLight) + QString::number(environment.controlBorders) +
            QString::number(environment.onBackdrop) + QLatin1Char(',') + QString::number(environment.opacity) +
            QLatin1Char(',') + QString::number(environment.scale) + QLatin1Char('|') +
            QString::number(context.enabled) + QString::number(context.hovered()) + QString::number(context.pressed) +
            QString::number(context.focused) + QString::number(hoverAmount()) + QLatin1Char(',') +
            QString::number(pressAmount());
        auto &pictures = sharedPictures();
        auto found = pictures.find(key);
        if (found == pictures.end()) {
            QPixmap picture(size() * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                // What the button's own paint does for its one style, into the picture.
                QPainter pictorial(&picture);
                pictorial.setRenderHint(QPainter::Antialiasing);
                WBButtonLabel shown = label();
                shown.text = text();
                std::get<WBButtonStyle>(buttonStyle()).paint(pictorial, QRectF(rect()), shown, context);
            }
            // A handful of looks at most; a look change leaves stale ones behind, so start afresh past a bound.
            if (pictures.size() >= 64)
                pictures.clear();
            found = pictures.emplace(key, std::move(picture)).first;
        }
        painter.drawPixmap(QRectF(rect()), found->second, QRectF(found->second.rect()));
    }

private:
    static std::unordered_map<QString, QPixmap> &sharedPictures()
    {
        static std::unordered_map<QString, QPixmap> pictures;
        return pictures;
    }
};

/// The key cap's rounded wash, painted once per colour and scale and copied into each row: 38 small antialiased
/// shapes per opening of the manager otherwise each take a pass of their own through the raster engine.
const QPixmap &managerRowCapPicture(const QColor &colour, qreal ratio, const QSizeF &size)
{
    static std::unordered_map<QString, QPixmap> pictures;
    const QString key = QString::number(colour.rgba()) + QLatin1Char('@') + QString::number(ratio) + QLatin1Char('|') +
                        QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        QPixmap picture((size * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter pictorial(&picture);
            pictorial.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(), size), 5, 5);
            pictorial.fillPath(shape, colour);
        }
        // One look per appearance at most; a look change leaves stale ones behind, so start afresh past a bound.
        if (pictures.size() >= 16)
            pictures.clear();
        found = pictures.emplace(key, std::move(picture)).first;
    }
    return found->second;
}

constexpr double kManagerRowCapWidth = 30;
constexpr double kManagerRowCapHeight = 24;
constexpr double kManagerRowSpacing = 12;

QFont managerRowFont(const QWidget *widget, int pixelSize, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

WorkbenchBindingManagerRow::WorkbenchBindingManagerRow(std::string key, std::function<void()> open, QWidget *parent)
    : QWidget(parent), m_key(std::move(key))
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_button = new WorkbenchBindingRowButton(QStringLiteral("绑定"), WBButtonStyle(false, false, true), this);
    const QString identifier = QStringLiteral("qz.darireri.binding.manage.") + QString::fromStdString(m_key);
    m_button->setObjectName(identifier);
    connect(m_button, &QAbstractButton::clicked, this, [open = std::move(open)] {
        if (open)
            open();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBinding(std::nullopt);
}

void WorkbenchBindingManagerRow::setBinding(const std::optional<ZazovoruVoda::KeyBinding> &binding)
{
    m_binding = binding;
    const bool bound = m_binding.has_value();
    setFixedHeight(bound ? kBoundHeight : kUnboundHeight);
    const QString title = bound ? QStringLiteral("修改") : QStringLiteral("绑定");
    if (m_button->text() != title) {
        m_button->setText(title);
        m_button->setLabel(WBButtonLabel{title, {}, {}, {}});
    }
    m_button->setAccessibleName(title + QLatin1Char(' ') + QString::fromStdString(m_key));
    setAccessibleName(QString::fromStdString(m_key) + QLatin1Char(' ') + titleText() +
                      (bound ? QLatin1Char(' ') + kindText() : QString()));
    placeButton();
    update();
}

QString WorkbenchBindingManagerRow::titleText() const
{
    if (!m_binding)
        return QStringLiteral("未绑定");
    return QString::fromStdString(m_binding->title());
}

QString WorkbenchBindingManagerRow::kindText() const
{
    return m_binding ? TargetKindStyle::title(m_binding->target.kind) : QString();
}

void WorkbenchBindingManagerRow::placeButton()
{
    const QSize size = m_button->sizeHint();
    m_button->setGeometry(width() - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void WorkbenchBindingManagerRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButton();
}

bool WorkbenchBindingManagerRow::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

void WorkbenchBindingManagerRow::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF cap(0, (height() - kManagerRowCapHeight) / 2.0, kManagerRowCapWidth, kManagerRowCapHeight);
    // The scale of what is painted into (a 2x window, or a picture of the dialog), not of this widget's screen.
    const qreal ratio = std::max(1.0, std::abs(painter.deviceTransform().m11()));
    const QPixmap &capPicture = managerRowCapPicture(palette.accentWash(), ratio, cap.size());
    painter.drawPixmap(cap, capPicture, QRectF(capPicture.rect()));
    painter.setPen(palette.ink());
    painter.setFont(managerRowFont(this, 12, QFont::Medium));
    painter.drawText(cap, Qt::AlignCenter, QString::fromStdString(m_key));

    const double textLeft = kManagerRowCapWidth + kManagerRowSpacing;
    const double textRight = m_button->geometry().left() - kManagerRowSpacing;
    const double textWidth = std::max(0.0, textRight - textLeft);
    if (m_binding) {
        const QFont titleFont = managerRowFont(this, 13, QFont::Medium);
        const QFont kindFont = managerRowFont(this, 11, QFont::Normal);
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF kindMetrics(kindFont);
        const double block = titleMetrics.height() + 4 + kindMetrics.height();
        const double top = (height() - block) / 2.0;
        painter.setFont(titleFont);
        painter.setPen(palette.ink());
        painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(titleText(), Qt::ElideRight, textWidth));
        painter.setFont(kindFont);
        painter.setPen(palette.secondaryText());
        painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 4, textWidth, kindMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         kindMetrics.elidedText(kindText(), Qt::ElideRight, textWidth));
    } else {
        const QFont font = managerRowFont(this, 12, QFont::Normal);
        painter.setFont(font);
        painter.setPen(palette.secondaryText());
        painter.drawText(QRectF(textLeft, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(titleText(), Qt::ElideRight, textWidth));
    }
    painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.separator());
}

} // namespace QuorvelDarireri

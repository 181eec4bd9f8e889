#include "QuorvelDarireri/Editors/MenuAction.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace QuorvelDarireri {

namespace {

QIcon menuActionSymbolIcon(const QString &symbol)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(16, 16) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSymbol(painter, symbol, QRectF(1, 1, 14, 14), Palette::text());
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

MenuAction::MenuAction(std::function<void()> perform, QObject *parent) : QObject(parent), m_perform(std::move(perform))
{
}

void MenuAction::invoke()
{
    // A copy keeps the callback alive even when running it deletes the menu and with it this object.
    const auto perform = m_perform;
    if (perform)
        perform();
}

QAction *MenuAction::makeMenuItem(QObject *parent, const QString &title, const QString &symbol, bool enabled,
                                  std::function<void()> perform)
{
    auto *item = new QAction(title, parent);
    auto *target = new MenuAction(std::move(perform), item);
    item->setData(QVariant::fromValue(static_cast<QObject *>(target)));
    if (!symbol.isEmpty())
        item->setIcon(menuActionSymbolIcon(symbol));
    item->setEnabled(enabled);
    QObject::connect(item, &QAction::triggered, target, &MenuAction::invoke);
    return item;
}

MenuAction *MenuAction::of(const QAction *item)
{
    return item ? qobject_cast<MenuAction *>(item->data().value<QObject *>()) : nullptr;
}

} // namespace QuorvelDarireri

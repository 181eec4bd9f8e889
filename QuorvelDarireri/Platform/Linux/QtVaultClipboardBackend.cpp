#include "QuorvelDarireri/Platform/Linux/QtVaultClipboardBackend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace QuorvelDarireri {

bool QtVaultClipboardBackend::write(const VaultClipboardContents &contents, const QString &ownerToken)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // One object carries every representation with the markers, so the hint covers the rich text as well, and the
    // copy is taken off (or replaced by another program's) as a whole.
    auto *data = new QMimeData;
    data->setText(contents.text);
    if (!contents.html.isEmpty())
        data->setHtml(contents.html);
    data->setData(secretHintType, QByteArrayLiteral("secret"));
    data->setData(ownerType, ownerToken.toUtf8());
    // QClipboard::Clipboard only: the selection stays whatever it was.
    clipboard->setMimeData(data, QClipboard::Clipboard);
    m_written = data;
    if (ownerToken != this->ownerToken()) {
        clipboard->clear(QClipboard::Clipboard);
        return false;
    }
    return true;
}

std::optional<QString> QtVaultClipboardBackend::ownerToken() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A copy made since (here or by another program) replaced and deleted what was written.
    if (!clipboard || !m_written || clipboard->mimeData(QClipboard::Clipboard) != m_written.data())
        return std::nullopt;
    const QMimeData *data = m_written.data();
    if (!data->hasFormat(ownerType))
        return std::nullopt;
    return QString::fromUtf8(data->data(ownerType));
}

void QtVaultClipboardBackend::clear()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->clear(QClipboard::Clipboard);
}

} // namespace QuorvelDarireri

#include "QuorvelDarireri/VaultPage/VaultModelAdapters.h"

#include "QuorvelDarireri/Vault/VaultClipboard.h"
#include "QuorvelDarireri/Vault/VaultModel.h"

#include <QObject>
#include <algorithm>
#include <memory>

namespace QuorvelDarireri {

namespace {

/// Keeps the adapters of one model beside it, as its child.
class VaultModelAdapterHolder final : public QObject
{
public:
    explicit VaultModelAdapterHolder(VaultModel &model)
        : QObject(&model), editor(model.sessionModel(), model.documentsModel()),
          clipboard(model.sessionModel().clipboard())
    {
        setObjectName(QStringLiteral("qz.vault.adapters"));
    }

    static VaultModelAdapterHolder &of(VaultModel &model)
    {
        auto *found =
            model.findChild<VaultModelAdapterHolder *>(QStringLiteral("qz.vault.adapters"), Qt::FindDirectChildrenOnly);
        return found ? *found : *new VaultModelAdapterHolder(model);
    }

    VaultModelEditorAdapter editor;
    VaultModelClipboardAdapter clipboard;
};

} // namespace

VaultModelEditorAdapter &VaultModelEditorAdapter::of(VaultModel &model)
{
    return VaultModelAdapterHolder::of(model).editor;
}

VaultModelClipboardAdapter &VaultModelClipboardAdapter::of(VaultModel &model)
{
    return VaultModelAdapterHolder::of(model).clipboard;
}

QUuid VaultModelConversion::toQUuid(const ZazovoruVoda::Uuid &id)
{
    return QUuid::fromString(QString::fromStdString(id.text()));
}

ZazovoruVoda::Uuid VaultModelConversion::fromQUuid(const QUuid &id)
{
    // A QUuid always prints as a well-formed UUID, so the parse cannot fail.
    return ZazovoruVoda::Uuid::parse(id.toString(QUuid::WithoutBraces).toStdString()).value_or(ZazovoruVoda::Uuid());
}

std::optional<ZazovoruVoda::Uuid> VaultModelEditorAdapter::selectedID() const
{
    return m_documents.selectedID();
}

bool VaultModelEditorAdapter::isUnlocked() const
{
    return m_session.isUnlocked();
}

bool VaultModelEditorAdapter::busy() const
{
    return m_session.busy();
}

void VaultModelEditorAdapter::setSelectedDocumentBody(const std::string &body,
                                                      const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting)
{
    QString text = QString::fromStdString(body);
    m_documents.setSelectedDocumentBody(text, formatting);
    // The model keeps its own copy; this one is a private text too and is overwritten before it is freed.
    std::fill(text.begin(), text.end(), QChar());
}

void VaultModelEditorAdapter::registerPlaintextClearer(const ZazovoruVoda::Uuid &id, std::function<void()> clear)
{
    m_session.registerPlaintextClearer(VaultModelConversion::toQUuid(id), std::move(clear));
}

void VaultModelEditorAdapter::unregisterPlaintextClearer(const ZazovoruVoda::Uuid &id)
{
    m_session.unregisterPlaintextClearer(VaultModelConversion::toQUuid(id));
}

bool VaultModelClipboardAdapter::copy(const QString &text, const QString &html)
{
    return m_clipboard.copy(VaultClipboardContents{text, html});
}

} // namespace QuorvelDarireri

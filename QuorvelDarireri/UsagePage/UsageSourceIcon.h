#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"
#include "ZazovoruVoda/ServiceUsage/UsageBrandIcon.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardIcon.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// A card's icon in a square of `size` points: the brand mark, the symbol (at 0.78 of the edge, accent colour) or
/// the imported picture the user chose; for `automatic`, or a picture that does not load, the default brand, else
/// the AI provider's mark, else "server.rack" for a 搬瓦工 server and "globe" for anything else (0.75, text
/// colour). Hidden from accessibility.
class UsageSourceIcon final : public QWidget
{
    Q_OBJECT

public:
    /// The picture an `image` icon names, decoded by whoever keeps the imported pictures; a null picture when it
    /// has none.
    using ImageLookup = std::function<QPixmap(const ZazovoruVoda::UsageCardIcon &)>;

    struct Inputs
    {
        ZazovoruVoda::UsageCardIcon icon;
        std::optional<ZazovoruVoda::AIProvider> aiProvider;
        std::optional<ZazovoruVoda::ProviderUsageKind> serviceKind;
        std::optional<ZazovoruVoda::UsageBrandIcon> defaultBrand;
        int size = 32;
    };

    /// What the icon shows for the inputs: a brand, a symbol name, or the picture.
    struct Content
    {
        std::optional<ZazovoruVoda::UsageBrandIcon> brand;
        /// An AI card's own icon: its provider's logo, drawn as every other page draws that provider.
        std::optional<ZazovoruVoda::AIProvider> provider;
        QString symbol;
        /// Symbols the user chose take the accent colour; the automatic service symbols the text colour.
        bool accent = false;
        QPixmap picture;
    };
    static Content contentFor(const Inputs &inputs, const ImageLookup &images);

    explicit UsageSourceIcon(Inputs inputs, ImageLookup images = {}, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Inputs m_inputs;
    Content m_content;
};

} // namespace QuorvelDarireri

#pragma once

#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;

namespace QuorvelDarireri {

class UsagePresentationModel;
class WBPopoverAnchor;
class WBText;

/// The one control that picks a card's icon: a button showing the current icon (and, unless compact, its title
/// and a chevron) that opens the choices panel `qz.usage.icon.choices`: the service's default icon, the three
/// brand marks, the ten general symbols and "选择本地图片". Every choice writes at once and closes the panel; a
/// custom picture comes through the card display model's import, whose errors the model publishes.
class UsageIconPicker final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::optional<ZazovoruVoda::AIProvider> aiProvider;
        std::optional<ZazovoruVoda::ProviderUsageKind> serviceKind;
        std::optional<ZazovoruVoda::UsageBrandIcon> defaultBrand;
        bool compact = false;
    };

    static constexpr int kPanelWidth = 296;

    /// "GPT", a symbol's title, "自定义图片" or "服务默认图标".
    static QString title(const ZazovoruVoda::UsageCardIcon &icon);
    /// "星光", "终端", … for the offered symbols; "通用图标" for any other name.
    static QString symbolTitle(const std::string &name);

    UsageIconPicker(ZazovoruVoda::UsageCardIcon selection, Inputs inputs, UsagePresentationModel *appearance,
                    UsageSourceIcon::ImageLookup images, QWidget *parent = nullptr);

    const ZazovoruVoda::UsageCardIcon &selection() const { return m_selection; }
    /// The owner's side of the binding: shows `selection` without emitting.
    void setSelection(const ZazovoruVoda::UsageCardIcon &selection);
    void setInputs(const Inputs &inputs);
    /// Writes the icon, emits `selectionChanged`, and closes the panel.
    void choose(const ZazovoruVoda::UsageCardIcon &icon);
    bool showingChoices() const;
    void setShowingChoices(bool showing);
    QWidget *button() const { return m_button; }
    WBPopoverAnchor *popover() const { return m_popover; }

Q_SIGNALS:
    void selectionChanged(const ZazovoruVoda::UsageCardIcon &selection);

private:
    QWidget *choicesPanel();
    void rebuildButton();

    ZazovoruVoda::UsageCardIcon m_selection;
    Inputs m_inputs;
    QPointer<UsagePresentationModel> m_appearance;
    UsageSourceIcon::ImageLookup m_images;
    QWidget *m_button = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    WBText *m_title = nullptr;
    WBPopoverAnchor *m_popover = nullptr;
};

} // namespace QuorvelDarireri

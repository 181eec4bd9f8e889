#pragma once

#include "ZazovoruVoda/ServiceUsage/UsageConnectionService.h"

#include <QWidget>
#include <map>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class UsageConnectionManagerView;
class WBButton;
class WBTextField;

/// The section of the sheet's form for one service that is set up by its fields (IPRoyal, 搬瓦工, DeepSeek),
/// built from that service's row of `rows()`: a lead line with its action, the resource field, the place of the
/// key field, a note with its action, and a follow-up line with its action, each only where the row has it.
class UsageConnectionServiceSection final : public QWidget
{
    Q_OBJECT

public:
    /// What a button of a section does.
    enum class Action {
        none,
        /// Shows the IPRoyal browser guide.
        guide,
        /// Asks the manager whether the Chrome connector answers.
        checkConnector,
        /// Reads the order through the connector; waits while the manager is busy or the source paused.
        readOrder,
        /// Opens the 搬瓦工 services page in the browser.
        openServices,
    };

    /// How a button of a section is drawn.
    enum class Look {
        quiet,
        plain,
        compact,
    };

    struct Button
    {
        const char *title = nullptr;
        const char *identifier = nullptr;
        Action action = Action::none;
        Look look = Look::plain;
    };

    /// One service's section; a null text leaves its item out.
    struct Row
    {
        explicit Row(ZazovoruVoda::UsageConnectionService shown) : service(shown) {}

        ZazovoruVoda::UsageConnectionService service;
        int spacing = 12;
        const char *lead = nullptr;
        Button leadButton;
        const char *resourceLabel = nullptr;
        const char *resourcePlaceholder = nullptr;
        Button resourceButton;
        /// The section takes the one key field under "API Key".
        bool key = false;
        const char *note = nullptr;
        Button noteButton;
        const char *followUp = nullptr;
        Button followUpButton;
    };

    /// The sections in the order of the form.
    static const std::vector<Row> &rows();

    UsageConnectionServiceSection(const Row &row, UsageConnectionManagerView &sheet, QWidget *parent = nullptr);

    ZazovoruVoda::UsageConnectionService service() const { return m_service; }
    /// The resource field (order or instance number), or none.
    WBTextField *resourceField() const { return m_resource; }
    /// Where the key field goes while this section shows, or none.
    QVBoxLayout *keyHost() const { return m_keyHost; }

    void synchronize();

private:
    WBButton *makeButton(const Button &button);
    void run(Action action);

    UsageConnectionManagerView &m_sheet;
    ZazovoruVoda::UsageConnectionService m_service;
    WBTextField *m_resource = nullptr;
    QVBoxLayout *m_keyHost = nullptr;
    std::map<Action, WBButton *> m_buttons;
};

} // namespace QuorvelDarireri

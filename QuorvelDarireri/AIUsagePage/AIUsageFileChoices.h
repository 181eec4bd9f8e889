#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <functional>

class QWidget;

namespace QuorvelDarireri {

class AIUsageModel;
class FileChooser;

/// The file dialogs of the AI pages, on `parent`'s window through `chooser`: each hands what was chosen to the
/// model's operation, and a cancelled dialog does nothing. The model itself opens no dialog.
namespace AIUsageFileChoices {

/// The folder dialog for the provider's sessions folder, then its preview. Nothing opens for a switched-off source
/// (the model's message says why). `previewing` runs once the preview of the chosen folder has taken the place of
/// the dialog that asked (not when the choice was refused at once).
void chooseSessionsFolder(AIUsageModel &model, ZazovoruVoda::AIProvider provider, FileChooser &chooser, QWidget *parent,
                          std::function<void()> previewing = {});
/// The JSON file dialog for the provider's quota file, then its preview; nothing for a switched-off source.
/// `previewing` as for the sessions folder.
void chooseQuotaSnapshot(AIUsageModel &model, ZazovoruVoda::AIProvider provider, FileChooser &chooser, QWidget *parent,
                         std::function<void()> previewing = {});
/// One quota JSON file to import through the connection preview.
void importQuotaRecord(AIUsageModel &model, FileChooser &chooser, QWidget *parent);
/// Where to save the quota template.
void saveQuotaTemplate(AIUsageModel &model, FileChooser &chooser, QWidget *parent);
/// Where to save the Claude status-line adapter.
void exportClaudeStatusLineAdapter(AIUsageModel &model, FileChooser &chooser, QWidget *parent);

} // namespace AIUsageFileChoices

} // namespace QuorvelDarireri

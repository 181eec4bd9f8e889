#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class ProviderUsagePresentation;
class UsageCategoryEditor;
class UsagePresentationModel;
class WBButton;
class WBText;
class WBTextField;

/// The body of the dialog "管理分类" (`qz.usage.category.editor`) over one `UsageCategoryEditor`: a row per
/// category but "uncategorized" (name field, stored card count, up, down, delete), the add row, the note and the
/// message line. "保存分类" hands the list to the card display model; "取消" defers to the owner's `onClose`, else
/// to the page's close request, which asks before changes are dropped.
class UsageCategoryEditorView final : public QWidget
{
    Q_OBJECT

public:
    /// `onClose` and `onSaved` may be none: then the page's presentation closes the editor.
    UsageCategoryEditorView(UsageCategoryEditor &editor, ProviderUsagePresentation *presentation,
                            UsagePresentationModel *appearance, std::function<void()> onClose,
                            std::function<void()> onSaved, QWidget *parent = nullptr);

    /// The dialog frame around a new view, its actions in the frame's row.
    static QWidget *dialog(UsageCategoryEditor &editor, ProviderUsagePresentation *presentation,
                           UsagePresentationModel *appearance, std::function<void()> onClose,
                           std::function<void()> onSaved);

    /// "保存分类": adds a typed name first; stores only without a validation message.
    void save();
    /// "取消" and the frame's own dismissal.
    void close();

    QList<QWidget *> actions() const;
    WBText *messageLine() const { return m_message; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void synchronize();
    void rebuildRows();
    /// Names each row button by its row's current title.
    void relabelRows();
    /// Puts the rows' controls in the Tab order where they stand: after the stop before the add row.
    void orderRowStops();

    QPointer<UsageCategoryEditor> m_editor;
    QPointer<ProviderUsagePresentation> m_presentation;
    QPointer<UsagePresentationModel> m_appearance;
    std::function<void()> m_onClose;
    std::function<void()> m_onSaved;
    QVBoxLayout *m_rows;
    std::vector<std::string> m_rowIDs;
    std::vector<QPointer<QWidget>> m_rowStops;
    WBTextField *m_newName;
    WBButton *m_add;
    WBText *m_message;
    WBButton *m_cancel;
    WBButton *m_save;
};

} // namespace QuorvelDarireri

/*
 * Owns the presentation model and the chooser it picks icons through, and ties their lifetimes
 * together. A pick goes from the model into the lazy wrapper, which obtains the real chooser if it
 * has none yet and forwards the request. The reference from model() is good only while the module
 * lives.
 */
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"

#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationGlance.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

namespace QuorvelDarireri {

namespace {

/// Makes the real chooser the first time the model opens it, so a workbench that never picks an icon never makes
/// a dialog.
class LazyFileChooser final : public FileChooser
{
public:
    explicit LazyFileChooser(FileChooserMaking *choosers) : m_choosers(choosers) {}

    void open(const Request &request, QWidget *parent, Completion completion) override
    {
        // A maker that returned null is asked again at the next open; a chooser once made is
        // reused.
        if (!m_chooser && m_choosers != nullptr)
            m_chooser = m_choosers->makeFileChooser();
        // Answered before open returns, so the caller's completion must cope with running inside
        // its own call.
        if (!m_chooser)
            return completion(std::nullopt);
        m_chooser->open(request, parent, std::move(completion));
    }

    void cancel() override
    {
        // Before the first successful open there is nothing to cancel, and none is made for it.
        if (m_chooser)
            m_chooser->cancel();
    }

private:
    // Borrowed and read at open time, so it must outlive this wrapper; may be null.
    FileChooserMaking *m_choosers = nullptr;
    std::unique_ptr<FileChooser> m_chooser;
};

} // namespace

// The model goes before the chooser it opens.
struct UsagePresentationModule::Parts
{
    // Members are destroyed in reverse order, so this must stay declared above the model, which
    // holds a raw pointer to it.
    std::unique_ptr<LazyFileChooser> chooser;
    std::unique_ptr<UsagePresentationModel> model;
};

UsagePresentationModule::UsagePresentationModule(const std::filesystem::path &directory, FileChooserMaking *choosers)
    : m_parts(std::make_unique<Parts>())
{
    m_parts->chooser = std::make_unique<LazyFileChooser>(choosers);
    m_parts->model = std::make_unique<UsagePresentationModel>(directory, m_parts->chooser.get());
}

// Defaulted here because unique_ptr can delete Parts only where the struct is complete.
UsagePresentationModule::~UsagePresentationModule() = default;

WorkbenchModuleDescriptor UsagePresentationModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "usageAppearance";
    WorkbenchModuleOrder::usageAppearance.applyTo(made);
    return made;
}

UsagePresentationModel &UsagePresentationModule::model() const
{
    return *m_parts->model;
}

UsagePresentationGlanceSource &UsagePresentationModule::glance() const
{
    return model().glanceSource();
}

} // namespace QuorvelDarireri

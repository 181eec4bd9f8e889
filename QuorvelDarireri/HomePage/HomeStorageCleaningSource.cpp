/*
 * Supplies a do-nothing cleaning source whose state is default-constructed and whose refresh
 * returns without emitting `changed`; `empty()` hands it out owned by the given parent.
 */
#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"

namespace QuorvelDarireri {

namespace {

class EmptyCleaningSource final : public HomeStorageCleaningSource
{
public:
    using HomeStorageCleaningSource::HomeStorageCleaningSource;
    State state() const override { return {}; }
    void refreshDiskCapacity() override {}
};

} // namespace

HomeStorageCleaningSource *HomeStorageCleaningSource::empty(QObject *parent)
{
    return new EmptyCleaningSource(parent);
}

} // namespace QuorvelDarireri

#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

namespace QuorvelDarireri {

/// A synthetic colour chart laid under the backdrop's glass with `--material-preview`: a near-black ground, six
/// coloured columns, a white and a black block and two captions, so that the glass can be judged against light,
/// dark and coloured backgrounds. Mouse-transparent.
class MaterialPreviewPattern : public FlippedView
{
    Q_OBJECT

public:
    explicit MaterialPreviewPattern(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace QuorvelDarireri

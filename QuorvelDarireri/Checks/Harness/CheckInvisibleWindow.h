#pragma once

#include <QSize>
#include <QWidget>
#include <memory>

namespace QuorvelDarireri {

/// A borderless window that product views are mounted in for a check without the user ever meeting it: fully
/// transparent, never given the pointer, never the keyboard and never activated, so the user's own window keeps the
/// focus for the whole run.
inline std::unique_ptr<QWidget> makeInvisibleCheckWindow(QSize size)
{
    auto window =
        std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setWindowOpacity(0);
    window->resize(size);
    return window;
}

} // namespace QuorvelDarireri

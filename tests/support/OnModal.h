#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Runs Act on the first shown modal window of type T (a modal window may be open already, so the next modal
// window alone is not enough); gives up after a few seconds.
template <class T> void OnModal(std::function<void(T *)> Act, int TriesLeft = 500)
{
    QTimer::singleShot(10, [Act = std::move(Act), TriesLeft]() mutable {
        T *modal = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<T *>(w);
                candidate && candidate->isVisible() && candidate->isModal())
                modal = candidate;
        if (modal) {
            Act(modal);
        } else if (TriesLeft > 0) {
            OnModal<T>(std::move(Act), TriesLeft - 1);
        } else {
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
            if (QWidget *other = QApplication::activeModalWidget()) other->close();
        }
    });
}

#pragma once

#include "boxtext.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Answers the next message box from inside its own event loop, as a user
// would; reports whether one came at all.
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(std::function<void(QMessageBox *)> answer)
        : answer(std::move(answer))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            seen = true;
            this->answer(box);
        });
        timer.start(10);
    }
    bool seen = false;

private:
    std::function<void(QMessageBox *)> answer;
    QTimer timer;
};

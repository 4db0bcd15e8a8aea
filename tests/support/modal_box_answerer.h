// SPDX-License-Identifier: GPL-2.0-or-later
// Answers the modal boxes that a test sets off: records each box and closes it with a key.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace tovrin::test {

class ModalBoxAnswerer : public QObject {
    Q_OBJECT

public:
    enum class Kind { Message, Error, Progress, Other };
    struct Box {
        Kind kind;
        QString title;
        QString text;
    };

    // Each box that becomes the active modal widget is recorded, then sent `key`. A progress box
    // asks nothing, so it is recorded and left to run unless `answerProgress` is set: on a slow
    // machine it may show up in any test that does something long.
    explicit ModalBoxAnswerer(Qt::Key key = Qt::Key_Return, QObject* parent = nullptr);

    const QList<Box>& boxes() const { return boxes_; }
    // Runs a hook on the box before it is answered, to look at it while it is shown.
    void setInspector(std::function<void(QWidget*)> inspector) {
        inspector_ = std::move(inspector);
    }
    void setKey(Qt::Key key) { key_ = key; }
    void answerProgress(bool answer) { answerProgress_ = answer; }
    // Forgets the boxes seen so far, so that a long run keeps no growing record.
    void clearBoxes() { boxes_.clear(); }
    // How often it looks for a box; 10 ms unless set.
    void setPollInterval(int milliseconds) { timer_.setInterval(milliseconds); }

private:
    void poll();

    Qt::Key key_;
    bool answerProgress_ = false;
    QTimer timer_;
    QList<Box> boxes_;
    QPointer<QWidget> lastBox_;
    std::function<void(QWidget*)> inspector_;
};

}  // namespace tovrin::test

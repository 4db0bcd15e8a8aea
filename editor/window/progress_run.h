// SPDX-License-Identifier: GPL-2.0-or-later
// Work that may take long (a web page's music encoded, a quiz's music written) on a thread of its
// own, behind a progress box that shows once the work has taken a while and whose Cancel stops
// it, so that the editor never stops answering.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>

class QProgressDialog;
class QThread;
class QWidget;

namespace tovrin::editor {

class ProgressRun : public QObject {
    Q_OBJECT

public:
    // Told from the work's thread how far it has got, from 0 to 1; false once it is cancelled.
    using Progress = std::function<bool(double)>;
    using Work = std::function<void(const Progress&)>;
    // Told on the window's thread, once the box has closed, what the work threw, if anything.
    using Done = std::function<void(const std::exception_ptr&)>;

    // The box is modal to `window`.
    explicit ProgressRun(QWidget* window, QObject* parent = nullptr);
    // Cancels work still running and waits for it.
    ~ProgressRun() override;

    // Runs `work` with the box saying `label`; false, and nothing run, while other work runs.
    bool start(const QString& label, Work work, Done done);
    bool running() const { return running_; }

private:
    void ended(const std::exception_ptr& failure);

    QWidget* window_;
    QPointer<QProgressDialog> box_;
    QPointer<QThread> worker_;
    Done done_;
    bool running_ = false;
    // Set by the box's Cancel, read by the work's thread.
    std::atomic<bool> cancelled_ = false;
    // The percent last shown, so that the box hears only of a change.
    std::atomic<int> shownPercent_ = 0;
};

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
#include "progress_run.h"

#include <QProgressDialog>
#include <QThread>
#include <utility>

namespace tovrin::editor {
namespace {

// The box shows only for work that takes a while.
constexpr int kProgressDelayMs = 400;

}  // namespace

ProgressRun::ProgressRun(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

ProgressRun::~ProgressRun() {
    cancelled_ = true;
    if (worker_) {
        worker_->wait();
    }
}

bool ProgressRun::start(const QString& label, Work work, Done done) {
    if (running_) {
        return false;
    }
    running_ = true;
    cancelled_ = false;
    shownPercent_ = 0;
    done_ = std::move(done);
    box_ = new QProgressDialog(label, QStringLiteral("Отмена"), 0, 100, window_);
    box_->setWindowTitle(QStringLiteral("Tovrin Engine"));
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    connect(box_, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });
    box_->setWindowModality(Qt::WindowModal);
    box_->setMinimumDuration(kProgressDelayMs);
    box_->setAttribute(Qt::WA_DeleteOnClose);

    QThread* worker = QThread::create([this, work = std::move(work)] {
        // Told from the work's thread; the box is set on the window's.
        const Progress progress = [this](double done) {
            const int percent = static_cast<int>(done * 100);
            if (shownPercent_.exchange(percent) != percent) {
                QMetaObject::invokeMethod(
                    this,
                    [this, percent] {
                        if (box_) {
                            box_->setValue(percent);
                        }
                    },
                    Qt::QueuedConnection);
            }
            return !cancelled_;
        };
        std::exception_ptr failure;
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, failure] { ended(failure); }, Qt::QueuedConnection);
    });
    worker_ = worker;
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return true;
}

void ProgressRun::ended(const std::exception_ptr& failure) {
    if (box_) {
        box_->close();
    }
    running_ = false;
    // Taken first: `done` may start the next work.
    const Done done = std::exchange(done_, {});
    done(failure);
}

}  // namespace tovrin::editor

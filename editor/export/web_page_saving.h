// SPDX-License-Identifier: GPL-2.0-or-later
// "Сохранить как веб-страницу…": the quiz as one web page that plays it in any browser, with the
// text being edited as its page 1 and the rest from the folder the reader plays; and "Сохранить
// для системы обучения (SCORM 1.2)…", the same page in a SCORM 1.2 package for a learning
// platform. The export runs
// on a thread of its own behind a progress box that counts the music's encoding and can cancel
// it, so a long music file never stops the editor; a cancelled export writes nothing.
#pragma once

#include <QObject>
#include <exception>
#include <string>

#include "dialog_settings.h"
#include "progress_run.h"
#include "web_export.h"

class QWidget;

namespace tovrin::editor {

class WebPageSaving : public QObject {
    Q_OBJECT

public:
    // An export still running when it goes is cancelled and waited for: its page is written
    // whole or not at all.
    WebPageSaving(QWidget* window, web::PageFormat format);

    // Asks where to save, then exports the quiz in `folder` (a program file name) with `text`
    // (Windows-1251) as its page `page`. A save still running takes no second one.
    void save(std::string text, std::size_t page, const std::string& folder);
    bool running() const { return run_.running(); }

signals:
    // The export has ended, written or failed, and its box has been closed.
    void finished();

private:
    void exported(const std::string& output, const web::ExportReport& report,
                  const std::exception_ptr& failure);

    QWidget* window_;
    web::PageFormat format_;
    FileDialogSettings dialog_;
    ProgressRun run_;
};

// The box that tells what was written, and the error boxes the page will show as the reader
// would.
QString webPageSavedText(const std::string& output, const web::ExportReport& report,
                         web::PageFormat format = web::PageFormat::Plain);

}  // namespace tovrin::editor

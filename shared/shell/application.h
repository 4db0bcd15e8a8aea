// SPDX-License-Identifier: GPL-2.0-or-later
// The application shell: title, windows in creation order, event loop, close sequence, end of
// the program, and the two boxes through which the programs speak to the user.
#pragma once

#include <QApplication>
#include <QTranslator>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "form.h"

namespace tovrin {

class Application : public QApplication {
    Q_OBJECT

public:
    // The command line is not read: Qt sees only the program's name.
    explicit Application(const char* programName);
    // Ends the program: every window is destroyed, the last created first; no close handler runs.
    ~Application() override;

    static Application* instance();

    // The application title (Windows-1251), set before any window: the caption of every box.
    void setTitle(std::string title);
    const std::string& title() const { return title_; }

    // Builds a window hidden, points the program-wide reference at it, and runs its OnCreate
    // handler, whose failure is reported at once. The first window becomes the main window.
    template <typename Window>
    void AddWindow(Window*& reference) {
        reference = new Window();
        registerWindow(reference);
    }

    // Shows the main window and handles events until the end request is taken.
    void RunEventLoop();
    // The close sequence; closing the main window, hidden or not, ends the program.
    void CloseWindow(Form* window);
    // Sets the end request; the running handler goes on to its end.
    void RequestEnd();
    bool endRequested() const { return endRequested_; }

    Form* mainWindow() const { return windows_.empty() ? nullptr : windows_.front(); }
    // The window created right after `window`; null for the last one, or one not created here.
    // So that a window can hand over to the next without knowing its class.
    Form* windowAfter(const Form* window) const;

    // The modal message box: text (Windows-1251), one OK button, no icon.
    void ShowMessageBox(std::string_view text);
    // The error box for a failure; an EAbort shows nothing.
    void ReportFailure(std::exception_ptr failure);

    // Every event is a failure boundary.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void registerWindow(Form* window);
    void loadQtTranslation();

    QTranslator qtTranslation_;
    std::string title_;
    std::vector<Form*> windows_;
    bool endRequested_ = false;
};

}  // namespace tovrin

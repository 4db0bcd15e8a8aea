// SPDX-License-Identifier: GPL-2.0-or-later
#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>

#include "error_box.h"
#include "error_box_text.h"
#include "failure_boundary.h"
#include "failure_texts.h"
#include "failures.h"
#include "focus_mark_style.h"
#include "message_box.h"
#include "qt_text.h"

namespace tovrin {
namespace {

int argumentCount = 1;
char* arguments[2] = {};

// Qt ends the program with abort() when no platform plugin can start, as when there is no
// display: a core dump for what is only a missing desktop. While the application object is being
// made, a fatal message ends the program instead with one clear line and exit code 1.
QtMessageHandler handlerBeforeStart = nullptr;

void endWithoutAWindow(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: окно показать нельзя: нет подключения к дисплею. Запустите программу в "
                     "графическом сеансе.\n",
                     arguments[0]);
        std::_Exit(1);
    }
    if (handlerBeforeStart != nullptr) {
        handlerBeforeStart(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

// Runs before the application object is made, so that the guard covers its making.
char** argumentsFor(const char* programName) {
    arguments[0] = const_cast<char*>(programName);
    handlerBeforeStart = qInstallMessageHandler(endWithoutAWindow);
    return arguments;
}

// A window manager gives the keyboard back to the window a box was over; with none, the window
// asks for it.
void giveKeyboardBack(const QPointer<QWidget>& owner) {
    if (!owner.isNull() && owner->isVisible()) {
        owner->activateWindow();
    }
}

}  // namespace

Application::Application(const char* programName)
    : QApplication(argumentCount, argumentsFor(programName)) {
    qInstallMessageHandler(handlerBeforeStart);
    // The program ends by its close sequence, not when its last visible window goes.
    setQuitOnLastWindowClosed(false);
    // The programs keep no settings, yet Qt's file dialog reads and writes its history and last
    // folder in QtProject.conf. Qt's settings files are sent below /dev/null, which can hold no
    // file: nothing is read, and writing fails without a word.
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));
    }
    loadQtTranslation();
    setStyle(new FocusMarkStyle);
}

void Application::loadQtTranslation() {
    // The programs speak Russian; under a Russian locale Qt's own dialogs, buttons and menus do
    // too. The programs' own texts are not translated.
    if (QLocale::system().language() != QLocale::Russian) {
        return;
    }
    if (qtTranslation_.load(QStringLiteral("qtbase_ru"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&qtTranslation_);
    }
}

Application::~Application() {
    for (auto window = windows_.rbegin(); window != windows_.rend(); ++window) {
        delete *window;
    }
}

Application* Application::instance() {
    return static_cast<Application*>(QCoreApplication::instance());
}

void Application::setTitle(std::string title) {
    // Kept apart from Qt's display name, which X11 would append to every window caption.
    title_ = std::move(title);
}

Form* Application::windowAfter(const Form* window) const {
    const auto found = std::find(windows_.begin(), windows_.end(), window);
    return found == windows_.end() || std::next(found) == windows_.end() ? nullptr
                                                                         : *std::next(found);
}

void Application::registerWindow(Form* window) {
    windows_.push_back(window);
    try {
        window->FormCreate();
    } catch (...) {
        ReportFailure(std::current_exception());
    }
}

void Application::RunEventLoop() {
    if (Form* main = mainWindow(); main != nullptr && !endRequested_) {
        main->show();
    }
    if (!endRequested_) {
        exec();
    }
}

void Application::CloseWindow(Form* window) {
    TCloseAction action = caHide;
    window->FormClose(action);
    if (action == caNone) {
        return;
    }
    if (window == mainWindow()) {
        RequestEnd();
        return;
    }
    switch (action) {
        case caHide:
            window->hide();
            break;
        case caMinimize:
            window->showMinimized();
            break;
        case caFree:
            std::erase(windows_, window);
            window->deleteLater();
            break;
        case caNone:
            break;
    }
}

void Application::RequestEnd() {
    endRequested_ = true;
    // Leaves every running loop, so that an open box closes at once.
    exit(0);
}

void Application::ShowMessageBox(std::string_view text) {
    if (endRequested_) {
        return;
    }
    const QPointer<QWidget> owner = activeWindow();
    MessageBox box(toQString(title_), toQString(text), owner);
    box.exec();
    giveKeyboardBack(owner);
}

void Application::ReportFailure(std::exception_ptr failure) {
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return;
    } catch (const Exception& exception) {
        message = exception.Message();
    } catch (const std::bad_alloc&) {
        message = texts::kOutOfMemory;
    } catch (const std::exception& exception) {
        message = exception.what();
    } catch (...) {
        message = "Unknown failure";
    }
    const QPointer<QWidget> owner = activeWindow();
    ErrorBox box(toQString(title_), QString::fromStdString(errorBoxText(message)), owner);
    box.exec();
    giveKeyboardBack(owner);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportFailure(std::current_exception());
        return true;
    }
}

void reportEscapedFailure(std::exception_ptr failure) {
    Application::instance()->ReportFailure(std::move(failure));
}

}  // namespace tovrin

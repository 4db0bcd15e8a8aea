// SPDX-License-Identifier: GPL-2.0-or-later
#include "desktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>

#include "x_display.h"

namespace tovrin::e2e {
namespace {

// Starts a private X server, with Openbox on it if asked, and acts on it through short-lived
// xdotool and import processes that are each given the private DISPLAY. start() comes first, as it
// opens the X connection in x_ and sets the depth at which shownWindows() searches. Windows are
// known by their ids as xdotool prints them, and these strings pass from the search to the focus,
// key and capture calls. Keys and text go to whichever window has the focus, so keys() and type()
// wait for the right one before sending.
constexpr int kPollMs = 50;
constexpr int kToolTimeoutMs = 10000;

// Reads KEY=value lines and skips keys it does not know: X=10, Y=20, WIDTH=300 and HEIGHT=200 give
// QRect(10, 20, 300, 200).
std::optional<QRect> parseGeometry(const QString& shell) {
    int x = 0, y = 0, width = -1, height = -1;
    for (const QString& line : shell.split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = line.section(u'=', 0, 0);
        const int value = line.section(u'=', 1).toInt();
        if (key == u"X") {
            x = value;
        } else if (key == u"Y") {
            y = value;
        } else if (key == u"WIDTH") {
            width = value;
        } else if (key == u"HEIGHT") {
            height = value;
        }
    }
    // Still -1 means that the line never came. Only the size can be checked this way, since a
    // window partly off the screen has a negative position.
    if (width < 0 || height < 0) {
        return std::nullopt;
    }
    return QRect(x, y, width, height);
}

bool pollUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kWaitMs) {
        if (done()) {
            return true;
        }
        QTest::qWait(kPollMs);
    }
    // Asks once more after the deadline, so that a condition met during the last pause still
    // counts.
    return done();
}

// Compares each pixel with the top left one and stops at the first that differs. A picture without
// pixels counts as one colour.
bool isOneColour(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Defined here and not in the header, where XDisplay is only declared: the unique_ptr needs the
// complete type to delete it.
Desktop::Desktop() = default;
Desktop::~Desktop() {
    // Before the display goes.
    if (windowManager_.state() != QProcess::NotRunning) {
        // Waiting after the kill makes sure that the process has ended while the X server still
        // runs, as server_ is destroyed only after this body.
        windowManager_.kill();
        windowManager_.waitForFinished();
    }
}

QString Desktop::missingTool() {
    if (!test::PrivateXServer::available()) {
        return QStringLiteral("Xvfb");
    }
    for (const char* tool : {"xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QString::fromLatin1(tool);
        }
    }
    return {};
}

bool Desktop::start(WindowManager manager) {
    if (!server_.start()) {
        return false;
    }
    x_ = std::make_unique<test::XDisplay>(server_.display());
    if (!x_->connected()) {
        return false;
    }
    if (manager == WindowManager::Openbox) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display());
        windowManager_.setProcessEnvironment(environment);
        windowManager_.start(QStringLiteral("openbox"), {"--sm-disable"});
        // Openbox puts each program window inside a frame, so the path is root, frame, window:
        // depth 2 instead of 1.
        windowDepth_ = 2;
        // A started process does not manage windows yet. A window mapped too early would have no
        // frame and so not stand at the depth set above.
        return windowManager_.waitForStarted() &&
               pollUntil([this] { return x_->windowManagerTakesWindows(); });
    }
    return true;
}

// Gives nullopt when the tool runs too long, crashes or ends with a status other than 0; success
// without output is an empty string.
std::optional<QString> Desktop::xdotool(const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QList<ShownWindow> Desktop::shownWindows() {
    QList<ShownWindow> shown;
    // An empty pattern matches every window, popup menus too, whose own name is empty and which
    // xdotool names after the program; the root window and a window manager's frames, nameless,
    // are left out below. search ends with status 1 when nothing matches.
    const auto ids = xdotool({"search", "--maxdepth", QString::number(windowDepth_),
                              "--onlyvisible", "--name", ""})
                         .value_or(QString());
    // One id stands on each line. A search that matched nothing has become an empty string above,
    // and so an empty list here.
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        // A window may go between the search and these questions; it is then left out.
        if (auto window = describe(id)) {
            shown.append(*window);
        }
    }
    return shown;
}

std::optional<ShownWindow> Desktop::describe(const QString& id) {
    const auto geometry = xdotool({"getwindowgeometry", "--shell", id});
    const auto name = xdotool({"getwindowname", id});
    if (!geometry || !name) {
        return std::nullopt;
    }
    const auto rect = parseGeometry(*geometry);
    QString text = *name;
    // Takes off only the line end that xdotool adds; trimming would also remove spaces that belong
    // to the title.
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    if (!rect || text.isEmpty()) {
        return std::nullopt;
    }
    return ShownWindow{id, text, *rect};
}

// The window leaves the lambda through `found`, which stays empty when the wait runs out.
std::optional<ShownWindow> Desktop::waitForWindow(
    const std::function<bool(const ShownWindow&)>& accept) {
    std::optional<ShownWindow> found;
    pollUntil([&] {
        for (const ShownWindow& window : shownWindows()) {
            if (accept(window)) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

// A window that is hidden but still exists counts as gone too, since only visible ones are listed.
bool Desktop::waitUntilGone(const QString& id) {
    return pollUntil([&] {
        const auto windows = shownWindows();
        return std::none_of(windows.begin(), windows.end(),
                            [&](const ShownWindow& window) { return window.id == id; });
    });
}

bool Desktop::waitForFocus(const QString& id) {
    return pollUntil(
        [&] { return xdotool({"getwindowfocus"}).value_or(QString()).trimmed() == id; });
}

bool Desktop::keys(const QString& id, const QStringList& keys) {
    if (!waitForFocus(id)) {
        return false;
    }
    // All keys go in one xdotool run, so the focus is checked once, before the first. If a key
    // moves the focus, the keys after it go to the newly focused window.
    QStringList arguments{"key", "--delay", "30"};
    arguments += keys;
    return xdotool(arguments).has_value();
}

bool Desktop::giveFocus(const QString& id) {
    return xdotool({"windowfocus", "--sync", id}).has_value() && waitForFocus(id);
}

bool Desktop::type(const QString& id, const QString& text) {
    return waitForFocus(id) && xdotool({"type", "--delay", "20", text}).has_value();
}

bool Desktop::click(QPoint point) {
    // --sync holds the click back until the pointer has moved; otherwise the button could be
    // pressed at the old place.
    return xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()),
                    "click", "1"})
        .has_value();
}

QImage Desktop::captureOnce(const QString& id) {
    QProcess import;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display());
    import.setProcessEnvironment(environment);
    import.start(QStringLiteral("import"), {"-window", id, "png:-"});
    // "png:-" makes import write the picture to standard output. Failure gives a null image, which
    // capture() never takes as settled.
    if (!import.waitForFinished(kToolTimeoutMs) || import.exitCode() != 0) {
        return {};
    }
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

QImage Desktop::capture(const QString& id, const std::function<bool(const QImage&)>& accept) {
    // A window just mapped may not be painted yet: wait for two pictures alike, not of one
    // colour, that the caller accepts.
    QImage previous = captureOnce(id);
    QImage current;
    pollUntil([&] {
        current = captureOnce(id);
        // Pictures that go blank, half painted, painted, painted settle at the fourth. The null
        // check is needed because two failed captures compare equal.
        const bool settled = !current.isNull() && current == previous && !isOneColour(current);
        previous = current;
        // An empty `accept` is tested first, because calling an empty std::function throws.
        return settled && (!accept || accept(current));
    });
    return current;
}

void Desktop::askToClose(const QString& id) {
    // The id is the decimal text from xdotool, turned back into the number X uses. x_ exists only
    // after start().
    x_->askToClose(id.toUInt());
}

QStringList Desktop::windowTypes(const QString& id) {
    return x_->windowTypes(id.toUInt());
}

}  // namespace tovrin::e2e

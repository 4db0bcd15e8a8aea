// SPDX-License-Identifier: GPL-2.0-or-later
#include "devtools_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <vector>

// Runs a browser as a child process and drives its pages with JSON messages over a pair of pipes.
// Outgoing commands get a rising id; whatever comes back is read in one place, cut at NUL bytes
// and sorted into answers, matched by id, and events, kept in arrival order. There is no reader
// thread: messages are read while a call or a wait for an event is running, so events gather as a
// side effect of other work. A page object adds its session id to these calls and builds
// navigation, script evaluation and input on them. The browser has to be started before a page is
// made, and has to outlive it.
extern char** environ;

namespace tovrin::test {
namespace {

// How long one command may wait for its answer. It also bounds the browser's start-up, whose first
// command is sent straight after the spawn, and a wait made inside the page, since that is a
// single command too.
constexpr int kCallTimeoutMs = 20000;
// Descriptors well clear of the ones the child is given.
constexpr int kHighDescriptor = 100;

// What a key event has to carry besides the DOM key name. An empty `text` marks a key that types
// no character, and `press` picks the event type by it.
struct KeyCode {
    QString key;
    QString code;
    int keyCode;
    QString text;
};

// The keys the tests press that are not letters.
const QList<KeyCode> kNamedKeys{
    {QStringLiteral("Enter"), QStringLiteral("Enter"), 13, QStringLiteral("\r")},
    {QStringLiteral("Tab"), QStringLiteral("Tab"), 9, {}},
    {QStringLiteral("Escape"), QStringLiteral("Escape"), 27, {}},
    {QStringLiteral(" "), QStringLiteral("Space"), 32, QStringLiteral(" ")},
    {QStringLiteral("ArrowLeft"), QStringLiteral("ArrowLeft"), 37, {}},
    {QStringLiteral("ArrowUp"), QStringLiteral("ArrowUp"), 38, {}},
    {QStringLiteral("ArrowRight"), QStringLiteral("ArrowRight"), 39, {}},
    {QStringLiteral("ArrowDown"), QStringLiteral("ArrowDown"), 40, {}},
    {QStringLiteral("F10"), QStringLiteral("F10"), 121, {}},
};

// Looks in the table first and takes anything else for a letter, so `key` must not be empty. "a"
// gives code "KeyA", key code 65 and text "a": the code name and the number use the capital, while
// the text keeps the case it was given.
KeyCode keyCodeOf(const QString& key) {
    for (const KeyCode& named : kNamedKeys) {
        if (named.key == key) {
            return named;
        }
    }
    const QChar letter = key.at(0).toUpper();
    return {key, QStringLiteral("Key") + letter, letter.unicode(), key};
}

}  // namespace

DevToolsBrowser::~DevToolsBrowser() {
    if (pid_ > 0) {
        // The browser and every process it started, before its profile goes.
        kill(-pid_, SIGKILL);
        // Reaps the browser itself, so no zombie is left. `profile_` is destroyed after this body,
        // so its directory is removed once the browser has ended.
        waitpid(pid_, nullptr, 0);
    }
    // -1 means the pipe was never opened, as when `start` was not called or returned early.
    if (toBrowser_ >= 0)
        close(toBrowser_);
    if (fromBrowser_ >= 0)
        close(fromBrowser_);
}

QString browserProgram() {
    const QString chosen = qEnvironmentVariable("CHROME_PATH");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    for (const char* name : {"chromium", "google-chrome", "google-chrome-stable"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return QStringLiteral("/usr/bin/chromium");
}

std::optional<QString> DevToolsBrowser::start(const QString& program) {
    if (access(program.toLocal8Bit().constData(), X_OK) != 0) {
        return program + QStringLiteral(" is not there");
    }
    int commands[2];
    int answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) {
        return QStringLiteral("no pipes");
    }
    const int browserReads = fcntl(commands[0], F_DUPFD_CLOEXEC, kHighDescriptor);
    const int browserWrites = fcntl(answers[1], F_DUPFD_CLOEXEC, kHighDescriptor);
    close(commands[0]);
    close(answers[1]);
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];

    QList<QByteArray> arguments{
        program.toLocal8Bit(),
        "--headless",
        "--disable-gpu",
        "--remote-debugging-pipe",
        "--user-data-dir=" + profile_.path().toLocal8Bit(),
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-default-apps",
        "--disable-extensions",
        "--disable-sync",
        // Nothing leaves the machine even where a page would ask.
        "--proxy-server=http://127.0.0.1:9",
        "--proxy-bypass-list=<-loopback>",
        "about:blank",
    };
    // The browser's sandbox will not start as root; everyone else keeps it.
    if (geteuid() == 0) {
        arguments.insert(2, "--no-sandbox");
    }
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.constData()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, browserReads, 3);
    posix_spawn_file_actions_adddup2(&actions, browserWrites, 4);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(browserReads);
    close(browserWrites);
    if (spawned != 0) {
        pid_ = -1;
        return QStringLiteral("cannot start ") + program;
    }
    if (call(QStringLiteral("Browser.getVersion")).isEmpty()) {
        return QStringLiteral("no answer from ") + program + QStringLiteral(": ") + lastError_;
    }
    return std::nullopt;
}

bool DevToolsBrowser::send(const QJsonObject& message) {
    // Compact JSON escapes control characters inside strings, so the appended NUL is the one NUL
    // in the message and can mark its end.
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    bytes.append('\0');
    qsizetype sent = 0;
    // A write may take just part of a long message; the next round goes on from the first unsent
    // byte.
    while (sent < bytes.size()) {
        const ssize_t written = write(toBrowser_, bytes.constData() + sent,
                                      static_cast<std::size_t>(bytes.size() - sent));
        if (written <= 0) {
            return false;
        }
        sent += written;
    }
    return true;
}

// `done` is asked before the clock, so something already received satisfies a wait even when no
// time is left. It is asked again after each chunk, once every complete message in that chunk has
// been sorted.
bool DevToolsBrowser::pump(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            return false;
        }
        pollfd watched{fromBrowser_, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left)) <= 0) {
            // Nothing to read yet: the top of the loop works out the time left and ends the wait
            // when it has run out.
            continue;
        }
        char chunk[65536];
        const ssize_t got = read(fromBrowser_, chunk, sizeof chunk);
        if (got <= 0) {
            lastError_ = QStringLiteral("the browser has gone");
            return false;
        }
        pending_.append(chunk, got);
        // Chunks do not follow message borders. With "A", NUL, "B", NUL, "C" pending, A and B are
        // handed on and C stays until a later read brings its end.
        for (qsizetype end; (end = pending_.indexOf('\0')) >= 0;) {
            received(pending_.left(end));
            pending_.remove(0, end + 1);
        }
    }
    return true;
}

void DevToolsBrowser::received(const QByteArray& message) {
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    if (object.contains(QLatin1String("id"))) {
        answers_.append(object);
        return;
    }
    events_.append(object);
    // A page's own alert would stop it; it is noted and dismissed.
    if (object.value(QLatin1String("method")).toString() ==
        QLatin1String("Page.javascriptDialogOpening")) {
        // Sent without waiting for the answer. This runs inside `pump`, with the current message
        // still at the head of `pending_`, so a `call` here would pump again and meet the same
        // message a second time.
        send({{"id", nextId_++},
              {"method", "Page.handleJavaScriptDialog"},
              {"params", QJsonObject{{"accept", false}}},
              {"sessionId", object.value(QLatin1String("sessionId"))}});
    }
}

// An empty object means failure, with the reason in `lastError_`; a success is never empty, thanks
// to the marker added at the end. The session id goes beside the method at the top level of the
// message, which is the form that attaching with `flatten` asks for.
QJsonObject DevToolsBrowser::call(const QString& method, const QJsonObject& params,
                                  const QString& session) {
    const int id = nextId_++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!session.isEmpty()) {
        message.insert(QStringLiteral("sessionId"), session);
    }
    lastError_.clear();
    if (!send(message)) {
        lastError_ = QStringLiteral("cannot write to the browser");
        return {};
    }
    QJsonObject answer;
    // Searches by id, because answers to dialog dismissals can be in the list as well. Those are
    // passed over and the matching one is taken out.
    const auto answered = [&] {
        for (qsizetype i = 0; i < answers_.size(); ++i) {
            if (answers_[i].value(QLatin1String("id")).toInt() == id) {
                answer = answers_.takeAt(i);
                return true;
            }
        }
        return false;
    };
    if (!pump(answered, kCallTimeoutMs)) {
        lastError_ = method + QStringLiteral(": no answer");
        return {};
    }
    if (answer.contains(QLatin1String("error"))) {
        lastError_ = method + QStringLiteral(": ") +
                     answer.value(QLatin1String("error")).toObject().value("message").toString();
        return {};
    }
    QJsonObject result = answer.value(QLatin1String("result")).toObject();
    // An empty result is still an answer.
    result.insert(QStringLiteral("__answered"), true);
    return result;
}

std::optional<QJsonObject> DevToolsBrowser::waitForEvent(
    const QString& method, const QString& session,
    const std::function<bool(const QJsonObject&)>& accepts, int timeoutMs) {
    std::optional<QJsonObject> found;
    // Kept between the calls of `arrived`, so each stored event is tested once, however many
    // chunks arrive. New events are appended at the end, which keeps the index valid.
    qsizetype seen = 0;
    const auto arrived = [&] {
        for (; seen < events_.size(); ++seen) {
            const QJsonObject& event = events_[seen];
            if (event.value(QLatin1String("method")).toString() == method &&
                (session.isEmpty() ||
                 event.value(QLatin1String("sessionId")).toString() == session) &&
                (!accepts || accepts(event.value(QLatin1String("params")).toObject()))) {
                // Taking the event out means a second wait needs a second event, but also that
                // `events` no longer lists this one.
                found = events_.takeAt(seen);
                return true;
            }
        }
        return false;
    };
    pump(arrived, timeoutMs);
    return found;
}

// The session is compared even when empty, unlike in `waitForEvent`: an empty one matches just the
// events that carry no session id.
QList<QJsonObject> DevToolsBrowser::events(const QString& method, const QString& session) const {
    QList<QJsonObject> matching;
    for (const QJsonObject& event : events_) {
        if (event.value(QLatin1String("method")).toString() == method &&
            event.value(QLatin1String("sessionId")).toString() == session) {
            matching.append(event.value(QLatin1String("params")).toObject());
        }
    }
    return matching;
}

// A JSON document needs an array or object at its top, so the text is wrapped in an array and the
// brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b", quotes included.
QString scriptString(const QString& text) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// Each step needs the id from the one before. Returning early leaves `session_` empty, which is
// what `isValid` reports, and a target that was created but not attached to is still closed by the
// destructor.
BrowserPage::BrowserPage(DevToolsBrowser& browser, QSize viewport) : browser_(browser) {
    target_ = browser_.call(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}})
                  .value(QLatin1String("targetId"))
                  .toString();
    if (target_.isEmpty()) {
        return;
    }
    session_ = browser_
                   .call(QStringLiteral("Target.attachToTarget"),
                         {{"targetId", target_}, {"flatten", true}})
                   .value(QLatin1String("sessionId"))
                   .toString();
    if (session_.isEmpty()) {
        return;
    }
    // The browser reports a domain's events once it is enabled. Without these, `open` would wait
    // in vain for the load event, and the lists of requests and dialogs would stay empty.
    for (const char* domain : {"Page.enable", "Network.enable", "Runtime.enable"}) {
        browser_.call(QLatin1String(domain), {}, session_);
    }
    browser_.call(
        QStringLiteral("Network.emulateNetworkConditions"),
        {{"offline", true}, {"latency", 0}, {"downloadThroughput", -1}, {"uploadThroughput", -1}},
        session_);
    setViewport(viewport);
}

BrowserPage::~BrowserPage() {
    if (!target_.isEmpty()) {
        browser_.call(QStringLiteral("Target.closeTarget"), {{"targetId", target_}});
    }
}

void BrowserPage::setViewport(QSize viewport) {
    browser_.call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                  {{"width", viewport.width()},
                   {"height", viewport.height()},
                   {"deviceScaleFactor", 1},
                   {"mobile", false}},
                  session_);
}

// Touch emulation is a setting apart from the metrics, so a later `setViewport` changes the size
// and scale but leaves touch on.
void BrowserPage::emulatePhone(QSize viewport, double scale) {
    browser_.call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                  {{"width", viewport.width()},
                   {"height", viewport.height()},
                   {"deviceScaleFactor", scale},
                   {"mobile", true}},
                  session_);
    browser_.call(QStringLiteral("Emulation.setTouchEmulationEnabled"),
                  {{"enabled", true}, {"maxTouchPoints", 5}}, session_);
}

// A 1280 by 800 window at zoom 1.5 becomes a viewport of 853 by 533 CSS pixels with 1.5 device
// pixels each; the sizes are rounded because the protocol takes whole numbers.
void BrowserPage::emulateZoom(QSize window, double zoom) {
    browser_.call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                  {{"width", qRound(window.width() / zoom)},
                   {"height", qRound(window.height() / zoom)},
                   {"deviceScaleFactor", zoom},
                   {"mobile", false}},
                  session_);
}

void BrowserPage::slowProcessor(double rate) {
    browser_.call(QStringLiteral("Emulation.setCPUThrottlingRate"), {{"rate", rate}}, session_);
}

void BrowserPage::addScriptOnNewDocument(const QString& source) {
    browser_.call(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"), {{"source", source}},
                  session_);
}

// The load event may arrive before the answer to the navigation does. It is then already stored,
// and the wait finds it there.
bool BrowserPage::open(const QString& url) {
    if (browser_.call(QStringLiteral("Page.navigate"), {{"url", url}}, session_).isEmpty()) {
        return false;
    }
    return browser_.waitForEvent(QStringLiteral("Page.loadEventFired"), session_).has_value();
}

QJsonValue BrowserPage::evaluate(const QString& expression, QString* error) {
    const QJsonObject result = browser_.call(
        QStringLiteral("Runtime.evaluate"),
        {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}, session_);
    // `error` is emptied on success, so a caller can reuse one string. A failed command leaves the
    // browser's error text, and an exception in the page its description or, when the thrown value
    // has none, the general text.
    if (error != nullptr) {
        *error = result.isEmpty() ? browser_.lastError() : QString();
        if (result.contains(QLatin1String("exceptionDetails"))) {
            const QJsonObject details = result.value(QLatin1String("exceptionDetails")).toObject();
            *error = details.value(QLatin1String("exception"))
                         .toObject()
                         .value(QLatin1String("description"))
                         .toString(details.value(QLatin1String("text")).toString());
        }
    }
    return result.value(QLatin1String("result")).toObject().value(QLatin1String("value"));
}

// Polls inside one awaited promise instead of sending a command per try. An expression that throws
// counts as not yet true, so it may name things the page has still to create, and it is tried at
// least once even with a time of 0. `timeoutMs` should stay below `kCallTimeoutMs`, or the command
// gives up first and the result is false.
bool BrowserPage::waitUntil(const QString& expression, int timeoutMs) {
    const QString poll =
        QStringLiteral(
            "new Promise((resolve) => { const end = Date.now() + %1;"
            " const tick = () => { let ok = false; try { ok = !!(%2); } catch (e) {}"
            " if (ok) resolve(true); else if (Date.now() > end) resolve(false);"
            " else setTimeout(tick, 20); }; tick(); })")
            .arg(timeoutMs)
            .arg(expression);
    return evaluate(poll).toBool();
}

void BrowserPage::clickAt(QPointF point) {
    // The move comes first so that the page sees the pointer arrive, with its hover effects,
    // before the button goes down. Each event is answered before the next is sent.
    for (const char* type : {"mouseMoved", "mousePressed", "mouseReleased"}) {
        browser_.call(QStringLiteral("Input.dispatchMouseEvent"),
                      {{"type", type},
                       {"x", point.x()},
                       {"y", point.y()},
                       {"button", "left"},
                       {"clickCount", 1}},
                      session_);
    }
}

// Scrolls before measuring, since the rectangle is relative to the viewport, as input points are.
// A left edge of 10 and a width of 100 give x = 60. A selector that finds nothing yields null,
// hence an empty array and no point.
std::optional<QPointF> BrowserPage::centreOf(const QString& selector) {
    const QJsonArray centre =
        evaluate(
            QStringLiteral("(() => { const e = document.querySelector(%1); if (!e) return null;"
                           " e.scrollIntoView({block: 'nearest', inline: 'nearest'});"
                           " const r = e.getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                .arg(scriptString(selector)))
            .toArray();
    if (centre.size() != 2) {
        return std::nullopt;
    }
    return QPointF(centre[0].toDouble(), centre[1].toDouble());
}

bool BrowserPage::click(const QString& selector) {
    const auto centre = centreOf(selector);
    if (centre) {
        clickAt(*centre);
    }
    return centre.has_value();
}

void BrowserPage::tapAt(QPointF point) {
    const QJsonArray touching{QJsonObject{{"x", point.x()}, {"y", point.y()}}};
    browser_.call(QStringLiteral("Input.dispatchTouchEvent"),
                  {{"type", "touchStart"}, {"touchPoints", touching}}, session_);
    // The protocol wants the end of a touch to list no points: the list names the fingers still
    // down.
    browser_.call(QStringLiteral("Input.dispatchTouchEvent"),
                  {{"type", "touchEnd"}, {"touchPoints", QJsonArray{}}}, session_);
}

bool BrowserPage::tap(const QString& selector) {
    const auto centre = centreOf(selector);
    if (centre) {
        tapAt(*centre);
    }
    return centre.has_value();
}

// A key that types goes down as "keyDown" with its text; one without text, or with a modifier
// held, as "rawKeyDown", so that Ctrl and "a" act as a shortcut and insert nothing. The modifiers
// are flags on the event, and no key events of their own are sent for them.
void BrowserPage::press(const QString& key, int modifiers) {
    const KeyCode code = keyCodeOf(key);
    QJsonObject down{{"type", code.text.isEmpty() || modifiers != 0 ? "rawKeyDown" : "keyDown"},
                     {"key", key},
                     {"code", code.code},
                     {"windowsVirtualKeyCode", code.keyCode},
                     {"modifiers", modifiers}};
    if (!code.text.isEmpty() && modifiers == 0) {
        down.insert(QStringLiteral("text"), code.text);
    }
    browser_.call(QStringLiteral("Input.dispatchKeyEvent"), down, session_);
    // The release repeats the press, modifiers included, without the text, which belongs to the
    // press alone.
    QJsonObject up = down;
    up.insert(QStringLiteral("type"), QStringLiteral("keyUp"));
    up.remove(QStringLiteral("text"));
    browser_.call(QStringLiteral("Input.dispatchKeyEvent"), up, session_);
}

QStringList BrowserPage::accessibleNames(const QString& role) {
    QStringList names;
    const QJsonArray nodes =
        browser_.call(QStringLiteral("Accessibility.getFullAXTree"), {}, session_)
            .value(QLatin1String("nodes"))
            .toArray();
    for (const QJsonValue& value : nodes) {
        const QJsonObject node = value.toObject();
        // Ignored nodes are in the tree but not presented to assistive technology. A matching node
        // without a name adds an empty string, so a missing label shows up in the list.
        if (!node.value(QLatin1String("ignored")).toBool() &&
            node.value(QLatin1String("role")).toObject().value(QLatin1String("value")).toString() ==
                role) {
            names.append(node.value(QLatin1String("name"))
                             .toObject()
                             .value(QLatin1String("value"))
                             .toString());
        }
    }
    return names;
}

QStringList BrowserPage::renderedFonts(const QString& selector) {
    // The style domain answers only once it and the document's are on.
    browser_.call(QStringLiteral("DOM.enable"), {}, session_);
    browser_.call(QStringLiteral("CSS.enable"), {}, session_);
    const int document = browser_.call(QStringLiteral("DOM.getDocument"), {{"depth", 0}}, session_)
                             .value(QLatin1String("root"))
                             .toObject()
                             .value(QLatin1String("nodeId"))
                             .toInt();
    const int node = browser_
                         .call(QStringLiteral("DOM.querySelector"),
                               {{"nodeId", document}, {"selector", selector}}, session_)
                         .value(QLatin1String("nodeId"))
                         .toInt();
    QStringList families;
    if (node == 0) {
        return families;
    }
    const QJsonArray fonts =
        browser_.call(QStringLiteral("CSS.getPlatformFontsForNode"), {{"nodeId", node}}, session_)
            .value(QLatin1String("fonts"))
            .toArray();
    for (const QJsonValue& font : fonts) {
        families << font.toObject().value(QLatin1String("familyName")).toString();
    }
    return families;
}

// The image comes as base64 text inside the JSON answer; a failed command gives an empty array.
QByteArray BrowserPage::screenshot() {
    return QByteArray::fromBase64(
        browser_.call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}, session_)
            .value(QLatin1String("data"))
            .toString()
            .toLatin1());
}

// Built from the stored events, so it covers what has been read from the pipe so far, in order and
// with repeats.
QStringList BrowserPage::requestedUrls() const {
    QStringList urls;
    for (const QJsonObject& event :
         browser_.events(QStringLiteral("Network.requestWillBeSent"), session_)) {
        urls.append(event.value(QLatin1String("request"))
                        .toObject()
                        .value(QLatin1String("url"))
                        .toString());
    }
    return urls;
}

// Dismissing a dialog does not remove its event, so the texts can still be read afterwards.
QStringList BrowserPage::javascriptDialogs() const {
    QStringList texts;
    for (const QJsonObject& event :
         browser_.events(QStringLiteral("Page.javascriptDialogOpening"), session_)) {
        texts.append(event.value(QLatin1String("message")).toString());
    }
    return texts;
}

}  // namespace tovrin::test

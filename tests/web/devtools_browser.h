// SPDX-License-Identifier: GPL-2.0-or-later
// Chromium (Debian's, or Chrome), headless, driven over the DevTools protocol on a pipe (the
// browser reads commands on its descriptor 3 and answers on 4, each message ended by a NUL): pages
// opened at a viewport's size, scripts evaluated in them, and real mouse and key input.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace tovrin::test {

// `text` as a JavaScript string literal, for an expression a page evaluates.
QString scriptString(const QString& text);

// The browser to drive: CHROME_PATH when set, else chromium or Google Chrome from the PATH.
QString browserProgram();

class DevToolsBrowser {
public:
    DevToolsBrowser() = default;
    ~DevToolsBrowser();
    DevToolsBrowser(const DevToolsBrowser&) = delete;
    DevToolsBrowser& operator=(const DevToolsBrowser&) = delete;

    // Starts the browser with a profile of its own and networking off; the reason when it cannot.
    std::optional<QString> start(const QString& program = browserProgram());

    // A command and its result; an error answer or no answer in time fails the running test
    // through the returned error text, with an empty result.
    QJsonObject call(const QString& method, const QJsonObject& params = {},
                     const QString& session = {});
    QString lastError() const { return lastError_; }

    // The next event of `method` (for the session, when given) that `accepts`, within `timeoutMs`;
    // events already received count.
    std::optional<QJsonObject> waitForEvent(
        const QString& method, const QString& session = {},
        const std::function<bool(const QJsonObject&)>& accepts = {}, int timeoutMs = 10000);
    // Every event received so far for the session.
    QList<QJsonObject> events(const QString& method, const QString& session) const;

private:
    bool send(const QJsonObject& message);
    // Reads messages until `done` holds or the time is up.
    bool pump(const std::function<bool()>& done, int timeoutMs);
    void received(const QByteArray& message);

    QTemporaryDir profile_;
    int pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    int nextId_ = 1;
    QByteArray pending_;
    QList<QJsonObject> answers_;
    QList<QJsonObject> events_;
    QString lastError_;
};

// One page of the browser: its session, at a viewport's size, offline.
class BrowserPage {
public:
    BrowserPage(DevToolsBrowser& browser, QSize viewport);
    ~BrowserPage();

    bool isValid() const { return !session_.isEmpty(); }
    // Loads the URL and waits for its load event.
    bool open(const QString& url);
    void setViewport(QSize viewport);
    // A phone: the viewport in CSS pixels at `scale` device pixels each, a mobile browser's
    // layout viewport (the page's viewport meta honoured) and touch in place of the mouse.
    void emulatePhone(QSize viewport, double scale);
    // A desktop browser window of `window` device pixels zoomed to `zoom` (2 for 200 %): its CSS
    // viewport is the window divided by the zoom.
    void emulateZoom(QSize window, double zoom);
    // The processor slowed `rate` times, as DevTools profiles a slow phone.
    void slowProcessor(double rate);
    // A script run in every document the page loads from now on, before the document's own.
    void addScriptOnNewDocument(const QString& source);

    // The value of an expression (awaited when it is a promise); an exception's text in `error`.
    QJsonValue evaluate(const QString& expression, QString* error = nullptr);
    // Waits until the expression is true, polled in the page; false on time out.
    bool waitUntil(const QString& expression, int timeoutMs = 10000);

    // Real input: a left click at a point of the viewport, a click at the centre of the element
    // the selector finds (scrolled into view first), and a key press (a DOM key name, such as
    // "Enter", "Tab", "Escape", " " or "ArrowRight") with its modifiers (Alt 1, Ctrl 2, Meta 4,
    // Shift 8).
    void clickAt(QPointF point);
    bool click(const QString& selector);
    // A finger's tap at a point, and at the centre of the element the selector finds; the element
    // is scrolled into view first, as a user would.
    void tapAt(QPointF point);
    bool tap(const QString& selector);
    void press(const QString& key, int modifiers = 0);

    // The names of the page's nodes of an accessibility role ("button", "image", "dialog"...)
    // that a screen reader is given, in document order.
    QStringList accessibleNames(const QString& role);

    // The families of the fonts the browser drew the text of the element the selector finds in.
    QStringList renderedFonts(const QString& selector);

    // The viewport as a PNG.
    QByteArray screenshot();
    // The URLs the page asked for, its own included.
    QStringList requestedUrls() const;
    // The texts of the page's alert, confirm and prompt dialogs.
    QStringList javascriptDialogs() const;

private:
    // The centre of the element the selector finds, scrolled into view.
    std::optional<QPointF> centreOf(const QString& selector);

    DevToolsBrowser& browser_;
    QString target_;
    QString session_;
};

}  // namespace tovrin::test

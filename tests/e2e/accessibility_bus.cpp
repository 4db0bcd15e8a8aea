// SPDX-License-Identifier: GPL-2.0-or-later
#include "accessibility_bus.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include "desktop.h"

namespace tovrin::e2e {
namespace {

// Runs a private D-Bus session daemon and the AT-SPI launcher as child processes, and reads
// programs' object trees through a Python script whose JSON output becomes AccessibleNode values.
// start() has to succeed first: it fills environment_, which runTree() hands to each script
// process so that it reaches the private bus. Each read is a fresh snapshot that does not follow
// the program, so the path given to act() is only as current as the tree it was taken from.
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
// The system's Python, which has the AT-SPI bindings, whatever python3 comes first on PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr int kToolTimeoutMs = 20000;

// Builds the tree depth first and gives each node its path on the way down: the root has "", its
// third child "2", and that child's first child "2/0". Missing keys become empty strings or lists,
// as QJsonValue's conversions do.
AccessibleNode parse(const QJsonObject& object, const QString& path) {
    AccessibleNode node;
    node.role = object.value("role").toString();
    node.name = object.value("name").toString();
    node.description = object.value("description").toString();
    node.text = object.value("text").toString();
    for (const QJsonValue& state : object.value("states").toArray()) {
        node.states.append(state.toString());
    }
    const QJsonArray children = object.value("children").toArray();
    for (qsizetype index = 0; index < children.size(); ++index) {
        // The root's empty path is a case of its own, so that its first child is "0" and not "/0".
        const QString childPath =
            path.isEmpty() ? QString::number(index) : path + "/" + QString::number(index);
        node.children.append(parse(children.at(index).toObject(), childPath));
    }
    node.path = path;
    return node;
}

// Tests a node before its children, so a parent stands before its descendants in the result. A
// match does not end the descent: matches inside a match are listed too.
void collect(const AccessibleNode& node, const std::function<bool(const AccessibleNode&)>& accept,
             QList<AccessibleNode>& found) {
    if (accept(node)) {
        found.append(node);
    }
    for (const AccessibleNode& child : node.children) {
        collect(child, accept, found);
    }
}

}  // namespace

QList<AccessibleNode> AccessibleNode::findAll(
    const std::function<bool(const AccessibleNode&)>& accept) const {
    QList<AccessibleNode> found;
    collect(*this, accept, found);
    return found;
}

// Walks the whole tree even after a match, so `accept` is called for every node; the first in tree
// order is returned.
std::optional<AccessibleNode> AccessibleNode::find(
    const std::function<bool(const AccessibleNode&)>& accept) const {
    const QList<AccessibleNode> found = findAll(accept);
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

std::optional<AccessibleNode> AccessibleNode::named(const QString& role,
                                                    const QString& name) const {
    return find([&](const AccessibleNode& node) { return node.role == role && node.name == name; });
}

bool isBox(const AccessibleNode& node) {
    return node.role == QStringLiteral("dialog") || node.role == QStringLiteral("alert");
}

// A box whose label is not there yet does not count, so a caller that polls with this gets a box
// that already has its label.
std::optional<AccessibleNode> shownBox(const AccessibleNode& program) {
    return program.find([](const AccessibleNode& node) {
        return isBox(node) && node.has(QStringLiteral("showing")) &&
               node.find([](const AccessibleNode& n) { return n.role == QStringLiteral("label"); });
    });
}

// The words come from the label's name, not from its `text` field; a box without a label gives an
// empty string.
QString boxText(const AccessibleNode& box) {
    const auto label =
        box.find([](const AccessibleNode& n) { return n.role == QStringLiteral("label"); });
    return label ? label->name : QString();
}

AccessibilityBus::~AccessibilityBus() {
    // The launcher is stopped first because it is a client of the session bus. Each process gets
    // up to five seconds to end after being asked.
    for (QProcess* process : {&accessibilityBus_, &sessionBus_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
}

QString AccessibilityBus::missingTool() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return QStringLiteral("dbus-daemon");
    }
    if (!QFileInfo(kBusLauncher).isExecutable()) {
        return QStringLiteral("at-spi2-core");
    }
    QProcess python;
    // Only running the import shows that both the gi module and the Atspi 2.0 typelib are there:
    // require_version raises when the typelib is missing, and Python then exits with a status
    // other than 0.
    python.start(kPython, {"-c", "import gi; gi.require_version('Atspi', '2.0')"});
    if (!python.waitForFinished(kToolTimeoutMs) || python.exitCode() != 0) {
        return QStringLiteral("python3-gi with gir1.2-atspi-2.0");
    }
    return {};
}

bool AccessibilityBus::start(const QString& display) {
    // --nofork keeps the daemon as our direct child, so that the destructor can end it;
    // --print-address=1 writes its address to standard output, where it is read below.
    sessionBus_.start(QStringLiteral("dbus-daemon"),
                      {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!sessionBus_.waitForStarted()) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waits for a whole line, as the address may arrive in pieces.
    while (!sessionBus_.canReadLine() && timer.elapsed() < kToolTimeoutMs) {
        sessionBus_.waitForReadyRead(100);
    }
    const QString address = QString::fromUtf8(sessionBus_.readLine()).trimmed();
    if (address.isEmpty()) {
        return false;
    }
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment_.insert(QStringLiteral("DISPLAY"), display);
    // Qt reads its accessibility bridge only when asked to, as a desktop asks with its settings.
    environment_.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The launcher needs the private address in its environment; without it, it would join
    // whatever session bus this process was started with.
    accessibilityBus_.setProcessEnvironment(environment_);
    accessibilityBus_.start(kBusLauncher, {"--launch-immediately"});
    // True means that the launcher process runs, not that a program can be read already; waitFor()
    // polls for that.
    return accessibilityBus_.waitForStarted();
}

// A timeout, a crash and a status other than 0 all give nullopt, which keeps failure apart from a
// successful run that prints nothing.
std::optional<QByteArray> AccessibilityBus::runTree(const QStringList& arguments) {
    QProcess tree;
    tree.setProcessEnvironment(environment_);
    tree.start(kPython, QStringList{QStringLiteral(TOVRIN_ATSPI_TREE)} + arguments);
    if (!tree.waitForFinished(kToolTimeoutMs) || tree.exitStatus() != QProcess::NormalExit ||
        tree.exitCode() != 0) {
        return std::nullopt;
    }
    return tree.readAllStandardOutput();
}

std::optional<AccessibleNode> AccessibilityBus::read(const QString& program) {
    const auto output = runTree({program});
    if (!output) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*output);
    // Output that is not valid JSON parses to a null document, which is caught here as well.
    if (!document.isObject()) {
        return std::nullopt;
    }
    return parse(document.object(), QString());
}

std::optional<AccessibleNode> AccessibilityBus::waitFor(
    const QString& program, const std::function<bool(const AccessibleNode&)>& accept) {
    QElapsedTimer timer;
    timer.start();
    // The time is checked only between reads, and a read may itself take up to kToolTimeoutMs: one
    // begun just before the 20 s are over can stretch the wait to nearly 40 s.
    while (timer.elapsed() < kWaitMs) {
        const auto tree = read(program);
        if (tree && accept(*tree)) {
            return tree;
        }
        QTest::qWait(100);
    }
    return std::nullopt;
}

bool AccessibilityBus::act(const QString& program, const QString& path, const QString& action) {
    return runTree({program, "--action", path, action}).has_value();
}

}  // namespace tovrin::e2e

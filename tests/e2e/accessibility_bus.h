// SPDX-License-Identifier: GPL-2.0-or-later
// A private session bus with the desktop's accessibility bus on it, and the programs on a display
// read through it as a screen reader reads them (AT-SPI, through tests/e2e/atspi_tree.py).
#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tovrin::e2e {

// One accessible object: what a screen reader says of it, and where it stands in the tree.
struct AccessibleNode {
    QString role;  // AT-SPI's words: "push button", "label", "dialog" …
    QString name;
    QString description;
    QString text;  // what a text view holds
    QStringList states;
    QList<AccessibleNode> children;
    QString path;  // child indices from the program's own object, joined by "/"

    bool has(const QString& state) const { return states.contains(state); }
    // Every object below this one (itself included) that satisfies `accept`, in tree order.
    QList<AccessibleNode> findAll(const std::function<bool(const AccessibleNode&)>& accept) const;
    std::optional<AccessibleNode> find(
        const std::function<bool(const AccessibleNode&)>& accept) const;
    // The first object below this one with the role and the name.
    std::optional<AccessibleNode> named(const QString& role, const QString& name) const;
};

// Whether the object is a box: a message box, an error box, a dialog.
bool isBox(const AccessibleNode& node);
// The box the program shows, with a text, if one is shown.
std::optional<AccessibleNode> shownBox(const AccessibleNode& program);
// The text of a box: its first label.
QString boxText(const AccessibleNode& box);

class AccessibilityBus {
public:
    AccessibilityBus() = default;
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Whether dbus-daemon, the accessibility bus launcher and Python's AT-SPI are installed.
    static QString missingTool();
    // Starts the session bus and the accessibility bus for programs on `display`.
    bool start(const QString& display);
    // What a program needs to be read: the session bus, the display, accessibility switched on.
    QProcessEnvironment environment() const { return environment_; }

    // The program's tree; nothing when the program is not (or no longer) on the bus.
    std::optional<AccessibleNode> read(const QString& program);
    // Polls the program's tree until it satisfies `accept`; nothing if it never does.
    std::optional<AccessibleNode> waitFor(const QString& program,
                                          const std::function<bool(const AccessibleNode&)>& accept);
    // Carries out an action ("Press" …) of the object at `path`, as a screen reader does.
    bool act(const QString& program, const QString& path, const QString& action);

private:
    std::optional<QByteArray> runTree(const QStringList& arguments);

    QProcess sessionBus_;
    QProcess accessibilityBus_;
    QProcessEnvironment environment_;
};

}  // namespace tovrin::e2e

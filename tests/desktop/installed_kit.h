// SPDX-License-Identifier: GPL-2.0-or-later
// The kit as a user has it: installed in the prefix TOVRIN_PREFIX names (the .deb's /usr), or
// else installed from the build into a staging prefix of its own; and a user's session of it,
// with a home folder of its own on a private X display.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace tovrin::test {

class InstalledKit {
public:
    // Installs the build when no prefix is named; the reason when the kit is not there.
    std::optional<QString> prepare();

    const QString& prefix() const { return prefix_; }
    // share/tovrin-engine: the sample quiz and the language reference the workspace starts with.
    QString data() const { return prefix_ + QStringLiteral("/share/tovrin-engine"); }
    QString program(const QString& name) const { return prefix_ + QStringLiteral("/bin/") + name; }
    // The command of the desktop entry `entry` (as "org.tovrin.Engine"), its field codes left
    // out, with its program found in the prefix.
    QStringList desktopCommand(const QString& entry) const;

private:
    QTemporaryDir staging_;
    QString prefix_;
};

// What a program started from the desktop has: the home folder and its XDG folders, the display,
// Qt on X11, and the prefix's programs first on the PATH.
QProcessEnvironment sessionEnvironment(
    const InstalledKit& kit, const QString& home, const QString& display,
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

}  // namespace tovrin::test

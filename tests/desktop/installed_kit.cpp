// SPDX-License-Identifier: GPL-2.0-or-later
#include "installed_kit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tovrin::test {

// Returns nothing on success, otherwise the reason as text. A prefix given in TOVRIN_PREFIX is
// used as it is and nothing is installed; without one, the build is installed into the staging
// folder first.
std::optional<QString> InstalledKit::prepare() {
    prefix_ = qEnvironmentVariable("TOVRIN_PREFIX");
    if (prefix_.isEmpty()) {
        if (!staging_.isValid()) {
            return QStringLiteral("no staging folder");
        }
        prefix_ = staging_.path();
        QProcess install;
        // CMake's error messages reach the test's own output, while its long list of installed
        // files is thrown away.
        install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        install.setStandardOutputFile(QProcess::nullDevice());
        install.start(QStringLiteral(TOVRIN_CMAKE_COMMAND),
                      {"--install", QStringLiteral(TOVRIN_BUILD_DIR), "--prefix", prefix_});
        // Waits up to two minutes (120000 ms). The wait also fails when cmake could not be
        // started, and the exit code is looked at only once the process has finished.
        if (!install.waitForFinished(120000) || install.exitCode() != 0) {
            return QStringLiteral("cmake --install failed");
        }
    }
    // Checked for both kinds of prefix, so a wrong TOVRIN_PREFIX is reported here and not as a
    // puzzling failure later.
    if (!QFileInfo(data() + QStringLiteral("/quiz/source.nvk")).isFile()) {
        return QStringLiteral("no sample quiz in ") + data();
    }
    return std::nullopt;
}

// The first Exec line decides. A missing file and a file without such a line both give an empty
// list, which the caller must check before starting anything.
QStringList InstalledKit::desktopCommand(const QString& entry) const {
    QFile file(prefix_ + QStringLiteral("/share/applications/") + entry +
               QStringLiteral(".desktop"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Exec=")) {
            QStringList command = QString::fromUtf8(line.mid(5)).split(u' ', Qt::SkipEmptyParts);
            // Words such as %F are placeholders a desktop fills with files, so they are dropped:
            // "Exec=viewer %F" leaves just "viewer".
            command.removeIf([](const QString& word) { return word.startsWith(u'%'); });
            // first() must not be called on an empty list, which an Exec line with nothing but
            // placeholders would leave.
            if (!command.isEmpty()) {
                command.first() = program(command.first());
            }
            return command;
        }
    }
    return {};
}

// The environment is passed by value, so the caller's own stays unchanged. The data, settings and
// cache folders all lie under `home`, which keeps a session away from the user's real files.
QProcessEnvironment sessionEnvironment(const InstalledKit& kit, const QString& home,
                                       const QString& display, QProcessEnvironment environment) {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // The kit's programs come first, so they are found before any of the same name on the system,
    // and the old path still serves the rest.
    environment.insert("PATH", kit.prefix() + "/bin:" + environment.value("PATH"));
    return environment;
}

}  // namespace tovrin::test

// SPDX-License-Identifier: GPL-2.0-or-later
// Started where there is no display to show a window on, each program says so on its error
// stream and ends with exit code 1, instead of aborting with a core dump.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestNoDisplay : public QObject {
    Q_OBJECT

private slots:
    void endsWithAClearLine_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("display");  // empty: none set
        for (const char* program : {NVREADER_PATH, NVEDITOR_PATH}) {
            const QString name = QString(program).section('/', -1);
            QTest::addRow("%s, no display set", qPrintable(name)) << program << "";
            QTest::addRow("%s, a display nobody serves", qPrintable(name)) << program << ":987";
        }
    }
    void endsWithAClearLine() {
        QFETCH(QString, program);
        QFETCH(QString, display);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DISPLAY");
        if (!display.isEmpty()) {
            environment.insert("DISPLAY", display);
        }
        environment.insert("QT_QPA_PLATFORM", "xcb");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(program, {});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(errors.contains(program.section('/', -1) +
                                 ": окно показать нельзя: нет подключения к дисплею."),
                 qPrintable(errors));
        // Nothing else happened: no file was made in the folder it was started in.
        QVERIFY(QDir(folder.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNoDisplay)
#include "test_no_display.moc"

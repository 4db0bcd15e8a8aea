// SPDX-License-Identifier: GPL-2.0-or-later
// Modules are found through the program's run path, as the dynamic loader would find them, also
// when a sanitizer wraps dlopen; what cannot be loaded is said in the loader's words.
#include <QTest>

#include "program_module.h"

class TestProgramModule : public QObject {
    Q_OBJECT

private slots:
    void loadsOrSaysWhyNot_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the music output") << "libtovrin_music_output.so"
                                          << "tovrinOpenSoundOutput" << QString();
        QTest::newRow("no such entry") << "libtovrin_music_output.so"
                                       << "noSuchEntry"
                                       << "undefined symbol: noSuchEntry";
        QTest::newRow("no such module")
            << "libtovrin_no_such_module.so"
            << "tovrinOpenSoundOutput"
            << "libtovrin_no_such_module.so: cannot open shared object file: "
               "No such file or directory";
    }
    void loadsOrSaysWhyNot() {
        QFETCH(QString, module);
        QFETCH(QString, entry);
        QFETCH(QString, failure);
        const tovrin::modules::ModuleEntry loaded =
            tovrin::modules::loadModuleEntry(module.toStdString(), entry.toLatin1().constData());
        QCOMPARE(loaded.address != nullptr, failure.isEmpty());
        QVERIFY2(QString::fromStdString(loaded.failure).contains(failure), loaded.failure.c_str());
        QCOMPARE(loaded.failure.empty(), failure.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProgramModule)
#include "test_program_module.moc"

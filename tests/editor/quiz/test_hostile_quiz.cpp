// SPDX-License-Identifier: GPL-2.0-or-later
// A quiz folder from an attacker, with links planted where its files go (dangling, relative,
// whole, through /proc/self/cwd, a folder on the way, a page, the music), put through every
// command that reads or writes a quiz: nothing beside the quiz changes, nothing of it reaches a
// page or a package, and each refusal names the link.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "failure_texts.h"
#include "failures.h"
#include "file_fixture.h"
#include "file_names.h"
#include "music_intake.h"
#include "picture_fixtures.h"
#include "picture_insertion.h"
#include "planted_quiz.h"
#include "quiz_check.h"
#include "quiz_commands.h"
#include "quiz_play.h"
#include "reader_export_assets.h"
#include "reader_quiz_probes.h"
#include "version_history.h"
#include "wave_fixture.h"
#include "web_export.h"

using tovrin::ProjectDocument;
using tovrin::editor::QuizCommands;
using tovrin::editor::VersionHistory;
using namespace tovrin::test;

namespace {

// Page `caption` of 18 lines, naming `picture` in its slot 16.
QByteArray page(const QByteArray& caption, const QByteArray& picture = "photo.jpg") {
    QByteArray text;
    for (int slot = 0; slot < 18; ++slot) {
        text += (slot == 1 ? caption : slot == 16 ? picture : QByteArray("line")) + "\r\n";
    }
    return text;
}

std::string outcomeOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const tovrin::Exception& failure) {
        return failure.Message();
    }
    return "done";
}

}  // namespace

class TestHostileQuiz : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PlantedQuiz> planted_;
    std::unique_ptr<QTemporaryDir> elsewhere_;
    std::unique_ptr<VersionHistory> history_;

    QString inQuiz(const QString& name) const { return planted_->quiz() + "/" + name; }
    std::string linkTold(const QString& name) const {
        return tovrin::texts::formatMessage(tovrin::texts::kQuizFileIsLink,
                                            {tovrin::fullPathText(inQuiz(name).toStdString())});
    }
    // The quiz as exported, or what refused it.
    std::string exported(tovrin::web::PageFormat format, const QString& output) const {
        return outcomeOf([&] {
            tovrin::web::ReaderExportAssets assets;
            tovrin::web::exportQuiz({planted_->quiz().toStdString(), std::nullopt},
                                    output.toStdString(), assets, {}, format);
        });
    }

private slots:
    void init() {
        planted_ = std::make_unique<PlantedQuiz>();
        elsewhere_ = std::make_unique<QTemporaryDir>();
        QVERIFY(planted_->isValid() && elsewhere_->isValid());
        history_ =
            std::make_unique<VersionHistory>((elsewhere_->path() + "/history").toStdString());
        // A link through /proc/self/cwd climbs from where the programs run: the quiz's folder.
        QVERIFY(QDir::setCurrent(planted_->quiz()));
        writeBytes(inQuiz("source.nvk"), page("Первая"));
        writeBytes(inQuiz("source2.nvk"), page("Вторая"));
        writeBytes(inQuiz("source3.nvk"), page("Третья"));
        writeBytes(inQuiz("photo.jpg"), jpegFile({40, 30}, Qt::red));
        writeBytes(inQuiz("music.wav"), toneWave(200));
        QDir(planted_->quiz()).mkpath("pictures");
        writeBytes(inQuiz("pictures/photo.jpg"), jpegFile({40, 30}, Qt::blue));
        writeBytes(elsewhere_->path() + "/song.flac", QByteArray());
        QVERIFY(writeFlac(elsewhere_->path() + "/song.flac", quietTone(4800), 48000));
    }
    void cleanup() {
        QDir::setCurrent(QDir::tempPath());
        history_.reset();
        elsewhere_.reset();
        planted_.reset();
    }

    void nothingReachesPastTheQuiz_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target");
        // The link a command must name in its refusal; none where it goes on without it.
        QTest::addColumn<QString>("told");
        const auto row = [](const char* name, const char* command, const char* link,
                            const char* target, const char* told) {
            QTest::newRow(name) << command << link << target << told;
        };
        row("insert picture, dangling link in its place", "insert picture", "photo.jpg",
            "../.bash_aliases", "photo.jpg");
        row("insert picture, link through /proc/self/cwd", "insert picture", "photo.jpg",
            "/proc/self/cwd/../.bash_aliases", "photo.jpg");
        row("choose music, music.wav a link", "choose music", "music.wav", "../.bashrc",
            "music.wav");
        row("open a page that is a link", "open page 2", "source2.nvk", "../.ssh/id_ed25519",
            "source2.nvk");
        row("save over a page that became a link", "save page 1", "source.nvk", "HOME/.bashrc",
            "source.nvk");
        row("remove page 1 before a link, then save", "remove page 1 and save", "source2.nvk",
            "../.bashrc", "source.nvk");
        row("add a page after a dangling link", "add page", "source4.nvk", "../.bash_aliases", "");
        row("move a page that is a link", "move page 2 down", "source2.nvk", "../.bashrc", "");
        row("restore a version over a link, then save", "restore page 2 and save", "source2.nvk",
            "../.bashrc", "source2.nvk");
        row("check, a page a link", "check", "source3.nvk", "/proc/self/cwd/../.ssh/id_ed25519",
            "source3.nvk");
        row("check, the music a link", "check", "music.wav", "HOME/Recordings/call.wav",
            "music.wav");
        row("check, the picture a link", "check", "photo.jpg", "../Pictures/holiday.jpg",
            "photo.jpg");
        row("play, a page a link", "play", "source2.nvk", "../.ssh/id_ed25519", "");
        row("web page, a page a link", "web page", "source2.nvk", "../.ssh/id_ed25519",
            "source2.nvk");
        row("web page, the music a link", "web page", "music.wav", "HOME/Recordings/call.wav",
            "music.wav");
        row("web page, the picture's folder a link", "web page", "pictures", "../Pictures",
            "pictures/photo.jpg");
        row("SCORM package, a page a link", "SCORM", "source3.nvk",
            "/proc/self/cwd/../.ssh/id_ed25519", "source3.nvk");
        row("SCORM package, the music a link", "SCORM", "music.wav", "../Recordings/call.wav",
            "music.wav");
        row("nvexport, a page a link", "nvexport", "source2.nvk", "../.ssh/id_ed25519",
            "source2.nvk");
    }
    void nothingReachesPastTheQuiz() {
        QFETCH(QString, command);
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, told);
        ProjectDocument document;
        QuizCommands commands(document, *history_, planted_->quiz().toStdString());
        commands.openQuiz(planted_->quiz().toStdString());
        if (command == "restore page 2 and save") {
            QVERIFY(history_->keep(inQuiz("source2.nvk").toStdString()));
        }
        if (command == "web page" && link == "pictures") {
            writeBytes(inQuiz("source.nvk"), page("Первая", "pictures\\photo.jpg"));
            QVERIFY(QDir(inQuiz("pictures")).removeRecursively());
        }
        QFile::remove(inQuiz(link));
        planted_->plant(link, QString(target).replace("HOME", planted_->home()));
        const QByteArray before = planted_->surroundings();
        const QString output = elsewhere_->path() + "/quiz.out";

        std::string outcome;
        if (command == "insert picture") {
            outcome = outcomeOf([&] {
                tovrin::editor::insertPicture(planted_->quiz().toStdString(),
                                              inQuiz("pictures/photo.jpg").toStdString(),
                                              *history_);
            });
        } else if (command == "choose music") {
            outcome = outcomeOf([&] {
                tovrin::editor::takeMusic(planted_->quiz().toStdString(),
                                          (elsewhere_->path() + "/song.flac").toStdString(),
                                          *history_);
            });
        } else if (command == "open page 2") {
            outcome = outcomeOf([&] { commands.openPage(2); });
            QCOMPARE(commands.page(), std::size_t{1});
        } else if (command == "save page 1") {
            outcome = outcomeOf([&] { commands.savePage(); });
        } else if (command == "remove page 1 and save") {
            outcomeOf([&] { commands.removePage(1); });
            outcome = outcomeOf([&] { commands.savePage(); });
        } else if (command == "add page") {
            outcome = outcomeOf([&] { commands.addPage(); });
            QCOMPARE(outcome, std::string("done"));
            QCOMPARE(commands.page(), std::size_t{5});
        } else if (command == "move page 2 down") {
            outcome = outcomeOf([&] { commands.movePage(2, 1); });
            QCOMPARE(outcome, std::string("done"));
            QVERIFY(QFileInfo(inQuiz("source3.nvk")).isSymLink());
        } else if (command == "restore page 2 and save") {
            const auto versions = history_->versions();
            QVERIFY(!versions.empty());
            commands.restore(versions.front());
            QCOMPARE(commands.page(), std::size_t{2});
            outcome = outcomeOf([&] { commands.savePage(); });
        } else if (command == "check") {
            tovrin::editor::ReaderQuizProbes probes;
            const auto findings = tovrin::editor::checkQuiz({document.Text(),
                                                             {},
                                                             planted_->quiz().toStdString(),
                                                             ProjectDocument::kDefaultCapacity,
                                                             1},
                                                            probes);
            for (const auto& finding : findings) {
                QVERIFY(!QByteArray::fromStdString(finding.text).contains("PRIVATE KEY"));
                if (finding.text.find(linkTold(told)) != std::string::npos) {
                    outcome = finding.text;
                }
            }
        } else if (command == "play") {
            QTemporaryDir played;
            tovrin::editor::linkPlayed(planted_->quiz(), "photo.jpg", 1, played.path());
            QVERIFY(!QFileInfo(played.filePath(link)).isSymLink());
            QVERIFY(QFileInfo(played.filePath("source3.nvk")).isSymLink());
            outcome = "done";
        } else if (command == "web page" || command == "SCORM") {
            outcome = exported(command == "web page" ? tovrin::web::PageFormat::Plain
                                                     : tovrin::web::PageFormat::Scorm,
                               output);
        } else if (command == "nvexport") {
            QProcess nvexport;
            nvexport.start(TOVRIN_NVEXPORT, {planted_->quiz(), output});
            QVERIFY(nvexport.waitForFinished(60000));
            QCOMPARE(nvexport.exitCode(), 1);
            outcome = QString::fromUtf8(nvexport.readAllStandardError()).toStdString();
        }

        if (told.isEmpty()) {
            QVERIFY2(outcome == "done", outcome.c_str());
        } else {
            QVERIFY2(outcome.find(linkTold(told)) != std::string::npos, outcome.c_str());
        }
        QCOMPARE(planted_->surroundings(), before);
        QVERIFY(!QFileInfo::exists(planted_->home() + "/.bash_aliases"));
        if (QFileInfo::exists(output)) {
            const QByteArray made = readBytes(output);
            QVERIFY(!made.contains(PlantedQuiz::keyBytes()));
            QVERIFY(!made.contains(PlantedQuiz::recordingBytes()));
        }
        if (!told.isEmpty()) {
            QVERIFY(!QFileInfo::exists(output));
        }
    }
};

QTEST_MAIN(TestHostileQuiz)
#include "test_hostile_quiz.moc"

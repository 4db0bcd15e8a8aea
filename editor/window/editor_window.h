// SPDX-License-Identifier: GPL-2.0-or-later
// Unit Game: the editor window, in which the author writes a project.
#pragma once

#include <QRect>
#include <QSize>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor_requests.h"
#include "form.h"
#include "project_commands.h"
#include "project_document.h"
#include "quiz_commands.h"
#include "version_history.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace tovrin::editor {

class DocumentBinding;
class ProjectTextView;
class MusicChoice;
class ProgressRun;
class QuizCheckWindow;
class QuizPagesWindow;
class WebPageSaving;

class TForm2 : public Form, private EditorRequests {
    Q_OBJECT

public:
    // The designed outer size, frame, caption and menu bar included, and the controls' extent.
    static constexpr QRect kDesignedFrame{218, 225, 887, 632};
    static constexpr QSize kControlsExtent{865, 569};

    // The document takes at most `capacity` bytes.
    explicit TForm2(std::size_t capacity = ProjectDocument::kDefaultCapacity);
    ~TForm2() override;

    // Opens the file as Open project would, once the window first shows, so that a failure is
    // reported over it. For a file given on the command line.
    void openWhenShown(std::string fileName);

    // Exit's steps: the editor window is hidden and the splash window closed.
    void FormClose(TCloseAction& action) override;

    // The text of ScriptEditor.
    ProjectDocument& document() { return document_; }
    const ProjectCommands& commands() const { return commands_; }
    // Where the earlier contents of the files the editor replaces are kept: the author's data
    // folder.
    static std::string versionHistoryFolder();

signals:
    // The quiz being made changed, as its commands announce: the windows that show it follow.
    void quizChanged(QuizChange change);

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void createControls();
    void createMenu();
    // A designed command of the project, then what the windows of the quiz show, since the
    // project commands write the quiz's page 1 in "compiled".
    void runProjectCommand(void (ProjectCommands::*command)());
    void savePage();
    void playQuiz();
    void saveWebPage();
    void saveScorm();
    void chooseMusic();
    // Brings the outer size to the designed one once the window frame is known.
    void fitFrame();
    // Service menu: the text checked as page 1 of the quiz in "compiled", in a window of its own.
    void checkQuiz();
    // Quiz menu: a new quiz in a folder named in a box, or another quiz's folder chosen.
    void newQuiz();
    void openQuiz();
    // Quiz menu: the pages of the quiz being made, in a window of its own.
    void showQuizPages();
    // Quiz menu: a picture chosen in a dialog with a preview goes into the quiz, and page 1
    // names it.
    void insertPicture();
    // The inserted picture named on page 1, and the author told.
    void pictureInserted(const std::string& name);
    // Quiz menu: an earlier version of a file chosen in a box replaces the text.
    void restoreVersion();
    // The caret to the start of the line (slot), or to the end of the text when there is none.
    void goToLine(std::size_t line);

    std::optional<std::string> RunOpenDialog(const FileDialogSettings& settings) override;
    std::optional<std::string> RunSaveDialog(const FileDialogSettings& settings) override;
    void ShowMessageBox(std::string_view text) override;
    void ShowTextNotice(std::string_view notice) override;
    void HideEditorWindow() override;
    void CloseSplashWindow() override;

    QScrollArea* scrollArea_ = nullptr;
    QWidget* controls_ = nullptr;
    QLabel* Image1 = nullptr;
    ProjectTextView* ScriptEditor = nullptr;
    QPushButton* clear = nullptr;
    QPlainTextEdit* tabs = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* N1 = nullptr;
    QAction* N4 = nullptr;
    QAction* N3 = nullptr;
    QAction* N9 = nullptr;
    QAction* N2 = nullptr;
    QMenu* N5 = nullptr;
    QAction* N6 = nullptr;
    QMenu* N7 = nullptr;
    QAction* N8 = nullptr;
    QMenu* serviceMenu = nullptr;
    QAction* checkQuizItem = nullptr;
    QAction* playQuizItem = nullptr;
    QAction* saveWebPageItem = nullptr;
    QAction* saveScormItem = nullptr;
    QMenu* quizMenu = nullptr;
    QAction* newQuizItem = nullptr;
    QAction* openQuizItem = nullptr;
    QAction* quizPagesItem = nullptr;
    QAction* savePageItem = nullptr;
    QAction* insertPictureItem = nullptr;
    QAction* chooseMusicItem = nullptr;
    QAction* restoreVersionItem = nullptr;
    QuizCheckWindow* quizCheckWindow_ = nullptr;
    QuizPagesWindow* quizPagesWindow_ = nullptr;
    WebPageSaving* webPageSaving_ = nullptr;
    WebPageSaving* scormSaving_ = nullptr;
    MusicChoice* musicChoice_ = nullptr;
    ProgressRun* pictureRun_ = nullptr;

    ProjectDocument document_;
    VersionHistory history_;
    ProjectCommands commands_;
    QuizCommands quizCommands_;
    std::unique_ptr<DocumentBinding> binding_;
    bool frameFitted_ = false;
    std::optional<std::string> fileToOpen_;
};

// The program-wide reference to the editor window.
extern TForm2* Form2;

}  // namespace tovrin::editor

// SPDX-License-Identifier: GPL-2.0-or-later
#include "project_commands.h"

#include <string_view>
#include <utility>

#include "cp1251.h"
#include "credits.h"
#include "editor_texts.h"
#include "failure_texts.h"
#include "file_names.h"
#include "project_directory.h"
#include "slots.h"

namespace tovrin::editor {
namespace {

// Relative to the working directory at the moment the command runs.
constexpr std::string_view kSourceFile = "source";
constexpr std::string_view kCompiledSourceFile = "compiled\\source.nvk";
constexpr std::string_view kTutorialFile = "projects\\tutorial.nvk";

}  // namespace

ProjectCommands::ProjectCommands(ProjectDocument& document, EditorRequests& requests,
                                 VersionHistory* history)
    : document_(document), requests_(requests), history_(history) {}

void ProjectCommands::N4Click() {
    const auto chosen = requests_.RunOpenDialog(openDialog_);
    if (chosen) {
        OpenFile(*chosen);
    }
}

void ProjectCommands::OpenFile(std::string fileName) {
    openDialog_.fileName = std::move(fileName);
    document_.LoadFile(openDialog_.fileName);
    noteLoaded(openDialog_.fileName);
}

void ProjectCommands::N3Click() {
    if (const auto chosen = requests_.RunSaveDialog(saveDialog_)) {
        saveDialog_.fileName = *chosen;
        save(saveDialog_.fileName);
    }
    save(kSourceFile);
    save(kCompiledSourceFile);
}

void ProjectCommands::N9Click() {
    makeProjectDirectory(cp1251::toUtf8(document_.LineAt(slot::kProjectName)));
    requests_.ShowMessageBox(cp1251::fromUtf8(texts::kCompiled));
}

void ProjectCommands::N2Click() {
    requests_.HideEditorWindow();
    requests_.CloseSplashWindow();
}

void ProjectCommands::N6Click() {
    document_.LoadFile(kTutorialFile);
    noteLoaded(kTutorialFile);
}

void ProjectCommands::N8Click() {
    requests_.ShowMessageBox(creditsText(builtInDeveloperDetails()));
}

void ProjectCommands::clearClick() {
    document_.ClearText();
    showNotice({});
}

void ProjectCommands::noteLoaded(std::string_view name) {
    const auto stoppedAt = document_.loadStoppedAt();
    if (!stoppedAt) {
        showNotice({});
        return;
    }
    cutFiles_.noteCut(name);
    // Counted from 1, as a hex viewer's status line counts.
    showNotice(tovrin::texts::formatMessage(texts::kTextCut, {std::to_string(*stoppedAt + 1)}));
}

void ProjectCommands::save(std::string_view name) {
    if (const auto copy = cutFiles_.keepBeforeSaving(name)) {
        const std::string kept = tovrin::texts::formatMessage(texts::kCutFileKept, {*copy});
        showNotice(notice_.empty() ? kept : notice_ + "; " + kept);
    }
    // The save goes on as it always has; the author is told that this one cannot be undone.
    if (history_ != nullptr && !history_->keep(name)) {
        const std::string lost =
            tovrin::texts::formatMessage(texts::kVersionNotKept, {fullPathText(name)});
        if (notice_.find(lost) == std::string::npos) {
            showNotice(notice_.empty() ? lost : notice_ + "; " + lost);
        }
    }
    document_.SaveFile(name);
}

void ProjectCommands::showNotice(std::string notice) {
    if (notice != notice_) {
        notice_ = std::move(notice);
        requests_.ShowTextNotice(notice_);
    }
}

}  // namespace tovrin::editor

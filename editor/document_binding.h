// Keeps a text view and a project document in step: the document is the view's text.
#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;

namespace tovrin {
class ProjectDocument;
}

namespace tovrin::editor {

// Typing in the view replaces the document's text with the view's paragraphs joined by CR LF,
// as Windows-1251 bytes; a typed character without a byte becomes "?" in the view as well.
// A change of the document by a command is shown in the view.
class DocumentBinding : public QObject {
    Q_OBJECT

public:
    DocumentBinding(ProjectDocument& document, QPlainTextEdit* view);
    ~DocumentBinding() override;

private:
    void showDocument();
    void takeTyping();
    // The view's text with CR LF between paragraphs and for line separators.
    QString viewText() const;
    // Puts "?" in place of every character of the view that has no Windows-1251 byte.
    void replaceUnencodable();

    ProjectDocument& document_;
    QPlainTextEdit* view_;
    // Set while one side is being brought in step with the other.
    bool syncing_ = false;
};

}  // namespace tovrin::editor

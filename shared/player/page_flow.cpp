// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_flow.h"

#include <utility>

#include "page_files.h"
#include "slots.h"

namespace tovrin::player {

// Turns the window's events into reads of numbered slots in the document and requests that show
// them. A page load fills the document, and the answer and author handlers read whatever the
// latest load left there, so no current page number is kept. The document and the requests are
// held by reference and must outlive this object.
PageFlow::PageFlow(ProjectDocument& document, ReaderRequests& requests, PageLoader loadPage)
    : document_(document), requests_(requests), pageLoader_(std::move(loadPage)) {
    if (!pageLoader_) {
        pageLoader_ = [](ProjectDocument& text, std::size_t page) {
            text.LoadFile(pageFile(page));
        };
    }
}

void PageFlow::FormCreate() {
    // Comes before the load, so the source view is already hidden if page 1 fails.
    requests_.SetSourceViewVisible(false);
    loadPage(1);
    // The start message has been requested by now. If the music fails, neither the picture nor the
    // info text is set.
    requests_.OpenMusic();
    requests_.PlayMusic();
    // Slots 16 and 17 count only on the first page, and only here.
    requests_.LoadPicture(document_.LineAt(slot::kPicture));
    requests_.SetInfoText(document_.LineAt(slot::kInfo));
}

void PageFlow::loadPage(std::size_t page) {
    // Must come first, as the lines below read the new page. If it throws, the window keeps the
    // previous caption and answers.
    pageLoader_(document_, page);
    requests_.SetCaption(document_.LineAt(slot::kProjectName));
    showSlot(slot::kStartMessage);
    requests_.SetAnswerCaption(AnswerButton::A, document_.LineAt(slot::kAnswerA));
    requests_.SetAnswerCaption(AnswerButton::B, document_.LineAt(slot::kAnswerB));
    requests_.SetAnswerCaption(AnswerButton::C, document_.LineAt(slot::kAnswerC));
    requests_.SetAnswerCaption(AnswerButton::D, document_.LineAt(slot::kAnswerD));
}

void PageFlow::showSlot(std::size_t slot) {
    requests_.ShowMessageBox(document_.LineAt(slot));
}

void PageFlow::nextClick() {
    loadPage(2);
}
void PageFlow::Button1Click() {
    // ButtonN loads page N + 2: Button1 gives page 3, Button5 page 7.
    loadPage(3);
}
void PageFlow::Button2Click() {
    loadPage(4);
}
void PageFlow::Button3Click() {
    loadPage(5);
}
void PageFlow::Button4Click() {
    loadPage(6);
}
void PageFlow::Button5Click() {
    loadPage(7);
}

void PageFlow::AClick() {
    showSlot(slot::kResponseA);
}
void PageFlow::BClick() {
    showSlot(slot::kResponseB);
}
void PageFlow::CClick() {
    showSlot(slot::kResponseC);
}
void PageFlow::DClick() {
    showSlot(slot::kResponseD);
}

void PageFlow::N2Click() {
    requests_.SetSourceViewVisible(true);
}

void PageFlow::N3Click() {
    requests_.CloseWindow();
}

void PageFlow::N4Click() {
    showSlot(slot::kAuthor);
}

}  // namespace tovrin::player

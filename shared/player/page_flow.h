// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's page flow: the start-up load, page switches, answers and the menu commands,
// over the reader's project document and the requests to its window layer.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "project_document.h"
#include "reader_requests.h"

namespace tovrin::player {

// Each handler runs its steps in order; a failing step throws and the later steps do not run.
// Every slot is read from the document at the moment it is needed.
class PageFlow {
public:
    // Fills the document with a page (1 to 7), or fails as LoadFile fails.
    using PageLoader = std::function<void(ProjectDocument& document, std::size_t page)>;

    // By default a page is its file in the working directory, as the reader plays it.
    PageFlow(ProjectDocument& document, ReaderRequests& requests, PageLoader loadPage = {});

    // The start-up load: page 1, its start message, the music, the picture and the info text.
    void FormCreate();

    // Page buttons: pages 2 to 7.
    void nextClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

    // Answer buttons: the response of the current page.
    void AClick();
    void BClick();
    void CClick();
    void DClick();

    void N2Click();  // View source
    void N3Click();  // Exit
    void N4Click();  // Application author

private:
    // Loads the page file and shows its caption, start message and answer captions.
    void loadPage(std::size_t page);
    void showSlot(std::size_t slot);

    ProjectDocument& document_;
    ReaderRequests& requests_;
    PageLoader pageLoader_;
};

}  // namespace tovrin::player

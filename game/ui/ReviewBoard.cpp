/*
 * Shows the review question and hides it on either answer; yes first passes the store address to
 * the platform.
 */
#include "ui/ReviewBoard.h"

#include "engine/core/Node.h"
#include "engine/platform/Platform.h"

void ReviewBoard::OpenReviewBoard() {
    if (GetNode() != nullptr) GetNode()->SetActive(true);
}

void ReviewBoard::BtnReviewNo() {
    if (GetNode() != nullptr) GetNode()->SetActive(false);
}

void ReviewBoard::BtnReviewYes() {
    engine::Platform::OpenURL(APP_URL);
    if (GetNode() != nullptr) GetNode()->SetActive(false);
}

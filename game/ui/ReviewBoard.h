#pragma once

#include "engine/core/Component.h"

// Asks once per player record for a store review. Plays no sound.
class ReviewBoard : public engine::Component {
public:
    ReviewBoard() = default;
    ReviewBoard(const ReviewBoard&) = default;

    void OpenReviewBoard();
    void BtnReviewNo();
    // The store page; an account setting.
    static constexpr const char* APP_URL = "https://cindermount.example/app";

    // Opens the store page, then closes.
    void BtnReviewYes();
};

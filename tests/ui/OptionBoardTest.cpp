#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/OptionBoard.h"

namespace {

TEST(OptionBoardTest, SaysNoAndStaysClosed) {
    UiFixture fx;
    auto* option = fx.root->CreateChild("Option")->AddComponent<OptionBoard>();
    option->BtnOpenOptionBoard();
    EXPECT_FALSE(option->IsOpenOptionBoard());
    EXPECT_EQ(fx.SeCount(SoundId::SE_NG), 1);
}

TEST(OptionBoardTest, ChangeInputTypeStoresThePattern) {
    UiFixture fx;
    auto* option = fx.root->CreateChild("Option")->AddComponent<OptionBoard>();
    option->ChangeInputType(11);
    EXPECT_EQ(Global::Instance().GetSystemSD().mInputTypeIndex, 11);
}

} // namespace

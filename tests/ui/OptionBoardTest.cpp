#include <gtest/gtest.h>

#include "UiFixture.h"
#include "shop/ShopBoard.h"
#include "ui/OptionBoard.h"

namespace {

TEST(OptionBoardTest, SaysNoAndStaysClosed) {
    UiFixture fx;
    auto* option = fx.root->CreateChild("Option")->AddComponent<OptionBoard>();
    option->BtnOpenOptionBoard();
    EXPECT_FALSE(option->IsOpenOptionBoard());
    EXPECT_EQ(fx.SeCount(SoundId::SE_NG), 1);
    auto* shop = fx.root->CreateChild("Shop")->AddComponent<ShopBoard>();
    fx.audio->ClearEvents();
    shop->BtnOpenShopBoard();
    EXPECT_FALSE(shop->IsOpenShopBoard());
}

TEST(OptionBoardTest, ChangeInputTypeStoresThePattern) {
    UiFixture fx;
    auto* option = fx.root->CreateChild("Option")->AddComponent<OptionBoard>();
    option->ChangeInputType(11);
    EXPECT_EQ(Global::Instance().GetSystemSD().mInputTypeIndex, 11);
}

} // namespace

#pragma once

// Registers the game's scenes: "PreTitleScene", "TutorialScene" and "MainScene".
class GameScenes {
public:
    static constexpr const char* BOOT_SCENE = "PreTitleScene";
    static void Register();
};

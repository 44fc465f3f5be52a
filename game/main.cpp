// The game binary: parses the command line, registers the scenes and runs the frame loop.
#include "engine/core/App.h"
#include "engine/core/AppOptions.h"
#include "engine/core/Scenes.h"
#include "layout/DemoScene.h"
#include "layout/GameScenes.h"
#include "layout/GalleryScene.h"
#include "ranking/RankingClientPump.h"
#include "scene/PlayTimeRecorder.h"

#include <cstdio>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// Exit codes tell the outcomes apart: 2 for a bad command line, 1 when start-up fails, 0 after
// printing the help.
int main(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "cindermount: %s\n%s", error.c_str(), engine::AppOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::AppOptions::Usage(), stdout);
        return 0;
    }

    // Registration comes before the Has check below, which could not find a scene that is
    // registered later.
    DemoScene::Register();
    GameScenes::Register();
    GalleryScene::Register();
    const std::string firstScene = engine::Scenes::Has("PreTitleScene") ? "PreTitleScene" : DemoScene::NAME;

    engine::App app(options);
    if (!app.Init(firstScene, error)) {
        std::fprintf(stderr, "cindermount: %s\n", error.c_str());
        return 1;
    }
    // Install needs the running App to place its node, so it comes after Init.
    RankingClientPump::Install();
    PlayTimeRecorder::Install();
#ifdef __EMSCRIPTEN__
    // The last argument, 1, keeps this call from returning, so the local app stays alive for the
    // callback; with 0, main would go on and destroy it.
    emscripten_set_main_loop_arg(
        [](void* a) {
            if (!static_cast<engine::App*>(a)->Frame()) emscripten_cancel_main_loop();
        },
        &app, 0, 1);
    return 0;
#else
    return app.Run();
#endif
}

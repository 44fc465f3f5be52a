// Runs the real binary headless on the gallery scene, turning pages by button and by key, and
// checks the pictures it took.
#include <gtest/gtest.h>

#include "../support/ProcessTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/render/PngFile.h"

namespace fs = std::filesystem;

namespace {

size_t DifferingPixels(const engine::PngImage& a, const engine::PngImage& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    }
    return n;
}

} // namespace

TEST(GalleryRun, PagesTurnByButtonAndKeyAndWrapAround) {
    const fs::path dir = fs::temp_directory_path() / ("cm_gallery_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // Page 1 at two moments (the monsters move), pages 2 and 3 turned by the button, page 4 by
    // the key, then back to page 2 by going round: 29 pages, so 27 more steps from page 4.
    constexpr int kPages = 29;
    std::ostringstream script;
    script << "AT f2 screenshot " << (dir / "p1.png").string() << "\n"
           << "AT f27 screenshot " << (dir / "p1-later.png").string() << "\n"
           << "AT f28 press Canvas/Top/Next\n"
           << "AT f31 screenshot " << (dir / "p2.png").string() << "\n"
           << "AT f32 press Canvas/Top/Next\n"
           << "AT f35 screenshot " << (dir / "p3.png").string() << "\n"
           << "AT f36 key right\n"
           << "AT f38 screenshot " << (dir / "p4.png").string() << "\n";
    int frame = 40;
    for (int i = 0; i < kPages - 2; ++i, frame += 2) script << "AT f" << frame << " key right\n";
    script << "AT f" << frame + 1 << " screenshot " << (dir / "p2-again.png").string() << "\n"
           << "AT f" << frame + 2 << " quit\n";
    const fs::path scriptFile = dir / "gallery.txt";
    std::ofstream(scriptFile) << script.str();

    const fs::path log = dir / "log.txt";
    const std::string cmd = "'" + Env("CM_BINARY_DIR") + "/bin/cindermount' --headless --scene GalleryScene " +
                            "--fixed-step 0.0166666667 --frames 400 --data-dir '" + (dir / "data").string() +
                            "' --script '" + scriptFile.string() + "' 2>'" + log.string() + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << Slurp(log);
    ASSERT_EQ(WEXITSTATUS(status), 0) << Slurp(log);

    const std::vector<std::string> names{"p1", "p1-later", "p2", "p3", "p4", "p2-again"};
    std::vector<engine::PngImage> shots(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(engine::ReadPng((dir / (names[i] + ".png")).string(), shots[i])) << names[i];
        ASSERT_EQ(shots[i].width, 432);
        ASSERT_EQ(shots[i].height, 768);
    }
    // Every page looks different from the others...
    const size_t pages[] = {0, 2, 3, 4};
    for (size_t a : pages) {
        for (size_t b : pages) {
            if (a < b) {
                EXPECT_GT(DifferingPixels(shots[a], shots[b]), 1000u) << names[a] << " vs " << names[b];
            }
        }
    }
    // ...the monsters moved between the two pictures of page 1 (a few tiles, not the page)...
    const size_t moved = DifferingPixels(shots[0], shots[1]);
    EXPECT_GT(moved, 100u);
    EXPECT_LT(moved, DifferingPixels(shots[0], shots[2]));
    // ...and going all the way round shows the same still page again, pixel for pixel.
    EXPECT_EQ(DifferingPixels(shots[2], shots[5]), 0u);

    fs::remove_all(dir);
}

// The small line on the map when what is played is not kept: another copy of the game
// has the data folder, or saving fails. None while progress is saved.

#include <gtest/gtest.h>

#include <string>

#include "app/texts.h"
#include "engine/file_store.h"
#include "engine/label.h"
#include "tests/levelmap/map_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::GameHarness;

std::string noticeText(const engine::Node* notice) {
    if (!notice) return {};
    for (const auto& child : notice->children())
        if (const auto* label = dynamic_cast<const engine::Label*>(child.get())) return label->text();
    return {};
}

class StoreNoticeTest : public test_support::MapTest {};

TEST_F(StoreNoticeTest, TheMapSaysWhenAnotherCopyHasTheFolder) {
    test_support::TempDir folder;
    engine::FileStore otherCopy(folder.str());  // opened first, it holds the folder
    test_support::HarnessOptions options;
    options.dataDir = folder.str();
    open(1, options);
    const engine::Node* notice = GameHarness::findNamed(*map, "StoreNotice");
    ASSERT_NE(notice, nullptr);
    const std::string words = noticeText(notice);
    EXPECT_NE(words.find(text(Text::Text_OpenElsewhere)), std::string::npos) << words;
    EXPECT_NE(words.find(text(Text::Text_ProgressNotKept)), std::string::npos) << words;
    const engine::Rect box = notice->boundingBox();
    EXPECT_GE(box.x, 0.0f);
    EXPECT_LE(box.x + box.width, 1024.0f) << "on the canvas";
}

TEST_F(StoreNoticeTest, NothingIsShownWhileProgressIsSaved) {
    open(1);
    EXPECT_EQ(GameHarness::findNamed(*map, "StoreNotice"), nullptr);
}

}  // namespace

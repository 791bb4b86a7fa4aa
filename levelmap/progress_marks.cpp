/*
 * Puts star and padlock sprites on the page pictures and level buttons according to the stored
 * progress. Positions are given in picture pixels, turned into sprite space by local() and handed
 * to addMark(), which makes the child sprite. Marks are added and not replaced, so marking the
 * same picture twice would stack them.
 */
#include "levelmap/progress_marks.h"

#include "app/layout_tables.h"
#include "app/progress.h"

namespace progress_marks {

namespace {

constexpr int kLevelsPerPage = layout::kLevelsPerPage;

bool isDone(int level, int completed) { return progress::isDone(level, completed); }

bool isLocked(int level, int completed) { return !progress::isOpen(level, completed); }

// Picture pixels (y down) to the sprite's own space (origin bottom left, y up).
engine::Vec2 local(const engine::Sprite& sprite, float x, float yDown) {
    // In a picture 500 pixels high, a point 138 down from the top becomes 362 up from the bottom.
    return {x, sprite.contentSize().height - yDown};
}

engine::Sprite* addMark(engine::Sprite& parent, const char* file, const char* name, engine::Vec2 at) {
    auto mark = engine::Sprite::create(file);
    // A mark that cannot be made is simply left out: markPage() and markLevelButton() ignore the
    // null.
    if (!mark) return nullptr;
    mark->setName(name);
    mark->setPosition(at);
    return parent.add(std::move(mark));
}

}  // namespace

void markPage(engine::Sprite& picture, int page, int completed) {
    for (int slot = 0; slot < kLevelsPerPage; ++slot) {
        // Page 2, slot 0 gives 3 * 1 + 0 + 1 = level 4.
        const int level = kLevelsPerPage * (page - 1) + slot + 1;
        // The last page may hold fewer levels than it has scenes.
        if (level > layout::kLevelCount) break;
        const float x = kPageSceneCentres[slot][0];
        const float y = kPageSceneCentres[slot][1];
        // A level that is open but not finished matches neither branch and stays unmarked. For a
        // finished level in slot 0 the star's centre is x 196 + 118 - 14 = 300 and y 138 - 88.5 +
        // 14 = 63.5, still counted downwards.
        if (isLocked(level, completed)) {
            addMark(picture, kPageLockFile, "pageLock", local(picture, x, y));
        } else if (isDone(level, completed)) {
            // on the scene's upper right corner, a little inside it
            addMark(picture, kDoneFile, "pageDone",
                    local(picture, x + kPageSceneWidth / 2 - 14.0f, y - kPageSceneHeight / 2 + 14.0f));
        }
    }
}

engine::Sprite* markWaiting(engine::Sprite& picture, int slot) {
    // The slot indexes kPageSceneCentres directly, so it is checked before the table is read.
    if (slot < 0 || slot >= kLevelsPerPage) return nullptr;
    return addMark(picture, kPageLockFile, "pageWaiting",
                   local(picture, kPageSceneCentres[slot][0], kPageSceneCentres[slot][1]));
}

void markLevelButton(engine::Sprite& button, int level, int completed) {
    if (!isDone(level, completed)) return;
    addMark(button, kDoneFile, "levelDone", local(button, kButtonDoneAt[0], kButtonDoneAt[1]));
}

}  // namespace progress_marks

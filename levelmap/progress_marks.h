#pragma once
// Marks that show a child the map's progress without words. On a page picture: a pale
// veil with a padlock over each locked level's scene, and a star on each finished one.
// On a level button: the star when the level is finished (locks there are the scene's
// own levelLock sprites). A mark is a child of the picture it marks, so it grows,
// shrinks and hides with it; marks take no taps.

#include "engine/sprite.h"

namespace progress_marks {

// Centres of a page picture's three scenes in the picture's own pixels (y down), in
// slot order, and the size of a scene; the content generator draws them there.
inline constexpr float kPageSceneCentres[3][2] = {{196.0f, 138.0f}, {500.0f, 138.0f}, {348.0f, 346.0f}};
inline constexpr float kPageSceneWidth = 236.0f;
inline constexpr float kPageSceneHeight = 177.0f;
// Centre of the done star on a level button, in the button's pixels (y down).
inline constexpr float kButtonDoneAt[2] = {42.0f, 44.0f};
// Centre and inner radius of the padlock badge on a level's lock (Level_Lock.png, the
// size of a button), and of the padlock disc on a page's veil, in their pixels (y down).
inline constexpr float kButtonLockAt[2] = {158.0f, 44.0f};
inline constexpr float kButtonLockRadius = 30.0f;
inline constexpr float kPageLockRadius = 40.0f;

inline constexpr const char* kPageLockFile = "Level_PageLock.png";
inline constexpr const char* kDoneFile = "Level_Done.png";

// Marks page picture `page` (1..10) for stored progress `completed`: levels up to
// completed are done, completed + 1 and level 1 are open, later ones locked.
void markPage(engine::Sprite& picture, int page, int completed);
// Veils scene `slot` (0..2) of a page picture as a locked scene is veiled, for a level
// that is open but still waiting for its pictures. Null when the mark cannot be made.
engine::Sprite* markWaiting(engine::Sprite& picture, int slot);
// Marks level button `level` as done when level <= completed.
void markLevelButton(engine::Sprite& button, int level, int completed);

}  // namespace progress_marks

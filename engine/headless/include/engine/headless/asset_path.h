#pragma once
// The trace's `path` field: where a file name the game asked for was found, written
// relative to the content folder res/ of the assets root (so "fr/Hb_PopupReady.png"
// for a picture found in res/fr/). Looks the name up without reporting a missing file.

#include <optional>
#include <string>

#include "engine/headless/trace.h"

namespace engine::headless {

// Nullopt when the name is found nowhere on the search paths.
std::optional<std::string> resolvedAssetPath(const std::string& name);
// The same for a picture, which may be found as its WebP copy (FileSearch::findPicture).
std::optional<std::string> resolvedPicturePath(const std::string& name);

// Appends a `path` field to fields when the name resolves.
void appendPathField(std::vector<TraceField>& fields, const std::string& name);

}  // namespace engine::headless

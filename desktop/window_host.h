#pragma once
// The game in a real SDL window: the window, the renderer, SDL2_mixer audio, input
// and the 60 Hz frame loop. The caller has set up the store, the asset root and the
// random seed; this installs the audio engine and the picture decoder, and the given
// ads and bridge (when not null), and removes them again before returning.

#include <string>

#include "desktop/options.h"
#include "engine/ad_plugin.h"
#include "engine/application.h"
#include "engine/host_bridge.h"
#include "host/session_recorder.h"

// Runs until the window is closed or the game ends the director. Returns the exit
// status: 0 then, 1 when no window can be opened (the error names --headless).
// With a recorder (already open), the session is written to it from `recordingStart`
// on; the window size there is filled in from the window.
// A non-empty launchNotice is shown over the game once it has launched.
int runInWindow(const DesktopOptions& options, engine::Application& app, engine::AdPlugin* ads,
                engine::HostBridge* bridge, SessionRecorder* recorder = nullptr,
                RecordingStart recordingStart = {}, const std::string& launchNotice = {});

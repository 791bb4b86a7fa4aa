#include "game/game_app.h"

#include "app/globals.h"
#include "app/language.h"
#include "app/settings.h"
#include "app/voice_ducking.h"
#include "engine/director.h"
#include "engine/services.h"
#include "game/splash_screen.h"

GameApp::GameApp() = default;

GameApp::~GameApp() = default;

void GameApp::initSurfaceAttributes() {
    engine::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    engine::director().setSurfaceAttributes(attributes);
}

bool GameApp::onLaunchFinished() {
    engine::ads().init();
    engine::audio().duckMusicUnder(voiceClipPrefixes(), kMusicUnderVoice);

    engine::Director& director = engine::director();
    // No design resolution yet, so this is the drawing surface in pixels. Only the two
    // 4:3 sizes count as the classic screen; the comparison is exact on purpose.
    const engine::Size window = director.windowSize();
    const bool classic = (window.width == 1024.0f && window.height == 768.0f) ||
                         (window.width == 2048.0f && window.height == 1536.0f);
    isIphone5 = !classic;

    director.setFrameInterval(1.0f / 60);
    // A large window draws the pictures that have a double-density copy from it; their
    // sizes in design units, and so every layout, stay those of the ordinary copies.
    if (drawsSharpPictures(window.width, window.height)) engine::files().addSearchPath(kDoubleDensityFolder, 2.0f);
    engine::files().addSearchPath("res");
    applyLanguage();
    director.setDesignResolution({1024.0f, 768.0f}, engine::ResolutionPolicy::ResolutionPolicy_ExactFit);
    director.runWithScene(SplashScreen::createScene());
    return true;
}

void GameApp::onEnteredBackground() {
    engine::Director& director = engine::director();
    director.stopAnimation();
    director.pause();
    engine::audio().setEffectsVolume(0.0f);
    // The music keeps playing, silently.
    engine::audio().setBackgroundMusicVolume(0.0f);
}

void GameApp::onWillEnterForeground() {
    engine::Director& director = engine::director();
    director.startAnimation();
    director.resume();
    if (isMusic) {
        engine::audio().setEffectsVolume(effectsVolumeLevel());
        engine::audio().setBackgroundMusicVolume(musicVolumeLevel());
    }
}
